// The resampler on the pictures of a wallpaper change and of a preview:
// Lanczos3 6000 x 4000 -> 1920 x 1080 (whole bitmap on one and on two
// threads, each kernel level, and streamed), Box 1600 x 1200 -> 148 x 111,
// and a 6000 x 4000 JPEG decoded by libjpeg-turbo straight into the
// streaming resampler against decoding first and resampling after.
#include <benchmark/benchmark.h>

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "render/uBitmap.h"
#include "render/uImageResizer.h"
#include "render/uResampler.h"
#include "render/uRowResampler.h"

namespace {

using qr::TBitmap;
using qr::TResampleFilter;
using qr::TResampleTuning;
using qr::TSimdLevel;

// Gradients, soft waves, sensor-like noise and a few hard edges.
void Paint(TBitmap& bitmap, int width, int height)
{
    bitmap.SetSizeUninitialized(width, height);
    std::uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = bitmap.Scanline(y);
        for (int x = 0; x < width; ++x, p += 3) {
            seed = seed * 1664525u + 1013904223u;
            const float noise = static_cast<float>((seed >> 24) % 17) - 8.0f;
            const float base = 110.0f + 60.0f * std::sin(x / 700.0f) + 50.0f * std::cos(y / 530.0f);
            const float edge = ((x / 211 + y / 157) % 5 == 0) ? 90.0f : 0.0f;
            p[0] = static_cast<std::uint8_t>(std::clamp(200.0f - base * 0.5f + noise + edge, 0.0f, 255.0f));
            p[1] = static_cast<std::uint8_t>(std::clamp(base * 0.8f + noise - edge, 0.0f, 255.0f));
            p[2] = static_cast<std::uint8_t>(std::clamp(base + 40.0f * x / width + noise + edge, 0.0f, 255.0f));
        }
    }
}

const TBitmap& Photo(int width, int height)
{
    static std::vector<std::unique_ptr<TBitmap>> cache;
    for (const auto& b : cache)
        if (b->Width() == width && b->Height() == height)
            return *b;
    cache.push_back(std::make_unique<TBitmap>());
    Paint(*cache.back(), width, height);
    return *cache.back();
}

void CopyInto(const TBitmap& source, TBitmap& target)
{
    target.SetSizeUninitialized(source.Width(), source.Height());
    std::memcpy(target.Bits(), source.Bits(), source.ByteSize());
}

// Resample(bitmap) in place; the copy of the source for each round is not timed.
void WholeBitmap(benchmark::State& state, int sw, int sh, int w, int h, TResampleFilter filter, TResampleTuning tuning)
{
    const TBitmap& source = Photo(sw, sh);
    TBitmap work;
    for (auto _ : state) {
        state.PauseTiming();
        CopyInto(source, work);
        state.ResumeTiming();
        qr::Resample(work, w, h, filter, 0, tuning);
        benchmark::DoNotOptimize(work.Bits());
    }
}

void BM_Lanczos6000x4000To1920x1080(benchmark::State& state)
{
    WholeBitmap(state, 6000, 4000, 1920, 1080, TResampleFilter::Lanczos3, {});
}

void BM_Lanczos6000x4000To1920x1080Threads(benchmark::State& state)
{
    WholeBitmap(state, 6000, 4000, 1920, 1080, TResampleFilter::Lanczos3,
                {static_cast<int>(state.range(0)), TSimdLevel::Best});
}

void BM_Lanczos6000x4000To1920x1080Kernels(benchmark::State& state)
{
    const auto level = static_cast<TSimdLevel>(state.range(0));
    state.SetLabel(level == TSimdLevel::Scalar ? "scalar" : level == TSimdLevel::Sse2 ? "SSE2" : "AVX2");
    WholeBitmap(state, 6000, 4000, 1920, 1080, TResampleFilter::Lanczos3, {1, level});
}

void BM_Box1600x1200To148x111(benchmark::State& state)
{
    WholeBitmap(state, 1600, 1200, 148, 111, TResampleFilter::Box, {});
}

void BM_ResizeToBox1600x1200(benchmark::State& state)
{
    const TBitmap& source = Photo(1600, 1200);
    const qr::TImageResizer resizer;
    TBitmap work;
    for (auto _ : state) {
        state.PauseTiming();
        CopyInto(source, work);
        state.ResumeTiming();
        resizer.ResizeToBox(work, 168, 111);
        benchmark::DoNotOptimize(work.Bits());
    }
}

// Streaming from rows that are ready: the producer only copies rows into the
// resampler's buffers, as a decoder would write them.
void BM_Lanczos6000x4000To1920x1080Streamed(benchmark::State& state)
{
    const TBitmap& source = Photo(6000, 4000);
    const TResampleTuning tuning{static_cast<int>(state.range(0)), TSimdLevel::Best};
    for (auto _ : state) {
        qr::TRowResampler resampler(6000, 4000, 1920, 1080, TResampleFilter::Lanczos3, 0, tuning);
        std::uint8_t* rows[16];
        while (resampler.RowsCommitted() < 4000) {
            const int first = resampler.RowsCommitted();
            const int n = resampler.AcquireRows(rows, 16);
            for (int i = 0; i < n; ++i)
                std::memcpy(rows[i], source.Scanline(first + i), 6000 * 3);
            resampler.CommitRows(n);
        }
        TBitmap result;
        resampler.Finish(result);
        benchmark::DoNotOptimize(result.Bits());
    }
}

// A 6000 x 4000 4:2:0 JPEG at quality 90, in memory.
const std::vector<unsigned char>& PhotoJpeg()
{
    static const std::vector<unsigned char> bytes = [] {
        const TBitmap& source = Photo(6000, 4000);
        jpeg_compress_struct info;
        jpeg_error_mgr errors;
        info.err = jpeg_std_error(&errors);
        jpeg_create_compress(&info);
        unsigned char* buffer = nullptr;
        unsigned long size = 0;
        jpeg_mem_dest(&info, &buffer, &size);
        info.image_width = 6000;
        info.image_height = 4000;
        info.input_components = 3;
        info.in_color_space = JCS_EXT_BGR;
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, 90, TRUE);
        jpeg_start_compress(&info, TRUE);
        while (info.next_scanline < info.image_height) {
            JSAMPROW row = const_cast<JSAMPLE*>(source.Scanline(static_cast<int>(info.next_scanline)));
            jpeg_write_scanlines(&info, &row, 1);
        }
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        std::vector<unsigned char> out(buffer, buffer + size);
        std::free(buffer);
        return out;
    }();
    return bytes;
}

// Decodes the JPEG, handing each batch of rows to put(rows, first, count) into
// buffers that get(rows, first, max) gives.
template <class TGet, class TPut>
void DecodeJpeg(TGet get, TPut put)
{
    const std::vector<unsigned char>& bytes = PhotoJpeg();
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGR;
    info.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[16];
        const int first = static_cast<int>(info.output_scanline);
        const int n = get(rows, first, std::min(16, static_cast<int>(info.output_height) - first));
        JDIMENSION done = 0;
        while (done < static_cast<JDIMENSION>(n))
            done += jpeg_read_scanlines(&info, rows + done, static_cast<JDIMENSION>(n) - done);
        put(n);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
}

void BM_JpegDecodeOnly(benchmark::State& state)
{
    for (auto _ : state) {
        TBitmap bitmap;
        bitmap.SetSizeUninitialized(6000, 4000);
        DecodeJpeg(
            [&](JSAMPROW* rows, int first, int n) {
                for (int i = 0; i < n; ++i)
                    rows[i] = bitmap.Scanline(first + i);
                return n;
            },
            [](int) {});
        benchmark::DoNotOptimize(bitmap.Bits());
    }
}

void BM_JpegDecodeThenResample(benchmark::State& state)
{
    for (auto _ : state) {
        TBitmap bitmap;
        bitmap.SetSizeUninitialized(6000, 4000);
        DecodeJpeg(
            [&](JSAMPROW* rows, int first, int n) {
                for (int i = 0; i < n; ++i)
                    rows[i] = bitmap.Scanline(first + i);
                return n;
            },
            [](int) {});
        qr::Resample(bitmap, 1920, 1080, TResampleFilter::Lanczos3);
        benchmark::DoNotOptimize(bitmap.Bits());
    }
}

void BM_JpegDecodeIntoStreamedResample(benchmark::State& state)
{
    for (auto _ : state) {
        qr::TRowResampler resampler(6000, 4000, 1920, 1080, TResampleFilter::Lanczos3);
        DecodeJpeg([&](JSAMPROW* rows, int, int n) { return resampler.AcquireRows(rows, n); },
                   [&](int n) { resampler.CommitRows(n); });
        TBitmap result;
        resampler.Finish(result);
        benchmark::DoNotOptimize(result.Bits());
    }
}

}  // namespace

BENCHMARK(BM_Lanczos6000x4000To1920x1080)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Lanczos6000x4000To1920x1080Threads)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Lanczos6000x4000To1920x1080Kernels)
    ->Arg(static_cast<int>(TSimdLevel::Scalar))
    ->Arg(static_cast<int>(TSimdLevel::Sse2))
    ->Arg(static_cast<int>(TSimdLevel::Avx2))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Lanczos6000x4000To1920x1080Streamed)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Box1600x1200To148x111)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ResizeToBox1600x1200)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_JpegDecodeOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JpegDecodeThenResample)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JpegDecodeIntoStreamedResample)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
