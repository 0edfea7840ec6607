// The SSE2 row kernels: the baseline of every x86-64 processor, so no target
// is needed.
#include <cstring>

#include "render/uResampleKernels.h"

#if defined(__x86_64__)
#include <emmintrin.h>

namespace qr {

namespace {

// Two taps per step: the B,G,R of two neighbouring pixels interleaved as
// (b0 b1 g0 g1 r0 r1 . .) and multiplied pairwise by (w0 w1).
void HorizontalRowSse2(const std::uint8_t* source, std::int16_t* target, const TResampleAxis& axis)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i round = _mm_set1_epi32(ResampleFixed::HorizontalRound);
    for (int i = 0; i < axis.TargetSize; ++i, target += 3) {
        const std::uint8_t* p = source + 3 * static_cast<std::size_t>(axis.First[i]);
        const std::int16_t* w = axis.WeightsOf(i);
        __m128i acc = zero;
        for (int k = 0; k < axis.Taps; k += 2, p += 6) {
            const __m128i pair = _mm_unpacklo_epi8(_mm_cvtsi32_si128(LoadInt32(p)), _mm_cvtsi32_si128(LoadInt32(p + 3)));
            acc = _mm_add_epi32(acc, _mm_madd_epi16(_mm_unpacklo_epi8(pair, zero), _mm_set1_epi32(LoadInt32(w + k))));
        }
        acc = _mm_srai_epi32(_mm_add_epi32(acc, round), ResampleFixed::HorizontalShift);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(target), _mm_packs_epi32(acc, acc));
    }
}

}  // namespace

// Sixteen samples per block; two rows per step, interleaved and multiplied
// pairwise by their two weights.
void VerticalRowSse2(const std::int16_t* const* rows, const std::int16_t* weights, int taps, std::uint8_t* target,
                     std::size_t count)
{
    const __m128i round = _mm_set1_epi32(ResampleFixed::VerticalRound);
    for (std::size_t x = 0; x < count; x += 16) {
        __m128i acc[4] = {_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128()};
        for (int k = 0; k < taps; k += 2) {
            const __m128i w = _mm_set1_epi32(LoadInt32(weights + k));
            for (int half = 0; half < 2; ++half) {
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + x + 8 * half));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k + 1] + x + 8 * half));
                acc[2 * half] = _mm_add_epi32(acc[2 * half], _mm_madd_epi16(_mm_unpacklo_epi16(a, b), w));
                acc[2 * half + 1] = _mm_add_epi32(acc[2 * half + 1], _mm_madd_epi16(_mm_unpackhi_epi16(a, b), w));
            }
        }
        for (__m128i& a : acc)
            a = _mm_srai_epi32(_mm_add_epi32(a, round), ResampleFixed::VerticalShift);
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(acc[0], acc[1]), _mm_packs_epi32(acc[2], acc[3]));
        if (x + 16 <= count) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(target + x), bytes);
        } else {
            alignas(16) std::uint8_t tail[16];
            _mm_store_si128(reinterpret_cast<__m128i*>(tail), bytes);
            std::memcpy(target + x, tail, count - x);
        }
    }
}

void HorizontalBlockSse2(const std::uint8_t* const* sources, std::int16_t* const* targets, int count,
                         const TResampleAxis& axis, std::uint8_t* /*scratch*/)
{
    for (int r = 0; r < count; ++r)
        HorizontalRowSse2(sources[r], targets[r], axis);
}

}  // namespace qr

#endif
