#include "render/uResampleAxis.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace qr {

namespace {

constexpr double MinRadius = 0.5;  // below it a window could miss the nearest pixel
constexpr double MaxRadius = 64;

double DefaultRadius(TResampleFilter filter) { return filter == TResampleFilter::Box ? 0.5 : 3.0; }

// The real window of one target position and its weights, before padding.
struct TWindow {
    int Lo = 0;
    std::vector<double> Weights;
};

// Target position i against source position j, in kernel units: the exact
// integer N over D, so that window bounds and the box's edges are decided
// without rounding. N = (2i+1) * source - (2j+1) * target, and D is twice the
// larger size (twice the source when shrinking, which widens the kernel).
struct TPositions {
    std::int64_t Source;
    std::int64_t Target;
    double Denominator;
    std::int64_t Numerator(int i, int j) const { return (2 * std::int64_t{i} + 1) * Source - (2 * std::int64_t{j} + 1) * Target; }
};

TWindow WindowOf(const TPositions& pos, int i, TResampleFilter filter, double radius)
{
    const int sourceSize = static_cast<int>(pos.Source);
    const double reach = radius * pos.Denominator;  // |N| <= reach lies within the radius
    const double centre = (2.0 * i + 1.0) * static_cast<double>(pos.Source) / (2.0 * static_cast<double>(pos.Target)) - 0.5;
    const double support = radius * std::max(1.0, static_cast<double>(pos.Source) / static_cast<double>(pos.Target));
    const auto inside = [&](int j) { return std::abs(static_cast<double>(pos.Numerator(i, j))) <= reach; };

    // Start from the rounded bounds, then settle them on the exact test.
    int lo = std::clamp(static_cast<int>(std::floor(centre - support)), 0, sourceSize - 1);
    int hi = std::clamp(static_cast<int>(std::ceil(centre + support)), 0, sourceSize - 1);
    while (lo > 0 && inside(lo - 1))
        --lo;
    while (lo < hi && !inside(lo))
        ++lo;
    while (hi < sourceSize - 1 && inside(hi + 1))
        ++hi;
    while (hi > lo && !inside(hi))
        --hi;

    TWindow window;
    window.Lo = lo;
    double sum = 0;
    for (int j = lo; j <= hi; ++j) {
        const double w = FilterKernel(filter, static_cast<double>(pos.Numerator(i, j)) / pos.Denominator);
        window.Weights.push_back(w);
        sum += w;
    }
    if (!(sum > 1e-9)) {
        // Unreachable with a radius of at least 0.5 (the nearest pixel is in
        // every window with a weight above one half); kept as a safe answer.
        window.Lo = std::clamp(static_cast<int>(std::lround(centre)), 0, sourceSize - 1);
        window.Weights.assign(1, 1.0);
        return window;
    }
    for (double& w : window.Weights)
        w /= sum;
    return window;
}

// Rounds normalised weights to fixed point through their running sum: each
// weight is the step between rounded running sums, so the window sums to
// exactly one and no weight is off by a whole unit or more. (Giving all the
// rounding residue to one weight instead would skew wide windows: 1667 taps
// of 9.83 each leave a residue of hundreds.)
std::vector<std::int16_t> Quantise(const std::vector<double>& weights)
{
    std::vector<std::int16_t> q(weights.size());
    double running = 0;
    long before = 0;
    for (std::size_t k = 0; k < weights.size(); ++k) {
        running += weights[k];
        const long after = k + 1 == weights.size() ? ResampleFixed::One : std::lround(running * ResampleFixed::One);
        q[k] = static_cast<std::int16_t>(std::clamp<long>(after - before, -32767, 32767));
        before = after;
    }
    return q;
}

}  // namespace

double EffectiveRadius(TResampleFilter filter, double radius)
{
    if (radius == 0)
        return DefaultRadius(filter);
    if (!(radius >= MinRadius && radius <= MaxRadius))
        throw EResampleError("the support radius of a resampling must be 0 (the filter's own) or lie within 0.5 to 64");
    return radius;
}

double FilterKernel(TResampleFilter filter, double x)
{
    if (filter == TResampleFilter::Box)
        return x > -0.5 && x <= 0.5 ? 1.0 : 0.0;
    if (x == 0)
        return 1.0;
    if (std::abs(x) >= 3)
        return 0.0;
    // sinc(x) * sinc(x/3) with one sine: sin(pi x) = s (3 - 4 s^2), s = sin(pi x / 3).
    const double third = std::numbers::pi * x / 3;
    const double s = std::sin(third);
    return s * (3 - 4 * s * s) * s / (3 * third * third);
}

TResampleAxis BuildResampleAxis(int sourceSize, int targetSize, TResampleFilter filter, double radius, int tapAlign)
{
    const TPositions pos{sourceSize, targetSize, 2.0 * std::max(sourceSize, targetSize)};
    std::vector<int> lo(static_cast<std::size_t>(targetSize));
    std::vector<std::vector<std::int16_t>> windows(static_cast<std::size_t>(targetSize));
    std::size_t widest = 1;
    bool identity = sourceSize == targetSize;
    for (int i = 0; i < targetSize; ++i) {
        const TWindow window = WindowOf(pos, i, filter, radius);
        std::vector<std::int16_t> q = Quantise(window.Weights);
        lo[i] = window.Lo;
        widest = std::max(widest, q.size());
        for (std::size_t k = 0; k < q.size() && identity; ++k)
            identity = q[k] == (window.Lo + static_cast<int>(k) == i ? ResampleFixed::One : 0);
        windows[i] = std::move(q);
    }

    TResampleAxis axis;
    axis.SourceSize = sourceSize;
    axis.TargetSize = targetSize;
    axis.Taps = static_cast<int>((widest + tapAlign - 1) / tapAlign * tapAlign);
    axis.Identity = identity;
    axis.First.resize(static_cast<std::size_t>(targetSize));
    axis.Weights.assign(static_cast<std::size_t>(targetSize) * axis.Taps, 0);
    for (int i = 0; i < targetSize; ++i) {
        // Padded windows move left at the right border so that they stay inside.
        const int first = sourceSize >= axis.Taps ? std::min(lo[i], sourceSize - axis.Taps) : 0;
        axis.First[i] = first;
        std::copy(windows[i].begin(), windows[i].end(),
                  axis.Weights.begin() + static_cast<std::ptrdiff_t>(i) * axis.Taps + (lo[i] - first));
    }
    return axis;
}

void AddPairWeights(TResampleAxis& axis)
{
    bool oddStart = false;
    for (int first : axis.First)
        oddStart = oddStart || (first & 1);
    axis.Pairs = (axis.Taps + 1) / 2 + (oddStart ? 1 : 0);
    axis.PairWeights.assign(static_cast<std::size_t>(axis.TargetSize) * axis.Pairs, 0);
    for (int i = 0; i < axis.TargetSize; ++i) {
        const std::int16_t* w = axis.WeightsOf(i);
        const int shift = axis.First[i] & 1;  // an odd start pairs a zero with the first weight
        const auto weight = [&](int k) { return k >= 0 && k < axis.Taps ? static_cast<std::uint16_t>(w[k]) : 0u; };
        std::int32_t* pairs = axis.PairWeights.data() + static_cast<std::size_t>(i) * axis.Pairs;
        for (int p = 0; p < axis.Pairs; ++p) {
            const int even = 2 * p - shift;
            pairs[p] = static_cast<std::int32_t>(weight(even) | (weight(even + 1) << 16));
        }
    }
}

}  // namespace qr
