/*
 * Reads Encapsulated PostScript pictures through the preview they carry, never through the
 * PostScript itself. A file with the binary DOS header has its section table checked, and its TIFF
 * section is handed whole to the TIFF decoder, with error offsets moved back into file terms. A
 * text file is searched in its first 64 KiB for an interchange preview, whose hexadecimal rows are
 * decoded to grey. ReadImageProperties and Decode test the binary form first, so a file starting
 * with the binary magic never reaches the text path.
 */
#include "render/formats/uEpsFormat.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "render/formats/uByteReader.h"
#include "render/formats/uPixels.h"
#include "render/formats/uTiffFormat.h"
#include "render/uImageErrors.h"
#include "platform/uText.h"

namespace qr {

namespace {

// The binary header of a DOS EPS file: magic, then offset and length of the
// PostScript, Windows metafile and TIFF sections, then a checksum.
constexpr std::uint8_t BinaryMagic[4] = {0xC5, 0xD0, 0xD3, 0xC6};
// Four magic bytes, six 32-bit little-endian words (an offset and a length for each of three
// sections) and a 16-bit checksum: 4 + 24 + 2 = 30 bytes. The checksum is not read.
constexpr std::size_t BinaryHeaderSize = 30;
// Only this prefix is compared at the start; IsText also needs " EPSF" later on the first line.
constexpr std::string_view TextMagic = "%!PS-Adobe-";
// Where the header comments, and so an interchange preview, are looked for.
constexpr std::size_t CommentsLimit = 64 * 1024;

// A Length of 0 marks a section as absent, and its Offset is then left unchecked.
struct TSection {
    std::uint32_t Offset = 0;
    std::uint32_t Length = 0;
};

struct TBinaryHeader {
    TSection PostScript;
    TSection Metafile;
    TSection Tiff;
};

bool IsBinary(TBytes data)
{
    // Only the magic is tested here; the section table is checked later, when ReadBinaryHeader
    // runs.
    return data.size() >= BinaryHeaderSize && std::memcmp(data.data(), BinaryMagic, 4) == 0;
}

// "%!PS-Adobe-x.x EPSF-y.y" on the first line.
bool IsText(TBytes data)
{
    if (data.size() < TextMagic.size() || std::memcmp(data.data(), TextMagic.data(), TextMagic.size()) != 0)
        return false;
    // The first line is looked for within 80 bytes, so " EPSF" beyond byte 80 is not found.
    const std::size_t lineEnd = std::min<std::size_t>(data.size(), 80);
    const std::string_view line(reinterpret_cast<const char*>(data.data()), lineEnd);
    // With no line break in those bytes, npos makes substr keep all of them.
    const std::size_t end = line.find_first_of("\r\n");
    return line.substr(0, end).find(" EPSF") != std::string_view::npos;
}

// Every present section must lie inside the file, past the header.
TBinaryHeader ReadBinaryHeader(TBytes data, std::string_view format)
{
    TByteReader reader(data, format);
    // Past the magic, the reader yields the three offset and length pairs in PostScript, metafile,
    // TIFF order.
    reader.Skip(4);
    TBinaryHeader header;
    for (TSection* section : {&header.PostScript, &header.Metafile, &header.Tiff}) {
        // The pair's own position, so a failure points at the bad pair rather than past it.
        const std::size_t at = reader.Offset();
        section->Offset = reader.U32LE();
        section->Length = reader.U32LE();
        if (section->Length == 0)
            continue;
        // Offset is compared with the file size first, so data.size() - Offset cannot wrap.
        // Example: in a 1000-byte file, offset 900 with length 200 fails because 200 > 100, while
        // length 100 passes and ends exactly at the file's end.
        if (section->Offset < BinaryHeaderSize || section->Offset > data.size() ||
            section->Length > data.size() - section->Offset)
            reader.Fail("section lies outside the file", at);
    }
    return header;
}

// Callers pass only sections with a nonzero length that ReadBinaryHeader has accepted, so the span
// lies inside data.
TBytes SectionOf(TBytes data, const TSection& section) { return data.subspan(section.Offset, section.Length); }

// An interchange (EPSI) preview: "%%BeginPreview: width height depth lines",
// then rows of hexadecimal in comment lines up to "%%EndPreview". Samples are
// 0 for white up to 2^depth - 1 for black; each row starts on a byte.
struct TPreview {
    std::int64_t Width = 0;
    std::int64_t Height = 0;
    int Depth = 0;
    std::size_t DataStart = 0;  // just past the BeginPreview line
};

bool FindPreview(TBytes data, TPreview& preview)
{
    // Only the first CommentsLimit bytes are searched, so a preview starting later is not found.
    const std::string_view text(reinterpret_cast<const char*>(data.data()), std::min(data.size(), CommentsLimit));
    constexpr std::string_view Begin = "%%BeginPreview:";
    const std::size_t at = text.find(Begin);
    if (at == std::string_view::npos)
        return false;
    std::size_t pos = at + Begin.size();
    // Skips spaces and tabs, then reads at most nine digits, so each value stays below 10^9; it
    // returns false when no digit is found.
    auto number = [&](std::int64_t& value) {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
            ++pos;
        const std::size_t start = pos;
        value = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 9)
            value = value * 10 + (text[pos++] - '0');
        return pos > start;
    };
    std::int64_t depth = 0, lines = 0;
    // All four numbers must be present: "%%BeginPreview: 80 24 1 24" gives width 80, height 24 and
    // depth 1. The line count is read only to get past it.
    if (!number(preview.Width) || !number(preview.Height) || !number(depth) || !number(lines))
        return false;
    preview.Depth = static_cast<int>(depth);
    const std::size_t lineEnd = text.find_first_of("\r\n", pos);
    // DataStart lands on the line-end character itself, which DecodePreview skips as a non-hex
    // character. With no line end in the searched text, DataStart is the text's end.
    preview.DataStart = lineEnd == std::string_view::npos ? text.size() : lineEnd;
    return true;
}

// Collects the hexadecimal bytes of the preview, line by line, ignoring every
// other character, and fills the bitmap row by row as they arrive.
void DecodePreview(TBytes data, const TPreview& preview, std::string_view format, TBitmap& out)
{
    // Only depths that divide a byte evenly are accepted, so no sample straddles two bytes.
    if (preview.Depth != 1 && preview.Depth != 2 && preview.Depth != 4 && preview.Depth != 8)
        throw EImageUnsupported(format, "preview of depth " + std::to_string(preview.Depth));
    PrepareBitmap(out, format, preview.Width, preview.Height, preview.DataStart);
    const int depth = preview.Depth;
    // maxSample is the black level: 1 at depth 1, 255 at depth 8.
    const unsigned maxSample = (1u << depth) - 1;
    // Rows are padded to whole bytes: width 5 at depth 2 needs 10 bits, so (10 + 7) / 8 = 2 bytes.
    const std::size_t rowBytes = (static_cast<std::size_t>(preview.Width) * depth + 7) / 8;
    std::string row(rowBytes, '\0');
    std::size_t filled = 0;
    int y = 0;
    // The first digit of a pending pair, or -1. It persists across skipped characters, so a pair
    // may be split by a line break.
    int high = -1;
    std::size_t pos = preview.DataStart;
    while (y < out.Height()) {
        // Running out of data before the last row is treated as damage, not as a shorter picture.
        if (pos >= data.size())
            throw EImageDamaged(format, pos, "preview ends before its last row");
        // A line starting "%%" ends the preview (%%EndPreview or any other comment).
        const bool lineStart = pos == 0 || data[pos - 1] == '\n' || data[pos - 1] == '\r';
        if (lineStart && data[pos] == '%' && pos + 1 < data.size() && data[pos + 1] == '%')
            throw EImageDamaged(format, pos, "preview ends before its last row");
        // Non-hex characters give a negative value and are passed over. These include spaces, line
        // breaks and the single "%" that opens each preview line.
        const int v = HexDigitValue(data[pos++]);
        if (v < 0)
            continue;
        if (high < 0) {
            high = v;
            continue;
        }
        // Two digits make one byte, high nibble first: "3F" gives 0x3F.
        row[filled++] = static_cast<char>((high << 4) | v);
        high = -1;
        if (filled < rowBytes)
            continue;
        // A row is unpacked into the bitmap only once all of its bytes have arrived.
        std::uint8_t* p = out.Scanline(y++);
        for (std::int64_t x = 0; x < preview.Width; ++x, p += 3) {
            const std::size_t bit = static_cast<std::size_t>(x) * depth;
            const unsigned byte = static_cast<std::uint8_t>(row[bit / 8]);
            // Samples are packed from the high bits down. Example at depth 2, x = 5: bit 10, so
            // byte 1, shifted right by 8 - 2 - 2 = 4 and masked with 3.
            const unsigned sample = (byte >> (8 - depth - bit % 8)) & maxSample;
            // Inverted, since 0 means white: at depth 2, sample 1 gives 255 - 85 = 170 and sample
            // 3 gives 0.
            const std::uint8_t grey = static_cast<std::uint8_t>(255 - sample * 255 / maxSample);
            PutRGB(p, grey, grey, grey);
        }
        // Padding bits at the end of a row are never read; the next row starts on a fresh byte.
        filled = 0;
    }
}

}  // namespace

// Only the magic or the first line is tested; a binary file's section table is checked when it is
// read.
bool TEpsFormat::CanLoad(TBytes data) const { return IsBinary(data) || IsText(data); }

bool TEpsFormat::ReadImageProperties(TBytes data, TImageProperties& props) const
{
    // The binary form reports its TIFF preview's properties. A bad section table, an absent TIFF
    // section or unreadable TIFF data gives false rather than an error.
    if (IsBinary(data)) {
        try {
            const TBinaryHeader header = ReadBinaryHeader(data, Name());
            return header.Tiff.Length > 0 && TTiffFormat().ReadImageProperties(SectionOf(data, header.Tiff), props);
        } catch (const EImageError&) {
            return false;
        }
    }
    TPreview preview;
    // A text file counts only when its preview has a positive size. The depth is reported as
    // given, since Decode is where it gets checked.
    if (!IsText(data) || !FindPreview(data, preview) || preview.Width <= 0 || preview.Height <= 0)
        return false;
    props.Width = static_cast<int>(preview.Width);
    props.Height = static_cast<int>(preview.Height);
    props.BitsPerPixel = preview.Depth;
    return true;
}

void TEpsFormat::Decode(const TImageSource& source, TBitmap& out) const
{
    const TBytes data = source.Data;
    if (IsBinary(data)) {
        const TBinaryHeader header = ReadBinaryHeader(data, Name());
        // A metafile preview is never drawn; it only changes the message.
        if (header.Tiff.Length == 0)
            throw EImageUnsupported(Name(), header.Metafile.Length > 0
                                                ? "no TIFF preview (only a Windows metafile preview)"
                                                : "no TIFF preview");
        const TBytes tiff = SectionOf(data, header.Tiff);
        const TTiffFormat tiffFormat;
        // The section must pass the TIFF content test before the TIFF decoder sees it.
        if (!tiffFormat.CanLoad(tiff))
            throw EImageDamaged(Name(), header.Tiff.Offset, "the TIFF preview is not TIFF data");
        try {
            // The decoder gets only the section's bytes and no file name.
            tiffFormat.Decode(TImageSource{tiff, {}}, out);
        } catch (const EImageDamaged& e) {
            // The TIFF decoder's offsets count from the section's start; adding the section offset
            // makes them file offsets. Example: 12 inside a section at 5000 becomes 5012.
            throw EImageDamaged(Name(), header.Tiff.Offset + e.Offset(), "in the TIFF preview: " + e.Detail());
        }
        return;
    }
    // Decode does not depend on CanLoad having been called: data of neither form is reported as
    // damaged here.
    if (!IsText(data))
        throw EImageDamaged(Name(), 0, "not an Encapsulated PostScript file");
    TPreview preview;
    if (!FindPreview(data, preview))
        throw EImageUnsupported(Name(), "PostScript without a preview image (PostScript itself is not rendered)");
    DecodePreview(data, preview, Name(), out);
}

}  // namespace qr
