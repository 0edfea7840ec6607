/*
 * Drawing helpers for the content tool. They cover colour ramps, signed-distance shapes (ellipse,
 * rounded box, capsule, polygon) that are negative inside, a xorshift random source, and hashed
 * value noise with a fractal sum. The file also writes a canvas of float RGB pixels to a JPEG
 * through libjpeg.
 */
#include "uCanvas.h"

#include <cstdio>
#include <memory>

#include <jpeglib.h>

namespace qr::content {

// Spreads t over the stops. With three stops and t 0.75, scaled is 1.5 and i is 1, so the colour
// lies halfway between stops 1 and 2. Capping i at size-2 lets t 1 land fully on the last stop. At
// least two stops are needed.
TColor Ramp(const std::vector<TColor>& stops, float t)
{
    const float scaled = Clamp01(t) * static_cast<float>(stops.size() - 1);
    const std::size_t i = std::min(static_cast<std::size_t>(scaled), stops.size() - 2);
    return Mix(stops[i], stops[i + 1], scaled - static_cast<float>(i));
}

float Ellipse(float x, float y, float cx, float cy, float rx, float ry)
{
    // The implicit function over the length of its gradient: close to the
    // true distance near the edge, and never far off further out.
    const float dx = x - cx, dy = y - cy;
    const float k = std::hypot(dx / rx, dy / ry);
    const float gradient = std::hypot(dx / (rx * rx), dy / (ry * ry));
    // At the centre the gradient is zero, so the depth there is taken as the smaller radius.
    return gradient > 0 ? (k - 1) * k / gradient : -std::min(rx, ry);
}

float RoundBox(float x, float y, float cx, float cy, float halfW, float halfH, float radius)
{
    // qx and qy measure how far the point lies beyond a box shrunk by radius. Outside, the
    // positive parts give the distance to the rounded corner; inside, the larger negative part
    // gives the depth.
    const float qx = std::abs(x - cx) - halfW + radius;
    const float qy = std::abs(y - cy) - halfH + radius;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}

float Capsule(float x, float y, TPoint a, TPoint b, float r)
{
    const float px = x - a.X, py = y - a.Y, bx = b.X - a.X, by = b.Y - a.Y;
    // h projects the point onto the segment, clamped to its ends, so the result is the distance to
    // the nearest point of the segment minus the radius.
    const float h = Clamp01((px * bx + py * by) / (bx * bx + by * by));
    return std::hypot(px - bx * h, py - by * h) - r;
}

float Polygon(float x, float y, const std::vector<TPoint>& v)
{
    // Distance to the nearest edge, negative inside (even-odd crossing test).
    float best = 1e30f;
    bool inside = false;
    // j trails i by one vertex, starting at the last, so every edge is visited once, the closing
    // edge included.
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        const float ex = v[j].X - v[i].X, ey = v[j].Y - v[i].Y;
        const float wx = x - v[i].X, wy = y - v[i].Y;
        const float h = Clamp01((wx * ex + wy * ey) / (ex * ex + ey * ey));
        best = std::min(best, std::hypot(wx - ex * h, wy - ey * h));
        // Toggles when a ray running right from the point crosses edge i-j. The first test ensures
        // the two Y values differ, so ey is nonzero when the division runs.
        if ((v[i].Y > y) != (v[j].Y > y) && x < v[i].X + ex * (y - v[i].Y) / ey)
            inside = !inside;
    }
    return inside ? -best : best;
}

std::uint32_t TRandom::Next()
{
    // Xorshift step with shifts 13, 17 and 5; a zero state would stay zero on every call.
    FState ^= FState << 13;
    FState ^= FState >> 17;
    FState ^= FState << 5;
    return FState;
}

float TNoise::Lattice(int x, int y) const
{
    // Hashes the cell and seed, keeps 24 bits and scales them to the range 0 to 1.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      FSeed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFFFF) / 16777215.0f;
}

float TNoise::At(float x, float y) const
{
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const float tx = x - fx, ty = y - fy;
    // Smoothstep weights give zero slope at the cell edges, so neighbouring cells join without
    // creases.
    const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const float top = Lattice(ix, iy) + (Lattice(ix + 1, iy) - Lattice(ix, iy)) * sx;
    const float bottom = Lattice(ix, iy + 1) + (Lattice(ix + 1, iy + 1) - Lattice(ix, iy + 1)) * sx;
    return top + (bottom - top) * sy;
}

float TNoise::Fractal(float x, float y, int octaves) const
{
    // Each octave roughly doubles the frequency, shifts the coordinates and halves the weight.
    // Three octaves weigh 0.5, 0.25 and 0.125 for a total of 0.875, and dividing by the total
    // keeps the result between 0 and 1.
    float sum = 0, weight = 0.5f, total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += At(x, y) * weight;
        total += weight;
        x = x * 2.03f + 17.1f;
        y = y * 2.03f + 5.7f;
        weight *= 0.5f;
    }
    return sum / total;
}

bool TCanvas::SaveJpeg(const std::string& fileName, int quality) const
{
    // The file is closed through the unique_ptr on every path once it has been opened.
    const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(fileName.c_str(), "wb"), &std::fclose);
    if (!file)
        return false;
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);  // a failure ends the program with libjpeg's message
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file.get());
    info.image_width = static_cast<JDIMENSION>(FWidth);
    info.image_height = static_cast<JDIMENSION>(FHeight);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    // A single row buffer of RGB bytes is reused for each scanline. Each float channel is clamped
    // to 0 to 1 and rounded to 0 to 255, so 0.5 gives 128.
    std::vector<JSAMPLE> row(static_cast<std::size_t>(FWidth) * 3);
    const auto level = [](float v) { return static_cast<JSAMPLE>(std::lround(Clamp01(v) * 255.0f)); };
    while (info.next_scanline < info.image_height) {
        const TColor* pixel = &FPixels[static_cast<std::size_t>(info.next_scanline) * FWidth];
        for (int x = 0; x < FWidth; ++x) {
            row[x * 3] = level(pixel[x].R);
            row[x * 3 + 1] = level(pixel[x].G);
            row[x * 3 + 2] = level(pixel[x].B);
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Success means no write error is flagged on the stream; the file is closed afterwards by the
    // unique_ptr.
    return std::ferror(file.get()) == 0;
}

}  // namespace qr::content
