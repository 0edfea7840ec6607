#include "render/formats/uHaloCutFormat.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "render/formats/uByteReader.h"
#include "render/formats/uPixels.h"
#include "render/uImageErrors.h"

namespace qr {

namespace {

// Header: width, height, a reserved word (0), little-endian. Then one record
// per line: [length word][run-length data ending in an end-of-line flag].
constexpr std::size_t KHeaderSize = 6;
// A flag byte's low seven bits count pixels: with the high bit set the next
// byte repeats that often, else that many literal bytes follow. A count of 0
// (flag 0x00 or 0x80) ends the line.
constexpr std::uint8_t KRunFlag = 0x80;
constexpr std::uint8_t KCountMask = 0x7F;
constexpr unsigned KMaxCount = 127;
// Lines the content test walks: enough to tell a CUT from chance.
constexpr int KLinesChecked = 8;

// Palette file: "AH", version, size, file type, subtype, board id, graphics
// mode, max index, max red, max green, max blue, "Dr. Halo" and filler: 40
// bytes. Entries are R,G,B words scaled by the maxima, in 512-byte blocks that
// never split an entry: the few bytes left at a block's end are skipped.
constexpr std::size_t KPalHeaderSize = 40;
constexpr std::size_t KPalBlockSize = 512;
constexpr std::size_t KPalEntrySize = 6;
constexpr std::size_t KPalMaxFileSize = 4 * KPalBlockSize;
constexpr std::string_view KPalName = "Dr. Halo PAL";

struct THeader {
    int Width = 0;
    int Height = 0;
    int Reserved = 0;
};

std::optional<THeader> ReadHeader(TBytes data)
{
    if (data.size() < KHeaderSize)
        return std::nullopt;
    const auto word = [&](std::size_t at) { return data[at] | (data[at + 1] << 8); };
    return THeader{word(0), word(2), word(4)};
}

struct TLine {
    std::size_t Next = 0;       // where the following record starts
    std::uint64_t Pixels = 0;   // pixels the record codes
    bool Terminated = false;    // ended by its end-of-line flag
    bool LengthMatches = false; // its length word counts exactly its data
    bool CutOff = false;        // the data ended inside it
};

// Walks the record at pos, writing up to width indices to row when given.
// Reads nothing outside data. The length word counts the data after it.
TLine WalkLine(TBytes data, std::size_t pos, int width, std::uint8_t* row)
{
    TLine line;
    if (data.size() - pos < 2) {
        line.CutOff = true;
        line.Next = data.size();
        return line;
    }
    const std::size_t length = data[pos] | (data[pos + 1] << 8);
    const std::size_t begin = pos + 2;
    const std::size_t limit = std::min(data.size(), begin + length);
    const std::uint64_t w = static_cast<std::uint64_t>(width);
    std::size_t p = begin;
    while (p < limit) {
        const std::uint8_t flag = data[p++];
        const unsigned count = flag & KCountMask;
        if (count == 0) {
            line.Terminated = true;
            break;
        }
        const std::uint64_t room = line.Pixels < w ? w - line.Pixels : 0;
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, room));
        if (flag & KRunFlag) {
            if (p >= limit)
                break;
            if (row && n > 0)
                std::memset(row + line.Pixels, data[p], n);
            ++p;
        } else {
            if (limit - p < count) {
                p = limit;
                break;
            }
            if (row && n > 0)
                std::memcpy(row + line.Pixels, data.data() + p, n);
            p += count;
        }
        line.Pixels += count;
    }
    line.Next = line.Terminated ? p : limit;
    line.CutOff = !line.Terminated && begin + length > data.size();
    line.LengthMatches = line.Terminated && p - begin == length;
    return line;
}

// The fewest bytes a record of width pixels can take: the length word and
// full runs of 127.
std::uint64_t MinLineSize(int width) { return 2 + 2 * ((static_cast<std::uint64_t>(width) + KMaxCount - 1) / KMaxCount); }

std::optional<std::vector<std::uint8_t>> ReadSmallFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(KPalMaxFileSize);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

bool IsPalExtension(const std::filesystem::path& extension)
{
    const std::string e = extension.string();
    return e.size() == 4 && e[0] == '.' && std::tolower(static_cast<unsigned char>(e[1])) == 'p' &&
           std::tolower(static_cast<unsigned char>(e[2])) == 'a' && std::tolower(static_cast<unsigned char>(e[3])) == 'l';
}

}  // namespace

std::optional<TPalette> THaloCutFormat::ReadPalette(TBytes data)
{
    if (data.size() < 2 || data[0] != 'A' || data[1] != 'H')
        return std::nullopt;
    TByteReader in(data, KPalName);
    in.Seek(7);
    const std::uint8_t subtype = in.U8();
    if (subtype != 0)
        return std::nullopt;  // hardware-specific: no portable colours
    in.Seek(12);
    const int maxIndex = in.I16LE();
    const int maxRed = in.I16LE();
    const int maxGreen = in.I16LE();
    const int maxBlue = in.I16LE();
    if (maxIndex < 0 || maxRed <= 0 || maxGreen <= 0 || maxBlue <= 0)
        in.Fail("palette maxima " + std::to_string(maxIndex) + ", " + std::to_string(maxRed) + ", " +
                    std::to_string(maxGreen) + ", " + std::to_string(maxBlue) + " are not usable",
                12);
    const auto level = [](int value, int max) { return Scale8(static_cast<std::uint32_t>(std::max(value, 0)), max); };
    TPalette palette;
    const unsigned count = std::min<unsigned>(static_cast<unsigned>(maxIndex) + 1, TPalette::MaxEntries);
    std::size_t pos = KPalHeaderSize;
    for (unsigned i = 0; i < count; ++i) {
        if (pos % KPalBlockSize + KPalEntrySize > KPalBlockSize)
            pos += KPalBlockSize - pos % KPalBlockSize;
        in.Seek(std::min(pos, data.size()));
        const int r = in.I16LE();
        const int g = in.I16LE();
        const int b = in.I16LE();
        palette.Set(i, level(r, maxRed), level(g, maxGreen), level(b, maxBlue));
        pos += KPalEntrySize;
    }
    return palette;
}

std::optional<TPalette> THaloCutFormat::CompanionPalette(const std::string& fileName)
{
    if (fileName.empty())
        return std::nullopt;
    namespace fs = std::filesystem;
    const fs::path picture(fileName);
    const fs::path folder = picture.has_parent_path() ? picture.parent_path() : fs::path(".");
    const fs::path stem = picture.stem();
    std::error_code ec;
    std::optional<fs::path> found;
    for (const char* extension : {".pal", ".PAL"}) {
        fs::path candidate = folder / stem;
        candidate += extension;
        if (fs::is_regular_file(candidate, ec)) {
            found = candidate;
            break;
        }
    }
    if (!found) {
        // Mixed case: look through the folder; the first name in order wins.
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const fs::path& p = it->path();
            if (p.stem() == stem && IsPalExtension(p.extension()) && it->is_regular_file(ec) && (!found || p < *found))
                found = p;
        }
    }
    if (!found)
        return std::nullopt;
    const std::optional<std::vector<std::uint8_t>> bytes = ReadSmallFile(*found);
    if (!bytes)
        return std::nullopt;
    return ReadPalette(*bytes);
}

bool THaloCutFormat::CanLoad(TBytes data) const
{
    // No magic: a plausible header and the first lines decoding to exactly
    // the width, each closed by its flag where its length word says.
    const std::optional<THeader> h = ReadHeader(data);
    if (!h || h->Width == 0 || h->Height == 0 || h->Reserved != 0)
        return false;
    std::size_t pos = KHeaderSize;
    const int lines = std::min(h->Height, KLinesChecked);
    for (int y = 0; y < lines; ++y) {
        const TLine line = WalkLine(data, pos, h->Width, nullptr);
        if (line.CutOff)
            return y > 0;  // a cut-off file: the whole lines seen must do
        if (!line.LengthMatches || line.Pixels != static_cast<std::uint64_t>(h->Width))
            return false;
        pos = line.Next;
    }
    return true;
}

bool THaloCutFormat::ReadImageProperties(TBytes data, TImageProperties& props) const
{
    const std::optional<THeader> h = ReadHeader(data);
    if (!h)
        return false;
    props.Width = h->Width;
    props.Height = h->Height;
    props.BitsPerPixel = 8;
    return true;
}

void THaloCutFormat::Decode(const TImageSource& source, TBitmap& out) const
{
    const TBytes data = source.Data;
    const std::optional<THeader> h = ReadHeader(data);
    if (!h)
        throw EImageDamaged(Name(), data.size(), "header cut off");
    if (h->Width > 0 && h->Height > 0 &&
        data.size() - KHeaderSize < MinLineSize(h->Width) * static_cast<std::uint64_t>(h->Height))
        throw EImageDamaged(Name(), data.size(),
                            "file too short for " + std::to_string(h->Width) + " x " + std::to_string(h->Height) + " pixels");
    // Without a palette file the indices are grey levels.
    const std::optional<TPalette> companion = CompanionPalette(source.FileName);
    const TPalette palette = companion ? *companion : TPalette::GreyRamp(TPalette::MaxEntries);
    PrepareBitmap(out, Name(), h->Width, h->Height);

    std::vector<std::uint8_t> row(static_cast<std::size_t>(h->Width));
    std::size_t pos = KHeaderSize;
    for (int y = 0; y < h->Height; ++y) {
        const TLine line = WalkLine(data, pos, h->Width, row.data());
        if (line.Pixels < row.size())
            throw EImageDamaged(Name(), pos,
                                line.CutOff ? "line " + std::to_string(y) + " cut off"
                                            : "line " + std::to_string(y) + " holds " + std::to_string(line.Pixels) +
                                                  " of " + std::to_string(row.size()) + " pixels");
        palette.ExpandRow(row.data(), row.size(), out.Scanline(y));
        pos = line.Next;
    }
}

}  // namespace qr
