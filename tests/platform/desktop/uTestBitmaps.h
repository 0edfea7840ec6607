#pragma once
// Small 24-bit Windows bitmaps made for the tests, and the colour each pixel
// of them has.
#include <cstdint>
#include <string>

#include "platform/linux/desktop/uDesktopBackend.h"

namespace qr::test {

// A pattern no background colour of the tests has.
inline TRgb PatternPixel(int x, int y) { return {std::uint8_t(40 + 9 * x), std::uint8_t(30 + 11 * y), 200}; }

inline void Put32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// The bitmap of width x height pixels of the pattern, as the program writes it.
inline std::string PatternBitmap(int width, int height)
{
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    std::string bytes(54 + stride * static_cast<std::size_t>(height), '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put32(bytes, 2, static_cast<std::uint32_t>(bytes.size()));
    Put32(bytes, 10, 54);
    Put32(bytes, 14, 40);
    Put32(bytes, 18, static_cast<std::uint32_t>(width));
    Put32(bytes, 22, static_cast<std::uint32_t>(height));
    bytes[26] = 1;
    bytes[28] = 24;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const TRgb c = PatternPixel(x, y);
            const std::size_t at = 54 + stride * static_cast<std::size_t>(height - 1 - y) + 3 * static_cast<std::size_t>(x);
            bytes[at] = static_cast<char>(c.B);
            bytes[at + 1] = static_cast<char>(c.G);
            bytes[at + 2] = static_cast<char>(c.R);
        }
    return bytes;
}

}  // namespace qr::test
