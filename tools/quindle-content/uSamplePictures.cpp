/*
 * Paints each sample picture from scratch and writes it out as a JPEG. Every scene function
 * receives a canvas already sized from the Samples table and builds its picture back to front: a
 * background from Paint, then shapes through Fill and Glow, so each later call covers or brightens
 * what came before. Every TRandom and TNoise gets a fixed seed, so a run always produces the same
 * pixels. WriteSamplePictures walks the table in order, paints one canvas at a time and saves it
 * at quality 85 into the given folder.
 */
#include "uSamplePictures.h"

#include <numbers>
#include <tuple>
#include <utility>

#include "uScenery.h"

namespace qr::content {

namespace {

// A float constant, so angle arithmetic stays in float and never mixes in double.
constexpr float Pi = std::numbers::pi_v<float>;

// Deep space: a nebula, stars, a ringed planet and a glowing wire cube.
void Space(TCanvas& c)
{
    // Noise cells are 260 px wide, so the clouds of gas span hundreds of pixels; the same noise
    // also warps the planet's bands below.
    const TNoise nebula(11);
    c.Paint([&](float x, float y) {
        const float n = nebula.Fractal(x / 260, y / 260, 5);
        const TColor base = Mix(Rgb(0x03040C), Rgb(0x0B1030), y / c.H());
        // Purple appears only where n exceeds about 0.34 and teal only where n is below about
        // 0.64. For n = 0.5 purple gets 0.25^1.5 ≈ 0.125 and teal 0.3² × 0.5 = 0.045.
        return base + Rgb(0x5A2A7A) * std::pow(Clamp01(n * 1.6f - 0.55f), 1.5f) +
               Rgb(0x1E6A78) * std::pow(Clamp01(1.4f - n * 2.2f), 2.0f) * 0.5f;
    });
    // Called after the nebula, so whatever it paints lands on top of the gas.
    ScatterStars(c, 500, c.H(), 12);
    // On 800×600 the planet sits at (544, 228) with radius 120.
    const float px = c.W() * 0.68f, py = c.H() * 0.38f, pr = c.H() * 0.2f;
    // Inside the outer ellipse and outside the inner one: max of the outer distance and the
    // negated inner distance keeps only the band between them.
    const auto ring = [&](float x, float y) {
        const float e = Ellipse(x, y, px, py, pr * 1.9f, pr * 0.45f);
        return std::max(e, -Ellipse(x, y, px, py, pr * 1.45f, pr * 0.3f));
    };
    const TColor ringColour = Rgb(0xC9B48A);
    // rx = 2·pr covers the ring's 1.9·pr outer reach.
    const TBox ringBox = Around(px, py, pr * 2, pr);
    // Only the ring's upper half is drawn here, dimmed, so the planet painted next hides the part
    // that passes behind it.
    c.Fill({ringBox.X0, ringBox.Y0, ringBox.X1, py}, ring, ringColour * 0.7f, 0.8f);  // behind the planet
    // Each pixel is treated as a point on a unit hemisphere; nz is its depth, and light is the dot
    // product with a direction from the upper left and front.
    c.Fill(Around(px, py, pr, pr), [&](float x, float y) { return Circle(x, y, px, py, pr); }, [&](float x, float y) {
        const float nx = (x - px) / pr, ny = (y - py) / pr;
        const float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
        const float light = Clamp01(-0.6f * nx - 0.4f * ny + 0.7f * nz);
        // Stripes run across ny; stretching the noise 40 px wide by 8 px tall makes them wobble
        // mostly along x.
        const float bands = 0.5f + 0.5f * std::sin(ny * 14 + 2 * nebula.At(x / 40, y / 8));
        // The 0.08 floor keeps the unlit side faintly visible rather than black.
        return Mix(Rgb(0xB07A4A), Rgb(0xE8C9A0), bands) * (0.08f + 0.95f * light);
    });
    // Lower half of the ring, drawn after the planet and at full colour, so it passes in front.
    c.Fill({ringBox.X0, py, ringBox.X1, ringBox.Y1}, ring, ringColour, 0.9f);  // in front
    // The cube, turned in space and projected.
    const float cx = c.W() * 0.25f, cy = c.H() * 0.62f, s = c.H() * 0.14f;
    // Corner index bits pick the sign per axis: bit 0 for x, bit 1 for y, bit 2 for z; corner 5 is
    // (1, −1, 1).
    std::vector<TPoint> corner;
    for (int i = 0; i < 8; ++i) {
        const float x = (i & 1 ? 1.f : -1.f), y = (i & 2 ? 1.f : -1.f), z = (i & 4 ? 1.f : -1.f);
        const float a = 0.6f, b = 0.45f;
        // Turns the cube 0.6 rad about the y axis, then 0.45 rad about the x axis on the next
        // line.
        const float x1 = x * std::cos(a) + z * std::sin(a), z1 = -x * std::sin(a) + z * std::cos(a);
        const float y1 = y * std::cos(b) - z1 * std::sin(b), z2 = y * std::sin(b) + z1 * std::cos(b);
        // Perspective with the eye 3.5 units away: a rotated corner lies at most √3 ≈ 1.73 from
        // the centre, so the divisor stays at least 1.77 and nearer corners (z2 < 0) grow.
        const float k = 3.5f / (3.5f + z2);
        corner.push_back({cx + x1 * s * k, cy + y1 * s * k});
    }
    const TBox cubeBox = Around(cx, cy, s * 2, s * 2);
    // Edges join corners that differ in one bit; visiting only corners with that bit clear yields
    // each of the 12 edges once.
    for (int i = 0; i < 8; ++i)
        for (int bit : {1, 2, 4})
            if (!(i & bit)) {
                const TPoint a = corner[i], b = corner[i | bit];
                const auto edge = [&](float x, float y) { return Capsule(x, y, a, b, 1.2f); };
                // The wide halo goes down first so the bright line drawn next sits on top of it.
                c.Glow(cubeBox, edge, Rgb(0x2CFF7A) * 0.35f, 14);
                c.Fill(cubeBox, edge, Rgb(0xC8FFD8));
            }
}

// A coupe on an open road at sunset.
void SunsetRoad(TCanvas& c)
{
    // Everything below this row is road and verge.
    const float horizon = c.H() * 0.62f;
    PaintSky(c, {Rgb(0x2B1B4A), Rgb(0xB8486A), Rgb(0xF08A4B), Rgb(0xFFD08A)}, 21);
    GlowingDisc(c, c.W() * 0.3f, horizon - c.H() * 0.04f, c.H() * 0.07f, Rgb(0xFFF0C0), Rgb(0xFFB060) * 0.5f, c.H() * 0.25f);
    Ridge(c, horizon, c.H() * 0.08f, 140, Rgb(0x4A2A48), Rgb(0xC06070), 0.5f, 22);
    // The road narrows to the horizon; dashes down its middle.
    const float mid = c.W() * 0.5f;
    // horizon − y is negative below the horizon, so the fill covers the lower part; the box starts
    // one row higher for the soft edge.
    c.Fill({0, horizon - 1, c.W(), c.H()}, [&](float, float y) { return horizon - y; }, [&](float x, float y) {
        // t is 0 at the horizon and 1 at the bottom edge.
        const float t = (y - horizon) / (c.H() - horizon);
        // The road's half-width grows from 2% of the width at the horizon to 62% at the bottom; at
        // t = 0.5 it is 32%.
        const float halfRoad = c.W() * (0.02f + 0.6f * t);
        if (std::abs(x - mid) > halfRoad)
            return Mix(Rgb(0x5A3A30), Rgb(0x2A1A18), t);
        // √t·30 runs from 0 to 30, giving 15 dashes; being spaced evenly in √t, they are short
        // near the horizon and long near the viewer. Their width grows from 1 to 7 px.
        const bool dash = std::abs(x - mid) < 1 + 6 * t && std::fmod(std::pow(t, 0.5f) * 30, 2.0f) < 1;
        return dash ? Rgb(0xF2D8A0) : Mix(Rgb(0x5A4450), Rgb(0x26222A), t);
    });
    PaintCar(c, {TCarShape::Coupe, c.W() * 0.18f, c.H() * 0.92f, c.W() * 0.64f, Rgb(0x4C7A6E), true});
}

// A sedan in a street at dusk, under a skyline with lit windows.
void CityDusk(TCanvas& c)
{
    const float street = c.H() * 0.7f;
    PaintSky(c, {Rgb(0x0E1A3A), Rgb(0x3B3C74), Rgb(0xD07A6A)}, 31);
    // One stream drives spacing, sizes, wall tones and which windows are lit, so adding or
    // removing a draw shifts every building after it.
    TRandom random(32);
    // Starting at −20 lets the first building run off the left edge; steps of 40–90 against widths
    // of 50–110 make neighbours overlap, the later one in front.
    for (float x = -20; x < c.W(); x += random.Uniform(40, 90)) {
        // Heights span 80 px to 0.55·H; on a 768-px canvas the street is at 537.6 and tops range
        // from about 115 to 458.
        const float w = random.Uniform(50, 110), top = street - random.Uniform(80, c.H() * 0.55f);
        const TColor wall = Mix(Rgb(0x141A2A), Rgb(0x28304A), random.Uniform());
        // Max of four edge distances is negative only inside the rectangle from x to x + w and
        // from top to street.
        c.Fill({x, top, x + w, street}, [&](float px, float py) { return std::max({x - px, px - x - w, top - py, py - street}); }, wall);
        // Windows on a 14×16 px grid, kept clear of the wall edges; each is lit with chance 0.45.
        for (float wy = top + 10; wy < street - 14; wy += 16)
            for (float wx = x + 8; wx < x + w - 10; wx += 14)
                if (random.Uniform() < 0.45f)
                    c.Fill({wx, wy, wx + 6, wy + 8}, [&](float px, float py) { return RoundBox(px, py, wx + 3, wy + 4, 3, 4, 1); },
                           Mix(Rgb(0xFFD27A), Rgb(0xFFF2C0), random.Uniform()), 0.9f);
    }
    c.Fill({0, street, c.W(), c.H()}, [&](float, float y) { return street - y; }, [&](float x, float y) {
        const float t = (y - street) / (c.H() - street);
        // Brightness swings between 0.9 and 1.1 along x with |sin(x·0.01)|.
        return Mix(Rgb(0x2A2A34), Rgb(0x121216), t) * (0.9f + 0.2f * std::abs(std::sin(x * 0.01f)));
    });
    PaintCar(c, {TCarShape::Sedan, c.W() * 0.16f, c.H() * 0.9f, c.W() * 0.68f, Rgb(0xB0202A), true});
}

// A blue coupe among desert dunes under a clear sky.
void Desert(TCanvas& c)
{
    const float horizon = c.H() * 0.58f;
    PaintSky(c, {Rgb(0x2F6DB5), Rgb(0x7FB2E0), Rgb(0xE8E2C8)}, 41);
    Clouds(c, 4, c.H() * 0.1f, c.H() * 0.3f, c.H() * 0.06f, Rgb(0xFFFFFF), 42);
    // Three dune bands, each 9% of the height lower, drawn far to near so nearer dunes cover
    // farther ones.
    for (int layer = 0; layer < 3; ++layer) {
        const float base = horizon + layer * c.H() * 0.09f;
        const float phase = layer * 1.7f;
        // The box starts 0.1·H above the base because the crest rises up to 0.05·H above it.
        c.Fill({0, base - c.H() * 0.1f, c.W(), c.H()},
               [&](float x, float y) { return base - c.H() * 0.05f * std::sin(x / c.W() * 5 + phase) - y; },
               [&](float x, float y) {
                   // cos is the slope of the crest's sine, so faces tilted one way come out
                   // brighter.
                   const float lit = 0.5f + 0.5f * std::cos(x / c.W() * 5 + phase);
                   const float ripple = 0.95f + 0.05f * std::sin(y * 0.8f + x * 0.05f);
                   // Each nearer layer lowers the light term by 15%, making the front dune the
                   // dimmest.
                   return Mix(Rgb(0xB07840), Rgb(0xF0C890), lit * (1 - layer * 0.15f)) * ripple;
               });
    }
    PaintCar(c, {TCarShape::Coupe, c.W() * 0.2f, c.H() * 0.93f, c.W() * 0.6f, Rgb(0x1F4FA0)});
}

// Bold outlines over flat colour, as a cartoon is drawn.
template <class Distance>
void Outlined(TCanvas& c, TBox box, Distance d, TColor colour, float line)
{
    // Filling the shape grown by line px in dark colour, then the shape itself, leaves an outline
    // line px wide.
    c.Fill(box, [&](float x, float y) { return d(x, y) - line; }, Rgb(0x1A1410));
    c.Fill(box, d, colour);
}

// A sunny cartoon day: a smiling sun, clouds and green hills.
void CartoonDay(TCanvas& c)
{
    c.Paint([&](float, float y) { return Mix(Rgb(0x4FB4F0), Rgb(0xB8E6FF), y / c.H()); });
    const float sx = c.W() * 0.78f, sy = c.H() * 0.24f, sr = c.H() * 0.12f;
    // Twelve rays, one every 30° (Pi/6).
    for (int i = 0; i < 12; ++i) {
        const float a = i * Pi / 6;
        // Tips reach 1.8·sr; the two base corners sit ±0.18 rad aside at 1.1·sr.
        const TPoint tip{sx + std::cos(a) * sr * 1.8f, sy + std::sin(a) * sr * 1.8f};
        const TPoint l{sx + std::cos(a - 0.18f) * sr * 1.1f, sy + std::sin(a - 0.18f) * sr * 1.1f};
        const TPoint r{sx + std::cos(a + 0.18f) * sr * 1.1f, sy + std::sin(a + 0.18f) * sr * 1.1f};
        Outlined(c, Around(sx, sy, sr * 2, sr * 2), [&](float x, float y) { return Polygon(x, y, {l, tip, r}); }, Rgb(0xFFC21A), 3);
    }
    // Drawn after the rays so the disc covers their bases and their outlines; margin 6 leaves room
    // for the 4-px outline.
    Outlined(c, Around(sx, sy, sr, sr, 6), [&](float x, float y) { return Circle(x, y, sx, sy, sr); }, Rgb(0xFFE04A), 4);
    // Eyes at ±0.35·sr from the centre, slightly above it.
    for (float side : {-1.f, 1.f})
        c.Fill(Around(sx + side * sr * 0.35f, sy - sr * 0.2f, 8, 12),
               [&](float x, float y) { return Ellipse(x, y, sx + side * sr * 0.35f, sy - sr * 0.2f, sr * 0.09f, sr * 0.14f); },
               Rgb(0x1A1410));
    // A ring of radius 0.55·sr and width 0.1·sr, cut by a half-plane that keeps only rows more
    // than 0.1·sr below the centre.
    c.Fill(Around(sx, sy, sr, sr), [&](float x, float y) {  // the smile: the lower part of a ring
        return std::max(std::abs(Circle(x, y, sx, sy, sr * 0.55f)) - sr * 0.05f, sy + sr * 0.1f - y);
    }, Rgb(0x1A1410));
    // Feeds both the clouds and the flowers, in that order.
    TRandom random(51);
    for (int i = 0; i < 4; ++i) {
        const float cx = random.Uniform(0.05f, 0.6f) * c.W(), cy = random.Uniform(0.1f, 0.35f) * c.H(), s = c.H() * 0.05f;
        Outlined(c, Around(cx, cy, s * 3.5f, s * 2), [&](float x, float y) {
            // Three circles and a flat rounded base joined with min form one cloud outline.
            return std::min({Circle(x, y, cx - s * 1.3f, cy + s * 0.3f, s), Circle(x, y, cx, cy - s * 0.3f, s * 1.3f),
                             Circle(x, y, cx + s * 1.4f, cy + s * 0.3f, s * 0.95f),
                             RoundBox(x, y, cx, cy + s * 0.7f, s * 2.2f, s * 0.6f, s * 0.5f)});
        }, Rgb(0xFFFFFF), 3);
    }
    // The far hill's crest sits at 68% of the height and the near one at 80%; the near hill is
    // drawn second, covering the other.
    const std::pair<float, TColor> hills[] = {{0.68f, Rgb(0x7CC64A)}, {0.8f, Rgb(0x4FA83A)}};
    for (int i = 0; i < 2; ++i) {
        const auto [top, colour] = hills[i];
        Outlined(c, {0, c.H() * (top - 0.12f), c.W(), c.H()}, [&](float x, float y) {
            // Phase i·2.1 keeps the two crests out of step.
            return c.H() * top - c.H() * 0.07f * std::sin(x / c.W() * 6 + i * 2.1f) - y;
        }, colour, 4);
    }
    // Forty flowers between 86% and 98% of the height, drawn after the hills so they sit on the
    // grass.
    for (int i = 0; i < 40; ++i) {
        const float fx = random.Uniform(0, c.W()), fy = random.Uniform(0.86f, 0.98f) * c.H();
        PaintFlower(c, {fx, fy, random.Uniform(6, 11), 5, random.Uniform(0, 3), Rgb(0xFF6FA8), Rgb(0xFFFFFF), Rgb(0xFFD21A)});
    }
}

// A cartoon night: a big moon over little houses with lit windows.
void CartoonNight(TCanvas& c)
{
    c.Paint([&](float, float y) { return Mix(Rgb(0x0A1440), Rgb(0x2A3C8A), y / c.H()); });
    ScatterStars(c, 160, c.H() * 0.7f, 61);
    const float mx = c.W() * 0.2f, my = c.H() * 0.22f, mr = c.H() * 0.11f;
    // Halo first, then the outlined moon on top of it.
    c.Glow(Around(mx, my, mr * 2.5f, mr * 2.5f), [&](float x, float y) { return Circle(x, y, mx, my, mr); }, Rgb(0xFFF4C0) * 0.3f, mr * 1.4f);
    Outlined(c, Around(mx, my, mr, mr, 6), [&](float x, float y) { return Circle(x, y, mx, my, mr); }, Rgb(0xFFF1B0), 3);
    // Crater offsets and radii are given in moon radii.
    for (const auto& [dx, dy, r] : {std::tuple{-0.3f, -0.2f, 0.18f}, std::tuple{0.35f, 0.1f, 0.12f}, std::tuple{-0.05f, 0.45f, 0.1f}})
        c.Fill(Around(mx + dx * mr, my + dy * mr, r * mr, r * mr),
               [&](float x, float y) { return Circle(x, y, mx + dx * mr, my + dy * mr, r * mr); }, Rgb(0xE6D690));
    const float ground = c.H() * 0.82f;
    // Half-plane below ground with a 3-px outline along its top; the box starts 10 px higher to
    // take the outline.
    Outlined(c, {0, ground - 10, c.W(), c.H()}, [&](float, float y) { return ground - y; }, Rgb(0x23502E), 3);
    TRandom random(62);
    // Five houses share four wall colours through i % 4, so the last repeats the first.
    const TColor walls[] = {Rgb(0xE07A5F), Rgb(0xF2CC8F), Rgb(0x81B29A), Rgb(0xB5838D)};
    for (int i = 0; i < 5; ++i) {
        // Houses start at 10%, 28%, … 82% of the width and are 13% wide, the last ending at 95%;
        // heights vary from 0.7 to 1.1 of the width.
        const float w = c.W() * 0.13f, hx = c.W() * (0.1f + i * 0.18f), h = w * random.Uniform(0.7f, 1.1f);
        const float top = ground - h;
        // The roof overhangs the wall by 8% of w on each side with its peak 0.5·w above; it is
        // drawn first so the wall's outline crosses its base.
        Outlined(c, {hx - 6, top - w * 0.6f, hx + w + 6, ground + 4},
                 [&](float x, float y) { return Polygon(x, y, {{hx - w * 0.08f, top}, {hx + w / 2, top - w * 0.5f}, {hx + w * 1.08f, top}}); },
                 Rgb(0x7A2E2E), 3);
        Outlined(c, {hx - 6, top - 6, hx + w + 6, ground + 4},
                 [&](float x, float y) { return RoundBox(x, y, hx + w / 2, top + h / 2, w / 2, h / 2, 2); }, walls[i % 4], 3);
        for (const float wx : {0.28f, 0.72f}) {
            const float cx = hx + wx * w, cy = top + h * 0.35f;
            c.Glow(Around(cx, cy, w * 0.3f, w * 0.3f), [&](float x, float y) { return RoundBox(x, y, cx, cy, w * 0.09f, w * 0.09f, 2); },
                   Rgb(0xFFD060) * 0.25f, w * 0.2f);
            Outlined(c, Around(cx, cy, w * 0.1f, w * 0.1f, 4),
                     [&](float x, float y) { return RoundBox(x, y, cx, cy, w * 0.09f, w * 0.09f, 2); }, Rgb(0xFFE27A), 2);
        }
        // Door centred, its half-height 0.18·h placed 0.18·h above ground, so it spans from ground
        // − 0.36·h down to the ground.
        Outlined(c, {hx, top, hx + w, ground + 2},
                 [&](float x, float y) { return RoundBox(x, y, hx + w / 2, ground - h * 0.18f, w * 0.1f, h * 0.18f, 3); }, Rgb(0x5A3A28), 2);
    }
}

// A large open flower over a blurred green garden.
void BigFlower(TCanvas& c)
{
    const TNoise garden(71);
    // Three noise octaves at 220 px; brightness runs from 0.7 at the top to 1.0 at the bottom.
    c.Paint([&](float x, float y) {
        return Mix(Rgb(0x17361A), Rgb(0x6FA050), garden.Fractal(x / 220, y / 220, 3)) * (0.7f + 0.3f * y / c.H());
    });
    Bokeh(c, 60, {Rgb(0xD8F0A0), Rgb(0xFFFFFF), Rgb(0xA0D080)}, c.H() * 0.02f, c.H() * 0.08f, 72);
    // Two leaves from a shared base; a shifts the phase of each leaf's colour stripes.
    for (const auto& [lx, ly, a] : {std::tuple{0.35f, 0.7f, 2.5f}, std::tuple{0.68f, 0.72f, 0.5f}}) {
        const TPoint base{c.W() * 0.5f, c.H() * 0.55f}, tip{c.W() * lx, c.H() * ly};
        const float len = std::hypot(tip.X - base.X, tip.Y - base.Y);
        const auto leaf = [&](float x, float y) {
            // t is the point's position projected onto base→tip, clamped to 0…1.
            const float t = Clamp01(((x - base.X) * (tip.X - base.X) + (y - base.Y) * (tip.Y - base.Y)) / (len * len));
            // A zero-radius capsule gives the distance to the midrib; subtracting
            // 0.22·len·sin(t·π) makes the leaf pointed at both ends and 0.22·len wide on each side
            // at its middle.
            return Capsule(x, y, base, tip, 0) - len * 0.22f * std::sin(t * Pi);
        };
        // Since the base lies len from the tip, a box of ±len around the tip holds the whole leaf.
        c.Fill(Around(tip.X, tip.Y, len, len), leaf, [&](float x, float) { return Mix(Rgb(0x2F7A2A), Rgb(0x7CC050), std::abs(std::sin(x * 0.01f + a))); });
    }
    const float fx = c.W() * 0.5f, fy = c.H() * 0.48f, r = c.H() * 0.34f;
    PaintFlower(c, {fx, fy, r, 8, 0.2f, Rgb(0xC2185B), Rgb(0xFFB3D1), Rgb(0xF6B21A)});
    // A smaller second flower at 0.62 of the size, turned a further Pi/8, over the first.
    PaintFlower(c, {fx, fy, r * 0.62f, 8, 0.2f + Pi / 8, Rgb(0xD81B60), Rgb(0xFFD0E2), Rgb(0xF6B21A)});
    // Last, so it darkens the leaves and flower as well.
    Vignette(c, 0.35f);
}

// Daisies in a meadow, the nearer the larger; upright.
void Meadow(TCanvas& c)
{
    const float horizon = c.H() * 0.38f;
    PaintSky(c, {Rgb(0x6AA8E8), Rgb(0xCDE6F8)}, 81);
    Clouds(c, 3, c.H() * 0.05f, c.H() * 0.25f, c.W() * 0.07f, Rgb(0xFFFFFF), 82);
    const TNoise grass(83);
    // The ground's top edge wanders by up to 12 px below the horizon; the box starts 2 px above
    // it.
    c.Fill({0, horizon - 2, c.W(), c.H()}, [&](float x, float y) { return horizon + 12 * grass.At(x / 90, 0) - y; },
           [&](float x, float y) {
               const float t = (y - horizon) / (c.H() - horizon);
               // Noise stretched 2–8 px across and 30–110 px down gives vertical streaks that
               // widen toward the viewer.
               const float blades = grass.At(x / (2 + 6 * t), y / (30 + 80 * t));
               return Mix(Rgb(0x8FBF5A), Rgb(0x2F6A22), t) * (0.75f + 0.45f * blades);
           });
    TRandom random(84);
    for (int i = 0; i < 70; ++i) {
        // t grows from 0 to 69/70, so farther flowers are drawn first and nearer ones overlap
        // them.
        const float t = static_cast<float>(i) / 70;  // back to front
        // Placement follows t², crowding flowers near the horizon; at t = 0.5 a flower sits 28% of
        // the way down the ground and has radius 21.5.
        const float y = horizon + (c.H() - horizon) * (0.04f + 0.96f * t * t) , x = random.Uniform(0, c.W());
        const float r = 4 + 70 * t * t;
        // Petal count is 14 to 19 from Next() % 6.
        PaintFlower(c, {x, y, r, 14 + static_cast<int>(random.Next() % 6), random.Uniform(0, Pi), Rgb(0xE8E8F0), Rgb(0xFFFFFF),
                        Rgb(0xF2B705)});
    }
}

// Two blades of light crossed in a dark, hazy room.
void LightBlades(TCanvas& c)
{
    const TNoise haze(91);
    c.Paint([&](float x, float y) {
        // Brightness falls from 1.2 at the top to 0.7 at the bottom.
        return Mix(Rgb(0x05060A), Rgb(0x141A26), haze.Fractal(x / 400, y / 300, 4)) * (1.2f - 0.5f * y / c.H());
    });
    const TPoint cross{c.W() * 0.5f, c.H() * 0.45f};
    const struct {
        float Angle;
        TColor Colour;
    } blades[] = {{-0.75f, Rgb(0x2A7BFF)}, {0.85f + Pi, Rgb(0x30FF6A)}};
    for (const auto& b : blades) {
        // Hilt 0.45·H one way from the crossing, tip 0.5·H the other; sin is subtracted for the
        // tip because screen y grows downward.
        const TPoint hilt{cross.X - std::cos(b.Angle) * c.H() * 0.45f, cross.Y + std::sin(b.Angle) * c.H() * 0.45f};
        const TPoint tip{cross.X + std::cos(b.Angle) * c.H() * 0.5f, cross.Y - std::sin(b.Angle) * c.H() * 0.5f};
        const auto blade = [&](float x, float y) { return Capsule(x, y, hilt, tip, c.H() * 0.008f); };
        // A 120-px pad holds the wide glow: on a 1080-px canvas its radius is 108 px.
        const TBox box{std::min(hilt.X, tip.X) - 120, std::min(hilt.Y, tip.Y) - 120, std::max(hilt.X, tip.X) + 120,
                       std::max(hilt.Y, tip.Y) + 120};
        // Wide halo, then a narrow bright one, then a core mixed 85% toward white.
        c.Glow(box, blade, b.Colour * 0.55f, c.H() * 0.1f);
        c.Glow(box, blade, b.Colour * 0.6f, c.H() * 0.02f);
        c.Fill(box, blade, Mix(b.Colour, Rgb(0xFFFFFF), 0.85f));
        // The grip continues 0.1·H past the hilt, away from the tip.
        const TPoint grip{hilt.X - std::cos(b.Angle) * c.H() * 0.1f, hilt.Y + std::sin(b.Angle) * c.H() * 0.1f};
        c.Fill(box, [&](float x, float y) { return Capsule(x, y, hilt, grip, c.H() * 0.014f); }, [&](float x, float y) {
            return Rgb(0x9098A0) * (0.6f + 0.4f * std::sin((x + y) * 0.5f));
        });
    }
    TRandom random(92);
    for (int i = 0; i < 40; ++i) {
        // Sparks lie at random angles 5 px to 0.12·H from the crossing.
        const float a = random.Uniform(0, 2 * Pi), d = random.Uniform(5, c.H() * 0.12f);
        const float x = cross.X + std::cos(a) * d, y = cross.Y + std::sin(a) * d, r = random.Uniform(0.8f, 2.2f);
        // Captures by value, so each spark's lambda holds its own centre and radius.
        const auto spark = [=](float px, float py) { return Circle(px, py, x, y, r); };
        c.Glow(Around(x, y, 12, 12), spark, Rgb(0xFFE8A0) * 0.5f, 10);
        c.Fill(Around(x, y, r, r), spark, Rgb(0xFFFFF0));
    }
}

// A silver sedan in a studio, mirrored in a glossy floor.
void Studio(TCanvas& c)
{
    const float floor = c.H() * 0.72f;
    c.Paint([&](float x, float y) {
        // A bell curve across x, brightest at the centre column.
        const float spot = std::exp(-std::pow((x / c.W() - 0.5f) * 2.2f, 2.0f));
        // Above the floor the light falls from 0.9 to 0.5 toward the floor line; the floor itself
        // stays at 0.4.
        return Mix(Rgb(0x15171A), Rgb(0x5C636B), spot * (y < floor ? 0.9f - 0.4f * y / floor : 0.4f));
    });
    // The car must be painted before the loop below so its mirror image is copied into the floor.
    PaintCar(c, {TCarShape::Sedan, c.W() * 0.15f, floor, c.W() * 0.7f, Rgb(0x9AA3AD)});
    for (int y = static_cast<int>(floor); y < c.Height(); ++y) {
        // Row floor + d reads row floor − d; those rows lie above the floor and are never written
        // by this loop.
        const int source = 2 * static_cast<int>(floor) - y;
        // The reflection's strength is 0.45 at the floor line and fades to 0 at the bottom edge.
        const float fade = 0.45f * (1 - (y - floor) / (c.H() - floor));
        for (int x = 0; x < c.Width() && source >= 0; ++x)
            c.At(x, y) = Mix(c.At(x, y), c.At(x, source), fade);
    }
}

// Mountains in layers of haze above a still lake, pines on the near shore.
void Mountains(TCanvas& c)
{
    const float lake = c.H() * 0.66f;
    PaintSky(c, {Rgb(0x5E8FCB), Rgb(0xA9CBEA), Rgb(0xF3E6D2)}, 101);
    Clouds(c, 6, c.H() * 0.08f, c.H() * 0.3f, c.H() * 0.05f, Rgb(0xFFFFFF), 102);
    const TColor haze = Rgb(0xC8D8E8);
    // Three ridges drawn far to near, each later one painting over the earlier.
    Ridge(c, lake - c.H() * 0.12f, c.H() * 0.38f, 420, Rgb(0x6A7C96), haze, 0.65f, 103);
    Ridge(c, lake - c.H() * 0.05f, c.H() * 0.28f, 300, Rgb(0x4E5F70), haze, 0.4f, 104);
    Ridge(c, lake, c.H() * 0.14f, 200, Rgb(0x2F4A38), haze, 0.15f, 105);
    Water(c, lake, Rgb(0x9DB8CF), Rgb(0x1F3A4E), 0.75f, 106);
    TRandom random(107);
    const float shore = c.H() * 0.93f;
    // The shore line wobbles 8 px with sin(x·0.01).
    c.Fill({0, shore - 20, c.W(), c.H()}, [&](float x, float y) { return shore - 8 * std::sin(x * 0.01f) - y; }, Rgb(0x1A2A1A));
    // Pine triangles every 12–40 px, 8–20% of the height tall and 0.6 of their height wide at the
    // base.
    for (float x = 0; x < c.W(); x += random.Uniform(12, 40)) {
        const float h = random.Uniform(0.08f, 0.2f) * c.H(), w = h * 0.3f;
        c.Fill({x - w, shore - h, x + w, shore + 4},
               [&](float px, float py) { return Polygon(px, py, {{x - w, shore}, {x, shore - h}, {x + w, shore}}); },
               Mix(Rgb(0x0F2014), Rgb(0x1E3A22), random.Uniform()));
    }
}

// A parrot on a branch before jungle leaves.
void Parrot(TCanvas& c)
{
    const TNoise jungle(111);
    c.Paint([&](float x, float y) { return Mix(Rgb(0x0E3A1C), Rgb(0x5FA040), jungle.Fractal(x / 160, y / 160, 4)); });
    Bokeh(c, 40, {Rgb(0xC8F0A0), Rgb(0x80D060)}, 10, 40, 112);
    const float bx = c.W() * 0.5f, by = c.H() * 0.5f, s = c.H() * 0.16f;
    // The branch runs from the left edge to the right, rising from by + 1.55·s to by + 1.4·s, with
    // radius 0.12·s.
    c.Fill({0, by + s * 1.2f, c.W(), by + s * 2}, [&](float x, float y) {
        return Capsule(x, y, {0, by + s * 1.55f}, {c.W(), by + s * 1.4f}, s * 0.12f);
    }, [&](float x, float y) { return Rgb(0x6A4426) * (0.8f + 0.3f * jungle.At(x / 8, y / 3)); });
    const TPoint tail0{bx + s * 0.2f, by + s * 0.8f};
    // The tail is drawn before the body so the body covers its root.
    c.Fill(Around(bx, by + s * 2, s * 1.2f, s * 1.6f),
           [&](float x, float y) { return Polygon(x, y, {tail0, {bx + s * 0.75f, by + s * 3}, {bx + s * 0.35f, by + s * 3.1f}, {bx - s * 0.15f, by + s * 0.9f}}); },
           [&](float, float y) { return Mix(Rgb(0xD0202A), Rgb(0x1E5AC8), Clamp01((y - by - s) / (2 * s))); });
    // Body shading brightens toward the right side.
    c.Fill(Around(bx, by + s * 0.3f, s * 0.7f, s), [&](float x, float y) { return Ellipse(x, y, bx, by + s * 0.35f, s * 0.55f, s * 0.9f); },
           [&](float x, float) { return Rgb(0xE02A2A) * (0.8f + 0.3f * (x - bx + s) / (2 * s)); });
    c.Fill(Around(bx + s * 0.15f, by + s * 0.45f, s * 0.5f, s * 0.8f),
           [&](float x, float y) { return Ellipse(x, y, bx + s * 0.18f, by + s * 0.5f, s * 0.32f, s * 0.72f); },
           [&](float, float y) {
               // t runs 0 to 1 over 1.1·s from just below the body's centre, sweeping the wing
               // through three colours.
               const float t = Clamp01((y - by - s * 0.1f) / (s * 1.1f));
               return Ramp({Rgb(0xF2C21A), Rgb(0x2AA84A), Rgb(0x1E5AC8)}, t);
           });
    const float hx = bx - s * 0.05f, hy = by - s * 0.55f, hr = s * 0.45f;
    // The head comes after body and wing so it sits over their tops.
    c.Fill(Around(hx, hy, hr, hr), [&](float x, float y) { return Circle(x, y, hx, hy, hr); }, Rgb(0xE8302C));
    c.Fill(Around(hx - hr * 0.3f, hy, hr * 0.5f, hr * 0.5f), [&](float x, float y) { return Ellipse(x, y, hx - hr * 0.35f, hy, hr * 0.35f, hr * 0.3f); },
           Rgb(0xF4F0E8));
    c.Fill(Around(hx - hr * 0.35f, hy, 8, 8), [&](float x, float y) { return Circle(x, y, hx - hr * 0.35f, hy, hr * 0.1f); }, Rgb(0x101010));
    // Beak polygon to the left of the head, shaded light at the top to dark one head radius below
    // its centre.
    c.Fill(Around(hx - hr, hy + hr * 0.3f, hr * 0.6f, hr * 0.7f), [&](float x, float y) {
        return Polygon(x, y, {{hx - hr * 0.6f, hy - hr * 0.25f}, {hx - hr * 1.35f, hy + hr * 0.15f}, {hx - hr * 1.1f, hy + hr * 0.7f}, {hx - hr * 0.55f, hy + hr * 0.45f}});
    }, [&](float, float y) { return Mix(Rgb(0xF0E6D0), Rgb(0x3A3430), Clamp01((y - hy) / hr)); });
}

// A deep red rose, its petals wound in a spiral, on dark velvet.
void Rose(TCanvas& c)
{
    const TNoise velvet(121);
    c.Paint([&](float x, float y) {
        // Distance from the rose centre measured in fractions of width and height.
        const float d = std::hypot(x / c.W() - 0.5f, y / c.H() - 0.45f);
        return Mix(Rgb(0x3A0A14), Rgb(0x0A0204), Clamp01(d * 1.6f)) * (0.9f + 0.2f * velvet.Fractal(x / 60, y / 60, 3));
    });
    const float cx = c.W() * 0.5f, cy = c.H() * 0.45f, R = c.H() * 0.3f;
    // The stem is drawn before the petals so they cover its top end.
    c.Fill({cx - 10, cy, cx + 10, c.H()}, [&](float x, float y) { return Capsule(x, y, {cx, cy}, {cx + 20, c.H()}, 5); }, Rgb(0x2A5A22));
    const int count = 34;
    for (int k = 0; k < count; ++k) {
        const float t = static_cast<float>(k) / count;  // outer petals first
        // Each petal turns 2.39996 rad (about 137.5°) past the previous; dist shrinks to 0 and
        // size from 0.6·R toward 0.15·R, so inner petals are small and central.
        const float a = k * 2.39996f, dist = R * 0.5f * (1 - t), size = R * (0.6f - 0.45f * t);
        // Vertical offsets are squashed to 0.8.
        const float px = cx + std::cos(a) * dist, py = cy + std::sin(a) * dist * 0.8f;
        const auto petal = [&](float x, float y) {
            // Rotates the pixel by the petal's angle so the ellipse's long axis points along a.
            const float dx = x - px, dy = y - py, ca = std::cos(a), sa = std::sin(a);
            return Ellipse(dx * ca + dy * sa, -dx * sa + dy * ca, 0, 0, size * 0.65f, size);
        };
        const TColor deep = Mix(Rgb(0xB0102A), Rgb(0x5A0612), t);
        c.Fill(Around(px, py, size, size), petal, [&](float x, float y) {
            // Petal distance is negative inside: 0 at the rim gives edge = 1, and −0.35·size or
            // deeper gives 0, so rims blend up to 60% toward pink.
            const float edge = Clamp01(1 + petal(x, y) / (size * 0.35f));
            return Mix(deep, Rgb(0xE8506A), edge * 0.6f);
        });
    }
    Vignette(c, 0.4f);
}

// A sailing boat on a sea at dawn, the sun's path on the waves.
void SailingBoat(TCanvas& c)
{
    const float horizon = c.H() * 0.55f;
    PaintSky(c, {Rgb(0x34507A), Rgb(0xE8A08A), Rgb(0xFFE0B0)}, 131);
    Clouds(c, 5, c.H() * 0.1f, c.H() * 0.4f, c.H() * 0.04f, Rgb(0xFFD8C8), 132);
    const float sunX = c.W() * 0.62f;
    GlowingDisc(c, sunX, horizon - c.H() * 0.06f, c.H() * 0.05f, Rgb(0xFFF6D8), Rgb(0xFFC890) * 0.6f, c.H() * 0.3f);
    Water(c, horizon, Rgb(0xC8A0A0), Rgb(0x10304A), 0.5f, 133);
    const TNoise glitter(134);
    // Sun path added pixel by pixel over the rows below the horizon.
    for (int y = static_cast<int>(horizon); y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) {
            const float t = (y - horizon) / (c.H() - horizon);
            // A bell curve around the sun's column, 3% of the width wide at the horizon and 18% at
            // the bottom.
            const float path = std::exp(-std::pow((x - sunX) / (c.W() * (0.03f + 0.15f * t)), 2.0f));
            // The sixth power keeps only noise peaks: 0.5 becomes 0.016 while 0.9 stays 0.53.
            const float sparkle = std::pow(glitter.At(x / (3 + 10 * t), y / (1 + 3 * t)), 6.0f);
            c.At(x, y) = c.At(x, y) + Rgb(0xFFE0A0) * (path * sparkle * 1.5f);
        }
    const float bx = c.W() * 0.3f, wl = horizon + c.H() * 0.18f, L = c.W() * 0.22f;
    // Hull trapezoid: deck from bx to bx + L at wl − 0.08·L, narrower keel at wl + 0.06·L.
    c.Fill({bx - 10, wl - L, bx + L + 10, wl + L * 0.2f}, [&](float x, float y) {
        return Polygon(x, y, {{bx, wl - L * 0.08f}, {bx + L, wl - L * 0.08f}, {bx + L * 0.85f, wl + L * 0.06f}, {bx + L * 0.12f, wl + L * 0.06f}});
    }, Rgb(0x2A1E1A));
    const float mast = bx + L * 0.45f;
    c.Fill({mast - 4, wl - L * 1.1f, mast + 4, wl}, [&](float x, float y) { return Capsule(x, y, {mast, wl - L * 0.08f}, {mast, wl - L * 1.05f}, 2); }, Rgb(0x3A2A20));
    // Each sail is a polygon shaded lighter near bx and darker toward bx + L, scaled by shade.
    const auto sail = [&](std::vector<TPoint> p, float shade) {
        c.Fill({bx - 10, wl - L * 1.2f, bx + L + 10, wl}, [&](float x, float y) { return Polygon(x, y, p); },
               [&](float x, float) { return Mix(Rgb(0xF8F0E0), Rgb(0xD8C0A8), Clamp01((x - bx) / L)) * shade; });
    };
    sail({{mast + 4, wl - L * 1.0f}, {mast + 4, wl - L * 0.15f}, {bx + L * 0.95f, wl - L * 0.15f}}, 1.0f);
    // A smaller sail left of the mast, 15% darker.
    sail({{mast - 4, wl - L * 0.9f}, {mast - 4, wl - L * 0.15f}, {bx + L * 0.05f, wl - L * 0.15f}}, 0.85f);
    for (const auto& [gx, gy] : {std::pair{0.7f, 0.2f}, {0.76f, 0.26f}, {0.2f, 0.15f}}) {
        const float x0 = c.W() * gx, y0 = c.H() * gy, w = c.H() * 0.02f;
        c.Fill(Around(x0, y0, w * 2, w), [&](float x, float y) {
            // The outline of two touching circles, 1.2 px thick, cut to the rows above y0 + 0.3·w,
            // leaves two arcs.
            return std::max(std::abs(std::min(Circle(x, y, x0 - w, y0 + w * 0.6f, w), Circle(x, y, x0 + w, y0 + w * 0.6f, w))) - 1.2f,
                            y - y0 - w * 0.3f);
        }, Rgb(0x302830));
    }
}

// Glowing red circuit traces on dark brushed metal.
void Circuit(TCanvas& c)
{
    const TNoise brush(141);
    c.Paint([&](float x, float y) {
        // Noise stretched 400 px across and 1.5 px down gives horizontal brush streaks, fading by
        // up to half toward the bottom.
        return Mix(Rgb(0x101216), Rgb(0x3A3F48), 0.35f + 0.5f * brush.At(x / 400, y / 1.5f) * (1 - 0.5f * y / c.H()));
    });
    TRandom random(142);
    // A grid of 24 rows; on a 768-px canvas a step is 32 px.
    const float step = c.H() / 24;
    const float cx = c.W() / 2, cy = c.H() / 2;
    for (int i = 0; i < 46; ++i) {
        // Each trace starts at a random point snapped to the grid.
        TPoint p{std::round(random.Uniform(0, c.W()) / step) * step, std::round(random.Uniform(0, c.H()) / step) * step};
        for (int segment = 0; segment < 4; ++segment) {
            TPoint q = p;
            // Each segment runs either across or down, one to five grid steps in either direction,
            // so traces keep right angles.
            if (random.Next() % 2)
                q.X += (random.Next() % 2 ? 1 : -1) * step * static_cast<float>(1 + random.Next() % 5);
            else
                q.Y += (random.Next() % 2 ? 1 : -1) * step * static_cast<float>(1 + random.Next() % 5);
            // Padded by 20 px to hold the 14-px glow.
            const TBox box{std::min(p.X, q.X) - 20, std::min(p.Y, q.Y) - 20, std::max(p.X, q.X) + 20, std::max(p.Y, q.Y) + 20};
            const auto trace = [&](float x, float y) { return Capsule(x, y, p, q, 1.5f); };
            c.Glow(box, trace, Rgb(0xFF2A1A) * 0.3f, 14);
            c.Fill(box, trace, Rgb(0xFF8060));
            // The next segment starts where this one ended, chaining four into one trace.
            p = q;
        }
        // A ring of radius 5, 3 px thick, at the trace's final end.
        const auto pad = [&](float x, float y) { return std::abs(Circle(x, y, p.X, p.Y, 5)) - 1.5f; };
        c.Fill(Around(p.X, p.Y, 8, 8), pad, Rgb(0xFFB090));
    }
    const float r = c.H() * 0.16f;
    const auto ring = [&](float x, float y) { return std::abs(Circle(x, y, cx, cy, r)) - r * 0.06f; };
    // A dark disc drawn after the traces hides those passing under the ring.
    c.Fill(Around(cx, cy, r * 1.1f, r * 1.1f), [&](float x, float y) { return Circle(x, y, cx, cy, r * 1.06f); }, Rgb(0x0A0A0C));
    c.Glow(Around(cx, cy, r * 2, r * 2), ring, Rgb(0xFF2010) * 0.8f, r * 0.8f);
    c.Fill(Around(cx, cy, r * 1.1f, r * 1.1f), ring, Rgb(0xFFD0C0));
    // The glowing core comes last, above the ring's dark centre.
    GlowingDisc(c, cx, cy, r * 0.3f, Rgb(0xFF6040), Rgb(0xFF2010) * 0.6f, r * 0.6f);
    Vignette(c, 0.5f);
}

// An old roadster in faded sepia, as on an old photograph.
void Sepia(TCanvas& c)
{
    const float ground = c.H() * 0.78f;
    // Sky gradient above the ground line, flat colour below it.
    c.Paint([&](float, float y) { return y < ground ? Mix(Rgb(0xE8D8B8), Rgb(0xC8B08A), y / ground) : Rgb(0xA88E68); });
    Ridge(c, ground, c.H() * 0.12f, 260, Rgb(0x9A8464), Rgb(0xD8C8A8), 0.6f, 151);
    c.Fill({0, ground, c.W(), c.H()}, [&](float, float y) { return ground - y; }, [&](float x, float y) {
        // Faint diagonal stripes vary the ground between 0.9 and 1.1 of its colour.
        return Rgb(0x8A7050) * (0.9f + 0.1f * std::sin(x * 0.05f + y * 0.3f));
    });
    PaintCar(c, {TCarShape::Vintage, c.W() * 0.14f, c.H() * 0.9f, c.W() * 0.72f, Rgb(0x4A3826)});
    // Grain and vignette come after the car, so they cover it too.
    Grain(c, 0.07f, 152);
    Vignette(c, 0.7f);
}

// A roadster on a wet street at night, city lights blurred behind it.
void NightStreet(TCanvas& c)
{
    const float street = c.H() * 0.68f;
    c.Paint([&](float, float y) { return Mix(Rgb(0x05070F), Rgb(0x1A1830), y / street); });
    // The lights are painted before the street, which then covers those below street.
    Bokeh(c, 140, {Rgb(0xFFB040), Rgb(0xFF5A5A), Rgb(0x5AB0FF), Rgb(0xFFFFFF), Rgb(0xC070FF)}, c.H() * 0.01f,
          c.H() * 0.06f, 161);
    Water(c, street, Rgb(0x1A1A2A), Rgb(0x050508), 0.6f, 162);
    PaintCar(c, {TCarShape::Roadster, c.W() * 0.17f, c.H() * 0.9f, c.W() * 0.66f, Rgb(0x3A6FB0), true});
}

// One output picture: file name, pixel size and the function that paints it.
struct TSample {
    const char* Name;
    int Width, Height;
    void (*Paint)(TCanvas&);
};

// Pictures are written in this order.
const TSample Samples[] = {
    {"800voyBorged.jpg", 800, 600, Space},       {"aston3-600.jpg", 800, 600, SunsetRoad},
    {"car1.jpg", 1024, 768, CityDusk},           {"car2.jpg", 1024, 768, Desert},
    {"cartoon1.jpg", 1024, 768, CartoonDay},     {"cartoon2.jpg", 1024, 768, CartoonNight},
    {"flower.jpg", 1600, 1200, BigFlower},       {"flower2.jpg", 768, 1024, Meadow},
    {"jedi.jpg", 1920, 1080, LightBlades},       {"mercedes.jpg", 1024, 768, Studio},
    {"nature1.jpg", 1920, 1080, Mountains},      {"parrot.jpg", 1024, 768, Parrot},
    {"rose.jpg", 1024, 768, Rose},               {"ship_in_sea.jpg", 1600, 1200, SailingBoat},
    {"terminator3.jpg", 1024, 768, Circuit},     {"sla_mercedes.jpg", 1024, 768, Sepia},
    {"z8-bmw-2.jpg", 1280, 960, NightStreet},
};

}  // namespace

// Returns true only when every picture was saved; on the first failed save it returns false,
// leaving earlier files on disk and later ones unwritten. An empty folder yields paths starting
// with "/".
bool WriteSamplePictures(const std::string& folder)
{
    for (const TSample& s : Samples) {
        // A fresh canvas per picture, so no picture sees another's pixels.
        TCanvas canvas(s.Width, s.Height);
        s.Paint(canvas);
        if (!canvas.SaveJpeg(folder + "/" + s.Name, 85))
            return false;
    }
    return true;
}

}  // namespace qr::content
