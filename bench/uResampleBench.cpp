// The resampler on the pictures of a wallpaper change and of a preview:
// Lanczos3 6000 x 4000 -> 1920 x 1080 (whole bitmap on one and on two
// threads, each kernel level, and streamed), Box 1600 x 1200 -> 148 x 111,
// and the loader on the 6000 x 4000 benchmark photo, resampling the rows as it
// decodes them against decoding first and resampling after.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <memory>
#include <vector>

#include "bench/uBenchPhoto.h"
#include "render/uBitmap.h"
#include "render/uImageLoader.h"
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
    // No clearing is done, since the loop writes each pixel's three bytes.
    bitmap.SetSizeUninitialized(width, height);
    std::uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = bitmap.Scanline(y);
        for (int x = 0; x < width; ++x, p += 3) {
            // The same unsigned step and seed as MakePicture, so the noise is -8 to +8 and repeats
            // every run.
            seed = seed * 1664525u + 1013904223u;
            const float noise = static_cast<float>((seed >> 24) % 17) - 8.0f;
            const float base = 110.0f + 60.0f * std::sin(x / 700.0f) + 50.0f * std::cos(y / 530.0f);
            // The cells are 211 x 157 pixels, and one diagonal band in five gets a hard step of
            // 90: x = 100, y = 100 has a cell sum of 0 and is stepped, while x = 211 has a sum of
            // 1 and is not.
            const float edge = ((x / 211 + y / 157) % 5 == 0) ? 90.0f : 0.0f;
            // p[0] takes the formula that MakePicture uses for its third channel, and p[2] the one
            // it uses for its first.
            p[0] = static_cast<std::uint8_t>(std::clamp(200.0f - base * 0.5f + noise + edge, 0.0f, 255.0f));
            p[1] = static_cast<std::uint8_t>(std::clamp(base * 0.8f + noise - edge, 0.0f, 255.0f));
            p[2] = static_cast<std::uint8_t>(std::clamp(base + 40.0f * x / width + noise + edge, 0.0f, 255.0f));
        }
    }
}

const TBitmap& Photo(int width, int height)
{
    // Keyed by size; unique_ptr keeps each bitmap at one address when the vector grows, so the
    // returned references stay valid.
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
    // Copies ByteSize bytes, relying on the target having just been sized like the source.
    std::memcpy(target.Bits(), source.Bits(), source.ByteSize());
}

// Resample(bitmap) in place; the copy of the source for each round is not timed.
void WholeBitmap(benchmark::State& state, int sw, int sh, int w, int h, TResampleFilter filter, TResampleTuning tuning)
{
    const TBitmap& source = Photo(sw, sh);
    TBitmap work;
    for (auto _ : state) {
        state.PauseTiming();
        // Resample works in place and leaves work at w x h, so each round starts from a fresh,
        // untimed copy.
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
    // The thread count comes from Arg: 1 or 2.
    WholeBitmap(state, 6000, 4000, 1920, 1080, TResampleFilter::Lanczos3,
                {static_cast<int>(state.range(0)), TSimdLevel::Best});
}

void BM_Lanczos6000x4000To1920x1080Kernels(benchmark::State& state)
{
    const auto level = static_cast<TSimdLevel>(state.range(0));
    // The label comes from the level given by Arg; any level besides Scalar and Sse2 is shown as
    // AVX2.
    state.SetLabel(level == TSimdLevel::Scalar ? "scalar" : level == TSimdLevel::Sse2 ? "SSE2" : "AVX2");
    // One thread, so only the kernel differs.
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
        // ResizeToBox with a 168 x 111 box; the copy is again untimed.
        resizer.ResizeToBox(work, 168, 111);
        benchmark::DoNotOptimize(work.Bits());
    }
}

// Streaming from rows that are ready: the producer only copies rows into the
// resampler's buffers, as a decoder would write them.
void BM_Lanczos6000x4000To1920x1080Streamed(benchmark::State& state)
{
    const TBitmap& source = Photo(6000, 4000);
    // The first tuning field comes from Arg(0) or Arg(1).
    const TResampleTuning tuning{static_cast<int>(state.range(0)), TSimdLevel::Best};
    for (auto _ : state) {
        // A new resampler each round, so its setup is timed.
        qr::TRowResampler resampler(6000, 4000, 1920, 1080, TResampleFilter::Lanczos3, 0, tuning);
        std::uint8_t* rows[16];
        // AcquireRows may hand out fewer than 16 rows, so first is reread from RowsCommitted on
        // each pass until all 4000 rows are in.
        while (resampler.RowsCommitted() < 4000) {
            const int first = resampler.RowsCommitted();
            const int n = resampler.AcquireRows(rows, 16);
            for (int i = 0; i < n; ++i)
                std::memcpy(rows[i], source.Scanline(first + i), 6000 * 3);
            resampler.CommitRows(n);
        }
        TBitmap result;
        // Finish gives the finished bitmap once all rows are committed.
        resampler.Finish(result);
        benchmark::DoNotOptimize(result.Bits());
    }
}

// The benchmarks' 6000 x 4000 JPEG photo, written once to a temporary file.
class TPhotoFile {
public:
    // Writes the photo into a fresh mkdtemp folder; the destructor removes the folder.
    TPhotoFile()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quindle-resample-XXXXXX").string();
        FFolder = ::mkdtemp(pattern.data());
        FPath = (FFolder / "photo.jpg").string();
        qr::bench::WriteJpeg(qr::bench::MakePicture(), FPath);
    }
    ~TPhotoFile() { std::filesystem::remove_all(FFolder); }
    const std::string& Path() const { return FPath; }

private:
    std::filesystem::path FFolder;
    std::string FPath;
};

const std::string& PhotoJpeg()
{
    // Made on the first call and shared by the three loader benchmarks.
    static const TPhotoFile file;
    return file.Path();
}

// Ignores the source's size and always asks for 1920 x 1080.
const qr::TResamplePlanner ToFullHd = [](int, int) { return std::optional<qr::TScreenSize>({1920, 1080}); };

// The loader as the applier uses it: decoding alone, decoding and then
// resampling, and resampling the rows as they are decoded.
void BM_JpegDecodeOnly(benchmark::State& state)
{
    const qr::TImageLoader loader;
    // A fresh bitmap each round, as in the other two loader benchmarks.
    for (auto _ : state) {
        TBitmap bitmap;
        loader.LoadFromFile(bitmap, PhotoJpeg());
        benchmark::DoNotOptimize(bitmap.Bits());
    }
}

void BM_JpegDecodeThenResample(benchmark::State& state)
{
    const qr::TImageLoader loader;
    for (auto _ : state) {
        TBitmap bitmap;
        // A full-size decode, then a separate Lanczos3 pass in place.
        loader.LoadFromFile(bitmap, PhotoJpeg());
        qr::Resample(bitmap, 1920, 1080, TResampleFilter::Lanczos3);
        benchmark::DoNotOptimize(bitmap.Bits());
    }
}

void BM_JpegDecodeIntoStreamedResample(benchmark::State& state)
{
    const qr::TImageLoader loader;
    for (auto _ : state) {
        TBitmap bitmap;
        // The planner's 1920 x 1080 is passed to the loader, which resamples the rows as it
        // decodes them.
        loader.LoadResampled(bitmap, PhotoJpeg(), ToFullHd);
        benchmark::DoNotOptimize(bitmap.Bits());
    }
}

}  // namespace

BENCHMARK(BM_Lanczos6000x4000To1920x1080)->Unit(benchmark::kMillisecond)->UseRealTime();
// The Arg values reach the functions as state.range(0).
BENCHMARK(BM_Lanczos6000x4000To1920x1080Threads)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
// One run per kernel level; its enum value travels as the int argument.
BENCHMARK(BM_Lanczos6000x4000To1920x1080Kernels)
    ->Arg(static_cast<int>(TSimdLevel::Scalar))
    ->Arg(static_cast<int>(TSimdLevel::Sse2))
    ->Arg(static_cast<int>(TSimdLevel::Avx2))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Lanczos6000x4000To1920x1080Streamed)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
// Smaller pictures, so the times are in microseconds.
BENCHMARK(BM_Box1600x1200To148x111)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ResizeToBox1600x1200)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_JpegDecodeOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JpegDecodeThenResample)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JpegDecodeIntoStreamedResample)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
