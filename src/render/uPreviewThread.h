#pragma once
// The preview worker: one background thread that loads the picture the
// window asks for, shrinks it into the preview box and hands it back on the
// window's thread. Requests are coalesced: one that arrives while the worker
// is busy replaces the pending name, so the newest request always ends up
// shown and none is lost.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "render/uBitmap.h"
#include "render/uImageLoader.h"
#include "render/uImageResizer.h"

namespace qr {

// What the preview shows of a picture: fileName loaded, at a reduced scale
// where its format can decode one, and shrunk into box with the Box filter.
// Errors of loading propagate.
void RenderIntoBox(const TImageLoader& loader, const TImageResizer& resizer, const std::string& fileName,
                   TScreenSize box, TBitmap& bitmap);

class TPreviewThread {
public:
    static constexpr int BoxWidth = 168;
    static constexpr int BoxHeight = 111;

    // Runs a task on the window's thread later, without waiting for it. A
    // task that never runs (the window went away) holds nothing up. A task
    // may raise the error of a failed showing: the dispatcher runs it where
    // the window's errors are caught.
    using TDispatcher = std::function<void(std::function<void()>)>;
    // The hand-back, on the window's thread: the preview to show (empty when
    // the picture could not be shown). The bitmap is valid only during the
    // call. An error it raises leaves the task once the worker is released.
    using TShowPreview = std::function<void(const TBitmap&)>;

    // Starts the worker, parked until the first request.
    TPreviewThread(TDispatcher dispatcher, TShowPreview showPreview);
    ~TPreviewThread();
    TPreviewThread(const TPreviewThread&) = delete;
    TPreviewThread& operator=(const TPreviewThread&) = delete;

    // Window's thread: the picture to preview next; wakes the worker.
    void Request(const std::string& fileName);
    // Window's thread (not from within the hand-back): sets the terminated
    // flag, wakes the worker and waits for it to end. A hand-back still
    // queued is then dropped. Idempotent.
    void Stop();

    // Counts, for tests and measurements.
    std::uint64_t Requested() const;
    std::uint64_t Rendered() const;
    std::uint64_t HandedBack() const;

private:
    struct TShared;
    void Execute();
    void Render(const std::string& fileName);
    void HandBack();

    std::shared_ptr<TShared> FShared;
    TDispatcher FDispatcher;
    TImageLoader FLoader;
    TImageResizer FResizer;
    std::thread FThread;
};

}  // namespace qr
