// The preview worker: box fitting, coalesced requests, the hand-back on the
// window's thread (here the test's own), failures and stopping.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "TestPictures.h"
#include "platform/fake/uFakePlatform.h"
#include "platform/uApplicationEvents.h"
#include "platform/uQuindleError.h"
#include "render/formats/uJpegFormat.h"
#include "render/uImageResizer.h"
#include "render/uPreviewThread.h"
#include "uTempFolder.h"

namespace qr::test {

namespace {

using namespace std::chrono_literals;

// The window's thread: tasks the worker posts wait here until the test runs them.
class TTaskQueue {
public:
    // Dispatcher hands the worker a callable that stands in for posting to the window's thread: it
    // only queues the task under the lock and wakes any waiter, so nothing runs until the test
    // calls RunNext. The lambda captures this, so the queue must outlive every worker holding the
    // callable.
    TPreviewThread::TDispatcher Dispatcher()
    {
        return [this](std::function<void()> task) {
            std::lock_guard lock(FLock);
            FTasks.push_back(std::move(task));
            FChanged.notify_all();
        };
    }
    // Waits for a posted task and runs it; false when none came in time.
    bool RunNext(std::chrono::milliseconds timeout = 20s)
    {
        // The task is moved out under the lock but run only after the lock is released, so a task,
        // or the worker posting meanwhile, never blocks on FLock while the task runs.
        std::function<void()> task;
        {
            std::unique_lock lock(FLock);
            // The predicate form ignores spurious wake-ups and returns false only if the queue is
            // still empty when the timeout ends.
            if (!FChanged.wait_for(lock, timeout, [this] { return !FTasks.empty(); }))
                return false;
            task = std::move(FTasks.front());
            FTasks.pop_front();
        }
        task();
        return true;
    }
    // WaitPosted waits the same way but leaves the task queued; tests use it to know the worker
    // has reached its hand-back without letting that hand-back run.
    bool WaitPosted(std::chrono::milliseconds timeout = 20s)
    {
        std::unique_lock lock(FLock);
        return FChanged.wait_for(lock, timeout, [this] { return !FTasks.empty(); });
    }
    std::size_t Size()
    {
        std::lock_guard lock(FLock);
        return FTasks.size();
    }

private:
    std::mutex FLock;
    std::condition_variable FChanged;
    std::deque<std::function<void()>> FTasks;
};

// TShown records what the show callback received; Centre stays 0 for an empty bitmap, which has no
// middle pixel to read.
struct TShown {
    int Width = -1;
    int Height = -1;
    std::uint32_t Centre = 0;
};

// A flat colour for pictures whose content does not matter, only their size.
std::uint32_t Grey(int, int)
{
    return 0x808080;
}

// Members are built in declaration order, so Folder, Platform and Window exist before Worker takes
// Window's dispatcher, and Worker is destroyed first. The show callback appends to Shown on
// whatever thread runs the posted task, here the test's own thread inside RunNext.
class PreviewThreadTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& bytes) { return Folder.Write(name, bytes); }

    TTempFolder Folder;
    TFakePlatform Platform;
    TTaskQueue Window;
    std::vector<TShown> Shown;
    TPreviewThread Worker{Window.Dispatcher(), [this](const TBitmap& bitmap) {
                              TShown shown{bitmap.Width(), bitmap.Height(), 0};
                              if (!bitmap.Empty())
                                  shown.Centre = bitmap.PixelRGB(bitmap.Width() / 2, bitmap.Height() / 2);
                              Shown.push_back(shown);
                          }};
};

}  // namespace

// The expected sizes are fits into a 168 x 111 box. For example, 1600 x 1200 gives 148 x 111, and
// 300 x 1200 is limited by its height: 300 * 111 / 1200 = 27.75, so 28 wide. Missing, damaged and
// unknown files still get a hand-back, of an empty picture. The last case shows the worker goes on
// after these failures.
TEST_F(PreviewThreadTest, PicturesAreFittedIntoTheBoxAndNeverEnlarged)
{
    struct TCase {
        std::string File;
        int Width, Height;
    };
    const TCase cases[] = {
        {Write("big.jpg", MakeJpeg(1600, 1200, Grey)), 148, 111},
        {Write("small.bmp", MakeBmp(120, 90, Grey)), 120, 90},
        {Write("tall.png", MakePng(300, 1200, Grey)), 28, 111},
        {Write("missing.bmp", "") + ".gone", 0, 0},
        {Write("damaged.jpg", std::string("\xFF\xD8\xFF\xE0 broken", 11)), 0, 0},
        {Write("unknown.xyz", "not a picture"), 0, 0},
        {Write("again.bmp", MakeBmp(120, 90, Grey)), 120, 90},
    };
    for (const TCase& c : cases) {
        Worker.Request(c.File);
        // Every request, failed or not, must produce exactly one hand-back; otherwise RunNext
        // times out after 20 s.
        ASSERT_TRUE(Window.RunNext()) << c.File;
        EXPECT_EQ(Shown.back().Width, c.Width) << c.File;
        EXPECT_EQ(Shown.back().Height, c.Height) << c.File;
    }
}

// A's hand-back is posted but not yet run when B and C are requested. Running it releases the
// worker, which then takes only the newest request, C. B is never rendered, so two showings
// follow: red, then blue.
TEST_F(PreviewThreadTest, TheNewestRequestWinsAndNoneIsLost)
{
    const std::string a = Write("a.bmp", MakeBmp(10, 10, [](int, int) { return 0xFF0000; }));
    const std::string b = Write("b.bmp", MakeBmp(20, 20, [](int, int) { return 0x00FF00; }));
    const std::string c = Write("c.bmp", MakeBmp(30, 30, [](int, int) { return 0x0000FF; }));
    Worker.Request(a);
    // The worker waits in its hand-back of A; B and C arrive meanwhile.
    ASSERT_TRUE(Window.WaitPosted());
    Worker.Request(b);
    Worker.Request(c);
    ASSERT_TRUE(Window.RunNext());
    ASSERT_TRUE(Window.RunNext());
    ASSERT_EQ(Shown.size(), 2u);
    EXPECT_EQ(Shown[0].Centre, 0xFF0000u);
    EXPECT_EQ(Shown[1].Centre, 0x0000FFu);
    // Parked again: nothing more comes without a request.
    EXPECT_FALSE(Window.RunNext(200ms));
    // The same name once more is rendered again.
    Worker.Request(c);
    // Rendered and HandedBack each count A, C and C again, so both are 3, and B is missing from
    // both.
    ASSERT_TRUE(Window.RunNext());
    EXPECT_EQ(Worker.Rendered(), 3u);
    EXPECT_EQ(Worker.HandedBack(), 3u);
}

// Stop is called while the worker waits on a hand-back that has not run, so Stop must return
// without it. The second call checks that stopping twice is harmless.
TEST_F(PreviewThreadTest, StoppingDuringAHandBackNeitherHangsNorShowsAfterwards)
{
    Worker.Request(Write("a.bmp", MakeBmp(10, 10, Grey)));
    ASSERT_TRUE(Window.WaitPosted());
    Worker.Stop();
    Worker.Stop();
    // The queued hand-back runs after the stop and does nothing.
    ASSERT_TRUE(Window.RunNext());
    EXPECT_TRUE(Shown.empty());
    // This file was never written. After the stop nothing may be posted at all, which is checked
    // with a shorter timeout.
    Worker.Request("ignored.bmp");
    EXPECT_FALSE(Window.RunNext(100ms));
}

// The first showing throws. The guard counts it as discarded, and the worker must still be
// released from that hand-back, so the second request is shown and HandedBack reaches 2.
TEST(PreviewThreadErrorTest, AFailedShowingReachesTheGuardAndTheWorkerGoesOn)
{
    TFakePlatform platform;
    TTempFolder folder;
    TTaskQueue window;
    int showings = 0;
    TPreviewThread worker(window.Dispatcher(), [&](const TBitmap& bitmap) {
        if (++showings == 1)
            throw EQuindleError("the preview cannot be shown");
        EXPECT_EQ(bitmap.Width(), 4);
    });
    worker.Request(folder.Write("a.bmp", MakeBmp(4, 4, Grey)));
    // The window's thread runs the hand-back inside the top-level guard.
    const unsigned discarded = TApplicationEvents::DiscardedCount();
    // RunNext is called inside Guard, so the exception from the show callback is caught there
    // instead of failing the test.
    TApplicationEvents::Guard([&] { window.RunNext(); });
    EXPECT_EQ(TApplicationEvents::DiscardedCount(), discarded + 1);
    // The worker was released: the next request is shown.
    worker.Request(folder.Write("b.bmp", MakeBmp(4, 4, Grey)));
    ASSERT_TRUE(window.RunNext());
    EXPECT_EQ(showings, 2);
    EXPECT_EQ(worker.HandedBack(), 2u);
}

// The dispatcher here drops every task, so no hand-back ever runs and the null show callback is
// never called. A worker that never got a request must end when destroyed, and one whose hand-back
// was dropped must end on Stop.
TEST(PreviewThreadLifeTest, AWorkerStopsWhenParkedOrWhenItsHandBackIsDropped)
{
    TFakePlatform platform;
    TTempFolder folder;
    {
        TPreviewThread parked([](std::function<void()>) {}, nullptr);
    }
    TPreviewThread dropped([](std::function<void()>) {}, nullptr);
    dropped.Request(folder.Write("a.bmp", MakeBmp(4, 4, Grey)));
    // Polling Rendered makes Stop come after the render, when the dropped hand-back has already
    // been posted.
    while (dropped.Rendered() == 0)
        std::this_thread::sleep_for(1ms);
    dropped.Stop();
    EXPECT_EQ(dropped.HandedBack(), 0u);
}

// The scale is the strongest reduction that keeps both sides at or above the minimum. For 2000 x
// 1000, 1/8 would give 250 x 125, below 336 x 222, so 1/4 gives 500 x 250. For 2001 x 1001, 1/4 is
// 500.25 x 250.25, which libjpeg rounds up to 501 x 251.
TEST(JpegReducedTest, ScaleKeepsAtLeastTheMinimumOnEachSide)
{
    struct TCase {
        int Width, Height, MinWidth, MinHeight, OutWidth, OutHeight;
    };
    const TCase cases[] = {
        {2000, 1000, 336, 222, 500, 250},  // 1/8 would be 250 x 125
        {1600, 1200, 336, 222, 400, 300}, {700, 500, 336, 222, 350, 250},
        {600, 500, 336, 222, 600, 500},    // half of 600 is under 336
        {2001, 1001, 336, 222, 501, 251},  // libjpeg rounds up
        {100, 100, 336, 222, 100, 100},
    };
    const TJpegFormat format;
    for (const TCase& c : cases) {
        const std::string bytes = MakeJpeg(c.Width, c.Height, Grey);
        const TImageSource source{TBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), ""};
        TBitmap out;
        ASSERT_TRUE(format.DecodeReduced(source, c.MinWidth, c.MinHeight, out));
        EXPECT_EQ(out.Width(), c.OutWidth) << c.Width;
        EXPECT_EQ(out.Height(), c.OutHeight) << c.Width;
    }
}

// Red ramps across the width, green down the height, and blue alternates in 40-pixel squares. Both
// decodes are box-fitted to 168 x 111, then compared byte by byte: the mean difference must be at
// most 2 levels and the worst at most 48.
TEST(JpegReducedTest, PreviewFromTheReducedPictureMatchesTheFullDecode)
{
    // A smooth picture with detail at every scale: the box-filtered preview
    // of the reduced decode stays within a few levels of the full one.
    const auto colour = [](int x, int y) {
        const std::uint32_t r = static_cast<std::uint32_t>(x * 255 / 1599);
        const std::uint32_t g = static_cast<std::uint32_t>(y * 255 / 1199);
        const std::uint32_t b = static_cast<std::uint32_t>((x / 40 + y / 40) % 2 ? 200 : 60);
        return r << 16 | g << 8 | b;
    };
    const std::string bytes = MakeJpeg(1600, 1200, colour);
    const TImageSource source{TBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), ""};
    const TJpegFormat format;
    const TImageResizer resizer;
    TBitmap full, reduced;
    format.Decode(source, full);
    ASSERT_TRUE(format.DecodeReduced(source, 336, 222, reduced));
    resizer.ResizeToBox(full, 168, 111);
    resizer.ResizeToBox(reduced, 168, 111);
    ASSERT_EQ(full.Width(), reduced.Width());
    ASSERT_EQ(full.Height(), reduced.Height());
    int worst = 0;
    double total = 0;
    for (int y = 0; y < full.Height(); ++y)
        for (int x = 0; x < full.Width() * 3; ++x) {
            // Only the 3 * Width colour bytes of each row are compared, never the row padding.
            const int d = std::abs(int{full.Scanline(y)[x]} - int{reduced.Scanline(y)[x]});
            worst = std::max(worst, d);
            total += d;
        }
    EXPECT_LE(total / (full.Width() * 3.0 * full.Height()), 2.0);
    EXPECT_LE(worst, 48);
}

}  // namespace qr::test
