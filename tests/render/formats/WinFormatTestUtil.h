#pragma once
// Shared pieces of the bitmap, icon, Targa and PCX tests: little-endian
// patching of fixture copies and the fixtures' two-colour picture.
#include <cstdint>

#include "render/formats/RasterFormatTestUtil.h"

namespace qr::test {

inline void Put16LE(TFile& data, std::size_t at, std::uint16_t v)
{
    data.at(at) = static_cast<std::uint8_t>(v);
    data.at(at + 1) = static_cast<std::uint8_t>(v >> 8);
}

inline void Put32LE(TFile& data, std::size_t at, std::uint32_t v)
{
    Put16LE(data, at, static_cast<std::uint16_t>(v));
    Put16LE(data, at + 2, static_cast<std::uint16_t>(v >> 16));
}

inline std::uint32_t Get32LE(const TFile& data, std::size_t at)
{
    return data.at(at) | (std::uint32_t{data.at(at + 1)} << 8) | (std::uint32_t{data.at(at + 2)} << 16) |
           (std::uint32_t{data.at(at + 3)} << 24);
}

// mono: black, but white where x + y is even in the left half and in column 9.
inline std::uint32_t MonoPixel(int x, int y)
{
    return (x < 5 && (x + y) % 2 == 0) || x == 9 ? 0xFFFFFF : 0;
}

inline TFile Cut(const TFile& data, std::size_t size) { return TFile(data.begin(), data.begin() + size); }

}  // namespace qr::test
