#pragma once
// Pictures that a codec library hands back whole, as rows of interleaved 8-bit
// samples, copied into the bitmap: R,G,B or B,G,R, with or without a fourth
// (alpha) sample, which is put over white.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "render/formats/uImageFormat.h"
#include "render/formats/uPixels.h"

namespace qr {

struct TInterleavedLayout {
    int Channels;                // 3 or 4 (the fourth is alpha)
    bool RedFirst;               // R,G,B(,A) rather than B,G,R(,A)
    bool Premultiplied = false;  // the colour samples are already multiplied by alpha
};

// Copies a width x height block of pixels, rows rowBytes apart, into out
// with its top left corner at (left, top); the block must lie inside out.
inline void PutInterleavedRows(TBitmap& out, int left, int top, int width, int height, const std::uint8_t* pixels,
                               std::size_t rowBytes, TInterleavedLayout layout)
{
    const int red = layout.RedFirst ? 0 : 2, blue = 2 - red;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from = pixels + rowBytes * static_cast<std::size_t>(y);
        std::uint8_t* to = out.Scanline(top + y) + static_cast<std::size_t>(left) * 3;
        if (layout.Channels == 3 && !layout.RedFirst) {
            std::memcpy(to, from, static_cast<std::size_t>(width) * 3);
            continue;
        }
        for (int x = 0; x < width; ++x, from += layout.Channels, to += 3) {
            if (layout.Channels == 4 && layout.Premultiplied)
                PutPremultipliedRGBA(to, from[red], from[1], from[blue], from[3]);
            else if (layout.Channels == 4)
                PutRGBA(to, from[red], from[1], from[blue], from[3]);
            else
                PutRGB(to, from[red], from[1], from[blue]);
        }
    }
}

// Copies width x height pixels from rows rowBytes apart into out, which must
// already have that size.
inline void PutInterleavedRows(TBitmap& out, const std::uint8_t* pixels, std::size_t rowBytes,
                               TInterleavedLayout layout)
{
    PutInterleavedRows(out, 0, 0, out.Width(), out.Height(), pixels, rowBytes, layout);
}

// Swaps R and B of every pixel of a bitmap a library filled with R,G,B rows.
inline void SwapRedAndBlue(TBitmap& out)
{
    for (int y = 0; y < out.Height(); ++y) {
        std::uint8_t* p = out.Scanline(y);
        for (int x = 0; x < out.Width(); ++x, p += 3) {
            const std::uint8_t r = p[0];
            p[0] = p[2];
            p[2] = r;
        }
    }
}

// True when the data is an ISO media file (HEIF, AVIF) whose file-type box
// names one of brands as its major or a compatible brand.
inline bool HasFileTypeBrand(TBytes data, std::initializer_list<std::string_view> brands)
{
    if (data.size() < 16 || std::memcmp(data.data() + 4, "ftyp", 4) != 0)
        return false;
    const std::size_t boxSize =
        (std::size_t{data[0]} << 24) | (std::size_t{data[1]} << 16) | (std::size_t{data[2]} << 8) | data[3];
    if (boxSize < 16 || boxSize > data.size() || boxSize > 4096)
        return false;
    const auto brandAt = [&](std::size_t at) {
        return std::string_view(reinterpret_cast<const char*>(data.data()) + at, 4);
    };
    for (std::string_view brand : brands) {
        if (brandAt(8) == brand)
            return true;
        for (std::size_t at = 16; at + 4 <= boxSize; at += 4)
            if (brandAt(at) == brand)
                return true;
    }
    return false;
}

}  // namespace qr
