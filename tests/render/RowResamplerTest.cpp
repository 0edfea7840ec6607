#include "render/uRowResampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "render/ReferenceResampler.h"

namespace qr::test {
namespace {

// How a producer hands its rows over: in batches of Batch through the
// acquired buffers, or copied with PushRows; with a worker or inline.
struct TFeed {
    int Batch;
    bool Copy;
    int Threads;
};

TBitmap Streamed(const TBitmap& source, int width, int height, TResampleFilter filter, TFeed feed)
{
    TRowResampler resampler(source.Width(), source.Height(), width, height, filter, 0, {feed.Threads, TSimdLevel::Best});
    std::vector<std::uint8_t*> buffers(static_cast<std::size_t>(feed.Batch));
    std::vector<const std::uint8_t*> rows(static_cast<std::size_t>(feed.Batch));
    while (resampler.RowsCommitted() < source.Height()) {
        const int first = resampler.RowsCommitted();
        if (feed.Copy) {
            const int n = std::min(feed.Batch, source.Height() - first);
            for (int i = 0; i < n; ++i)
                rows[i] = source.Scanline(first + i);
            resampler.PushRows(rows.data(), n);
            continue;
        }
        const int n = resampler.AcquireRows(buffers.data(), feed.Batch);
        for (int i = 0; i < n; ++i)
            std::memcpy(buffers[i], source.Scanline(first + i), 3 * static_cast<std::size_t>(source.Width()));
        resampler.CommitRows(n);
    }
    TBitmap result;
    resampler.Finish(result);
    return result;
}

// The streaming form and the whole-bitmap form give the same bytes, however
// the rows come.
TEST(RowResampler, GivesWhatTheWholeBitmapFormGives)
{
    struct TCase {
        int SourceWidth, SourceHeight, Width, Height;
    };
    const TCase cases[] = {
        {600, 400, 192, 108}, {192, 108, 600, 400}, {333, 250, 333, 250}, {1000, 3, 7, 5}, {1, 1, 9, 9},
        {5, 700, 40, 11},     {64, 64, 63, 65},    {40, 35, 1, 1},       {2, 1000, 2, 999},
    };
    const TFeed feeds[] = {{16, false, 0}, {1, true, 0}, {7, false, 0}, {5, true, 1}, {64, false, 1}, {300, false, 0}};
    for (const TCase& c : cases)
        for (TResampleFilter filter : {TResampleFilter::Lanczos3, TResampleFilter::Box}) {
            const TBitmap source = SyntheticPhoto(c.SourceWidth, c.SourceHeight, 7);
            TBitmap whole = CopyOf(source);
            Resample(whole, c.Width, c.Height, filter);
            for (const TFeed& feed : feeds) {
                const TBitmap streamed = Streamed(source, c.Width, c.Height, filter, feed);
                EXPECT_TRUE(SamePixels(streamed, whole))
                    << c.SourceWidth << "x" << c.SourceHeight << " -> " << c.Width << "x" << c.Height << " filter "
                    << static_cast<int>(filter) << " batch " << feed.Batch << (feed.Copy ? " copied" : "")
                    << " threads " << feed.Threads;
            }
        }
}

TEST(RowResampler, EmptySourcesAndResults)
{
    TBitmap white = Streamed(TBitmap{}, 4, 3, TResampleFilter::Box, {16, false, 0});
    EXPECT_EQ(white.Width(), 4);
    EXPECT_EQ(white.PixelRGB(3, 2), 0xFFFFFFu);

    TRowResampler noRows(5, 2, 0, 7, TResampleFilter::Lanczos3);
    const TBitmap source = SyntheticPhoto(5, 2);
    const std::uint8_t* rows[] = {source.Scanline(0), source.Scanline(1)};
    noRows.PushRows(rows, 2);
    TBitmap result = SyntheticPhoto(3, 3);
    noRows.Finish(result);
    EXPECT_EQ(result.Width(), 0);
    EXPECT_EQ(result.Height(), 7);
    EXPECT_TRUE(result.Empty());
}

TEST(RowResampler, MisuseIsRefusedAndLeavesTheBitmap)
{
    const TBitmap source = SyntheticPhoto(20, 10);
    std::vector<const std::uint8_t*> rows;
    for (int y = 0; y < 10; ++y)
        rows.push_back(source.Scanline(y));
    TBitmap bitmap = SyntheticPhoto(3, 3);
    const TBitmap before = CopyOf(bitmap);

    TRowResampler resampler(20, 10, 5, 5, TResampleFilter::Lanczos3);
    resampler.PushRows(rows.data(), 6);
    EXPECT_THROW(resampler.Finish(bitmap), EResampleError);  // rows missing
    EXPECT_TRUE(SamePixels(bitmap, before));
    EXPECT_THROW(resampler.PushRows(rows.data(), 5), EResampleError);  // more than the picture has
    std::uint8_t* buffers[8];
    const int n = resampler.AcquireRows(buffers, 8);
    EXPECT_EQ(n, 4);
    EXPECT_THROW(resampler.CommitRows(n + 1), EResampleError);
    resampler.PushRows(rows.data() + 6, 4);
    EXPECT_EQ(resampler.AcquireRows(buffers, 8), 0);
    resampler.Finish(bitmap);
    EXPECT_EQ(bitmap.Width(), 5);
    EXPECT_THROW(resampler.Finish(bitmap), EResampleError);  // already taken
    EXPECT_EQ(bitmap.Width(), 5);

    EXPECT_THROW(TRowResampler(-1, 5, 5, 5, TResampleFilter::Box), EResampleError);
    EXPECT_THROW(TRowResampler(5, 70000, 5, 5, TResampleFilter::Box), EResampleError);
    EXPECT_THROW(TRowResampler(5, 5, 65535, 65535, TResampleFilter::Box), EResampleError);
    EXPECT_THROW(TRowResampler(5, 5, 5, 5, TResampleFilter::Box, -2), EResampleError);
}

// Runs job on a thread of its own; a job still running after a deadline is
// stuck (the worst case here takes a few seconds), and the program ends with
// a message rather than hanging the test run.
void EndsWithin(std::chrono::seconds deadline, const std::string& what, const std::function<void()>& job)
{
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    std::thread runner([&] {
        job();
        std::lock_guard guard(lock);
        done = true;
        ended.notify_one();
    });
    std::unique_lock guard(lock);
    if (!ended.wait_for(guard, deadline, [&] { return done; })) {
        std::fprintf(stderr, "stuck: %s\n", what.c_str());
        std::abort();
    }
    guard.unlock();
    runner.join();
}

// A fast producer fills the ring while the worker filters: every state of
// the ring (how full it is when either side looks, where the rows wrap)
// must let one side go on. Wide sources make a ring of few rows; heights
// and batches move the wrap-around against the worker's blocks.
TEST(RowResampler, NeitherSideWaitsForEverWhateverTheRingHolds)
{
    for (int width : {11200, 13000, 16384, 21846})
        for (int height : {97, 260})
            for (int batch : {1, 5, 16, 23}) {
                const TBitmap source = SyntheticPhoto(width, height, static_cast<std::uint32_t>(batch));
                const std::string what = std::to_string(width) + "x" + std::to_string(height) + " in batches of " +
                                         std::to_string(batch);
                for (int round = 0; round < 4; ++round)
                    EndsWithin(std::chrono::seconds(120), what, [&] {
                        const TBitmap result = Streamed(source, 40, 7, TResampleFilter::Box, {batch, round % 2 == 1, 0});
                        EXPECT_EQ(result.Width(), 40) << what;
                    });
            }
}

// A producer that gives up half way (its decoder raised) destroys the
// resampler; the worker stops, whether it is waiting for rows or busy.
TEST(RowResampler, AnAbandonedJobEndsCleanly)
{
    const TBitmap source = SyntheticPhoto(300, 200);
    for (int pushed : {0, 1, 50, 199}) {
        TRowResampler resampler(300, 200, 100, 60, TResampleFilter::Lanczos3);
        for (int y = 0; y < pushed; ++y) {
            const std::uint8_t* row = source.Scanline(y);
            resampler.PushRows(&row, 1);
        }
    }
}

}  // namespace
}  // namespace qr::test
