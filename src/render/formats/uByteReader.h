/*
 * Reads little- and big-endian integers, floats and byte runs from one buffer through a single
 * moving position. Each read first calls Need with its byte count. If too few bytes remain, the
 * failure records the format name and the position where the read began, so a decoder can chain
 * reads without checking sizes between them. Seek and Skip also move the position but never past
 * the end, which keeps Remaining from wrapping.
 */
#pragma once
// Bounds-checked reading of a decoder's input. Every read past the end raises
// EImageDamaged naming the format and the offset, so a decoder written on top of
// it cannot read outside the file however the file lies.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "render/uImageErrors.h"
#include "render/formats/uImageFormat.h"

namespace qr {

class TByteReader {
public:
    TByteReader(TBytes data, std::string_view format) : FData(data), FFormat(format) {}

    std::size_t Offset() const { return FPos; }
    std::size_t Size() const { return FData.size(); }
    std::size_t Remaining() const { return FData.size() - FPos; }
    bool AtEnd() const { return FPos >= FData.size(); }
    TBytes Data() const { return FData; }
    std::string_view Format() const { return FFormat; }

    // The end itself is a valid position: seeking to Size() leaves AtEnd() true, and any read
    // after that fails.
    void Seek(std::uint64_t offset)
    {
        if (offset > FData.size())
            Fail("seek past the end of the file");
        FPos = static_cast<std::size_t>(offset);
    }
    // Need checks count against Remaining before the addition, so FPos + count cannot overflow;
    // skipping 10 bytes from offset 95 of 100 throws.
    void Skip(std::uint64_t count) { Seek(FPos + Need(count)); }

    // A view of the next count bytes; the reader moves past them.
    TBytes Take(std::uint64_t count)
    {
        // The span returned is a view into the same buffer given to the constructor, not a copy.
        const std::size_t n = Need(count);
        TBytes result = FData.subspan(FPos, n);
        FPos += n;
        return result;
    }

    std::uint8_t U8() { Need(1); return FData[FPos++]; }
    std::uint16_t U16LE() { const auto* p = Raw(2); return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
    std::uint16_t U16BE() { const auto* p = Raw(2); return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }
    std::uint32_t U32LE()
    {
        const auto* p = Raw(4);
        // Bytes are combined by shifts, so the result does not depend on the host's byte order;
        // bytes 01 02 03 04 give 0x04030201.
        return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
    }
    std::uint32_t U32BE()
    {
        const auto* p = Raw(4);
        return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
    }
    std::int16_t I16LE() { return static_cast<std::int16_t>(U16LE()); }
    std::int16_t I16BE() { return static_cast<std::int16_t>(U16BE()); }
    std::int32_t I32LE() { return static_cast<std::int32_t>(U32LE()); }
    std::int32_t I32BE() { return static_cast<std::int32_t>(U32BE()); }
    // The integer's bits are copied unchanged into the float, so NaN and infinity patterns come
    // through exactly as stored.
    float F32LE() { std::uint32_t u = U32LE(); float f; std::memcpy(&f, &u, 4); return f; }
    float F32BE() { std::uint32_t u = U32BE(); float f; std::memcpy(&f, &u, 4); return f; }

    [[noreturn]] void Fail(std::string_view what) const { throw EImageDamaged(FFormat, FPos, what); }
    // Lets a decoder report a fault at a chosen offset, such as the start of the structure being
    // read, instead of the current position.
    [[noreturn]] void Fail(std::string_view what, std::uint64_t offset) const { throw EImageDamaged(FFormat, offset, what); }

private:
    std::size_t Need(std::uint64_t count) const
    {
        // The comparison is made in 64 bits before narrowing, so a count larger than size_t can
        // hold fails here instead of being truncated.
        if (count > Remaining())
            Fail("unexpected end of data");
        return static_cast<std::size_t>(count);
    }
    const std::uint8_t* Raw(std::size_t count)
    {
        // The position has already moved past the bytes by the time the caller combines them
        // through the returned pointer.
        Need(count);
        const std::uint8_t* p = FData.data() + FPos;
        FPos += count;
        return p;
    }

    TBytes FData;
    std::string_view FFormat;
    std::size_t FPos = 0;
};

}  // namespace qr
