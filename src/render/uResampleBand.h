#pragma once
// The core both resampling forms share: a plan (the weights of both passes
// and the row kernels) and a band that builds a run of target rows from
// source rows handed to it top-down, keeping only a ring of horizontally
// filtered rows (as many as one vertical window holds).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "render/uBitmap.h"
#include "render/uResampleAxis.h"
#include "render/uResampleKernels.h"
#include "render/uResampler.h"

namespace qr {

// Raises EResampleError unless width x height is a size a bitmap may have.
void CheckResampleSize(int width, int height);
// Raises EResampleError for a failed allocation made for a width x height result.
[[noreturn]] void ThrowResampleMemory(int width, int height);

// Everything about one job that does not change while it runs; shared
// read-only by the bands of the job. All sizes are at least 1.
class TResamplePlan {
public:
    TResamplePlan(int sourceWidth, int sourceHeight, int width, int height, TResampleFilter filter, double radius,
                  TSimdLevel simd);

    int SourceWidth() const { return FHorizontal.SourceSize; }
    int SourceHeight() const { return FVertical.SourceSize; }
    int Width() const { return FHorizontal.TargetSize; }
    int Height() const { return FVertical.TargetSize; }
    // The result would be the source itself.
    bool Identity() const { return FHorizontal.Identity && FVertical.Identity; }

    // Source rows [FirstSourceRow(y0), EndSourceRow(y1)) feed target rows [y0, y1).
    int FirstSourceRow(int y0) const { return FVertical.First[y0]; }
    int EndSourceRow(int y1) const;
    // The multiply-adds of the whole job, to judge whether a second thread pays.
    std::uint64_t Work() const;

    const TResampleAxis& Horizontal() const { return FHorizontal; }
    const TResampleAxis& Vertical() const { return FVertical; }
    const TResampleKernels& Kernels() const { return FKernels; }
    // Bytes a source row buffer must hold so that the horizontal kernel may
    // read it without a copy (3 * width plus the kernel's reach past it).
    std::size_t SourceRowCapacity() const;

private:
    TResampleAxis FHorizontal;
    TResampleAxis FVertical;
    TResampleKernels FKernels;
};

// Target rows [y0, y1) of target, built from source rows pushed in order.
// Source rows are filtered horizontally in blocks of up to
// ResampleBlockRows into a ring that holds a vertical window and a block.
// The constructor allocates everything the band needs; pushing rows neither
// allocates nor raises.
class TResampleBand {
public:
    TResampleBand(const TResamplePlan& plan, int y0, int y1, TBitmap& target);

    // The source row the band wants next; EndRow() once it has them all.
    int NextRow() const { return FNextRow; }
    int EndRow() const { return FEndRow; }

    // Filters source rows NextRow() onwards (each SourceWidth * 3 bytes of
    // B,G,R; count no more than EndRow() - NextRow()) and writes every target
    // row they complete. withCapacity: each buffer holds
    // plan.SourceRowCapacity() readable bytes; otherwise rows are copied first.
    void PushRows(const std::uint8_t* const* rows, int count, bool withCapacity);

private:
    void FilterBlock(const std::uint8_t* const* rows, int count, bool withCapacity);
    void EmitReadyRows();
    std::int16_t* RingRow(int sourceRow) const;

    const TResamplePlan& FPlan;
    TBitmap& FTarget;
    int FNextRow;
    int FEndRow;
    int FNextTarget;
    int FEndTarget;
    int FFirstRow;
    int FRingRows;
    std::size_t FRingStride;  // int16 per intermediate row
    std::unique_ptr<std::int16_t[]> FRing;
    std::unique_ptr<std::int16_t[]> FZeroRow;  // stands for rows past the source (weight 0)
    std::unique_ptr<std::uint8_t[]> FCopies;   // source rows copied with room past their end
    std::unique_ptr<std::uint8_t[]> FScratch;  // the horizontal kernel's working memory
    std::vector<const std::int16_t*> FWindow;
};

}  // namespace qr
