/*
 * Makes the benchmarks' synthetic photo and saves it as a JPEG. MakePicture fills a top-down R,G,B
 * buffer of Width x Height pixels, and WriteJpeg compresses a buffer in exactly that layout and
 * size into a file through libjpeg, one scanline at a time.
 */
#include "bench/uBenchPhoto.h"

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace qr::bench {

// Smooth colour gradients and soft shapes with fine texture and sensor-like
// noise on top: compresses about as a photograph does.
std::vector<std::uint8_t> MakePicture()
{
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(Width) * Height * 3);
    std::vector<float> waveX(Width), waveY(Height);
    for (int x = 0; x < Width; ++x)
        waveX[x] = 60.0f * std::sin(x / 700.0f) + 8.0f * std::sin(x * 0.9f);
    for (int y = 0; y < Height; ++y)
        waveY[y] = 50.0f * std::cos(y / 530.0f) + 8.0f * std::sin(y * 0.7f);
    // A fixed seed makes every run produce the same bytes; the unsigned step below wraps modulo
    // 2^32.
    std::uint32_t seed = 12345;
    std::uint8_t* p = rgb.data();
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // The top byte modulo 17 is 0 to 16, so the noise runs from -8 to +8.
            const float noise = static_cast<float>((seed >> 24) % 17) - 8.0f;
            const float base = 110.0f + waveX[x] + waveY[y];
            const float r = base + 40.0f * x / Width + noise;
            const float g = base * 0.8f + 30.0f * std::sin((x + y) / 1500.0f) + noise;
            const float b = 200.0f - base * 0.5f + 50.0f * y / Height + noise;
            // Clamping keeps each value inside 0..255 before the cast: 270 becomes 255 and -5
            // becomes 0.
            for (float v : {r, g, b})
                *p++ = static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
        }
    return rgb;
}

void WriteJpeg(const std::vector<std::uint8_t>& rgb, const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw std::runtime_error("cannot write " + path);
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = Width;
    info.image_height = Height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so it must be set first; the quality call then
    // replaces the default tables.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    info.comp_info[0].h_samp_factor = 2;  // 4:2:0
    info.comp_info[0].v_samp_factor = 2;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // libjpeg only reads the row; row n starts at byte n * 18,000.
        JSAMPROW row = const_cast<JSAMPLE*>(rgb.data() + std::size_t{info.next_scanline} * Width * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

}  // namespace qr::bench
