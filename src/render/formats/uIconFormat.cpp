/*
 * Reads a Windows icon or cursor directory, picks one of its images and decodes that image with
 * the PNG decoder or the icon BMP decoder. ReadDirectory checks the 6-byte header and that every
 * 16-byte entry fits in the data. ReadEntry turns one entry into a TIconImage, taking size and
 * depth from the payload's own header when it can be read and from the entry otherwise.
 * ChooseImage keeps the entry with the most pixels, then the deepest colour; ReadImageProperties
 * and Decode both go through it, so both report and decode the same image.
 */
#include "render/formats/uIconFormat.h"

#include <cstring>
#include <string>

#include "render/formats/uBmpFormat.h"
#include "render/formats/uByteReader.h"
#include "render/formats/uFormatRegistry.h"
#include "render/uImageErrors.h"

namespace qr {

namespace {

constexpr std::size_t DirHeaderSize = 6;
constexpr std::size_t EntrySize = 16;
constexpr std::uint8_t PngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Little-endian reads with no bounds check; callers must already know that at+1 (or at+3) lies
// inside data, as ReadDirectory's size test ensures for directory fields.
std::uint16_t Get16(TBytes data, std::size_t at) { return static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8)); }

std::uint32_t Get32(TBytes data, std::size_t at)
{
    return std::uint32_t{data[at]} | (std::uint32_t{data[at + 1]} << 8) | (std::uint32_t{data[at + 2]} << 16) |
           (std::uint32_t{data[at + 3]} << 24);
}

// Big-endian, as PNG stores its IHDR fields.
std::uint32_t Get32BE(TBytes data, std::size_t at)
{
    return (std::uint32_t{data[at]} << 24) | (std::uint32_t{data[at + 1]} << 16) | (std::uint32_t{data[at + 2]} << 8) |
           data[at + 3];
}

bool IsPng(TBytes payload) { return payload.size() >= 8 && std::memcmp(payload.data(), PngSignature, 8) == 0; }

// Size and depth from a PNG payload's IHDR, read here so that choosing an
// image does not depend on the PNG decoder.
bool ReadPngProperties(TBytes png, TImageProperties& props)
{
    // 33 bytes cover the 8-byte signature, the chunk length and type (8), IHDR's 13 data bytes and
    // its CRC (4); width sits at 16, height at 20, bit depth at 24 and colour type at 25.
    if (png.size() < 33 || std::memcmp(png.data() + 12, "IHDR", 4) != 0)
        return false;
    const std::uint32_t width = Get32BE(png, 16);
    const std::uint32_t height = Get32BE(png, 20);
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return false;
    int channels = 0;
    // Colour type to sample count: palette (3) counts as one channel, so an 8-bit palette image
    // gives 8 bits per pixel and 8-bit RGBA (6) gives 32.
    switch (png[25]) {
    case 0: case 3: channels = 1; break;
    case 2: channels = 3; break;
    case 4: channels = 2; break;
    case 6: channels = 4; break;
    default: return false;
    }
    props.Width = static_cast<int>(width);
    props.Height = static_cast<int>(height);
    props.BitsPerPixel = channels * png[24];
    return true;
}

// One directory entry and the bytes it points at (cut short where the file is).
struct TIconImage {
    std::size_t EntryAt = 0;
    std::uint64_t Pixels = 0;
    int Depth = 0;
    TBytes Payload;
    TImageProperties Props;  // from the payload's own header, when readable
    bool HeaderRead = false;
};

// Reads the directory. False when the data is no icon or cursor directory.
bool ReadDirectory(TBytes data, unsigned& count)
{
    if (data.size() < DirHeaderSize || Get16(data, 0) != 0)
        return false;
    const unsigned type = Get16(data, 2);
    count = Get16(data, 4);
    return (type == 1 || type == 2) && count > 0 && data.size() >= DirHeaderSize + EntrySize * count;
}

TIconImage ReadEntry(TBytes data, unsigned index, unsigned count)
{
    TIconImage image;
    image.EntryAt = DirHeaderSize + EntrySize * index;
    const std::uint8_t* e = data.data() + image.EntryAt;
    // A zero size byte stands for 256, so a 0 x 0 entry counts 65536 pixels.
    const std::uint64_t width = e[0] == 0 ? 256 : e[0];
    const std::uint64_t height = e[1] == 0 ? 256 : e[1];
    image.Pixels = width * height;
    const std::uint32_t size = Get32(data, image.EntryAt + 8);
    const std::uint32_t offset = Get32(data, image.EntryAt + 12);
    // The payload must start after the directory and inside the file, else it stays empty; its
    // size is clamped to the file, e.g. offset 100 and size 5000 in a 1000-byte file give 900
    // bytes.
    if (offset >= DirHeaderSize + EntrySize * count && offset < data.size())
        image.Payload = data.subspan(offset, std::min<std::uint64_t>(size, data.size() - offset));
    image.HeaderRead = IsPng(image.Payload) ? ReadPngProperties(image.Payload, image.Props)
                                            : TBmpFormat::ReadIconDibProperties(image.Payload, image.Props);
    if (image.HeaderRead) {
        image.Pixels = std::uint64_t(image.Props.Width) * std::uint64_t(image.Props.Height);
        image.Depth = image.Props.BitsPerPixel;
    } else {
        // The entry's own bit count (a cursor's hot spot: unreliable, but
        // only breaks ties between unreadable images).
        image.Depth = Get16(data, image.EntryAt + 6);
    }
    return image;
}

// The image a viewer would show: most pixels, then the deepest colour.
TIconImage ChooseImage(TBytes data, unsigned count)
{
    // ReadDirectory guarantees count > 0. Only strictly more pixels, or equal pixels and strictly
    // greater depth, replace best, so ties keep the earlier entry.
    TIconImage best = ReadEntry(data, 0, count);
    for (unsigned i = 1; i < count; ++i) {
        const TIconImage image = ReadEntry(data, i, count);
        if (image.Pixels > best.Pixels || (image.Pixels == best.Pixels && image.Depth > best.Depth))
            best = image;
    }
    return best;
}

}  // namespace

bool TIconFormat::CanLoad(TBytes data) const
{
    unsigned count = 0;
    if (!ReadDirectory(data, count))
        return false;
    for (unsigned i = 0; i < count; ++i) {
        const std::size_t at = DirHeaderSize + EntrySize * i;
        // An entry with zero size or an offset inside the directory rejects the whole file;
        // offsets past the end are left for Decode to report.
        if (Get32(data, at + 8) == 0 || Get32(data, at + 12) < DirHeaderSize + EntrySize * count)
            return false;
    }
    return true;
}

bool TIconFormat::ReadImageProperties(TBytes data, TImageProperties& props) const
{
    unsigned count = 0;
    if (!ReadDirectory(data, count))
        return false;
    const TIconImage image = ChooseImage(data, count);
    // Only the chosen image's own header counts: if it is unreadable, no properties are given even
    // when another entry could be read.
    if (!image.HeaderRead)
        return false;
    props = image.Props;
    return true;
}

void TIconFormat::Decode(const TImageSource& source, TBitmap& out) const
{
    const TBytes data = source.Data;
    TByteReader reader(data, Name());
    unsigned count = 0;
    if (!ReadDirectory(data, count)) {
        // A well-formed header with a zero image count is reported at offset 4, the count field;
        // other failures say whether the data is too short for a single entry.
        if (data.size() >= DirHeaderSize && Get16(data, 0) == 0 && (Get16(data, 2) == 1 || Get16(data, 2) == 2) &&
            Get16(data, 4) == 0)
            reader.Fail("icon holds no images", 4);
        reader.Fail(data.size() < DirHeaderSize + EntrySize ? "icon directory cut off" : "not an icon directory", 0);
    }
    const TIconImage image = ChooseImage(data, count);
    if (image.Payload.empty())
        reader.Fail("icon image lies outside the file", image.EntryAt + 12);
    if (IsPng(image.Payload)) {
        // The PNG payload goes to the registered PNG format with no file name, so it looks for no
        // companion file.
        const TFormatEntry* png = TFormatRegistry::Instance().FindByKey("png");
        png->Format->Decode(TImageSource{image.Payload, {}}, out);
        return;
    }
    // Damage inside the bitmap is reported at offsets within the bitmap.
    const TBmpFormat bmp;
    bmp.DecodeIconDib(image.Payload, out);
}

}  // namespace qr
