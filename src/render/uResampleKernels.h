#pragma once
// The two row kernels of the resampler, in scalar, SSE2 and AVX2 forms that
// give identical results (integer arithmetic with the same rounding).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "render/uResampleAxis.h"
#include "render/uResampler.h"

namespace qr {

// Readable bytes a source row needs past 3 * max(SourceSize, Taps).
constexpr std::size_t ResampleSourceSlack = 32;
// Writable int16 an intermediate row needs past 3 * TargetSize.
constexpr std::size_t ResampleIntermediateSlack = 8;
// Intermediate rows are read in blocks of this many int16.
constexpr std::size_t ResampleIntermediateBlock = 32;
// Source rows are filtered horizontally this many at a time at most.
constexpr int ResampleBlockRows = 16;

// count (1 to ResampleBlockRows) source rows (B,G,R bytes) into as many
// intermediate rows (B,G,R int16 per target pixel, value * 64), with the
// horizontal axis. scratch holds HorizontalScratchBytes(axis) bytes.
using THorizontalBlockFn = void (*)(const std::uint8_t* const* sources, std::int16_t* const* targets, int count,
                                    const TResampleAxis& axis, std::uint8_t* scratch);

// One target row of count bytes from taps intermediate rows (taps even) and
// their weights. Each row must be readable up to count rounded up to
// ResampleIntermediateBlock.
using TVerticalRowFn = void (*)(const std::int16_t* const* rows, const std::int16_t* weights, int taps,
                                std::uint8_t* target, std::size_t count);

struct TResampleKernels {
    THorizontalBlockFn Horizontal;
    TVerticalRowFn Vertical;
};

// The kernels of the given level, or of the best level below it that the
// processor runs.
TResampleKernels ResampleKernelsFor(TSimdLevel level);

// Working memory the horizontal kernels of every level need for axis.
std::size_t HorizontalScratchBytes(const TResampleAxis& axis);

// The forms, for ResampleKernelsFor. The SSE2 and AVX2 ones are defined on
// x86-64 only (uResampleKernelsSse2.cpp, uResampleKernelsAvx2.cpp).
void HorizontalBlockScalar(const std::uint8_t* const* sources, std::int16_t* const* targets, int count,
                           const TResampleAxis& axis, std::uint8_t* scratch);
void VerticalRowScalar(const std::int16_t* const* rows, const std::int16_t* weights, int taps, std::uint8_t* target,
                       std::size_t count);
void HorizontalBlockSse2(const std::uint8_t* const* sources, std::int16_t* const* targets, int count,
                         const TResampleAxis& axis, std::uint8_t* scratch);
void VerticalRowSse2(const std::int16_t* const* rows, const std::int16_t* weights, int taps, std::uint8_t* target,
                     std::size_t count);
void HorizontalBlockAvx2(const std::uint8_t* const* sources, std::int16_t* const* targets, int count,
                         const TResampleAxis& axis, std::uint8_t* scratch);
void VerticalRowAvx2(const std::int16_t* const* rows, const std::int16_t* weights, int taps, std::uint8_t* target,
                     std::size_t count);
// The AVX2 horizontal kernel's share of HorizontalScratchBytes (plain code,
// on every processor).
std::size_t HorizontalScratchBytesAvx2(const TResampleAxis& axis);

// Four bytes from anywhere, as the vector kernels load a pair of weights or pixels.
inline std::int32_t LoadInt32(const void* p)
{
    std::int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

}  // namespace qr
