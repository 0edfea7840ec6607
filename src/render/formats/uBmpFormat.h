#pragma once
#include "render/formats/uImageFormat.h"

namespace qr {

// Windows and OS/2 bitmaps (.bmp, and the bare .rle/.dib forms): 1, 4, 8, 16, 24 and 32 bits, RLE4/RLE8, bit fields, top-down rows.
//
// Data that starts with "BM" is a bitmap file; anything else is taken for a
// packed device-independent bitmap: the info header, the palette, then the bits.
class TBmpFormat final : public TImageFormat {
public:
    std::string_view Name() const override { return "Windows bitmap"; }
    bool CanLoad(TBytes data) const override;
    bool ReadImageProperties(TBytes data, TImageProperties& props) const override;
    void Decode(const TImageSource& source, TBitmap& out) const override;

    // The bitmap of an icon or cursor image: a packed DIB whose header height
    // counts the colour rows and the 1-bit AND mask rows after them. Masked
    // pixels come out white; 32-bit images use their alpha instead of the mask
    // unless every alpha sample is zero.
    void DecodeIconDib(TBytes dib, TBitmap& out) const;

    // Size and bits per pixel of an icon's DIB (height halved). False when the
    // header is not readable.
    static bool ReadIconDibProperties(TBytes dib, TImageProperties& props);
};

}  // namespace qr
