#pragma once
#include "render/formats/uImageFormat.h"

namespace qr {

// Alias/Wavefront RLA and RPF: grey or RGB with an optional matte, 1 to 32-bit
// integer or floating-point channels.
class TRlaFormat final : public TImageFormat {
public:
    std::string_view Name() const override { return "RLA"; }
    bool CanLoad(TBytes data) const override;
    bool ReadImageProperties(TBytes data, TImageProperties& props) const override;
    void Decode(const TImageSource& source, TBitmap& out) const override;
};

}  // namespace qr
