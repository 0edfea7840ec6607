// The AVX2 row kernels. Only the functions marked QR_AVX2 are compiled for
// AVX2 (not the file: no flag), and they run only when the processor has it.
// The function attribute is the one way GCC and clang both honour: clang
// ignores GCC's target pragma and then refuses the intrinsics.
#include <algorithm>
#include <cstring>

#include "render/uResampleKernels.h"

namespace qr {

namespace {

// Column pairs are gathered into the chunk this many at a time (with 16 rows,
// 24 KB: the chunk stays in the first-level cache).
constexpr int MaxChunkPairs = 96;

// Where rows that only pad a block are written.
std::size_t DummyRowBytes(const TResampleAxis& axis)
{
    const std::size_t bytes = (3 * static_cast<std::size_t>(axis.TargetSize) + ResampleIntermediateSlack) * 2;
    return (bytes + 63) / 64 * 64;
}

}  // namespace

// Sizing is plain code for any processor, so it stands outside the AVX2 part.
std::size_t HorizontalScratchBytesAvx2(const TResampleAxis& axis)
{
    const std::size_t chunkPairs = static_cast<std::size_t>(std::max(MaxChunkPairs, axis.Pairs)) + 1;
    return DummyRowBytes(axis) + chunkPairs * ResampleBlockRows * 16;
}

}  // namespace qr

#if defined(__x86_64__)
#include <immintrin.h>

#define QR_AVX2 __attribute__((target("avx2")))

namespace qr {

namespace {

// R rows at once, so that each source sample is spread into 16-bit form once
// and then serves every window that covers it. Source columns are gathered
// in chunks as pairs: for column pair p and row r, 16 bytes holding
// (b0 b1 g0 g1 r0 r1 0 0) as 16-bit values, the R rows of a pair side by
// side. A window then costs, per pair, one weight broadcast and R / 2
// multiply-adds that each yield (B G R 0) partial sums for two rows.
template <int R>
QR_AVX2 void HorizontalRows(const std::uint8_t* const* sources, std::int16_t* const* targets, const TResampleAxis& axis,
                    std::uint8_t* chunk)
{
    static_assert(R % 4 == 0);
    constexpr char Z = -1;  // a zero byte
    const __m256i spread = _mm256_setr_epi8(0, Z, 3, Z, 1, Z, 4, Z, 2, Z, 5, Z, Z, Z, Z, Z,  //
                                            6, Z, 9, Z, 7, Z, 10, Z, 8, Z, 11, Z, Z, Z, Z, Z);
    const __m256i round = _mm256_set1_epi32(ResampleFixed::HorizontalRound);
    constexpr std::size_t PairBytes = R * 16;
    const int pairs = axis.Pairs;
    const int size = axis.TargetSize;
    for (int x0 = 0; x0 < size;) {
        // The run of windows whose pairs fit in one chunk.
        const int p0 = axis.First[x0] >> 1;
        int x1 = x0 + 1;
        while (x1 < size && (axis.First[x1] >> 1) + pairs - p0 <= MaxChunkPairs)
            ++x1;
        const int pEnd = (axis.First[x1 - 1] >> 1) + pairs;
        for (int p = p0; p < pEnd; p += 2) {
            std::uint8_t* out = chunk + static_cast<std::size_t>(p - p0) * PairBytes;
#pragma GCC unroll 16
            for (int r = 0; r < R; ++r) {
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sources[r] + 6 * static_cast<std::size_t>(p)));
                const __m256i spreadPairs = _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(bytes), spread);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + r * 16), _mm256_castsi256_si128(spreadPairs));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + PairBytes + r * 16),
                                 _mm256_extracti128_si256(spreadPairs, 1));
            }
        }
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* in = chunk + static_cast<std::size_t>((axis.First[x] >> 1) - p0) * PairBytes;
            const std::int32_t* w = axis.PairWeightsOf(x);
            // The accumulators must live in registers: every loop over them is unrolled.
            __m256i acc[R / 2];
#pragma GCC unroll 8
            for (int q = 0; q < R / 2; ++q)
                acc[q] = _mm256_setzero_si256();
            for (int p = 0; p < pairs; ++p, in += PairBytes) {
                const __m256i weight = _mm256_set1_epi32(w[p]);
#pragma GCC unroll 8
                for (int q = 0; q < R / 2; ++q)
                    acc[q] = _mm256_add_epi32(
                        acc[q], _mm256_madd_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 32 * q)), weight));
            }
            // acc[q] holds (row 2q | row 2q + 1), each as B G R 0.
#pragma GCC unroll 4
            for (int q = 0; q < R / 2; q += 2) {
                const __m256i a = _mm256_srai_epi32(_mm256_add_epi32(acc[q], round), ResampleFixed::HorizontalShift);
                const __m256i b = _mm256_srai_epi32(_mm256_add_epi32(acc[q + 1], round), ResampleFixed::HorizontalShift);
                const __m256i packed = _mm256_packs_epi32(a, b);  // (2q, 2q + 2 | 2q + 1, 2q + 3)
                const __m128i even = _mm256_castsi256_si128(packed);
                const __m128i odd = _mm256_extracti128_si256(packed, 1);
                const std::size_t at = 3 * static_cast<std::size_t>(x);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(targets[2 * q] + at), even);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(targets[2 * q + 2] + at), _mm_unpackhi_epi64(even, even));
                _mm_storel_epi64(reinterpret_cast<__m128i*>(targets[2 * q + 1] + at), odd);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(targets[2 * q + 3] + at), _mm_unpackhi_epi64(odd, odd));
            }
        }
        x0 = x1;
    }
}

}  // namespace

// The row count is taken up to 4, 8 or 16; the rows added read the first
// source row again and write into a row of the scratch that nobody reads.
QR_AVX2 void HorizontalBlockAvx2(const std::uint8_t* const* sources, std::int16_t* const* targets, int count,
                         const TResampleAxis& axis, std::uint8_t* scratch)
{
    static_assert(ResampleBlockRows == 16);
    const std::uint8_t* rowsIn[16];
    std::int16_t* rowsOut[16];
    const int rows = count <= 4 ? 4 : count <= 8 ? 8 : 16;
    for (int r = 0; r < rows; ++r) {
        rowsIn[r] = r < count ? sources[r] : sources[0];
        rowsOut[r] = r < count ? targets[r] : reinterpret_cast<std::int16_t*>(scratch);
    }
    std::uint8_t* chunk = scratch + DummyRowBytes(axis);
    if (rows == 4)
        HorizontalRows<4>(rowsIn, rowsOut, axis, chunk);
    else if (rows == 8)
        HorizontalRows<8>(rowsIn, rowsOut, axis, chunk);
    else
        HorizontalRows<16>(rowsIn, rowsOut, axis, chunk);
}

// Thirty-two samples per block; two rows per step, interleaved and multiplied
// pairwise by their two weights.
QR_AVX2 void VerticalRowAvx2(const std::int16_t* const* rows, const std::int16_t* weights, int taps, std::uint8_t* target,
                     std::size_t count)
{
    const __m256i round = _mm256_set1_epi32(ResampleFixed::VerticalRound);
    for (std::size_t x = 0; x < count; x += 32) {
        __m256i acc0 = _mm256_setzero_si256(), acc1 = acc0, acc2 = acc0, acc3 = acc0;
        for (int k = 0; k < taps; k += 2) {
            const __m256i w = _mm256_set1_epi32(LoadInt32(weights + k));
            const std::int16_t* ra = rows[k] + x;
            const std::int16_t* rb = rows[k + 1] + x;
            __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ra));
            __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rb));
            acc0 = _mm256_add_epi32(acc0, _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), w));
            acc1 = _mm256_add_epi32(acc1, _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), w));
            a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ra + 16));
            b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rb + 16));
            acc2 = _mm256_add_epi32(acc2, _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), w));
            acc3 = _mm256_add_epi32(acc3, _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), w));
        }
        acc0 = _mm256_srai_epi32(_mm256_add_epi32(acc0, round), ResampleFixed::VerticalShift);
        acc1 = _mm256_srai_epi32(_mm256_add_epi32(acc1, round), ResampleFixed::VerticalShift);
        acc2 = _mm256_srai_epi32(_mm256_add_epi32(acc2, round), ResampleFixed::VerticalShift);
        acc3 = _mm256_srai_epi32(_mm256_add_epi32(acc3, round), ResampleFixed::VerticalShift);
        // Unpacking and packing stay within 128-bit lanes, so the 16-bit
        // samples come back in order; the byte pack interleaves lanes once more.
        const __m256i bytes = _mm256_permute4x64_epi64(
            _mm256_packus_epi16(_mm256_packs_epi32(acc0, acc1), _mm256_packs_epi32(acc2, acc3)), 0xD8);
        if (x + 32 <= count) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + x), bytes);
        } else {
            alignas(32) std::uint8_t tail[32];
            _mm256_store_si256(reinterpret_cast<__m256i*>(tail), bytes);
            std::memcpy(target + x, tail, count - x);
        }
    }
}

}  // namespace qr

#undef QR_AVX2

#endif
