#pragma once
#include "render/formats/uImageFormat.h"

namespace qr {

// SGI images: verbatim and RLE, 1 to 4 channels, 8 and 16 bits, without
// colour maps.
class TSgiFormat final : public TImageFormat {
public:
    std::string_view Name() const override { return "SGI"; }
    bool CanLoad(TBytes data) const override;
    bool ReadImageProperties(TBytes data, TImageProperties& props) const override;
    void Decode(const TImageSource& source, TBitmap& out) const override;
};

}  // namespace qr
