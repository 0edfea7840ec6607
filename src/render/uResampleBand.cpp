/*
 * Builds one resampling job and runs bands of it. TResamplePlan holds the fixed-point weights of
 * both axes and the chosen row kernels, and is shared read-only by the bands. A band is created
 * for target rows [y0, y1) and fed its source rows top-down through PushRows. Each block of up to
 * ResampleBlockRows rows is filtered horizontally into a ring of int16 rows. After each block,
 * every target row whose vertical window is complete is written with the vertical kernel.
 */
#include "render/uResampleBand.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace qr {

namespace {

// Windows come in pairs of taps: every vector kernel multiplies two at once.
constexpr int TapAlign = 2;

std::size_t RoundUp(std::size_t n, std::size_t multiple) { return (n + multiple - 1) / multiple * multiple; }

}  // namespace

void CheckResampleSize(int width, int height)
{
    if (!TBitmap::SizeAllowed(width, height))
        throw EResampleError("cannot resample a picture to " + std::to_string(width) + " x " + std::to_string(height) +
                             " pixels: each side must lie within 0 to " + std::to_string(TBitmap::MaxSide) +
                             " and the picture hold at most " + std::to_string(TBitmap::MaxPixels) + " pixels");
}

void ThrowResampleMemory(int width, int height)
{
    throw EResampleError("not enough memory to resample a picture to " + std::to_string(width) + " x " +
                         std::to_string(height) + " pixels");
}

TResamplePlan::TResamplePlan(int sourceWidth, int sourceHeight, int width, int height, TResampleFilter filter,
                             double radius, TSimdLevel simd)
    : FHorizontal(BuildResampleAxis(sourceWidth, width, filter, radius, TapAlign)),
      FVertical(BuildResampleAxis(sourceHeight, height, filter, radius, TapAlign)),
      FKernels(ResampleKernelsFor(simd))
{
    AddPairWeights(FHorizontal);
}

int TResamplePlan::EndSourceRow(int y1) const
{
    // The window of the last target row may run past the source when SourceSize < Taps, because
    // such windows start at 0. So the end is clipped: with 3 source rows and 4 taps it is min(0 +
    // 4, 3) = 3.
    return std::min(FVertical.First[y1 - 1] + FVertical.Taps, FVertical.SourceSize);
}

std::uint64_t TResamplePlan::Work() const
{
    const std::uint64_t samples = 3 * static_cast<std::uint64_t>(Width());
    // The horizontal pass runs on every source row and the vertical pass on every target row, with
    // 3 channels per column. For example, width 100, source height 200 with 6 taps, and height 50
    // with 8 taps give 300 * (1200 + 400) = 480000.
    return samples * (static_cast<std::uint64_t>(SourceHeight()) * FHorizontal.Taps +
                      static_cast<std::uint64_t>(Height()) * FVertical.Taps);
}

std::size_t TResamplePlan::SourceRowCapacity() const
{
    // Windows of a source narrower than Taps start at 0 and read Taps pixels. So the buffer covers
    // the larger of the two, plus the vector kernels' reach.
    return 3 * static_cast<std::size_t>(std::max(SourceWidth(), FHorizontal.Taps)) + ResampleSourceSlack;
}

TResampleBand::TResampleBand(const TResamplePlan& plan, int y0, int y1, TBitmap& target)
    : FPlan(plan),
      FTarget(target),
      FNextRow(plan.FirstSourceRow(y0)),
      FEndRow(plan.EndSourceRow(y1)),
      FNextTarget(y0),
      FEndTarget(y1),
      FFirstRow(FNextRow),
      FRingRows(std::min(plan.Vertical().Taps + ResampleBlockRows - 1, FEndRow - FFirstRow)),
      FRingStride(RoundUp(3 * static_cast<std::size_t>(plan.Width()) + ResampleIntermediateSlack,
                          ResampleIntermediateBlock)),
      FRing(std::make_unique<std::int16_t[]>(FRingStride * static_cast<std::size_t>(FRingRows))),
      FZeroRow(std::make_unique<std::int16_t[]>(FRingStride)),
      FCopies(std::make_unique<std::uint8_t[]>(plan.SourceRowCapacity() * ResampleBlockRows)),
      FScratch(std::make_unique<std::uint8_t[]>(HorizontalScratchBytes(plan.Horizontal()))),
      FWindow(static_cast<std::size_t>(plan.Vertical().Taps))
{
}

void TResampleBand::PushRows(const std::uint8_t* const* rows, int count, bool withCapacity)
{
    for (int done = 0; done < count; done += ResampleBlockRows)
        FilterBlock(rows + done, std::min(ResampleBlockRows, count - done), withCapacity);
}

std::int16_t* TResampleBand::RingRow(int sourceRow) const
{
    // Rows are numbered from the band's first source row, so the index is never negative before
    // the modulo.
    return FRing.get() + static_cast<std::size_t>((sourceRow - FFirstRow) % FRingRows) * FRingStride;
}

// The ring holds a vertical window plus a block: a target row still waiting
// needs no row older than its window, which a new block does not reach.
void TResampleBand::FilterBlock(const std::uint8_t* const* rows, int count, bool withCapacity)
{
    const std::uint8_t* sources[ResampleBlockRows];
    std::int16_t* targets[ResampleBlockRows];
    const std::size_t capacity = FPlan.SourceRowCapacity();
    for (int r = 0; r < count; ++r) {
        sources[r] = rows[r];
        // Without capacity, the horizontal kernel could read past the end of the caller's buffer.
        // So the row is copied into a slot that is SourceRowCapacity bytes long.
        if (!withCapacity) {
            std::uint8_t* copy = FCopies.get() + capacity * static_cast<std::size_t>(r);
            std::memcpy(copy, rows[r], 3 * static_cast<std::size_t>(FPlan.SourceWidth()));
            sources[r] = copy;
        }
        // A new block lands only in slots whose rows no waiting target row still needs. This holds
        // because the ring is one window plus one block.
        targets[r] = RingRow(FNextRow + r);
    }
    FPlan.Kernels().Horizontal(sources, targets, count, FPlan.Horizontal(), FScratch.get());
    FNextRow += count;
    EmitReadyRows();
}

// A target row is written as soon as the last source row of its window is
// in; windows never move up.
void TResampleBand::EmitReadyRows()
{
    const TResampleAxis& axis = FPlan.Vertical();
    const std::size_t bytes = 3 * static_cast<std::size_t>(FPlan.Width());
    for (; FNextTarget < FEndTarget; ++FNextTarget) {
        const int first = axis.First[FNextTarget];
        // First is non-decreasing, so once one target row lacks source rows, every later row does
        // too. The next push resumes at FNextTarget.
        if (std::min(first + axis.Taps, axis.SourceSize) > FNextRow)
            return;
        for (int k = 0; k < axis.Taps; ++k) {
            const int j = first + k;
            FWindow[k] = j < axis.SourceSize ? RingRow(j) : FZeroRow.get();
        }
        std::uint8_t* out = FTarget.Scanline(FNextTarget);
        FPlan.Kernels().Vertical(FWindow.data(), axis.WeightsOf(FNextTarget), axis.Taps, out, bytes);
        std::memset(out + bytes, 0, FTarget.Stride() - bytes);  // row padding, as a file will store it
    }
}

}  // namespace qr
