/*
 * Decodes the portable bit, grey and pixel maps P1 to P6 into a 24-bit bitmap. ParseHeader uses
 * TScanner to read the magic, the sides and the maximum sample value, and to find where the raster
 * starts. Decode then checks the sides and that the data can hold the whole raster before it
 * allocates. Plain rows are read number by number through a second TScanner, and raw rows straight
 * from the bytes, with each sample scaled to 0..255 by Scale8. ReadImageProperties reuses the same
 * header parse and turns any of its errors into false.
 */
#include "render/formats/uPortableMapFormat.h"

#include <algorithm>
#include <array>
#include <string>

#include "render/formats/uByteReader.h"
#include "render/formats/uPixels.h"
#include "render/uImageErrors.h"

namespace qr {

namespace {

// Numbers beyond this are only ever errors; saturating keeps the arithmetic safe.
constexpr std::uint64_t NumberCap = std::uint64_t{1} << 40;

// The six C whitespace characters, tested directly so the result never depends on a locale.
bool IsSpace(std::uint8_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool IsDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

// Walks the text parts of a portable map: header tokens, and the samples of
// the plain (ASCII) variants. Comments run from '#' to the end of the line.
class TScanner {
public:
    TScanner(TBytes data, std::string_view format, std::size_t start) : FData(data), FFormat(format), FPos(start) {}

    std::size_t Offset() const { return FPos; }
    bool AtEnd() const { return FPos >= FData.size(); }
    // Reads out of range when AtEnd() holds, so every caller checks AtEnd first.
    std::uint8_t Peek() const { return FData[FPos]; }
    void Advance() { ++FPos; }

    // Blanks and comments may alternate in any order, so the loop stops only at another byte or at
    // the end of the data.
    void SkipSpace()
    {
        while (FPos < FData.size()) {
            const std::uint8_t c = FData[FPos];
            if (c == '#')
                SkipComment();
            else if (IsSpace(c))
                ++FPos;
            else
                break;
        }
    }

    // A comment ends with its line; the line end belongs to it.
    void SkipComment()
    {
        while (FPos < FData.size() && FData[FPos] != '\n' && FData[FPos] != '\r')
            ++FPos;
        // For a "\r\n" ending only the '\r' is taken here; SkipSpace then consumes the '\n' as
        // whitespace.
        if (FPos < FData.size())
            ++FPos;
    }

    // An unsigned decimal number, after any blanks and comments. It must end at
    // whitespace, a comment or the end of the data.
    std::uint64_t Number(std::string_view what)
    {
        SkipSpace();
        if (AtEnd())
            Fail("data ends where " + std::string(what) + " was expected");
        if (!IsDigit(FData[FPos]))
            Fail(std::string(what) + " is not a decimal number");
        std::uint64_t value = 0;
        while (FPos < FData.size() && IsDigit(FData[FPos])) {
            // Once the value reaches NumberCap, further digits are consumed but ignored. It
            // therefore stays below ten times the cap plus ten and cannot overflow, yet it stays
            // large enough for every later limit to reject it.
            if (value < NumberCap)
                value = value * 10 + (FData[FPos] - '0');
            ++FPos;
        }
        // Text such as "12x" fails here instead of parsing as 12 and leaving "x" for the next
        // token.
        if (FPos < FData.size() && !IsSpace(FData[FPos]) && FData[FPos] != '#')
            Fail(std::string(what) + " is followed by a stray character");
        return value;
    }

    [[noreturn]] void Fail(const std::string& what) const { throw EImageDamaged(FFormat, FPos, what); }

private:
    TBytes FData;
    std::string_view FFormat;
    std::size_t FPos;
};

struct TPnmHeader {
    int Kind = 0;  // the digit of P1 .. P6
    std::uint64_t Width = 0;
    std::uint64_t Height = 0;
    std::uint32_t MaxVal = 1;
    std::size_t RasterOffset = 0;

    // Kinds 1 to 3 are the ASCII variants, kinds 1 and 4 carry no maxval, and kinds 3 and 6 carry
    // three samples per pixel.
    bool Plain() const { return Kind <= 3; }
    bool BitMap() const { return Kind == 1 || Kind == 4; }
    int SamplesPerPixel() const { return Kind == 3 || Kind == 6 ? 3 : 1; }
};

bool HasMagic(TBytes data)
{
    // The digit must be followed by whitespace, so "P10" or "P6x" is not taken for a portable map.
    return data.size() >= 3 && data[0] == 'P' && data[1] >= '1' && data[1] <= '6' && IsSpace(data[2]);
}

// Reads the header; raises EImageDamaged when it is malformed.
TPnmHeader ParseHeader(TBytes data, std::string_view format)
{
    // Checked before the magic so that P7 is reported as unsupported rather than as damaged.
    if (data.size() >= 2 && data[0] == 'P' && data[1] == '7')
        throw EImageUnsupported(format, "PAM (P7)");
    if (!HasMagic(data))
        throw EImageDamaged(format, 0, "not a portable map");
    TPnmHeader header;
    header.Kind = data[1] - '0';
    TScanner scanner(data, format, 2);
    header.Width = scanner.Number("the width");
    header.Height = scanner.Number("the height");
    // Bit maps have no maxval line, and MaxVal keeps its default of 1.
    if (!header.BitMap()) {
        const std::uint64_t maxVal = scanner.Number("the maximum sample value");
        if (maxVal < 1 || maxVal > 65535)
            scanner.Fail("maximum sample value " + std::to_string(maxVal) + " is outside 1..65535");
        header.MaxVal = static_cast<std::uint32_t>(maxVal);
    }
    // The raw raster starts after exactly one whitespace character (or a comment line).
    if (!header.Plain() && !scanner.AtEnd()) {
        // Only one byte is stepped over, since the first raw raster bytes may themselves have
        // whitespace values. Plain maps need no step because their sample scanner skips blanks
        // itself.
        if (scanner.Peek() == '#')
            scanner.SkipComment();
        else
            scanner.Advance();
    }
    header.RasterOffset = scanner.Offset();
    return header;
}

}  // namespace

bool TPortableMapFormat::CanLoad(TBytes data) const { return HasMagic(data); }

bool TPortableMapFormat::ReadImageProperties(TBytes data, TImageProperties& props) const
{
    if (!HasMagic(data))
        return false;
    TPnmHeader header;
    try {
        header = ParseHeader(data, Name());
    } catch (const EImageError&) {
        return false;
    }
    // Larger sides give false here. Decode applies TBitmap::SizeAllowed instead.
    if (header.Width > 65535 || header.Height > 65535)
        return false;
    props.Width = static_cast<int>(header.Width);
    props.Height = static_cast<int>(header.Height);
    // For example, P6 with maxval 1023 reports 16 * 3 = 48 bits, and P4 reports 1.
    const int sampleBits = header.BitMap() ? 1 : header.MaxVal > 255 ? 16 : 8;
    props.BitsPerPixel = sampleBits * header.SamplesPerPixel();
    return true;
}

void TPortableMapFormat::Decode(const TImageSource& source, TBitmap& out) const
{
    const TBytes data = source.Data;
    const TPnmHeader header = ParseHeader(data, Name());
    const std::uint64_t width = header.Width;
    const std::uint64_t height = header.Height;
    const int spp = header.SamplesPerPixel();
    // The header can end exactly at the end of the data, in which case min makes available 0
    // instead of wrapping round.
    const std::uint64_t available = data.size() - std::min(header.RasterOffset, data.size());
    // PrepareBitmap throws EImageDamaged for a zero side here, before any size arithmetic uses it.
    if (width == 0 || height == 0)
        PrepareBitmap(out, Name(), static_cast<std::int64_t>(width), static_cast<std::int64_t>(height), 2);
    // Each side is below about ten times NumberCap, so the clamp keeps the cast to int64 positive,
    // while the exception still reports the parsed values.
    if (!TBitmap::SizeAllowed(static_cast<std::int64_t>(std::min<std::uint64_t>(width, NumberCap)),
                              static_cast<std::int64_t>(std::min<std::uint64_t>(height, NumberCap))))
        throw EImageTooLarge(Name(), static_cast<std::int64_t>(width), static_cast<std::int64_t>(height));

    // The data must be able to hold the picture before it is allocated: a raw
    // raster exactly, a plain one at a character per bit or two per number.
    const std::uint64_t samples = width * height * spp;
    // For example, a P3 map of 2 x 1 has 6 samples and needs at least 11 characters, as in "1 2 3
    // 4 5 6". A P4 map 10 wide and 2 high needs 2 bytes a row, so 4 in all.
    std::uint64_t needed;
    if (header.Kind == 1)
        needed = samples;
    else if (header.Plain())
        needed = 2 * samples - 1;
    else if (header.Kind == 4)
        needed = (width + 7) / 8 * height;
    else
        needed = samples * (header.MaxVal > 255 ? 2 : 1);
    if (available < needed)
        throw EImageDamaged(Name(), data.size(), "pixel data cut off");

    // Only now is the bitmap sized; its pixels are uninitialised and the loops below write every
    // one.
    PrepareBitmap(out, Name(), static_cast<std::int64_t>(width), static_cast<std::int64_t>(height), 2);
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);

    // 8-bit samples through a table; values above maxval read as full.
    std::array<std::uint8_t, 256> lut{};
    // With maxval 15, value 7 becomes (1785 + 7) / 15 = 119, and every value from 15 to 255
    // becomes 255.
    for (std::uint32_t v = 0; v < 256; ++v)
        lut[v] = Scale8(v, header.MaxVal);

    if (header.Plain()) {
        TScanner scanner(data, Name(), header.RasterOffset);
        // Plain samples above maxval are rejected, unlike raw 8-bit ones, which the table clamps.
        auto sample = [&]() -> std::uint8_t {
            const std::uint64_t v = scanner.Number("a sample");
            if (v > header.MaxVal)
                scanner.Fail("sample " + std::to_string(v) + " exceeds the maximum " + std::to_string(header.MaxVal));
            return Scale8(static_cast<std::uint32_t>(v), header.MaxVal);
        };
        for (int y = 0; y < h; ++y) {
            std::uint8_t* p = out.Scanline(y);
            for (int x = 0; x < w; ++x, p += 3) {
                if (header.Kind == 1) {
                    // Bits need no separators: each is one character.
                    scanner.SkipSpace();
                    if (scanner.AtEnd())
                        scanner.Fail("data ends inside the bit map");
                    const std::uint8_t c = scanner.Peek();
                    if (c != '0' && c != '1')
                        scanner.Fail("bit map sample is neither 0 nor 1");
                    // In bit maps a 1 is black and a 0 is white.
                    const std::uint8_t v = c == '1' ? 0 : 255;
                    PutRGB(p, v, v, v);
                    scanner.Advance();
                } else if (spp == 1) {
                    const std::uint8_t v = sample();
                    PutRGB(p, v, v, v);
                } else {
                    const std::uint8_t r = sample();
                    const std::uint8_t g = sample();
                    // R and G are read into locals first, because the order in which function
                    // arguments are evaluated is unspecified. This keeps the samples in file
                    // order.
                    PutRGB(p, r, g, sample());
                }
            }
        }
        return;
    }

    const std::uint8_t* src = data.data() + header.RasterOffset;
    if (header.Kind == 4) {
        const std::size_t rowBytes = (width + 7) / 8;
        for (int y = 0; y < h; ++y, src += rowBytes) {
            std::uint8_t* p = out.Scanline(y);
            for (int x = 0; x < w; ++x, p += 3) {
                // Bits run from the most significant bit first. At x = 10 the bit comes from byte
                // 1 with mask 0x20, and each row is padded to rowBytes.
                const std::uint8_t v = (src[x >> 3] & (0x80 >> (x & 7))) ? 0 : 255;
                PutRGB(p, v, v, v);
            }
        }
        return;
    }
    const bool wide = header.MaxVal > 255;
    for (int y = 0; y < h; ++y) {
        std::uint8_t* p = out.Scanline(y);
        if (!wide && spp == 3) {
            for (int x = 0; x < w; ++x, p += 3, src += 3)
                PutRGB(p, lut[src[0]], lut[src[1]], lut[src[2]]);
        } else if (!wide) {
            for (int x = 0; x < w; ++x, p += 3, ++src)
                PutRGB(p, lut[*src], lut[*src], lut[*src]);
        } else {
            auto next = [&]() {
                // Wide samples are big-endian. With maxval 65535, the value 32768 scales to 128.
                const std::uint32_t v = (std::uint32_t{src[0]} << 8) | src[1];
                src += 2;
                return Scale8(v, header.MaxVal);
            };
            for (int x = 0; x < w; ++x, p += 3) {
                if (spp == 1) {
                    const std::uint8_t v = next();
                    PutRGB(p, v, v, v);
                } else {
                    const std::uint8_t r = next();
                    const std::uint8_t g = next();
                    // Only the third call sits in the argument list, so R, G and B are still read
                    // in file order.
                    PutRGB(p, r, g, next());
                }
            }
        }
    }
}

}  // namespace qr
