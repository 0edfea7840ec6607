#include "render/uResampler.h"

#include <algorithm>
#include <new>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "render/uResampleBand.h"

namespace qr {

namespace {

// Below this many multiply-adds (about half a millisecond on one core) a
// second thread costs more to start than it saves.
constexpr std::uint64_t MinWorkForTwoThreads = 1'000'000;

int ThreadsFor(const TResamplePlan& plan, const TResampleTuning& tuning)
{
    if (plan.Height() < 2 || tuning.Threads == 1)
        return 1;
    if (tuning.Threads >= 2)
        return 2;
    return std::thread::hardware_concurrency() >= 2 && plan.Work() >= MinWorkForTwoThreads ? 2 : 1;
}

// Rows of the source bitmap are read where they lie; only rows too near the
// end of the pixel memory for the kernel's reach are copied by the band.
void RunBand(TResampleBand& band, const TBitmap& source, std::size_t capacity) noexcept
{
    const std::uint8_t* rows[ResampleBlockRows];
    while (band.NextRow() < band.EndRow()) {
        const int first = band.NextRow();
        const int count = std::min(ResampleBlockRows, band.EndRow() - first);
        for (int r = 0; r < count; ++r)
            rows[r] = source.Scanline(first + r);
        const std::size_t readable = source.Stride() * static_cast<std::size_t>(source.Height() - (first + count - 1));
        band.PushRows(rows, count, readable >= capacity);
    }
}

}  // namespace

void Resample(TBitmap& bitmap, int width, int height, TResampleFilter filter, double radius)
{
    Resample(bitmap, width, height, filter, radius, TResampleTuning{});
}

void Resample(TBitmap& bitmap, int width, int height, TResampleFilter filter, double radius,
              const TResampleTuning& tuning)
{
    CheckResampleSize(width, height);
    radius = EffectiveRadius(filter, radius);
    TBitmap result;
    try {
        if (width == 0 || height == 0 || bitmap.Empty()) {
            result.SetSize(width, height);  // no pixels, or white ones
            bitmap.Swap(result);
            return;
        }
        const TResamplePlan plan(bitmap.Width(), bitmap.Height(), width, height, filter, radius, tuning.Simd);
        if (plan.Identity())
            return;
        result.SetSizeUninitialized(width, height);

        const int threads = ThreadsFor(plan, tuning);
        const int split = threads == 2 ? height / 2 : height;
        TResampleBand first(plan, 0, split, result);
        std::optional<TResampleBand> second;
        if (threads == 2)
            second.emplace(plan, split, height, result);

        const std::size_t capacity = plan.SourceRowCapacity();
        std::thread helper;
        if (second) {
            try {
                helper = std::thread(RunBand, std::ref(*second), std::cref(bitmap), capacity);
            } catch (const std::system_error&) {
                RunBand(*second, bitmap, capacity);  // no thread to be had: both bands here
            }
        }
        RunBand(first, bitmap, capacity);
        if (helper.joinable())
            helper.join();
    } catch (const std::bad_alloc&) {
        ThrowResampleMemory(width, height);
    } catch (const std::length_error&) {
        ThrowResampleMemory(width, height);
    }
    bitmap.Swap(result);
}

}  // namespace qr
