#pragma once
#include "render/formats/uImageFormat.h"

namespace qr {

// Windows and OS/2 bitmaps (.bmp, and the bare .rle/.dib forms): 1, 4, 8, 16, 24 and 32 bits, RLE4/RLE8, bit fields, top-down rows.
class TBmpFormat final : public TImageFormat {
public:
    std::string_view Name() const override { return "Windows bitmap"; }
    bool CanLoad(TBytes data) const override;
    bool ReadImageProperties(TBytes data, TImageProperties& props) const override;
    void Decode(const TImageSource& source, TBitmap& out) const override;
};

}  // namespace qr
