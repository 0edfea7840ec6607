#pragma once
// A colour table of up to 256 entries, kept in the bitmap's byte order so that
// expanding a row of indices is a copy of three bytes per pixel.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "render/formats/uPixels.h"

namespace qr {

class TPalette {
public:
    static constexpr unsigned MaxEntries = 256;

    // Every entry black: indices past the colours a file defines show black.
    TPalette() { FBgr.fill(0); }

    // count evenly spaced grey levels from black to white (count 2..256), the
    // rest black. 256 levels make every index its own grey.
    static TPalette GreyRamp(unsigned count)
    {
        TPalette palette;
        for (unsigned i = 0; i < count && i < MaxEntries; ++i) {
            const std::uint8_t v = Scale8(i, count - 1);
            palette.Set(i, v, v, v);
        }
        return palette;
    }

    void Set(unsigned index, std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        if (index < MaxEntries)
            PutRGB(&FBgr[index * 3], r, g, b);
    }

    // Writes the colour of one index as B,G,R at dst.
    void Put(std::uint8_t* dst, std::uint8_t index) const { std::memcpy(dst, &FBgr[index * 3u], 3); }

    // Writes count pixels of 8-bit indices as B,G,R triples.
    void ExpandRow(const std::uint8_t* indices, std::size_t count, std::uint8_t* dst) const
    {
        for (std::size_t i = 0; i < count; ++i, dst += 3)
            Put(dst, indices[i]);
    }

private:
    std::array<std::uint8_t, MaxEntries * 3> FBgr;
};

}  // namespace qr
