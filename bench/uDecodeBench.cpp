// Decoding a 6000 x 4000 photo-like picture: libjpeg-turbo on its own against
// the loader on the same JPEG file, and the loader on the same picture as PNG
// and as TIFF. The pictures are made at start-up in a temporary folder.
#include <benchmark/benchmark.h>

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#include <png.h>
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/uBenchPhoto.h"
#include "platform/uFileBytes.h"
#include "render/formats/uJpegFormat.h"
#include "render/uBitmap.h"
#include "render/uImageLoader.h"

namespace {

namespace fs = std::filesystem;

using qr::bench::Height;
using qr::bench::MakePicture;
using qr::bench::Width;
using qr::bench::WriteJpeg;

// Writes the picture as an 8-bit RGB PNG at zlib level 6.
void WritePng(const std::vector<std::uint8_t>& rgb, const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // setjmp returns 0 on the first pass, so the check goes on; a later libpng error jumps back
    // here with a nonzero value and throws.
    if (!file || !png || !info || setjmp(png_jmpbuf(png)))
        throw std::runtime_error("cannot write " + path);
    png_init_io(png, file);
    png_set_compression_level(png, 6);
    png_set_IHDR(png, info, Width, Height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < Height; ++y)
        png_write_row(png, rgb.data() + std::size_t{static_cast<std::size_t>(y)} * Width * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

// Writes the picture as an RGB TIFF, LZW with horizontal prediction, 16 rows per strip, with the
// scanlines in order.
void WriteTiff(const std::vector<std::uint8_t>& rgb, const std::string& path)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif)
        throw std::runtime_error("cannot write " + path);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, Width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, Height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16);
    for (int y = 0; y < Height; ++y)
        TIFFWriteScanline(tif, const_cast<std::uint8_t*>(rgb.data() + std::size_t{static_cast<std::size_t>(y)} * Width * 3),
                          static_cast<std::uint32_t>(y), 0);
    TIFFClose(tif);
}

// Makes the three files once from one set of pixels, and keeps the JPEG's bytes in memory for the
// benchmarks that decode from memory.
struct TBenchFiles {
    fs::path Folder;
    std::string Jpeg, Png, Tiff;
    std::vector<std::uint8_t> JpegBytes;

    TBenchFiles()
    {
        std::string pattern = (fs::temp_directory_path() / "quindle-decode-XXXXXX").string();
        Folder = ::mkdtemp(pattern.data());
        // All three files sit in the one folder that the destructor removes.
        Jpeg = (Folder / "photo.jpg").string();
        Png = (Folder / "photo.png").string();
        Tiff = (Folder / "photo.tif").string();
        const std::vector<std::uint8_t> rgb = MakePicture();
        WriteJpeg(rgb, Jpeg);
        WritePng(rgb, Png);
        WriteTiff(rgb, Tiff);
        std::ifstream in(Jpeg, std::ios::binary);
        // istreambuf_iterator reads every byte, unformatted.
        JpegBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Removes the folder and all three files at program exit.
    ~TBenchFiles() { fs::remove_all(Folder); }
};

const TBenchFiles& Files()
{
    // Built on the first call, before the first benchmark's timed loop.
    static const TBenchFiles files;
    return files;
}

void SetBytesLabel(benchmark::State& state, const std::string& path)
{
    // Integer division: a 5,000,000-byte file is labelled 4882 KiB.
    state.SetLabel(std::to_string(fs::file_size(path) / 1024) + " KiB file");
}

// libjpeg-turbo alone: the same settings as the decoder (ISLOW, fancy
// upsampling, full size, B,G,R out), from memory into one reused buffer.
void BM_JpegBareLibjpeg(benchmark::State& state)
{
    const TBenchFiles& files = Files();
    // The rows are spaced by the bitmap's stride, and the buffer is allocated once, so the rounds
    // measure decoding alone.
    const std::size_t stride = qr::TBitmap::StrideFor(Width);
    std::vector<std::uint8_t> buffer(stride * Height);
    for (auto _ : state) {
        jpeg_decompress_struct info;
        // A fresh decompressor every round, so header parsing and setup are timed too.
        jpeg_error_mgr errors;
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, files.JpegBytes.data(), static_cast<unsigned long>(files.JpegBytes.size()));
        jpeg_read_header(&info, TRUE);
        // libjpeg-turbo's extended colour space writes B,G,R directly, with no conversion pass.
        info.out_color_space = JCS_EXT_BGR;
        info.dct_method = JDCT_ISLOW;
        info.do_fancy_upsampling = TRUE;
        jpeg_start_decompress(&info);
        while (info.output_scanline < info.output_height) {
            JSAMPROW rows[16];
            // At most 16 rows per call; near the bottom, count shrinks to what is left.
            JDIMENSION count = std::min<JDIMENSION>(16, info.output_height - info.output_scanline);
            for (JDIMENSION i = 0; i < count; ++i)
                rows[i] = buffer.data() + (info.output_scanline + i) * stride;
            // It may return fewer rows than asked; the loop rereads output_scanline, so it goes on
            // from wherever decoding stopped.
            jpeg_read_scanlines(&info, rows, count);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        // Keeps the compiler from dropping the writes into a buffer it never reads.
        benchmark::DoNotOptimize(buffer.data());
    }
    SetBytesLabel(state, files.Jpeg);
}

// The JPEG decoder from memory into a fresh bitmap, as the loader calls it.
void BM_JpegFormatFreshBitmap(benchmark::State& state)
{
    const TBenchFiles& files = Files();
    const qr::TJpegFormat jpeg;
    for (auto _ : state) {
        // Made inside the loop, so each round also pays for allocating the pixels.
        qr::TBitmap bitmap;
        jpeg.Decode(qr::TImageSource{files.JpegBytes, {}}, bitmap);
        benchmark::DoNotOptimize(bitmap.Bits());
    }
}

// The same into a bitmap already of the picture's size, whose memory is
// reused: the difference to the fresh bitmap is the cost of new pages alone.
void BM_JpegFormatReusedBitmap(benchmark::State& state)
{
    const TBenchFiles& files = Files();
    const qr::TJpegFormat jpeg;
    qr::TBitmap bitmap;
    // Sized once outside the loop, so every round decodes into the same memory.
    bitmap.SetSize(Width, Height);
    for (auto _ : state) {
        jpeg.Decode(qr::TImageSource{files.JpegBytes, {}}, bitmap);
        benchmark::DoNotOptimize(bitmap.Bits());
    }
}

// Reading the JPEG file into memory, as the loader does before decoding.
void BM_ReadJpegFile(benchmark::State& state)
{
    const TBenchFiles& files = Files();
    for (auto _ : state) {
        // Each round reads the file again and drops the bytes at the end of the round.
        const qr::TFileBytes bytes(files.Jpeg);
        benchmark::DoNotOptimize(bytes.Bytes().data());
    }
}

void LoadFile(benchmark::State& state, const std::string& path)
{
    const qr::TImageLoader loader;
    // One bitmap is used across the rounds; the size check after the loop sees the last load.
    qr::TBitmap bitmap;
    for (auto _ : state) {
        loader.LoadFromFile(bitmap, path);
        benchmark::DoNotOptimize(bitmap.Bits());
    }
    if (bitmap.Width() != Width || bitmap.Height() != Height)
        state.SkipWithError("wrong picture size");
    SetBytesLabel(state, path);
}

// The same loader and check run on each of the three files.
void BM_LoaderJpeg(benchmark::State& state) { LoadFile(state, Files().Jpeg); }
void BM_LoaderPng(benchmark::State& state) { LoadFile(state, Files().Png); }
void BM_LoaderTiff(benchmark::State& state) { LoadFile(state, Files().Tiff); }

// Wall-clock time for all of them, so time spent outside this thread's CPU counts too.
BENCHMARK(BM_JpegBareLibjpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JpegFormatFreshBitmap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JpegFormatReusedBitmap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadJpegFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoaderJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoaderPng)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoaderTiff)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
