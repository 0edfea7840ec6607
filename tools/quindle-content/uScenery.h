#pragma once
// Pieces the sample pictures are composed of: skies, lights, land and water,
// flowers and cars.
#include <cstdint>
#include <vector>

#include "uCanvas.h"

namespace qr::content {

// Vertical colour ramp from top to bottom, with a little noise so wide
// gradients do not band.
void PaintSky(TCanvas& canvas, const std::vector<TColor>& stops, std::uint32_t seed);
// Stars above maxY: points of varying brightness, a few with a glow.
void ScatterStars(TCanvas& canvas, int count, float maxY, std::uint32_t seed);
// A disc with a halo of light around it.
void GlowingDisc(TCanvas& canvas, float cx, float cy, float r, TColor core, TColor halo, float haloRadius);
// Soft clouds made of overlapping round puffs.
void Clouds(TCanvas& canvas, int count, float minY, float maxY, float size, TColor colour, std::uint32_t seed);
// Out-of-focus lights: translucent discs.
void Bokeh(TCanvas& canvas, int count, const std::vector<TColor>& colours, float minR, float maxR, std::uint32_t seed);
// A mountain ridge of fractal noise: the land below baseY - height * noise
// takes colour, lighter towards the top, faded into haze by fog (0..1).
void Ridge(TCanvas& canvas, float baseY, float height, float scale, TColor colour, TColor haze, float fog,
           std::uint32_t seed);
// Water from y down: the horizon colour fading to deep, with ripples; with
// reflection above 0 it mirrors that share of what lies above the waterline.
void Water(TCanvas& canvas, float y, TColor horizon, TColor deep, float reflection, std::uint32_t seed);
// Darker edges and corners.
void Vignette(TCanvas& canvas, float strength);
// Fine film grain.
void Grain(TCanvas& canvas, float amount, std::uint32_t seed);

// A flower seen from above: petals round a centre, lighter at the tips.
struct TFlower {
    float X, Y, Radius;
    int Petals;
    float Turn;  // radians
    TColor Petal, PetalTip, Centre;
};
void PaintFlower(TCanvas& canvas, const TFlower& flower);

// A car seen from the side.
enum class TCarShape { Coupe, Sedan, Roadster, Vintage };
struct TCar {
    TCarShape Shape;
    float Left, Ground, Length;  // pixels: left end, where the tyres stand, length
    TColor Body;
    bool LightsOn = false;
};
void PaintCar(TCanvas& canvas, const TCar& car);

}  // namespace qr::content
