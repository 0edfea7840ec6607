#include "render/formats/uMetafileGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qr {

namespace {

constexpr double Pi = std::numbers::pi;

// Points for a full turn of an ellipse of the given device radius.
int SegmentsFor(double deviceRadius)
{
    // About one point per three device pixels of circumference, between 12 and 720; a NaN radius
    // takes the maximum. A radius of 30 gives 2π·30/3 ≈ 62.8, so 63 points.
    return CeilClamped(std::isnan(deviceRadius) ? 720.0 : 2 * Pi * deviceRadius / 3, 12, 720);
}

// Twice the shoelace area; its sign tells the contour's orientation.
double SignedArea(const TContour& c)
{
    double area = 0;
    for (std::size_t i = 0, n = c.size(); i < n; ++i) {
        const TPointD& p = c[i];
        const TPointD& q = c[(i + 1) % n];
        area += p.X * q.Y - q.X * p.Y;
    }
    return area;
}

void AddOriented(TContours& out, TContour c)
{
    // Reversing negative contours gives every stroke piece one orientation, so a non-zero fill
    // yields their union with no holes where pieces overlap.
    if (SignedArea(c) < 0)
        std::reverse(c.begin(), c.end());
    out.push_back(std::move(c));
}

void AddDisc(TContours& out, TPointD centre, double radius)
{
    // One point per two pixels of circumference, between 8 and 128.
    const int n = CeilClamped(2 * Pi * radius / 2, 8, 128);
    TContour c;
    c.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double a = 2 * Pi * i / n;
        c.push_back({centre.X + radius * std::cos(a), centre.Y + radius * std::sin(a)});
    }
    out.push_back(std::move(c));
}

}  // namespace

int CeilClamped(double v, int lo, int hi)
{
    // Negated comparisons send NaN to lo. Values at or below lo return lo without rounding; 12.2
    // with lo 12 gives 13.
    if (!(v > lo))
        return lo;
    if (!(v < hi))
        return hi;
    return static_cast<int>(std::ceil(v));
}

TAffine TAffine::After(const TAffine& f) const
{
    // The composition maps first's translation through this map's linear part and then adds E and
    // F.
    return {A * f.A + C * f.B, B * f.A + D * f.B, A * f.C + C * f.D, B * f.C + D * f.D, A * f.E + C * f.F + E,
            B * f.E + D * f.F + F};
}

double TAffine::LengthScale() const { return std::sqrt(std::fabs(Determinant())); }

bool TAffine::Finite() const
{
    return std::isfinite(A) && std::isfinite(B) && std::isfinite(C) && std::isfinite(D) && std::isfinite(E) &&
           std::isfinite(F);
}

TContour EllipsePoints(double left, double top, double right, double bottom, double scale)
{
    const double cx = (left + right) / 2, cy = (top + bottom) / 2;
    const double rx = std::fabs(right - left) / 2, ry = std::fabs(bottom - top) / 2;
    const int n = SegmentsFor(std::max(rx, ry) * scale);
    TContour c;
    c.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double a = 2 * Pi * i / n;
        // Subtracting the sine makes growing angles run counter-clockwise on screen with y down;
        // the first point is the rightmost, at (right, cy).
        c.push_back({cx + rx * std::cos(a), cy - ry * std::sin(a)});
    }
    return c;
}

TContour ArcPoints(double left, double top, double right, double bottom, TPointD start, TPointD end,
                   TArcKind kind, double scale)
{
    const double cx = (left + right) / 2, cy = (top + bottom) / 2;
    const double rx = std::fabs(right - left) / 2, ry = std::fabs(bottom - top) / 2;
    // Angles of the rays, y flipped so that counter-clockwise on screen grows them;
    // the rays are taken on the ellipse's own (unit circle) parameter.
    auto angle = [&](TPointD p) {
        const double dx = rx > 0 ? (p.X - cx) / rx : p.X - cx;
        const double dy = ry > 0 ? (cy - p.Y) / ry : cy - p.Y;
        return (dx == 0 && dy == 0) ? 0.0 : std::atan2(dy, dx);
    };
    const double a0 = angle(start);
    double a1 = angle(end);
    // An end ray at or before the start ray wraps by a full turn, so equal rays draw the whole
    // ellipse.
    if (a1 <= a0)
        a1 += 2 * Pi;
    const int full = SegmentsFor(std::max(rx, ry) * scale);
    // Points in proportion to the swept fraction of a full turn, at least 2. The loop includes
    // both ends, giving n + 1 points.
    const int n = CeilClamped(full * (a1 - a0) / (2 * Pi), 2, full + 1);
    TContour c;
    c.reserve(static_cast<std::size_t>(n) + 2);
    for (int i = 0; i <= n; ++i) {
        const double a = a0 + (a1 - a0) * i / n;
        c.push_back({cx + rx * std::cos(a), cy - ry * std::sin(a)});
    }
    if (kind == TArcKind::Pie)
        c.push_back({cx, cy});
    return c;
}

TContour RoundRectPoints(double left, double top, double right, double bottom, double cornerWidth,
                         double cornerHeight, double scale)
{
    // The box is normalised, and the corner radii are limited to half its sides, so corners never
    // overlap.
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    const double rx = std::min(std::fabs(cornerWidth) / 2, (right - left) / 2);
    const double ry = std::min(std::fabs(cornerHeight) / 2, (bottom - top) / 2);
    const int quarter = std::max(2, SegmentsFor(std::max(rx, ry) * scale) / 4);
    TContour c;
    c.reserve(4 * (static_cast<std::size_t>(quarter) + 1));
    const TPointD centres[4] = {{right - rx, top + ry}, {left + rx, top + ry}, {left + rx, bottom - ry},
                                {right - rx, bottom - ry}};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i <= quarter; ++i) {
            // Corner k covers angles kπ/2 to (k+1)π/2 around its centre. This goes top-right,
            // top-left, bottom-left, bottom-right, which makes a counter-clockwise outline on
            // screen.
            const double a = (k + static_cast<double>(i) / quarter) * Pi / 2;
            c.push_back({centres[k].X + rx * std::cos(a), centres[k].Y - ry * std::sin(a)});
        }
    return c;
}

void AppendBezier(TContour& out, TPointD p0, TPointD c1, TPointD c2, TPointD p3)
{
    auto dist = [](TPointD a, TPointD b) { return std::hypot(b.X - a.X, b.Y - a.Y); };
    const double length = dist(p0, c1) + dist(c1, c2) + dist(c2, p3);
    // The control polygon is at least as long as the curve, so each step covers at most about
    // three pixels, with 1 to 100 steps. A length of 30 gives 10 points. Leaving out p0 lets
    // consecutive curves chain without duplicate points.
    const int n = CeilClamped(length / 3, 1, 100);
    for (int i = 1; i <= n; ++i) {
        const double t = static_cast<double>(i) / n, u = 1 - t;
        const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
        out.push_back({w0 * p0.X + w1 * c1.X + w2 * c2.X + w3 * p3.X, w0 * p0.Y + w1 * c1.Y + w2 * c2.Y + w3 * p3.Y});
    }
}

void StrokePolyline(TContours& out, std::span<const TPointD> points, bool closed, double width)
{
    // The negated test also rejects a NaN width.
    if (points.empty() || !(width > 0))
        return;
    const double half = width / 2;
    const bool round = width > 1.5;
    const std::size_t n = points.size();
    // A closed outline adds the segment from the last point back to the first.
    const std::size_t segments = closed ? n : n - 1;
    bool drewAny = false;
    for (std::size_t i = 0; i < segments; ++i) {
        TPointD p = points[i];
        TPointD q = points[(i + 1) % n];
        const double dx = q.X - p.X, dy = q.Y - p.Y;
        const double length = std::hypot(dx, dy);
        if (!(length > 0) || !std::isfinite(length))
            continue;
        const double ux = dx / length * half, uy = dy / length * half;
        if (!round) {
            // Square ends half a pen beyond each point close the joins of thin lines.
            p = {p.X - ux, p.Y - uy};
            q = {q.X + ux, q.Y + uy};
        }
        // Each segment becomes a rectangle offset by half the width along the perpendicular (-uy,
        // ux).
        AddOriented(out, {{p.X - uy, p.Y + ux}, {q.X - uy, q.Y + ux}, {q.X + uy, q.Y - ux}, {p.X + uy, p.Y - ux}});
        drewAny = true;
    }
    // Discs of pen width at each point give wide pens round joins and caps; repeated consecutive
    // points get one disc.
    if (round) {
        for (std::size_t i = 0; i < n; ++i)
            if (i == 0 || points[i].X != points[i - 1].X || points[i].Y != points[i - 1].Y)
                AddDisc(out, points[i], half);
    } else if (!drewAny) {
        // When every segment has zero length, or the only point is a single one, a thin pen leaves
        // a square dot of pen width.
        const TPointD p = points[0];
        out.push_back({{p.X - half, p.Y - half}, {p.X + half, p.Y - half}, {p.X + half, p.Y + half},
                       {p.X - half, p.Y + half}});
    }
}

}  // namespace qr
