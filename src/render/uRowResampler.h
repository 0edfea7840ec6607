#pragma once
// Resampling while the source is still being made. A producer (a decoder)
// hands source rows top-down; a worker thread filters them as they arrive,
// so decoding and resampling run side by side, and only a ring of source
// rows and a ring of filtered rows are held: the whole source is never in
// memory. The result is byte for byte what Resample gives for the same
// source (both are built on the same bands).
//
// The producer's side, all from one thread:
//
//     TRowResampler resampler(sourceWidth, sourceHeight, width, height, TResampleFilter::Lanczos3);
//     while (resampler.RowsCommitted() < sourceHeight) {
//         std::uint8_t* rows[16];
//         const int n = resampler.AcquireRows(rows, 16);  // waits while every buffer is in use
//         ... write n rows of sourceWidth B,G,R pixels into rows[0] .. rows[n - 1] ...
//         resampler.CommitRows(n);                        // hands them to the worker
//     }
//     resampler.Finish(bitmap);                           // waits; bitmap becomes the result
//
// A producer that has its rows elsewhere can call PushRows instead (a copy).
// Destroying the object unfinished (a decoder raised, say) stops the worker
// and discards the work; no bitmap of the caller's is touched before Finish.
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "render/uBitmap.h"
#include "render/uResampler.h"

namespace qr {

class TResamplePlan;
class TResampleBand;

class TRowResampler {
public:
    // Sides within 0 to 65535; the result's size must be one a bitmap may
    // have. radius as for Resample. tuning.Threads 1 filters on the
    // producer's thread inside CommitRows instead of on a worker. Raises
    // EResampleError for a bad size or radius and when memory is short.
    TRowResampler(int sourceWidth, int sourceHeight, int width, int height, TResampleFilter filter,
                  double radius = 0, const TResampleTuning& tuning = {});
    ~TRowResampler();
    TRowResampler(const TRowResampler&) = delete;
    TRowResampler& operator=(const TRowResampler&) = delete;

    int SourceWidth() const { return FSourceWidth; }
    int SourceHeight() const { return FSourceHeight; }
    // Source rows handed over so far: the index of the next row.
    int RowsCommitted() const { return FCommitted; }

    // Fills rows[0 .. n) with buffers for source rows RowsCommitted() onwards
    // and returns n: at least 1 while rows remain (waiting until a buffer is
    // free), at most maxRows, 0 once every row is committed. Each buffer
    // holds SourceWidth() * 3 bytes. A second call before CommitRows hands
    // out the same buffers again.
    int AcquireRows(std::uint8_t** rows, int maxRows);
    // The first count buffers of the last AcquireRows are written; raises
    // EResampleError when count is more than that call gave.
    void CommitRows(int count);
    // Copies count rows of SourceWidth() * 3 bytes and commits them; raises
    // EResampleError when they are more than the rows left.
    void PushRows(const std::uint8_t* const* rows, int count);

    // Waits for the worker and moves the result into bitmap. Raises
    // EResampleError, leaving bitmap as it was, when rows are missing or the
    // result was already taken.
    void Finish(TBitmap& bitmap);

private:
    std::uint8_t* Slot(int row) const;
    void ConsumeRows(int end);
    bool WorkerMayGo() const;
    bool ProducerMayGo() const;
    void WorkerLoop() noexcept;
    void StopWorker() noexcept;

    int FSourceWidth;
    int FSourceHeight;
    std::unique_ptr<TResamplePlan> FPlan;  // null when the source or the result has no pixels
    TBitmap FResult;
    std::unique_ptr<TResampleBand> FBand;
    int FSlots = 1;
    std::size_t FSlotBytes = 0;
    std::unique_ptr<std::uint8_t[]> FSourceRing;
    int FAcquired = 0;  // buffers handed out and not yet committed (producer only)
    bool FFinished = false;

    // Shared between the producer and the worker, under FLock.
    std::mutex FLock;
    std::condition_variable FRowsArrived;
    std::condition_variable FSlotsFreed;
    int FCommitted = 0;
    int FConsumed = 0;
    bool FWorkerWaiting = false;
    bool FProducerWaiting = false;
    int FProducerWants = 1;  // free buffers the waiting producer waits for
    int FWorkerWants = 1;    // rows the waiting worker waits for
    bool FStopping = false;
    std::thread FWorker;
};

}  // namespace qr
