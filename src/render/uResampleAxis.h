#pragma once
// The fixed-point weights of one resampling direction, computed once per pass.
#include <cstdint>
#include <vector>

#include "render/uResampler.h"

namespace qr {

namespace ResampleFixed {
constexpr int WeightBits = 14;  // a weight of 1.0
constexpr int One = 1 << WeightBits;
// Horizontally filtered samples are kept as value * 64 in 16 bits: room for
// the over- and undershoot of Lanczos lobes (about -60 to 320) without
// clamping, and 1/64 of a level of precision between the passes.
constexpr int IntermediateBits = 6;
constexpr int HorizontalShift = WeightBits - IntermediateBits;
constexpr int VerticalShift = WeightBits + IntermediateBits;
// Added before each shift: rounding half up.
constexpr int HorizontalRound = 1 << (HorizontalShift - 1);
constexpr int VerticalRound = 1 << (VerticalShift - 1);
}  // namespace ResampleFixed

// The filter's radius when radius is 0; raises EResampleError when radius is
// not 0 and not within [0.5, 64].
double EffectiveRadius(TResampleFilter filter, double radius);

// For each target position i, Taps consecutive weights starting at source
// index First[i]; the weights of a window sum to exactly ResampleFixed::One.
// Every window holds Taps entries (a multiple of the alignment asked for) so
// that row kernels run without tails; entries past the real window are 0.
// Windows lie inside the source whenever SourceSize >= Taps, and start at 0
// otherwise (the entries past the source then carry weight 0). First is
// non-decreasing, as is First[i] + Taps.
struct TResampleAxis {
    int SourceSize = 0;
    int TargetSize = 0;
    int Taps = 0;
    std::vector<int> First;
    std::vector<std::int16_t> Weights;  // TargetSize rows of Taps
    // Each target position is the source position of the same index, with
    // weight one: this pass would copy.
    bool Identity = false;
    // The same windows as weight pairs over even-aligned column pairs, for
    // kernels that multiply two neighbouring samples at once: window i covers
    // pairs First[i] / 2 onwards, Pairs of them; each int32 holds the weight
    // of the even column in its low half and of the odd one in its high half.
    int Pairs = 0;
    std::vector<std::int32_t> PairWeights;  // TargetSize rows of Pairs

    const std::int16_t* WeightsOf(int i) const { return Weights.data() + static_cast<std::size_t>(i) * Taps; }
    const std::int32_t* PairWeightsOf(int i) const { return PairWeights.data() + static_cast<std::size_t>(i) * Pairs; }
};

// sourceSize and targetSize are at least 1; radius is an EffectiveRadius.
TResampleAxis BuildResampleAxis(int sourceSize, int targetSize, TResampleFilter filter, double radius,
                                int tapAlign);
// Fills Pairs and PairWeights of an axis from its windows.
void AddPairWeights(TResampleAxis& axis);

}  // namespace qr
