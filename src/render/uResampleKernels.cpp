/*
 * Supplies the scalar row kernels and picks the kernel set for a SIMD level. The horizontal kernel
 * sums Taps weighted B,G,R bytes per target pixel into int16 values at 64 times scale. The
 * vertical kernel sums weighted intermediate rows back to bytes.
 */
#include "render/uResampleKernels.h"

#include <algorithm>

namespace qr {

namespace {

std::int16_t NarrowHorizontal(std::int32_t acc)
{
    // The shift is 14 - 6 = 8. A pixel of 200 at weight One gives 3276800; adding 128 and shifting
    // right by 8 leaves 12800, which is 200 * 64.
    return static_cast<std::int16_t>(std::clamp((acc + ResampleFixed::HorizontalRound) >> ResampleFixed::HorizontalShift, -32768, 32767));
}

std::uint8_t NarrowVertical(std::int32_t acc)
{
    // The shift is 20: 12800 * 16384 shifted right by 20 gives 200. The clamp removes Lanczos
    // overshoot below 0 and above 255.
    return static_cast<std::uint8_t>(std::clamp((acc + ResampleFixed::VerticalRound) >> ResampleFixed::VerticalShift, 0, 255));
}

// Nothing to share between rows: one row at a time.
void HorizontalRowScalar(const std::uint8_t* source, std::int16_t* target, const TResampleAxis& axis)
{
    for (int i = 0; i < axis.TargetSize; ++i, target += 3) {
        const std::uint8_t* p = source + 3 * static_cast<std::size_t>(axis.First[i]);
        const std::int16_t* w = axis.WeightsOf(i);
        std::int32_t b = 0, g = 0, r = 0;
        for (int k = 0; k < axis.Taps; ++k, p += 3) {
            b += w[k] * p[0];
            g += w[k] * p[1];
            r += w[k] * p[2];
        }
        target[0] = NarrowHorizontal(b);
        target[1] = NarrowHorizontal(g);
        target[2] = NarrowHorizontal(r);
    }
}

}  // namespace

void VerticalRowScalar(const std::int16_t* const* rows, const std::int16_t* weights, int taps, std::uint8_t* target,
                       std::size_t count)
{
    for (std::size_t x = 0; x < count; ++x) {
        std::int32_t acc = 0;
        for (int k = 0; k < taps; ++k)
            acc += weights[k] * rows[k][x];
        target[x] = NarrowVertical(acc);
    }
}

void HorizontalBlockScalar(const std::uint8_t* const* sources, std::int16_t* const* targets, int count,
                           const TResampleAxis& axis, std::uint8_t* /*scratch*/)
{
    for (int r = 0; r < count; ++r)
        HorizontalRowScalar(sources[r], targets[r], axis);
}

// The AVX2 size is used at every level, so one buffer fits whichever kernel the plan picks. The
// scalar form ignores its scratch.
std::size_t HorizontalScratchBytes(const TResampleAxis& axis) { return HorizontalScratchBytesAvx2(axis); }

// The vector forms exist on x86-64 only; elsewhere every level is scalar.
#if defined(__x86_64__)
TSimdLevel BestSimdLevel() { return __builtin_cpu_supports("avx2") ? TSimdLevel::Avx2 : TSimdLevel::Sse2; }

static TResampleKernels VectorKernels(TSimdLevel level)
{
    if (level == TSimdLevel::Avx2)
        return {HorizontalBlockAvx2, VerticalRowAvx2};
    return {HorizontalBlockSse2, VerticalRowSse2};
}
#else
TSimdLevel BestSimdLevel() { return TSimdLevel::Scalar; }

static TResampleKernels VectorKernels(TSimdLevel) { return {HorizontalBlockScalar, VerticalRowScalar}; }
#endif

TResampleKernels ResampleKernelsFor(TSimdLevel level)
{
    const TSimdLevel best = BestSimdLevel();
    // The comparison relies on the enum's order by capability. For example, asking for Avx2 on a
    // processor with only SSE2 yields the SSE2 kernels.
    if (level == TSimdLevel::Best || static_cast<int>(level) > static_cast<int>(best))
        level = best;
    if (level == TSimdLevel::Scalar)
        return {HorizontalBlockScalar, VerticalRowScalar};
    return VectorKernels(level);
}

}  // namespace qr
