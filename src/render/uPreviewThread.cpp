#include "render/uPreviewThread.h"

namespace qr {

void RenderIntoBox(const TImageLoader& loader, const TImageResizer& resizer, const std::string& fileName,
                   TScreenSize box, TBitmap& bitmap)
{
    // JPEG decodes at a reduced scale that still holds twice the box on each
    // side: the Box filter then averages at least 2 x 2 pixels into each
    // preview pixel, as it does from the full picture.
    loader.LoadReduced(bitmap, fileName, 2 * box.Width, 2 * box.Height);
    resizer.ResizeToBox(bitmap, box.Width, box.Height);
}

// What the worker and the window's thread share. A queued hand-back keeps it
// alive, so a hand-back that runs after the worker stopped finds the flag,
// not freed memory.
struct TPreviewThread::TShared {
    std::mutex Lock;
    std::condition_variable Wake;
    // Guarded by Lock.
    std::string FileName;
    bool Pending = false;
    bool Terminated = false;
    bool HandingBack = false;
    std::uint64_t Requested = 0;
    std::uint64_t Rendered = 0;
    std::uint64_t HandedBack = 0;
    // Written by the worker; read by the window's thread only inside a
    // hand-back, while the worker waits for it.
    TBitmap Bitmap;
    TShowPreview ShowPreview;
};

TPreviewThread::TPreviewThread(TDispatcher dispatcher, TShowPreview showPreview)
    : FShared(std::make_shared<TShared>()), FDispatcher(std::move(dispatcher))
{
    FShared->ShowPreview = std::move(showPreview);
    FThread = std::thread([this] { Execute(); });
}

TPreviewThread::~TPreviewThread()
{
    Stop();
}

void TPreviewThread::Request(const std::string& fileName)
{
    {
        std::lock_guard lock(FShared->Lock);
        FShared->FileName = fileName;
        FShared->Pending = true;
        ++FShared->Requested;
    }
    FShared->Wake.notify_all();
}

void TPreviewThread::Stop()
{
    {
        std::lock_guard lock(FShared->Lock);
        FShared->Terminated = true;
    }
    FShared->Wake.notify_all();
    if (FThread.joinable())
        FThread.join();
}

std::uint64_t TPreviewThread::Requested() const
{
    std::lock_guard lock(FShared->Lock);
    return FShared->Requested;
}

std::uint64_t TPreviewThread::Rendered() const
{
    std::lock_guard lock(FShared->Lock);
    return FShared->Rendered;
}

std::uint64_t TPreviewThread::HandedBack() const
{
    std::lock_guard lock(FShared->Lock);
    return FShared->HandedBack;
}

void TPreviewThread::Execute()
{
    for (;;) {
        std::string fileName;
        {
            std::unique_lock lock(FShared->Lock);
            // Parked until a request, unless one came in while busy.
            FShared->Wake.wait(lock, [this] { return FShared->Terminated || FShared->Pending; });
            if (FShared->Terminated)
                return;
            fileName = FShared->FileName;
            FShared->Pending = false;
        }
        Render(fileName);
        HandBack();
    }
}

void TPreviewThread::Render(const std::string& fileName)
{
    TBitmap& bitmap = FShared->Bitmap;
    try {
        RenderIntoBox(FLoader, FResizer, fileName, {BoxWidth, BoxHeight}, bitmap);
    } catch (...) {
        // Nothing leaves the worker: the window shows an empty preview.
        bitmap.Clear();
    }
    std::lock_guard lock(FShared->Lock);
    ++FShared->Rendered;
}

void TPreviewThread::HandBack()
{
    std::shared_ptr<TShared> shared = FShared;
    {
        std::lock_guard lock(shared->Lock);
        if (shared->Terminated)
            return;
        shared->HandingBack = true;
    }
    FDispatcher([shared] {
        {
            std::lock_guard lock(shared->Lock);
            if (shared->Terminated || !shared->HandingBack)
                return;
        }
        // The worker waits for HandingBack to clear, so the bitmap is still
        // while it is shown. The lock is not held: the window may make a
        // request from here. The worker is released on every path; an error
        // of the showing goes on to the dispatcher, like any other error of
        // the window's thread.
        struct TRelease {
            TShared& Shared;
            ~TRelease()
            {
                {
                    std::lock_guard lock(Shared.Lock);
                    Shared.HandingBack = false;
                    ++Shared.HandedBack;
                }
                Shared.Wake.notify_all();
            }
        } release{*shared};
        if (shared->ShowPreview)
            shared->ShowPreview(shared->Bitmap);
    });
    std::unique_lock lock(shared->Lock);
    shared->Wake.wait(lock, [&] { return shared->Terminated || !shared->HandingBack; });
    shared->HandingBack = false;
}

}  // namespace qr
