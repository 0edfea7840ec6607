#pragma once
#include "render/formats/uImageFormat.h"

namespace qr {

// Paint Shop Pro: the composite image, else the flattened raster layers.
class TPaintShopProFormat final : public TImageFormat {
public:
    std::string_view Name() const override { return "Paint Shop Pro"; }
    bool CanLoad(TBytes data) const override;
    bool ReadImageProperties(TBytes data, TImageProperties& props) const override;
    void Decode(const TImageSource& source, TBitmap& out) const override;
};

}  // namespace qr
