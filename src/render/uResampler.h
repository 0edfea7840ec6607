#pragma once
// Resampling a bitmap to a new size with a filter kernel.
//
// Separable and two-pass: every source row is filtered horizontally into a
// 16-bit intermediate row, then target rows are filtered vertically from a
// window of those. When shrinking, a kernel's support is widened by the
// reduction factor so that every source pixel contributes. Pixel centres are
// aligned: target pixel i sits at source position (i + 0.5) * source / target
// - 0.5. At the borders, taps that would fall outside the picture are dropped
// and the remaining weights renormalised to sum to one (no edge pixels are
// repeated or mirrored).
//
// Arithmetic is fixed-point (14-bit weights whose window sums are exactly one,
// intermediate samples with 6 fraction bits), so the scalar, SSE2 and AVX2 row
// kernels, the whole-bitmap and the streaming forms, and any split of the work
// between threads all give the very same bytes.
//
// Nothing here keeps shared mutable state: any number of threads may resample
// separate bitmaps at once.
#include <string>

#include "platform/uQuindleError.h"
#include "render/uBitmap.h"

namespace qr {

enum class TResampleFilter {
    Box,       // 1 for -0.5 < x <= 0.5; default radius 0.5
    Lanczos3,  // sinc(x) * sinc(x / 3) for |x| < 3; default radius 3
};

// A size that cannot be made (a negative side, a side past 65535, a picture
// past TBitmap::MaxPixels), memory that cannot be had, or a support radius
// out of range. The bitmap being resampled is left as it was.
class EResampleError : public EQuindleError {
public:
    using EQuindleError::EQuindleError;
};

// Row kernels to use; the best one the processor has unless capped.
enum class TSimdLevel { Scalar, Sse2, Avx2, Best };

// How a job is run, for tests and measurements; the result never depends on it.
struct TResampleTuning {
    int Threads = 0;  // 0: both cores when the job is large enough; else 1 or 2
    TSimdLevel Simd = TSimdLevel::Best;
};

// Resamples bitmap in place to exactly width x height (24-bit B,G,R).
// radius 0 is the filter's default; otherwise it must lie in [0.5, 64].
// - A zero width or height gives a bitmap of that size with no pixels.
// - An empty bitmap resampled to a non-empty size becomes white.
// - When the result would equal the source byte for byte (same size; no
//   filter moves a pixel then), the bitmap is left as it is, without a copy.
// Raises EResampleError; the bitmap is then unchanged.
void Resample(TBitmap& bitmap, int width, int height, TResampleFilter filter, double radius = 0);
void Resample(TBitmap& bitmap, int width, int height, TResampleFilter filter, double radius,
              const TResampleTuning& tuning);

// The level TSimdLevel::Best stands for on this processor.
TSimdLevel BestSimdLevel();

}  // namespace qr
