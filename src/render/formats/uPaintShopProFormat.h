#pragma once
#include "render/formats/uImageFormat.h"

namespace qr {

// Paint Shop Pro (file format versions 3 and later): the full composite image
// when the file holds one uncompressed, RLE or LZ77 coded, else the raster
// layers flattened over white.
class TPaintShopProFormat final : public TImageFormat {
public:
    std::string_view Name() const override { return "Paint Shop Pro"; }
    bool CanLoad(TBytes data) const override;
    bool ReadImageProperties(TBytes data, TImageProperties& props) const override;
    void Decode(const TImageSource& source, TBitmap& out) const override;
};

}  // namespace qr
