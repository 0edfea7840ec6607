/*
 * Builds whole picture files in memory, as std::string bytes, so loader tests need no picture
 * files on disk. Each builder asks colour(x, y) for every pixel as 0xRRGGBB and splits it into the
 * three channels its format wants. The BMP and PNG headers are assembled byte by byte with the two
 * number appenders, one little-endian and one big-endian. The PNG pixel data is packed with zlib
 * and checked with its CRC-32, while the JPEG is encoded by libjpeg into a buffer libjpeg
 * allocates.
 */
#pragma once
// Small pictures written in memory for the loader tests: a 24-bit BMP, an
// 8-bit RGB PNG and a baseline JPEG, each a picture of width x height whose
// pixel (x, y) is Colour(x, y).
#include <jpeglib.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace qr::test {

using TColourAt = std::function<std::uint32_t(int x, int y)>;  // 0xRRGGBB

// Appends the low bytes of v, lowest first; e.g. v = 54 with bytes 4 gives 0x36 0x00 0x00 0x00.
inline void AppendLE(std::string& out, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Always four bytes, highest first, as PNG lengths, sizes and CRCs are stored.
inline void AppendBE(std::string& out, std::uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

inline std::string MakeBmp(int width, int height, const TColourAt& colour)
{
    // Each BMP row is padded to a multiple of four bytes; e.g. width 37 gives 111 pixel bytes,
    // stored as 112.
    const int stride = (width * 3 + 3) & ~3;
    std::string out = "BM";
    // The file size: the 54-byte header plus every padded row.
    AppendLE(out, static_cast<std::uint32_t>(54 + stride * height), 4);
    AppendLE(out, 0, 4);
    // The pixel data starts right after the 54-byte header.
    AppendLE(out, 54, 4);
    // The 40-byte info header starts with its own size, then width and a positive height; a
    // positive height stores rows bottom-up.
    for (std::uint32_t v : {40u, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)})
        AppendLE(out, v, 4);
    AppendLE(out, 1, 2);
    AppendLE(out, 24, 2);
    // Six zero words close the info header, so 14 + 40 = 54 header bytes in all.
    for (int i = 0; i < 6; ++i)
        AppendLE(out, 0, 4);
    // Rows go out from the last picture row upwards, matching the positive height.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = colour(x, y);
            // Each pixel is written blue, green, red.
            out.push_back(static_cast<char>(c & 0xFF));
            out.push_back(static_cast<char>((c >> 8) & 0xFF));
            out.push_back(static_cast<char>((c >> 16) & 0xFF));
        }
        // Pad bytes are zeros.
        out.append(static_cast<std::size_t>(stride - width * 3), '\0');
    }
    return out;
}

inline std::string MakePng(int width, int height, const TColourAt& colour)
{
    // A chunk is its data length, then its type and data, then a CRC-32 over the type and data
    // only.
    const auto chunk = [](std::string& out, const char* type, const std::string& data) {
        AppendBE(out, static_cast<std::uint32_t>(data.size()));
        const std::string body = std::string(type, 4) + data;
        out += body;
        AppendBE(out, static_cast<std::uint32_t>(
                          crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
    };
    std::string raw;
    for (int y = 0; y < height; ++y) {
        // Each scanline starts with its filter-type byte.
        raw.push_back('\0');  // filter: none
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = colour(x, y);
            raw.push_back(static_cast<char>((c >> 16) & 0xFF));
            raw.push_back(static_cast<char>((c >> 8) & 0xFF));
            raw.push_back(static_cast<char>(c & 0xFF));
        }
    }
    // compressBound is the largest size compress can produce, so the buffer is big enough;
    // compress then sets packedSize to the real length used by the resize.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    packed.resize(packedSize);

    std::string header;
    AppendBE(header, static_cast<std::uint32_t>(width));
    AppendBE(header, static_cast<std::uint32_t>(height));
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
    // The eight-byte PNG signature comes before the chunks.
    std::string out = "\x89PNG\r\n\x1a\n";
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", {});
    return out;
}

inline std::string MakeJpeg(int width, int height, const TColourAt& colour, int quality = 95)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates buffer and sets size as it encodes; the bytes are copied out and the
    // buffer freed with free after the compressor is destroyed.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // TRUE keeps the quantization tables within baseline limits.
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = colour(x, y);
            row[x * 3] = static_cast<JSAMPLE>((c >> 16) & 0xFF);
            row[x * 3 + 1] = static_cast<JSAMPLE>((c >> 8) & 0xFF);
            row[x * 3 + 2] = static_cast<JSAMPLE>(c & 0xFF);
        }
        JSAMPROW rows[] = {row.data()};
        // One scanline per call, reusing the same row buffer.
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

}  // namespace qr::test
