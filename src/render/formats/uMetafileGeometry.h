#pragma once
// Shapes of the metafile players as point lists: affine maps, ellipses, arcs,
// rounded rectangles, Bezier curves, and wide lines turned into polygons.
// Point counts are bounded per shape whatever its size.
#include <cstdint>
#include <span>

#include "render/formats/uScanlineRasterizer.h"

namespace qr {

// x' = A x + C y + E, y' = B x + D y + F (the layout of a GDI world transform).
struct TAffine {
    double A = 1, B = 0, C = 0, D = 1, E = 0, F = 0;

    TPointD Map(TPointD p) const { return {A * p.X + C * p.Y + E, B * p.X + D * p.Y + F}; }
    // This map applied after first.
    TAffine After(const TAffine& first) const;
    double Determinant() const { return A * D - B * C; }
    // The factor a length grows by on average (square root of the area scale).
    double LengthScale() const;
    bool AxisAligned() const { return B == 0 && C == 0; }
    bool Finite() const;
};

// v rounded up and limited to [lo, hi]; lo for NaN. Never converts out of range.
int CeilClamped(double v, int lo, int hi);

enum class TArcKind { Arc, Chord, Pie };

// Points along an axis-aligned ellipse inscribed in the box, closed implicitly;
// scale is the device length of one unit, to choose the number of points.
TContour EllipsePoints(double left, double top, double right, double bottom, double scale);

// The arc of that ellipse counter-clockwise (as seen with y pointing down) from
// the ray towards start to the ray towards end; a pie adds the centre.
TContour ArcPoints(double left, double top, double right, double bottom, TPointD start, TPointD end,
                   TArcKind kind, double scale);

TContour RoundRectPoints(double left, double top, double right, double bottom, double cornerWidth,
                         double cornerHeight, double scale);

// Appends the flattened cubic p0 c1 c2 p3 (already in device space), without p0.
void AppendBezier(TContour& out, TPointD p0, TPointD c1, TPointD c2, TPointD p3);

// The area a pen of width (device pixels) covers along the points, as contours
// all of one orientation, so that filling them non-zero gives their union.
// Round joins and caps when the pen is wider than about a pixel and a half.
void StrokePolyline(TContours& out, std::span<const TPointD> points, bool closed, double width);

}  // namespace qr
