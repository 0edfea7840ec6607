#pragma once
// A plain double-precision resampler with the same kernels, pixel mapping and
// border rule as the real one, and nothing else of it: no fixed point, no
// padding of windows, no rounding between the passes. Also a synthetic photo
// to feed both.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "render/uBitmap.h"
#include "render/uResampler.h"

namespace qr::test {

inline double ReferenceKernel(TResampleFilter filter, double x)
{
    if (filter == TResampleFilter::Box)
        return x > -0.5 && x <= 0.5 ? 1.0 : 0.0;
    const auto sinc = [](double v) { return v == 0 ? 1.0 : std::sin(std::numbers::pi * v) / (std::numbers::pi * v); };
    return std::abs(x) < 3 ? sinc(x) * sinc(x / 3) : 0.0;
}

struct TReferenceWindow {
    int First = 0;
    std::vector<double> Weights;
};

// Target i sits at source position (i + 0.5) * source / target - 0.5; the
// kernel is widened by source / target when shrinking. Taps outside the
// source are dropped and the rest renormalised. The offset is formed as one
// quotient of integers so that the box's edges are decided exactly.
inline std::vector<TReferenceWindow> ReferenceWindows(int source, int target, TResampleFilter filter)
{
    const double radius = filter == TResampleFilter::Box ? 0.5 : 3.0;
    const double widen = std::max(1.0, static_cast<double>(source) / target);
    const double denominator = 2.0 * std::max(source, target);
    std::vector<TReferenceWindow> windows(static_cast<std::size_t>(target));
    for (int i = 0; i < target; ++i) {
        const double centre = (i + 0.5) * source / target - 0.5;
        const int lo = std::max(0, static_cast<int>(std::floor(centre - radius * widen)) - 1);
        const int hi = std::min(source - 1, static_cast<int>(std::ceil(centre + radius * widen)) + 1);
        TReferenceWindow& window = windows[static_cast<std::size_t>(i)];
        window.First = lo;
        double sum = 0;
        for (int j = lo; j <= hi; ++j) {
            const double n = static_cast<double>((2 * std::int64_t{i} + 1) * source - (2 * std::int64_t{j} + 1) * target);
            const double x = n / denominator;
            const double w = std::abs(x) <= radius ? ReferenceKernel(filter, x) : 0.0;
            window.Weights.push_back(w);
            sum += w;
        }
        for (double& w : window.Weights)
            w /= sum;
    }
    return windows;
}

// Rows first into a double intermediate, then columns; the result rounded to
// nearest and clamped.
inline TBitmap ReferenceResample(const TBitmap& source, int width, int height, TResampleFilter filter)
{
    const int sw = source.Width(), sh = source.Height();
    const auto across = ReferenceWindows(sw, width, filter);
    const auto down = ReferenceWindows(sh, height, filter);
    std::vector<double> middle(static_cast<std::size_t>(sh) * width * 3);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                double v = 0;
                const TReferenceWindow& w = across[static_cast<std::size_t>(x)];
                for (std::size_t k = 0; k < w.Weights.size(); ++k)
                    v += w.Weights[k] * source.Scanline(y)[3 * (w.First + static_cast<int>(k)) + c];
                middle[(static_cast<std::size_t>(y) * width + x) * 3 + c] = v;
            }
    TBitmap result;
    result.SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                double v = 0;
                const TReferenceWindow& w = down[static_cast<std::size_t>(y)];
                for (std::size_t k = 0; k < w.Weights.size(); ++k)
                    v += w.Weights[k] * middle[(static_cast<std::size_t>(w.First + k) * width + x) * 3 + c];
                result.Scanline(y)[3 * x + c] = static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
            }
    return result;
}

// Smooth gradients, a soft wave, sensor-like noise and hard-edged blocks of
// saturated colour (which make Lanczos lobes over- and undershoot).
inline TBitmap SyntheticPhoto(int width, int height, std::uint32_t seed = 1)
{
    TBitmap bitmap;
    bitmap.SetSize(width, height);
    std::vector<double> wave(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x)
        wave[static_cast<std::size_t>(x)] = 70 * std::sin(x / 9.0);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = bitmap.Scanline(y);
        const double swell = std::cos(y / 13.0);
        for (int x = 0; x < width; ++x, p += 3) {
            seed = seed * 1664525u + 1013904223u;
            const double noise = static_cast<double>((seed >> 24) % 25) - 12;
            const double base = 120 + wave[static_cast<std::size_t>(x)] * swell;
            const bool block = ((x / 7) + (y / 5)) % 4 == 0;
            const double v[3] = {base * 0.6 + 90.0 * x / std::max(1, width) + noise, base + noise,
                                 255.0 - base + 40.0 * y / std::max(1, height) - noise};
            for (int c = 0; c < 3; ++c)
                p[c] = block ? (c == 1 ? 255 : 0) : static_cast<std::uint8_t>(std::clamp(v[c], 0.0, 255.0));
        }
    }
    return bitmap;
}

inline TBitmap CopyOf(const TBitmap& source)
{
    TBitmap copy;
    copy.SetSize(source.Width(), source.Height());
    for (int y = 0; y < source.Height(); ++y)
        std::copy(source.Scanline(y), source.Scanline(y) + source.Stride(), copy.Scanline(y));
    return copy;
}

// The largest difference of any channel of any pixel; -1 when the sizes differ.
inline int MaxChannelDifference(const TBitmap& a, const TBitmap& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return -1;
    int worst = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int i = 0; i < 3 * a.Width(); ++i)
            worst = std::max(worst, std::abs(a.Scanline(y)[i] - b.Scanline(y)[i]));
    return worst;
}

inline bool SamePixels(const TBitmap& a, const TBitmap& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        if (!std::equal(a.Scanline(y), a.Scanline(y) + 3 * a.Width(), b.Scanline(y)))
            return false;
    return true;
}

}  // namespace qr::test
