#pragma once
// A small painting kit for the sample pictures: a floating-point RGB canvas,
// shapes given by signed distance (negative inside, in pixels) so every edge
// is anti-aliased, value noise, and a JPEG writer.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace qr::content {

struct TColor {
    float R = 0, G = 0, B = 0;
};
inline TColor operator+(TColor a, TColor b) { return {a.R + b.R, a.G + b.G, a.B + b.B}; }
inline TColor operator*(TColor a, float k) { return {a.R * k, a.G * k, a.B * k}; }
inline TColor Mix(TColor a, TColor b, float t) { return a * (1 - t) + b * t; }
// 0xRRGGBB.
constexpr TColor Rgb(std::uint32_t rgb)
{
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f};
}
// A colour along stops spread evenly over t in [0, 1].
TColor Ramp(const std::vector<TColor>& stops, float t);

inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Smooth(float edge0, float edge1, float v)
{
    const float t = Clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

struct TPoint {
    float X = 0, Y = 0;
};

// Signed distances, in pixels.
inline float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }
float Ellipse(float x, float y, float cx, float cy, float rx, float ry);
float RoundBox(float x, float y, float cx, float cy, float halfW, float halfH, float radius);
float Capsule(float x, float y, TPoint a, TPoint b, float r);
float Polygon(float x, float y, const std::vector<TPoint>& points);

// A deterministic source of numbers for scattering stars, flowers and waves.
class TRandom {
public:
    explicit TRandom(std::uint32_t seed) : FState(seed * 2654435761u + 1) {}
    std::uint32_t Next();
    float Uniform(float low = 0, float high = 1) { return low + (high - low) * static_cast<float>(Next() >> 8) / 16777216.0f; }

private:
    std::uint32_t FState;
};

// Smooth value noise in [0, 1], lattice spacing 1.
class TNoise {
public:
    explicit TNoise(std::uint32_t seed) : FSeed(seed) {}
    float At(float x, float y) const;
    // Octaves halving in size and weight.
    float Fractal(float x, float y, int octaves) const;

private:
    float Lattice(int x, int y) const;
    std::uint32_t FSeed;
};

struct TBox {
    float X0, Y0, X1, Y1;
};

class TCanvas {
public:
    TCanvas(int width, int height) : FWidth(width), FHeight(height), FPixels(static_cast<std::size_t>(width) * height) {}

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    float W() const { return static_cast<float>(FWidth); }
    float H() const { return static_cast<float>(FHeight); }
    TColor& At(int x, int y) { return FPixels[static_cast<std::size_t>(y) * FWidth + x]; }

    // Every pixel becomes shade(x, y) at the pixel's centre.
    template <class Shade>
    void Paint(Shade shade)
    {
        for (int y = 0; y < FHeight; ++y)
            for (int x = 0; x < FWidth; ++x)
                At(x, y) = shade(x + 0.5f, y + 0.5f);
    }

    // Blends colour(x, y) over the pixels of box where distance(x, y) is
    // below 0, with a one-pixel soft edge, at the given opacity.
    template <class Distance, class Colour>
    void Fill(TBox box, Distance distance, Colour colour, float opacity = 1)
    {
        ForBox(box, [&](int x, int y, float fx, float fy) {
            const float cover = Clamp01(0.5f - distance(fx, fy)) * opacity;
            if (cover > 0)
                At(x, y) = Mix(At(x, y), colour(fx, fy), cover);
        });
    }
    template <class Distance>
    void Fill(TBox box, Distance distance, TColor colour, float opacity = 1)
    {
        Fill(box, distance, [colour](float, float) { return colour; }, opacity);
    }

    // Adds light that fades with the distance from a shape: full inside,
    // falling to nothing at radius pixels outside.
    template <class Distance>
    void Glow(TBox box, Distance distance, TColor colour, float radius)
    {
        ForBox(box, [&](int x, int y, float fx, float fy) {
            const float d = std::max(distance(fx, fy), 0.0f) / radius;
            if (d < 1)
                At(x, y) = At(x, y) + colour * ((1 - d) * (1 - d));
        });
    }

    // Baseline JPEG of the given quality; false when the file cannot be written.
    bool SaveJpeg(const std::string& fileName, int quality) const;

private:
    template <class F>
    void ForBox(TBox box, F f)
    {
        const int x0 = std::max(0, static_cast<int>(std::floor(box.X0)));
        const int y0 = std::max(0, static_cast<int>(std::floor(box.Y0)));
        const int x1 = std::min(FWidth, static_cast<int>(std::ceil(box.X1)));
        const int y1 = std::min(FHeight, static_cast<int>(std::ceil(box.Y1)));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                f(x, y, x + 0.5f, y + 0.5f);
    }

    int FWidth;
    int FHeight;
    std::vector<TColor> FPixels;
};

// The box around a circle, grown by margin.
inline TBox Around(float cx, float cy, float rx, float ry, float margin = 2)
{
    return {cx - rx - margin, cy - ry - margin, cx + rx + margin, cy + ry + margin};
}

}  // namespace qr::content
