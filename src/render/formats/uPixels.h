#pragma once
// Small shared pieces of every decoder: sizing the output safely and writing
// pixels in the bitmap's byte order.
#include <cstdint>
#include <string_view>

#include "render/uBitmap.h"
#include "render/uImageErrors.h"

namespace qr {

// Checks the claimed size against the program's limit (EImageTooLarge) and
// against zero or negative sides (EImageDamaged at headerOffset).
inline void CheckPictureSize(std::string_view format, std::int64_t width, std::int64_t height,
                             std::uint64_t headerOffset = 0)
{
    if (width <= 0 || height <= 0)
        throw EImageDamaged(format, headerOffset,
                            "picture size " + std::to_string(width) + " x " + std::to_string(height) +
                                " is not positive");
    if (!TBitmap::SizeAllowed(width, height))
        throw EImageTooLarge(format, width, height);
}

// The bytes of a bitmap of this size (its rows padded).
inline std::uint64_t BitmapBytes(std::int64_t width, std::int64_t height)
{
    return ((static_cast<std::uint64_t>(width) * 3 + 3) & ~std::uint64_t{3}) * static_cast<std::uint64_t>(height);
}

// Checks the size as above, then what decoding it holds at once (the
// libraries' buffers and ours, bytes) against MaxDecodeBytes: refused before
// anything is allocated for the picture.
inline void CheckDecodeBytes(std::string_view format, std::int64_t width, std::int64_t height, std::uint64_t bytes,
                             std::uint64_t headerOffset = 0)
{
    CheckPictureSize(format, width, height, headerOffset);
    if (bytes > MaxDecodeBytes)
        throw EImageTooLarge(format, width, height, bytes);
}

// Checks the size as above, then sizes out without touching its memory: the
// decoder must write every pixel.
inline void PrepareBitmap(TBitmap& out, std::string_view format, std::int64_t width, std::int64_t height,
                          std::uint64_t headerOffset = 0)
{
    CheckPictureSize(format, width, height, headerOffset);
    out.SetSizeUninitialized(static_cast<int>(width), static_cast<int>(height));
}

inline void PutRGB(std::uint8_t* p, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    p[0] = b;
    p[1] = g;
    p[2] = r;
}

// c over white with coverage a (0..255): c*a/255 + 255*(255-a)/255, rounded.
inline std::uint8_t OverWhite(std::uint8_t c, std::uint8_t a)
{
    const unsigned v = c * a + 255u * (255u - a) + 127u;
    return static_cast<std::uint8_t>((v + (v >> 8) + 1) >> 8);
}

inline void PutRGBA(std::uint8_t* p, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    PutRGB(p, OverWhite(r, a), OverWhite(g, a), OverWhite(b, a));
}

// A colour already multiplied by its coverage a, over white: c + 255 - a
// (clamped, for a colour larger than its coverage allows).
inline std::uint8_t PremultipliedOverWhite(std::uint8_t c, std::uint8_t a)
{
    const unsigned v = c + 255u - a;
    return static_cast<std::uint8_t>(v > 255u ? 255u : v);
}

inline void PutPremultipliedRGBA(std::uint8_t* p, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    PutRGB(p, PremultipliedOverWhite(r, a), PremultipliedOverWhite(g, a), PremultipliedOverWhite(b, a));
}

// Scales a sample of maxval (1..65535) to 0..255, rounding.
inline std::uint8_t Scale8(std::uint32_t sample, std::uint32_t maxval)
{
    if (sample >= maxval)
        return 255;
    return static_cast<std::uint8_t>((sample * 255u + maxval / 2) / maxval);
}

}  // namespace qr
