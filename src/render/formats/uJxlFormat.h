#pragma once
#include "render/formats/uImageFormat.h"

namespace qr {

// JPEG XL through libjxl: the first frame, turned upright by libjxl.
class TJxlFormat final : public TImageFormat {
public:
    std::string_view Name() const override { return "JPEG XL"; }
    bool CanLoad(TBytes data) const override;
    bool ReadImageProperties(TBytes data, TImageProperties& props) const override;
    void Decode(const TImageSource& source, TBitmap& out) const override;
};

}  // namespace qr
