// The Control Panel list and preview on Qt's offscreen platform, against the
// fake platform services:
// - Fill100k/*: 100,000 entries from the loaded collection to the list
//   filled and painted, with waiting events let through after every row or
//   every 8 ms; counter LongestStretchMs is the longest time the window's
//   thread went without letting events through (LongestStretchCpuMs: the
//   thread's own CPU time in that stretch, which a busy machine does not
//   stretch).
// - RowMemory: the heap the list's rows take per row (snapshots included),
//   as malloc counts it (allocator overhead included) and as the rows count it.
// - PaintScreenful: one repaint of a 660 x 450 window's list full of rows.
// - Preview6000x4000/*: a 6000 x 4000 JPEG from the request to the preview
//   worker to its hand-back, beside the loader's full-size decode of the same
//   file; counter HandBackMs is the window thread's share.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>

#include "bench/uBenchPhoto.h"
#include "collection/uWallpaperImageList.h"
#include "platform/fake/uFakePlatform.h"
#include "render/uImageLoader.h"
#include "render/uPreviewThread.h"
#include "ui/uListFill.h"
#include "ui/uPreviewPane.h"
#include "ui/uWallpaperListModel.h"
#include "ui/uWallpaperListView.h"

namespace {

using namespace qr;
using TClock = std::chrono::steady_clock;

constexpr int Entries = 100000;

const TWallpaperImageList& Collection()
{
    static TWallpaperImageList images;
    if (images.IsEmpty())
        for (int i = 0; i < Entries; ++i) {
            auto entry = std::make_unique<TImageData>();
            entry->FileName = "/home/user/Pictures/Holidays 2024/IMG_" + std::to_string(100000 + i) +
                              (i % 3 ? ".jpg" : ".png");
            entry->FileSize = 1000 + i * 37;
            entry->Width = 4000;
            entry->Height = 3000;
            entry->BitCount = 24;
            entry->Modified = 45000.5 + i % 300;
            images.Add(std::move(entry));
        }
    return images;
}

double Ms(TClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// CPU time of this thread in ms: what a stretch costs without the other
// programs of a busy machine.
double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The list as the window has it: a view of 660 x 450 over the model.
struct TList {
    TList()
    {
        View.setModel(&Model);
        View.resize(660, 450 - 113);
        View.show();
        QCoreApplication::processEvents();
    }
    TWallpaperListModel Model;
    TWallpaperListView View;
};

void Fill(benchmark::State& state, TFillPacing pacing)
{
    TFakePlatform platform;
    const TWallpaperImageList& images = Collection();
    double longest = 0, longestCpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_unique<TList>();
        state.ResumeTiming();
        TClock::time_point last = TClock::now();
        double lastCpu = ThreadCpuMs();
        double stretch = 0, stretchCpu = 0;
        auto yield = [&] {
            stretch = std::max(stretch, Ms(TClock::now() - last));
            stretchCpu = std::max(stretchCpu, ThreadCpuMs() - lastCpu);
            QCoreApplication::processEvents();
            last = TClock::now();
            lastCpu = ThreadCpuMs();
        };
        list->View.setUpdatesEnabled(false);
        TFilePropertiesMaker maker("dd/MM/yyyy");
        FillListModel(list->Model, images, maker, yield, pacing);
        list->View.setUpdatesEnabled(true);
        list->View.selectionModel()->setCurrentIndex(list->Model.index(0, 0),
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        list->View.viewport()->repaint();
        stretch = std::max(stretch, Ms(TClock::now() - last));
        stretchCpu = std::max(stretchCpu, ThreadCpuMs() - lastCpu);
        longest = std::max(longest, stretch);
        longestCpu = std::max(longestCpu, stretchCpu);
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
    state.counters["LongestStretchMs"] = longest;
    state.counters["LongestStretchCpuMs"] = longestCpu;
}

void BM_Fill100kEvery8ms(benchmark::State& state) { Fill(state, {}); }
void BM_Fill100kEveryRow(benchmark::State& state) { Fill(state, {true, {}}); }

void BM_RowMemory(benchmark::State& state)
{
    TFakePlatform platform;
    const TWallpaperImageList& images = Collection();
    double perRow = 0, counted = 0;
    for (auto _ : state) {
        TWallpaperListModel model;
        const std::size_t before = mallinfo2().uordblks;
        TFilePropertiesMaker maker("dd/MM/yyyy");
        FillListModel(model, images, maker, nullptr);
        const std::size_t after = mallinfo2().uordblks;
        perRow = static_cast<double>(after - before) / Entries;
        counted = static_cast<double>(model.Rows().MemoryBytes()) / Entries;
    }
    state.counters["BytesPerRow"] = perRow;
    state.counters["CountedBytesPerRow"] = counted;
}

void BM_PaintScreenful(benchmark::State& state)
{
    TFakePlatform platform;
    TList list;
    TFilePropertiesMaker maker("dd/MM/yyyy");
    FillListModel(list.Model, Collection(), maker, nullptr);
    list.Model.SetColors(0xF2D19F, 0xE67E, 5);
    list.View.scrollTo(list.Model.index(Entries / 2, 0), QAbstractItemView::PositionAtTop);
    list.View.selectionModel()->select(list.Model.index(Entries / 2 + 1, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCoreApplication::processEvents();
    for (auto _ : state)
        list.View.viewport()->repaint();
    state.counters["RowsShown"] = list.View.viewport()->height() / std::max(1, list.View.sizeHintForRow(0));
}

std::string PhotoFile()
{
    static std::string file;
    if (file.empty()) {
        file = (std::filesystem::temp_directory_path() / "quindle-bench-preview.jpg").string();
        if (!std::filesystem::exists(file))
            bench::WriteJpeg(bench::MakePicture(), file);
    }
    return file;
}

void BM_Preview6000x4000_FullDecode(benchmark::State& state)
{
    TFakePlatform platform;
    const std::string file = PhotoFile();
    const TImageLoader loader;
    for (auto _ : state) {
        TBitmap bitmap;
        loader.LoadFromFile(bitmap, file);
        benchmark::DoNotOptimize(bitmap.Bits());
    }
}

void BM_Preview6000x4000_RequestToHandBack(benchmark::State& state)
{
    TFakePlatform platform;
    const std::string file = PhotoFile();
    std::mutex lock;
    std::condition_variable posted;
    std::deque<std::function<void()>> tasks;
    TPreviewImage image;
    double handBack = 0;
    TPreviewThread worker(
        [&](std::function<void()> task) {
            std::lock_guard guard(lock);
            tasks.push_back(std::move(task));
            posted.notify_all();
        },
        [&](const TBitmap& bitmap) {
            const auto start = TClock::now();
            image.SetPicture(bitmap);
            handBack = std::max(handBack, Ms(TClock::now() - start));
        });
    for (auto _ : state) {
        worker.Request(file);
        std::function<void()> task;
        {
            std::unique_lock guard(lock);
            posted.wait(guard, [&] { return !tasks.empty(); });
            task = std::move(tasks.front());
            tasks.pop_front();
        }
        task();
    }
    worker.Stop();
    state.counters["HandBackMs"] = handBack;
    state.counters["PreviewWidth"] = image.Picture().width();
}

BENCHMARK(BM_Fill100kEvery8ms)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Fill100kEveryRow)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RowMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PaintScreenful)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Preview6000x4000_FullDecode)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Preview6000x4000_RequestToHandBack)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
