#pragma once
// PackBits, the byte-wise run-length code of Macintosh origin used by
// Photoshop, TIFF and others: a signed count byte n, then n+1 literal bytes
// (n >= 0), or one byte repeated 1-n times (-127 <= n <= -1); -128 is a no-op.
#include <cstdint>
#include <span>
#include <string_view>

#include "render/formats/uImageFormat.h"
#include "render/uImageErrors.h"

namespace qr {

// Unpacks src into exactly dst.size() bytes. A packet that would overflow dst,
// or src ending before dst is full, raises EImageDamaged at srcOffset plus the
// place in src. Returns the number of bytes of src used.
inline std::size_t UnpackBits(TBytes src, std::span<std::uint8_t> dst, std::string_view format,
                              std::uint64_t srcOffset)
{
    std::size_t in = 0;
    std::size_t out = 0;
    const std::size_t size = dst.size();
    while (out < size) {
        if (in >= src.size())
            throw EImageDamaged(format, srcOffset + in, "PackBits data ends before the row is full");
        const auto n = static_cast<std::int8_t>(src[in]);
        const std::size_t packetAt = in++;
        if (n >= 0) {
            const std::size_t count = static_cast<std::size_t>(n) + 1;
            if (count > size - out)
                throw EImageDamaged(format, srcOffset + packetAt, "PackBits literal runs past the end of the row");
            if (count > src.size() - in)
                throw EImageDamaged(format, srcOffset + in, "PackBits literal cut off");
            for (std::size_t i = 0; i < count; ++i)
                dst[out++] = src[in++];
        } else if (n != -128) {
            const std::size_t count = static_cast<std::size_t>(1 - n);
            if (count > size - out)
                throw EImageDamaged(format, srcOffset + packetAt, "PackBits run runs past the end of the row");
            if (in >= src.size())
                throw EImageDamaged(format, srcOffset + in, "PackBits run cut off");
            const std::uint8_t value = src[in++];
            for (std::size_t i = 0; i < count; ++i)
                dst[out++] = value;
        }
    }
    return in;
}

}  // namespace qr
