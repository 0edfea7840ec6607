#include "render/uRowResampler.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

#include "render/uResampleBand.h"

namespace qr {

namespace {

// The source ring: about 2 MB of rows, so that a decoder writing 16 rows at
// a time and the worker reading them rarely wait for each other.
constexpr std::size_t SourceRingBytes = 2 * 1024 * 1024;
constexpr int MinSlots = 32;
constexpr int MaxSlots = 256;

}  // namespace

TRowResampler::TRowResampler(int sourceWidth, int sourceHeight, int width, int height, TResampleFilter filter,
                             double radius, const TResampleTuning& tuning)
    : FSourceWidth(sourceWidth), FSourceHeight(sourceHeight)
{
    if (sourceWidth < 0 || sourceHeight < 0 || sourceWidth > TBitmap::MaxSide || sourceHeight > TBitmap::MaxSide)
        throw EResampleError("a source picture of " + std::to_string(sourceWidth) + " x " +
                             std::to_string(sourceHeight) + " pixels cannot be resampled");
    CheckResampleSize(width, height);
    radius = EffectiveRadius(filter, radius);
    try {
        const bool pixels = sourceWidth > 0 && sourceHeight > 0 && width > 0 && height > 0;
        if (pixels) {
            FPlan = std::make_unique<TResamplePlan>(sourceWidth, sourceHeight, width, height, filter, radius,
                                                    tuning.Simd);
            FResult.SetSizeUninitialized(width, height);
            FBand = std::make_unique<TResampleBand>(*FPlan, 0, height, FResult);
            FSlotBytes = FPlan->SourceRowCapacity();
            FSlots = static_cast<int>(std::clamp<std::size_t>(SourceRingBytes / FSlotBytes, MinSlots, MaxSlots));
            FSlots = std::max(1, std::min(FSlots, sourceHeight));
        } else {
            FResult.SetSize(width, height);  // no pixels, or white ones
            FSlotBytes = 3 * static_cast<std::size_t>(sourceWidth);
        }
        FSourceRing = std::make_unique<std::uint8_t[]>(FSlotBytes * static_cast<std::size_t>(FSlots));
    } catch (const std::bad_alloc&) {
        ThrowResampleMemory(width, height);
    } catch (const std::length_error&) {
        ThrowResampleMemory(width, height);
    }
    if (FBand && tuning.Threads != 1) {
        try {
            FWorker = std::thread(&TRowResampler::WorkerLoop, this);
        } catch (const std::system_error&) {
            // No thread to be had: the rows are filtered inside CommitRows.
        }
    }
}

TRowResampler::~TRowResampler() { StopWorker(); }

void TRowResampler::StopWorker() noexcept
{
    if (!FWorker.joinable())
        return;
    {
        std::lock_guard lock(FLock);
        FStopping = true;
    }
    FRowsArrived.notify_all();
    FSlotsFreed.notify_all();
    FWorker.join();
}

std::uint8_t* TRowResampler::Slot(int row) const
{
    return FSourceRing.get() + static_cast<std::size_t>(row % FSlots) * FSlotBytes;
}

int TRowResampler::AcquireRows(std::uint8_t** rows, int maxRows)
{
    FAcquired = 0;
    if (maxRows <= 0 || FCommitted >= FSourceHeight)
        return 0;
    // Producer and worker wake each other in batches, not per block: a full
    // ring is waited on until half of it is free again, and the worker waits
    // for two blocks (or the rest). A wake-up across cores costs tens of
    // microseconds on a virtual machine. The two batches do not fit in the
    // ring together, so a producer waiting for space is itself reason enough
    // for the worker to filter what there is (see WorkerMayGo).
    int free;
    {
        std::unique_lock lock(FLock);
        if (FCommitted - FConsumed >= FSlots) {
            FProducerWants = std::min(std::max(1, FSlots / 2), FSourceHeight - FCommitted);
            FProducerWaiting = true;
            if (FWorkerWaiting)
                FRowsArrived.notify_one();
            FSlotsFreed.wait(lock, [this] { return FStopping || ProducerMayGo(); });
            FProducerWaiting = false;
            if (FStopping)
                throw EResampleError("the resampling worker stopped");
        }
        free = FSlots - (FCommitted - FConsumed);
    }
    const int n = std::min({maxRows, free, FSourceHeight - FCommitted});
    for (int i = 0; i < n; ++i)
        rows[i] = Slot(FCommitted + i);
    FAcquired = n;
    return n;
}

void TRowResampler::CommitRows(int count)
{
    if (count < 0 || count > FAcquired)
        throw EResampleError("more source rows committed than buffers were acquired for");
    FAcquired = 0;
    if (count == 0)
        return;
    bool wake;
    {
        std::lock_guard lock(FLock);
        FCommitted += count;
        wake = FWorkerWaiting && WorkerMayGo();
    }
    if (FWorker.joinable()) {
        if (wake)
            FRowsArrived.notify_one();
    } else {
        ConsumeRows(FCommitted);
    }
}

void TRowResampler::PushRows(const std::uint8_t* const* rows, int count)
{
    if (count < 0 || count > FSourceHeight - FCommitted)
        throw EResampleError("more source rows pushed than the picture has");
    const std::size_t bytes = 3 * static_cast<std::size_t>(FSourceWidth);
    std::uint8_t* buffers[16];
    while (count > 0) {
        const int n = AcquireRows(buffers, std::min(count, 16));
        for (int i = 0; i < n; ++i)
            std::memcpy(buffers[i], rows[i], bytes);
        CommitRows(n);
        rows += n;
        count -= n;
    }
}

// Filters rows FConsumed .. end - 1 a block at a time and frees the buffers
// of each block when it is done. Runs on the worker, or on the producer when
// there is none. Rows the band does not need are only freed.
void TRowResampler::ConsumeRows(int end)
{
    while (FConsumed < end) {
        const int first = FConsumed;
        const int count = std::min(ResampleBlockRows, end - first);
        if (FBand) {
            const int from = std::max(first, FBand->NextRow());
            const int to = std::min(first + count, FBand->EndRow());
            const std::uint8_t* rows[ResampleBlockRows];
            for (int j = from; j < to; ++j)
                rows[j - from] = Slot(j);
            if (from < to)
                FBand->PushRows(rows, to - from, true);
        }
        bool wake;
        {
            std::lock_guard lock(FLock);
            FConsumed = first + count;
            wake = FProducerWaiting && ProducerMayGo();
        }
        if (wake)
            FSlotsFreed.notify_one();
    }
}

// Each side waits only while the other may go on, so they never both wait:
// a waiting producer has a full ring, which the worker then filters however
// few rows it wanted, and every block the worker frees is checked against
// what the producer waits for. Called under FLock.
bool TRowResampler::WorkerMayGo() const
{
    const int pending = FCommitted - FConsumed;
    return pending >= FWorkerWants || (FProducerWaiting && pending > 0);
}

bool TRowResampler::ProducerMayGo() const { return FSlots - (FCommitted - FConsumed) >= FProducerWants; }

void TRowResampler::WorkerLoop() noexcept
{
    while (FConsumed < FSourceHeight) {
        int end;
        {
            std::unique_lock lock(FLock);
            FWorkerWants = std::min({2 * ResampleBlockRows, FSlots, FSourceHeight - FConsumed});
            FWorkerWaiting = true;
            FRowsArrived.wait(lock, [this] { return FStopping || WorkerMayGo(); });
            FWorkerWaiting = false;
            if (FStopping)
                return;
            end = FCommitted;
        }
        ConsumeRows(end);
    }
}

void TRowResampler::Finish(TBitmap& bitmap)
{
    if (FFinished)
        throw EResampleError("the resampled picture was already taken");
    if (FCommitted < FSourceHeight)
        throw EResampleError("the source picture is missing " + std::to_string(FSourceHeight - FCommitted) +
                             " of its " + std::to_string(FSourceHeight) + " rows");
    if (FWorker.joinable())
        FWorker.join();  // it ends after the last row
    FFinished = true;
    bitmap.Swap(FResult);
    FResult.Clear();
}

}  // namespace qr
