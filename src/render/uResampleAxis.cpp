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

// Lanczos3, sinc(x) sinc(x/3) for |x| < 3, over the taps lo to hi of target
// i. x falls by the same step from tap to tap, so the sine of pi x / 3
// follows by rotation (four multiplications a tap instead of a sine), and
// sin(pi x) = s (3 - 4 s^2) from it.
void AddLanczosWeights(const TPositions& pos, int i, int lo, int hi, std::vector<double>& out)
{
    constexpr double Third = std::numbers::pi / 3;
    const double step = Third * 2.0 * static_cast<double>(pos.Target) / pos.Denominator;
    const double stepSin = std::sin(step), stepCos = std::cos(step);
    const double first = Third * static_cast<double>(pos.Numerator(i, lo)) / pos.Denominator;
    double s = std::sin(first), c = std::cos(first);
    for (int j = lo; j <= hi; ++j) {
        const std::int64_t n = pos.Numerator(i, j);
        const double x = static_cast<double>(n) / pos.Denominator;
        double w = 0;
        if (n == 0) {
            w = 1;
        } else if (std::abs(x) < 3) {
            const double t = Third * x;
            w = s * (3 - 4 * s * s) * s / (3 * t * t);
        }
        out.push_back(w);
        const double next = s * stepCos - c * stepSin;
        c = c * stepCos + s * stepSin;
        s = next;
    }
}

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
    window.Weights.reserve(static_cast<std::size_t>(hi - lo + 1));
    if (filter == TResampleFilter::Box) {
        // 1 for -0.5 < x <= 0.5, decided on the exact numerator.
        const double half = pos.Denominator / 2;
        for (int j = lo; j <= hi; ++j) {
            const double n = static_cast<double>(pos.Numerator(i, j));
            window.Weights.push_back(n > -half && n <= half ? 1.0 : 0.0);
        }
    } else {
        AddLanczosWeights(pos, i, lo, hi, window.Weights);
    }
    double sum = 0;
    for (double w : window.Weights)
        sum += w;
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
