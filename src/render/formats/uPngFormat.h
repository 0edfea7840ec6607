#pragma once
#include "render/formats/uImageFormat.h"

namespace qr {

// Portable Network Graphics: every colour type, bit depth and interlacing.
class TPngFormat final : public TImageFormat {
public:
    std::string_view Name() const override { return "PNG"; }
    bool CanLoad(TBytes data) const override;
    bool ReadImageProperties(TBytes data, TImageProperties& props) const override;
    void Decode(const TImageSource& source, TBitmap& out) const override;
};

}  // namespace qr
