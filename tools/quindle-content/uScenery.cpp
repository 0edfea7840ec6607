#include "uScenery.h"

#include <numbers>

namespace qr::content {

namespace {

constexpr float Pi = std::numbers::pi_v<float>;

// A shape's distance stretched so its edge fades over soft pixels.
template <class Distance>
auto Softened(Distance distance, float soft)
{
    return [distance, soft](float x, float y) { return distance(x, y) / soft; };
}

}  // namespace

void PaintSky(TCanvas& canvas, const std::vector<TColor>& stops, std::uint32_t seed)
{
    const TNoise noise(seed);
    const float h = canvas.H();
    canvas.Paint([&](float x, float y) {
        const float wobble = (noise.Fractal(x / 300, y / 200, 3) - 0.5f) * 0.06f;
        return Ramp(stops, y / h + wobble);
    });
}

void ScatterStars(TCanvas& canvas, int count, float maxY, std::uint32_t seed)
{
    TRandom random(seed);
    for (int i = 0; i < count; ++i) {
        const float x = random.Uniform(0, canvas.W()), y = random.Uniform(0, maxY);
        const float r = random.Uniform(0.4f, 1.3f);
        const float brightness = random.Uniform(0.4f, 1.0f);
        const TColor tint = Mix(Rgb(0xFFFFFF), random.Uniform() < 0.5f ? Rgb(0xAFC8FF) : Rgb(0xFFE2B0), 0.4f);
        const auto star = [=](float px, float py) { return Circle(px, py, x, y, r); };
        canvas.Fill(Around(x, y, r, r), star, tint * brightness);
        if (random.Uniform() < 0.05f)
            canvas.Glow(Around(x, y, 8, 8), star, tint * 0.35f, 7);
    }
}

void GlowingDisc(TCanvas& canvas, float cx, float cy, float r, TColor core, TColor halo, float haloRadius)
{
    const auto disc = [=](float x, float y) { return Circle(x, y, cx, cy, r); };
    canvas.Glow(Around(cx, cy, r + haloRadius, r + haloRadius), disc, halo, haloRadius);
    canvas.Fill(Around(cx, cy, r, r), disc, core);
}

void Clouds(TCanvas& canvas, int count, float minY, float maxY, float size, TColor colour, std::uint32_t seed)
{
    TRandom random(seed);
    for (int i = 0; i < count; ++i) {
        const float cx = random.Uniform(-0.1f, 1.1f) * canvas.W(), cy = random.Uniform(minY, maxY);
        const float scale = size * random.Uniform(0.6f, 1.3f);
        for (int p = 0; p < 7; ++p) {
            const float px = cx + random.Uniform(-1.6f, 1.6f) * scale;
            const float py = cy + random.Uniform(-0.35f, 0.2f) * scale;
            const float r = scale * random.Uniform(0.45f, 0.8f);
            const auto puff = [=](float x, float y) { return Circle(x, y, px, py, r); };
            const TColor lit = Mix(colour * 0.82f, colour, Clamp01((py - cy) / scale + 0.8f));
            canvas.Fill(Around(px, py, r, r, r * 0.3f), Softened(puff, r * 0.25f), lit, 0.85f);
        }
    }
}

void Bokeh(TCanvas& canvas, int count, const std::vector<TColor>& colours, float minR, float maxR, std::uint32_t seed)
{
    TRandom random(seed);
    for (int i = 0; i < count; ++i) {
        const float x = random.Uniform(0, canvas.W()), y = random.Uniform(0, canvas.H());
        const float r = random.Uniform(minR, maxR);
        const TColor colour = colours[random.Next() % colours.size()];
        const auto disc = [=](float px, float py) { return Circle(px, py, x, y, r); };
        canvas.Fill(Around(x, y, r, r), Softened(disc, 3), colour, random.Uniform(0.12f, 0.35f));
    }
}

void Ridge(TCanvas& canvas, float baseY, float height, float scale, TColor colour, TColor haze, float fog,
           std::uint32_t seed)
{
    const TNoise noise(seed);
    for (int x = 0; x < canvas.Width(); ++x) {
        const float top = baseY - height * noise.Fractal(x / scale, 0.5f, 6);
        for (int y = std::max(0, static_cast<int>(top)); y < canvas.Height(); ++y) {
            const float cover = Clamp01(y + 1 - top);
            const float depth = Clamp01((y - top) / (canvas.H() - top + 1));
            const float rock = 0.85f + 0.3f * noise.At(x / 25.0f, y / 12.0f);
            const TColor land = Mix(colour * 1.25f, colour * 0.8f, std::sqrt(depth)) * rock;
            canvas.At(x, y) = Mix(canvas.At(x, y), Mix(land, haze, fog * (1 - 0.5f * depth)), cover);
        }
    }
}

void Water(TCanvas& canvas, float y0, TColor horizon, TColor deep, float reflection, std::uint32_t seed)
{
    const TNoise noise(seed);
    const int first = static_cast<int>(y0);
    for (int y = std::max(first, 0); y < canvas.Height(); ++y) {
        const float t = (y - y0) / (canvas.H() - y0);
        const float stretch = 0.25f + 2 * t;  // ripples grow towards the viewer
        for (int x = 0; x < canvas.Width(); ++x) {
            const float ripple = noise.At(x / (90 * stretch), (y - y0) / (3 * stretch));
            TColor colour = Mix(horizon, deep, std::sqrt(t));
            if (reflection > 0) {
                const int mx = std::clamp(x + static_cast<int>((ripple - 0.5f) * 14 * stretch), 0, canvas.Width() - 1);
                const int my = std::clamp(2 * first - y - 1, 0, canvas.Height() - 1);
                colour = Mix(colour, canvas.At(mx, my) * 0.8f, reflection * (1 - 0.6f * t));
            }
            canvas.At(x, y) = colour * (0.88f + 0.24f * ripple);
        }
    }
}

void Vignette(TCanvas& canvas, float strength)
{
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            const float dx = (x + 0.5f) / canvas.W() - 0.5f, dy = (y + 0.5f) / canvas.H() - 0.5f;
            canvas.At(x, y) = canvas.At(x, y) * (1 - strength * std::pow(2 * (dx * dx + dy * dy), 1.5f));
        }
}

void Grain(TCanvas& canvas, float amount, std::uint32_t seed)
{
    TRandom random(seed);
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            const float g = (random.Uniform() - 0.5f) * amount;
            canvas.At(x, y) = canvas.At(x, y) + TColor{g, g, g};
        }
}

void PaintFlower(TCanvas& canvas, const TFlower& f)
{
    const float n = static_cast<float>(f.Petals);
    const auto polar = [&](float x, float y, float& r, float& wave) {
        r = std::hypot(x - f.X, y - f.Y);
        wave = std::abs(std::cos(n * (std::atan2(y - f.Y, x - f.X) + f.Turn) / 2));
    };
    const auto petals = [&](float x, float y) {
        float r, wave;
        polar(x, y, r, wave);
        return (r - f.Radius * (0.2f + 0.8f * std::pow(wave, 0.7f))) * 0.7f;
    };
    const auto shade = [&](float x, float y) {
        float r, wave;
        polar(x, y, r, wave);
        const TColor c = Mix(f.Petal, f.PetalTip, Clamp01(r / f.Radius));
        return c * (0.8f + 0.2f * wave);  // a darker fold between the petals
    };
    // A soft shadow below and to the right lifts the flower off its ground.
    const float drop = f.Radius * 0.06f;
    canvas.Fill(Around(f.X + drop, f.Y + drop, f.Radius, f.Radius, f.Radius * 0.2f),
                Softened([&](float x, float y) { return petals(x - drop, y - drop); }, f.Radius * 0.06f), TColor{}, 0.35f);
    canvas.Fill(Around(f.X, f.Y, f.Radius, f.Radius), petals, shade);
    const float heart = f.Radius * 0.22f;
    const auto centre = [&](float x, float y) { return Circle(x, y, f.X, f.Y, heart); };
    canvas.Fill(Around(f.X, f.Y, heart, heart), centre, [&](float x, float y) {
        return f.Centre * (1.1f - 0.4f * Clamp01(std::hypot(x - f.X, y - f.Y) / heart));
    });
    // Seeds set on the golden angle.
    for (int i = 0; i < 60; ++i) {
        const float radius = heart * 0.9f * std::sqrt(i / 60.0f), angle = i * 2.39996f;
        const float sx = f.X + radius * std::cos(angle), sy = f.Y + radius * std::sin(angle);
        const float sr = std::max(0.8f, heart * 0.05f);
        canvas.Fill(Around(sx, sy, sr, sr), [=](float x, float y) { return Circle(x, y, sx, sy, sr); }, f.Centre * 0.55f);
    }
}

void PaintCar(TCanvas& canvas, const TCar& car)
{
    const float L = car.Length, x0 = car.Left, g = car.Ground;
    const auto at = [&](float u, float v) { return TPoint{x0 + u * L, g - v * L}; };
    // The side profile, rear to front, in lengths.
    std::vector<TPoint> body, glass;
    switch (car.Shape) {
    case TCarShape::Coupe:
        body = {at(0.02f, 0.07f), at(0, 0.19f), at(0.14f, 0.23f), at(0.30f, 0.25f), at(0.44f, 0.345f), at(0.58f, 0.345f),
                at(0.71f, 0.25f), at(0.93f, 0.19f), at(1, 0.14f), at(0.99f, 0.07f)};
        glass = {at(0.33f, 0.255f), at(0.45f, 0.33f), at(0.57f, 0.33f), at(0.67f, 0.255f)};
        break;
    case TCarShape::Sedan:
        body = {at(0.01f, 0.07f), at(0, 0.22f), at(0.17f, 0.25f), at(0.27f, 0.26f), at(0.37f, 0.39f), at(0.63f, 0.39f),
                at(0.73f, 0.26f), at(0.95f, 0.22f), at(1, 0.16f), at(0.99f, 0.07f)};
        glass = {at(0.30f, 0.265f), at(0.385f, 0.375f), at(0.615f, 0.375f), at(0.70f, 0.265f)};
        break;
    case TCarShape::Roadster:
        body = {at(0.02f, 0.08f), at(0, 0.2f), at(0.2f, 0.23f), at(0.5f, 0.23f), at(0.93f, 0.2f), at(1, 0.15f),
                at(0.99f, 0.08f)};
        glass = {at(0.47f, 0.23f), at(0.53f, 0.32f), at(0.545f, 0.32f), at(0.505f, 0.23f)};
        break;
    case TCarShape::Vintage:
        // A rounded tub behind, a low door, a long bonnet ending in an upright radiator.
        body = {at(0.03f, 0.12f), at(0, 0.22f), at(0.04f, 0.3f), at(0.3f, 0.31f), at(0.36f, 0.26f), at(0.52f, 0.26f),
                at(0.56f, 0.29f), at(0.9f, 0.29f), at(0.93f, 0.31f), at(0.95f, 0.12f)};
        glass = {at(0.545f, 0.29f), at(0.555f, 0.42f), at(0.575f, 0.42f), at(0.565f, 0.29f)};
        break;
    }
    const float wheel = 0.085f * L;
    const TPoint rear = at(0.2f, 0), front = at(0.8f, 0);
    const auto arches = [&](float x, float y) {
        return std::min(Circle(x, y, rear.X, g - wheel, wheel * 1.15f), Circle(x, y, front.X, g - wheel, wheel * 1.15f));
    };
    const bool vintage = car.Shape == TCarShape::Vintage;
    const auto shape = [&](float x, float y) {
        float d = Polygon(x, y, body);
        if (vintage) {  // sweeping mudguards over the wheels, joined by a running board
            const float guards = std::min(Circle(x, y, rear.X, g - wheel, wheel * 1.45f), Circle(x, y, front.X, g - wheel, wheel * 1.45f));
            d = std::min({d, std::max(guards, y - (g - wheel)),
                          RoundBox(x, y, (rear.X + front.X) / 2, g - wheel * 1.05f, (front.X - rear.X) / 2, wheel * 0.12f, 2)});
        }
        return std::max(d, -arches(x, y));
    };
    const TBox box{x0 - 4, g - 0.42f * L, x0 + L + 4, g + 4};

    // The shadow on the ground, then the body lit from above with a
    // highlight along the shoulder.
    const auto shadow = [&](float x, float y) { return Ellipse(x, y, x0 + L / 2, g, L * 0.55f, L * 0.03f) / (L * 0.02f); };
    canvas.Fill(Around(x0 + L / 2, g, L * 0.6f, L * 0.06f), shadow, Rgb(0x000000), 0.55f);
    canvas.Fill(box, shape, [&](float, float y) {
        const float v = (g - y) / L;
        const float light = 0.55f + 1.6f * v + 0.5f * std::exp(-std::pow((v - 0.2f) / 0.012f, 2.0f));
        return car.Body * light;
    });
    canvas.Fill(box, [&](float x, float y) { return Polygon(x, y, glass); }, [&](float x, float y) {
        const float sheen = Clamp01(((x - x0) / L - 0.4f) * 2 + (g - y) / L);
        return Mix(Rgb(0x1A2430), Rgb(0x7E93A8), sheen * 0.6f);
    });
    if (car.Shape == TCarShape::Coupe || car.Shape == TCarShape::Sedan) {  // the door pillar
        const float px = x0 + 0.5f * L;
        canvas.Fill(box, [&](float x, float y) {
            return std::max(RoundBox(x, y, px, g - 0.31f * L, 0.008f * L, 0.07f * L, 1), Polygon(x, y, glass));
        }, car.Body * 0.7f);
    }
    // Wheels: tyre, rim, five spokes and the hub.
    for (const TPoint c : {rear, front}) {
        const float cy = g - wheel;
        const auto tyre = [&](float x, float y) { return Circle(x, y, c.X, cy, wheel); };
        canvas.Fill(Around(c.X, cy, wheel, wheel), tyre, Rgb(0x141414));
        const float rim = wheel * (vintage ? 0.75f : 0.62f);
        canvas.Fill(Around(c.X, cy, rim, rim), [&](float x, float y) { return Circle(x, y, c.X, cy, rim); },
                    [&](float, float y) { return Mix(Rgb(0xE6E8EA), Rgb(0x8A8E93), Clamp01((y - cy + rim) / (2 * rim))); });
        for (int s = 0; s < (vintage ? 12 : 5); ++s) {
            const float a = s * 2 * Pi / (vintage ? 12 : 5) + 0.3f;
            const TPoint end{c.X + std::cos(a) * rim * 0.95f, cy + std::sin(a) * rim * 0.95f};
            canvas.Fill(Around(c.X, cy, rim, rim), [&](float x, float y) { return Capsule(x, y, {c.X, cy}, end, rim * (vintage ? 0.03f : 0.09f)); },
                        Rgb(0x3A3D40));
        }
        canvas.Fill(Around(c.X, cy, rim * 0.25f, rim * 0.25f),
                    [&](float x, float y) { return Circle(x, y, c.X, cy, rim * 0.22f); }, Rgb(0xC8CCD0));
    }
    // Head and tail lights.
    const TPoint head = vintage ? at(0.93f, 0.33f) : at(0.975f, 0.155f), tail = at(0.012f, 0.175f);
    const float hr = vintage ? 0.03f * L : 0.018f * L;
    const auto headlight = [&](float x, float y) { return Ellipse(x, y, head.X, head.Y, hr, vintage ? hr : hr * 0.6f); };
    if (car.LightsOn)
        canvas.Glow(Around(head.X, head.Y, L * 0.12f, L * 0.12f), headlight, Rgb(0xFFF1C8) * 0.8f, L * 0.1f);
    canvas.Fill(Around(head.X, head.Y, hr, hr), headlight, Rgb(0xFFF6DC));
    const auto taillight = [&](float x, float y) { return Ellipse(x, y, tail.X, tail.Y, 0.012f * L, 0.01f * L); };
    if (car.LightsOn)
        canvas.Glow(Around(tail.X, tail.Y, L * 0.06f, L * 0.06f), taillight, Rgb(0xFF2010) * 0.6f, L * 0.05f);
    canvas.Fill(Around(tail.X, tail.Y, 0.012f * L, 0.012f * L), taillight, Rgb(0xD01A10));
}

}  // namespace qr::content
