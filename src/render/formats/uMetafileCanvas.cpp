/*
 * Plays drawing commands onto the output bitmap, keeping a device-context state (mapping mode,
 * extents and origins, world transform, pen, brush, clip, current position, fill rule, arc
 * direction), a stack of saved states, a table of pen and brush objects with a set of free slots,
 * and an optional open path. Each drawing call maps its logical points through Transform into
 * output pixels, charging FBudget as it goes. It then fills through FRaster with the current clip
 * and strokes by filling stroke outlines. Between BeginPath and PaintPath or AbortPath, drawing
 * calls add figures to FPath instead of painting.
 */
#include "render/formats/uMetafileCanvas.h"

#include <algorithm>
#include <cmath>

namespace qr {

namespace {

// SaveDC stops pushing past this depth, so later RestoreDC counts refer only to the states that
// were kept.
constexpr std::size_t MaxSavedStates = 65536;
constexpr std::size_t StrokeChunk = 256;  // segments stroked and filled at a time
constexpr double MaxPenPixels = 1e6;

// Takes the contour by value, so callers move theirs in. Shifted by 0.5, a line on integer
// coordinates runs through the pixel centres that DrawBitmap also samples at x + 0.5.
TContour Offset(TContour points, double d)
{
    for (TPointD& p : points) {
        p.X += d;
        p.Y += d;
    }
    return points;
}

// Ratio of extents, 1 where an extent is zero so that a bad file cannot divide by it.
double Ratio(double viewport, double window)
{
    return window == 0 || viewport == 0 ? 1.0 : viewport / window;
}

}  // namespace

// Exchanges the low and high bytes and drops the top one: 0x00123456 becomes 0x563412.
std::uint32_t ColorRefRgb(std::uint32_t c)
{
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// A style whose low four bits are 5, or a null brush, gives a null pen; a negative width is taken
// as its magnitude.
TGdiObject PenObject(std::uint32_t style, double width, std::uint32_t colorRef, bool cosmetic, bool nullBrush)
{
    TGdiObject o;
    o.Kind = TObjectKind::Pen;
    o.Pen.Null = (style & 0x0F) == 5 || nullBrush;
    o.Pen.Width = std::fabs(width);
    o.Pen.Cosmetic = cosmetic;
    o.Pen.Rgb = ColorRefRgb(colorRef);
    return o;
}

// Any zero numerator or denominator leaves the extent unchanged; e.g. (100, 50) with 2/1 and 1/2
// becomes (200, 25).
void ScaleExtent(TPointD& ext, double xn, double xd, double yn, double yd)
{
    if (xn != 0 && xd != 0 && yn != 0 && yd != 0)
        ext = {ext.X * xn / xd, ext.Y * yn / yd};
}

// Style 1 is null; styles 0 and 2 take the given colour; any other style is drawn mid grey.
TGdiObject BrushObject(std::uint32_t style, std::uint32_t colorRef)
{
    TGdiObject o;
    o.Kind = TObjectKind::Brush;
    o.Brush.Null = style == 1;
    o.Brush.Rgb = style == 0 || style == 2 ? ColorRefRgb(colorRef) : 0x808080;
    return o;
}

// The clip starts as the whole bitmap, with a black pen and a white brush.
TMetafileCanvas::TMetafileCanvas(TBitmap& out, TWorkBudget& budget, bool fixedModes, TPointD pixelsPerMm)
    : FOut(out), FBudget(budget), FFixedModes(fixedModes), FPixelsPerMm(pixelsPerMm)
{
    FState.Clip = FullClip();
    FState.Pen.Rgb = 0;
    FState.Brush.Rgb = 0xFFFFFF;
}

// With FFixedModes, MapLoMetric to MapTwips scale by millimetres per unit times pixels per
// millimetre, negated on y; other non-extent modes keep scale 1. Otherwise the scale is viewport
// extent over window extent, and isotropic mode takes the smaller magnitude on both axes, keeping
// each sign: viewport (200, -100) over window (100, 100) gives 2 and -1, then 1 and -1.
TAffine TMetafileCanvas::Transform() const
{
    const TDcState& s = FState;
    double sx = 1, sy = 1;
    // Indexed directly by MapMode, so its order follows the mode constants; only the range tested
    // below is read.
    const double mmPerUnit[] = {0, 0, 0.1, 0.01, 0.254, 0.0254, 25.4 / 1440};
    if (FFixedModes && s.MapMode >= MapLoMetric && s.MapMode <= MapTwips) {
        sx = mmPerUnit[s.MapMode] * FPixelsPerMm.X;
        sy = -mmPerUnit[s.MapMode] * FPixelsPerMm.Y;
    } else if (!FFixedModes || s.MapMode == MapIsotropic || s.MapMode == MapAnisotropic) {
        sx = Ratio(s.ViewportExt.X, s.WindowExt.X);
        sy = Ratio(s.ViewportExt.Y, s.WindowExt.Y);
        if (s.MapMode == MapIsotropic) {
            const double m = std::min(std::fabs(sx), std::fabs(sy));
            sx = std::copysign(m, sx);
            sy = std::copysign(m, sy);
        }
    }
    // Places WindowOrg on ViewportOrg: x maps to ViewportOrg.X + (x - WindowOrg.X) * sx. The
    // result composes the world transform, this page mapping and FDeviceToOutput.
    const TAffine page{sx, 0, 0, sy, s.ViewportOrg.X - s.WindowOrg.X * sx, s.ViewportOrg.Y - s.WindowOrg.Y * sy};
    return FDeviceToOutput.After(page.After(s.World));
}

void TMetafileCanvas::SaveDC()
{
    if (FSaved.size() < MaxSavedStates)
        FSaved.push_back(FState);
}

// A negative count goes back from the top: with three saved, -1 gives keep 2, restores FSaved[2]
// and leaves two. A positive count is 1-based from the bottom: 1 restores the first and empties
// the stack. Zero or out-of-range counts do nothing; negating through long long keeps INT_MIN from
// overflowing.
void TMetafileCanvas::RestoreDC(int relative)
{
    std::size_t keep;
    if (relative < 0) {
        const std::size_t back = static_cast<std::size_t>(-static_cast<long long>(relative));
        if (back > FSaved.size())
            return;
        keep = FSaved.size() - back;
    } else {
        if (relative == 0 || static_cast<std::size_t>(relative) > FSaved.size())
            return;
        keep = static_cast<std::size_t>(relative) - 1;
    }
    FState = FSaved[keep];
    FSaved.resize(keep);
}

// New slots are empty and entered in FFreeBelowEnd, so AddObject fills them before appending.
void TMetafileCanvas::ReserveObjects(std::size_t count)
{
    count = std::min(count, MaxObjects);
    while (FObjects.size() < count) {
        FFreeBelowEnd.insert(static_cast<std::uint32_t>(FObjects.size()));
        FObjects.emplace_back();
    }
}

// With no free slot and the table at MaxObjects, the object is dropped.
void TMetafileCanvas::AddObject(const TGdiObject& object)
{
    if (!FFreeBelowEnd.empty()) {
        FObjects[*FFreeBelowEnd.begin()] = object;
        FFreeBelowEnd.erase(FFreeBelowEnd.begin());
    } else if (FObjects.size() < MaxObjects) {
        FObjects.push_back(object);
    }
}

// Slots opened between the old end and index stay empty and are not entered as free.
void TMetafileCanvas::PutObject(std::uint32_t index, const TGdiObject& object)
{
    if (index >= MaxObjects)
        return;
    if (index >= FObjects.size())
        FObjects.resize(static_cast<std::size_t>(index) + 1);
    FObjects[index] = object;
}

// Only pens and brushes change the state; the state keeps a copy, so deleting the object later
// leaves the selection in force.
void TMetafileCanvas::SelectObject(std::uint32_t index)
{
    if (index >= FObjects.size())
        return;
    const TGdiObject& o = FObjects[index];
    if (o.Kind == TObjectKind::Pen)
        FState.Pen = o.Pen;
    else if (o.Kind == TObjectKind::Brush)
        FState.Brush = o.Brush;
}

// Deleting an empty slot is ignored, so an index never enters the free set twice.
void TMetafileCanvas::DeleteObject(std::uint32_t index)
{
    if (index >= FObjects.size() || FObjects[index].Kind == TObjectKind::Free)
        return;
    FObjects[index] = TGdiObject{};
    FFreeBelowEnd.insert(index);
}

// Stock pens are cosmetic with width 0, so they stroke one pixel wide; unknown numbers change
// nothing.
void TMetafileCanvas::SelectStockObject(std::uint32_t stock)
{
    switch (stock) {
    case 0: case 18: FState.Brush = {false, 0xFFFFFF}; break;
    case 1: FState.Brush = {false, 0xC0C0C0}; break;
    case 2: FState.Brush = {false, 0x808080}; break;
    case 3: FState.Brush = {false, 0x404040}; break;
    case 4: FState.Brush = {false, 0}; break;
    case 5: FState.Brush = {true, 0}; break;
    case 6: FState.Pen = {false, 0, true, 0xFFFFFF}; break;
    case 7: case 19: FState.Pen = {false, 0, true, 0}; break;
    case 8: FState.Pen = {true, 0, true, 0}; break;
    default: break;  // fonts, palettes
    }
}

// A geometric pen is scaled by the transform's length scale: width 10 at scale 0.4 draws 4 pixels.
// Results are held between 1 and MaxPenPixels, and a non-finite width falls back to 1.
double TMetafileCanvas::PenWidthPixels() const
{
    const TPen& pen = FState.Pen;
    if (pen.Cosmetic || pen.Width <= 0)
        return 1;
    const double w = pen.Width * Transform().LengthScale();
    return std::isfinite(w) ? std::clamp(w, 1.0, MaxPenPixels) : 1.0;
}

// Charges one unit per point before mapping.
TContour TMetafileCanvas::MapAll(std::span<const TPointD> points) const
{
    FBudget.Spend(points.size());
    const TAffine t = Transform();
    TContour out;
    out.reserve(points.size());
    for (const TPointD& p : points)
        out.push_back(t.Map(p));
    return out;
}

void TMetafileCanvas::FillContours(const TContours& contours, TFillRule rule, std::uint32_t rgb)
{
    FRaster.Fill(FOut, contours, rule, rgb, FState.Clip, FBudget);
}

// Long polylines are stroked StrokeChunk segments at a time; each chunk takes one extra point, so
// consecutive chunks share an end point. With 600 points the chunks are points 0 to 256, 256 to
// 512 and 512 to 599.
void TMetafileCanvas::StrokeOutput(const TContour& points, bool closed)
{
    if (FState.Pen.Null || points.size() < 2)
        return;
    const double width = PenWidthPixels();
    // Wide pens cost far more budget per point than hairlines.
    const std::uint64_t perPoint = width > 1.5 ? 132 : 8;
    const std::size_t n = points.size();
    TContours pieces;
    for (std::size_t start = 0;; start += StrokeChunk) {
        const std::size_t end = std::min(n, start + StrokeChunk + 1);
        FBudget.Spend((end - start) * perPoint);
        pieces.clear();
        StrokePolyline(pieces, std::span(points).subspan(start, end - start), false, width);
        FillContours(pieces, TFillRule::NonZero, FState.Pen.Rgb);
        if (end == n)
            break;
    }
    // A closed outline gets its last-to-first segment as a separate two-point stroke.
    if (closed && n > 2) {
        FBudget.Spend(2 * perPoint);
        pieces.clear();
        const TPointD ends[2] = {points[n - 1], points[0]};
        StrokePolyline(pieces, ends, false, width);
        FillContours(pieces, TFillRule::NonZero, FState.Pen.Rgb);
    }
}

// Only for an axis-aligned transform; the box is sorted, so a mirrored mapping still gives left
// below right.
bool TMetafileCanvas::AxisBox(double left, double top, double right, double bottom, double box[4]) const
{
    const TAffine t = Transform();
    if (!t.AxisAligned())
        return false;
    const TPointD a = t.Map({left, top}), b = t.Map({right, bottom});
    box[0] = std::min(a.X, b.X);
    box[1] = std::min(a.Y, b.Y);
    box[2] = std::max(a.X, b.X);
    box[3] = std::max(a.Y, b.Y);
    return true;
}

// In an open path only the fill contour is added, as a closed figure, and nothing is painted.
void TMetafileCanvas::DrawShape(const TContour& fill, const TContour& outline)
{
    if (FPathOpen) {
        PathAppend(fill, true, false);
        return;
    }
    if (!FState.Brush.Null)
        FillContours({fill}, TFillRule::NonZero, FState.Brush.Rgb);
    StrokeOutput(outline, true);
}

void TMetafileCanvas::MoveTo(TPointD p)
{
    FState.Current = p;
    if (FPathOpen)
        FPath.push_back({{ToOutput(p)}, false});
}

// Adds one segment from the current position and moves the position there.
void TMetafileCanvas::LineTo(TPointD p) { PolylineTo(std::span<const TPointD>(&p, 1)); }

// Unlike PolylineTo, leaves the current position where it was.
void TMetafileCanvas::Polyline(std::span<const TPointD> points)
{
    if (points.empty())
        return;
    TContour mapped = MapAll(points);
    if (FPathOpen)
        PathAppend(mapped, false, false);
    else
        StrokeOutput(Offset(std::move(mapped), 0.5), false);
}

// The current position is put in front, so the first segment starts there; afterwards it is the
// last logical point.
void TMetafileCanvas::PolylineTo(std::span<const TPointD> points)
{
    if (points.empty())
        return;
    TContour mapped = MapAll(points);
    if (FPathOpen) {
        PathAppend(mapped, false, true);
    } else {
        mapped.insert(mapped.begin(), ToOutput(FState.Current));
        StrokeOutput(Offset(std::move(mapped), 0.5), false);
    }
    FState.Current = points.back();
}

// Points come as control, control, end triples after a start point, which is the first point or
// the current position; a trailing incomplete triple is ignored. Fed seven points from the current
// position, i stops at 6 and the position becomes points[5].
void TMetafileCanvas::PolyBezier(std::span<const TPointD> points, bool fromCurrent)
{
    if (points.empty() || (!fromCurrent && points.size() < 4))
        return;
    const TContour mapped = MapAll(points);
    TContour curve;
    std::size_t i = 0;
    curve.push_back(fromCurrent ? ToOutput(FState.Current) : mapped[i++]);
    for (; i + 3 <= mapped.size(); i += 3) {
        FBudget.Spend(100);
        AppendBezier(curve, curve.back(), mapped[i], mapped[i + 1], mapped[i + 2]);
    }
    if (FPathOpen)
        PathAppend(fromCurrent ? TContour(curve.begin() + 1, curve.end()) : curve, false, fromCurrent);
    else
        StrokeOutput(Offset(std::move(curve), 0.5), false);
    if (fromCurrent && i > 0)
        FState.Current = points[i - 1];
}

// All contours are filled in one call with the state's fill rule, so one polygon can cut holes in
// another; each is then outlined closed. Empty polygons are skipped.
void TMetafileCanvas::PolyPolygon(const std::vector<std::span<const TPointD>>& polygons)
{
    TContours contours;
    for (const auto& polygon : polygons)
        if (!polygon.empty())
            contours.push_back(MapAll(polygon));
    if (FPathOpen) {
        for (const TContour& c : contours)
            PathAppend(c, true, false);
        return;
    }
    if (!FState.Brush.Null)
        FillContours(contours, FState.FillRule, FState.Brush.Rgb);
    for (TContour& c : contours)
        StrokeOutput(Offset(std::move(c), 0.5), true);
}

void TMetafileCanvas::Rectangle(double left, double top, double right, double bottom)
{
    double b[4];
    if (AxisBox(left, top, right, bottom, b)) {
        const TContour fill{{b[0], b[1]}, {b[2], b[1]}, {b[2], b[3]}, {b[0], b[3]}};
        // The outline runs half a pixel inside the box, less in a box under a pixel across: a box
        // from 10 to 20 is outlined from 10.5 to 19.5.
        const double in = std::min({0.5, (b[2] - b[0]) / 2, (b[3] - b[1]) / 2});
        const TContour outline{{b[0] + in, b[1] + in}, {b[2] - in, b[1] + in}, {b[2] - in, b[3] - in},
                               {b[0] + in, b[3] - in}};
        DrawShape(fill, outline);
    } else {
        const TPointD corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
        const TContour shape = MapAll(corners);
        DrawShape(shape, shape);
    }
}

void TMetafileCanvas::RoundRect(double left, double top, double right, double bottom, double cornerW, double cornerH)
{
    double b[4];
    if (AxisBox(left, top, right, bottom, b)) {
        const TAffine t = Transform();
        // Corner sizes are scaled by the transform's A and D terms, as magnitudes.
        const double cw = std::fabs(cornerW * t.A), ch = std::fabs(cornerH * t.D);
        const TContour fill = RoundRectPoints(b[0], b[1], b[2], b[3], cw, ch, 1);
        const double in = std::min({0.5, (b[2] - b[0]) / 2, (b[3] - b[1]) / 2});
        DrawShape(fill, RoundRectPoints(b[0] + in, b[1] + in, b[2] - in, b[3] - in, cw, ch, 1));
    } else {
        const TContour shape =
            MapAll(RoundRectPoints(left, top, right, bottom, cornerW, cornerH, Transform().LengthScale()));
        DrawShape(shape, shape);
    }
}

void TMetafileCanvas::Ellipse(double left, double top, double right, double bottom)
{
    double b[4];
    if (AxisBox(left, top, right, bottom, b)) {
        const double in = std::min({0.5, (b[2] - b[0]) / 2, (b[3] - b[1]) / 2});
        DrawShape(EllipsePoints(b[0], b[1], b[2], b[3], 1),
                  EllipsePoints(b[0] + in, b[1] + in, b[2] - in, b[3] - in, 1));
    } else {
        const TContour shape = MapAll(EllipsePoints(left, top, right, bottom, Transform().LengthScale()));
        DrawShape(shape, shape);
    }
}

// ArcPoints is called only in counter-clockwise order, so a clockwise arc is built from end to
// start and then reversed. A pie adds the box centre, and DrawShape closes the outline back to the
// start.
void TMetafileCanvas::Arc(TArcKind kind, double left, double top, double right, double bottom, TPointD start,
                          TPointD end, bool arcTo)
{
    const TAffine t = Transform();
    // The arc is laid out in output pixels, where "counter-clockwise" is as seen.
    const TPointD a = t.Map({left, top}), b = t.Map({right, bottom});
    const TPointD s = t.Map(start), e = t.Map(end);
    // A clockwise arc is the counter-clockwise one from end to start, reversed.
    const bool clockwise = FState.ArcClockwise;
    TContour shape = ArcPoints(a.X, a.Y, b.X, b.Y, clockwise ? e : s, clockwise ? s : e, TArcKind::Arc, 1);
    if (clockwise)
        std::reverse(shape.begin(), shape.end());
    if (kind == TArcKind::Pie)
        shape.push_back({(a.X + b.X) / 2, (a.Y + b.Y) / 2});
    if (arcTo) {
        // A line from the current position to the arc's start, the arc, and the
        // current position moves to the arc's end.
        if (FPathOpen) {
            PathAppend(shape, false, true);
        } else {
            TContour lead{ToOutput(FState.Current)};
            lead.insert(lead.end(), shape.begin(), shape.end());
            StrokeOutput(Offset(std::move(lead), 0.5), false);
        }
        // Solves the transform for the logical point of the arc's end; a singular or non-finite
        // transform leaves the current position unchanged.
        const double det = t.Determinant();
        if (det != 0 && std::isfinite(det)) {
            const double x = shape.back().X - t.E, y = shape.back().Y - t.F;
            FState.Current = {(t.D * x - t.C * y) / det, (-t.B * x + t.A * y) / det};
        }
        return;
    }
    if (kind == TArcKind::Arc) {
        if (FPathOpen)
            PathAppend(shape, false, false);
        else
            StrokeOutput(Offset(shape, 0.5), false);
        return;
    }
    DrawShape(shape, Offset(shape, 0.5));
}

// Fills in the given colour whatever the brush, with no outline, even while a path is open.
void TMetafileCanvas::FillRect(double left, double top, double right, double bottom, std::uint32_t rgb)
{
    const TPointD corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    FillContours({MapAll(corners)}, TFillRule::NonZero, rgb);
}

// Copies with nearest sampling, three bytes a pixel. The source column for each output column is
// worked out once: 100 source pixels over 50 output ones give fx 2, and the first output pixel
// samples column floor(sx + 1).
void TMetafileCanvas::DrawBitmap(const TBitmap& src, double sx, double sy, double sw, double sh, double left,
                                 double top, double width, double height)
{
    if (src.Empty() || sw == 0 || sh == 0)
        return;
    const TAffine t = Transform();
    TPointD p = t.Map({left, top}), q = t.Map({left + width, top + height});
    if (!std::isfinite(p.X) || !std::isfinite(p.Y) || !std::isfinite(q.X) || !std::isfinite(q.Y))
        return;
    // A mirrored destination flips the source.
    if (p.X > q.X) {
        std::swap(p.X, q.X);
        // Moving sx to the far edge and negating sw makes the sampling walk the source backwards.
        sx += sw;
        sw = -sw;
    }
    if (p.Y > q.Y) {
        std::swap(p.Y, q.Y);
        sy += sh;
        sh = -sh;
    }
    const double lim = TScanlineRasterizer::CoordinateLimit;
    // ceil(v - 0.5) covers the pixels whose centres lie in the box; clamping keeps the casts to
    // int in range.
    const TPixelRect dest{static_cast<int>(std::ceil(std::clamp(p.X, -lim, lim) - 0.5)),
                          static_cast<int>(std::ceil(std::clamp(p.Y, -lim, lim) - 0.5)),
                          static_cast<int>(std::ceil(std::clamp(q.X, -lim, lim) - 0.5)),
                          static_cast<int>(std::ceil(std::clamp(q.Y, -lim, lim) - 0.5))};
    const TPixelRect area = dest.Intersect(FState.Clip).Intersect(FullClip());
    if (area.Empty())
        return;
    // Charged per output pixel written.
    FBudget.Spend(static_cast<std::uint64_t>(area.Right - area.Left) * static_cast<std::uint64_t>(area.Bottom - area.Top));
    const double fx = sw / (q.X - p.X), fy = sh / (q.Y - p.Y);
    std::vector<int> columns(static_cast<std::size_t>(area.Right - area.Left));
    for (int x = area.Left; x < area.Right; ++x) {
        const double u = std::floor(sx + (x + 0.5 - p.X) * fx);
        columns[static_cast<std::size_t>(x - area.Left)] = CeilClamped(u, 0, src.Width() - 1);
    }
    for (int y = area.Top; y < area.Bottom; ++y) {
        const double v = std::floor(sy + (y + 0.5 - p.Y) * fy);
        const std::uint8_t* from = src.Scanline(CeilClamped(v, 0, src.Height() - 1));
        std::uint8_t* to = FOut.Scanline(y) + static_cast<std::size_t>(area.Left) * 3;
        for (int c : columns) {
            const std::uint8_t* s = from + static_cast<std::size_t>(c) * 3;
            to[0] = s[0];
            to[1] = s[1];
            to[2] = s[2];
            to += 3;
        }
    }
}

// A rotated transform clips to the bounding box of the mapped rectangle, rounded to whole pixels;
// non-finite corners leave the clip unchanged.
void TMetafileCanvas::IntersectClip(double left, double top, double right, double bottom)
{
    const TAffine t = Transform();
    const TPointD c[4] = {t.Map({left, top}), t.Map({right, top}), t.Map({right, bottom}), t.Map({left, bottom})};
    double x0 = c[0].X, x1 = c[0].X, y0 = c[0].Y, y1 = c[0].Y;
    for (const TPointD& p : c) {
        x0 = std::min(x0, p.X);
        x1 = std::max(x1, p.X);
        y0 = std::min(y0, p.Y);
        y1 = std::max(y1, p.Y);
    }
    if (!(std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1)))
        return;
    const double lim = TScanlineRasterizer::CoordinateLimit;
    auto pixel = [lim](double v) { return static_cast<int>(std::lround(std::clamp(v, -lim, lim))); };
    IntersectClipDevice({pixel(x0), pixel(y0), pixel(x1), pixel(y1)});
}

// Any path not yet painted is discarded.
void TMetafileCanvas::BeginPath()
{
    FPath.clear();
    FPathOpen = true;
}

void TMetafileCanvas::AbortPath()
{
    FPath.clear();
    FPathOpen = false;
}

// The next appending call then starts a new figure at the current position, as PathAppend does for
// a closed last figure.
void TMetafileCanvas::CloseFigure()
{
    if (FPathOpen && !FPath.empty())
        FPath.back().Closed = true;
}

// A continuing append joins the last open figure, starting one at the current position when there
// is none; any other append is a figure of its own.
void TMetafileCanvas::PathAppend(const TContour& points, bool closed, bool continueFigure)
{
    if (continueFigure && (FPath.empty() || FPath.back().Closed))
        FPath.push_back({{ToOutput(FState.Current)}, false});
    if (continueFigure) {
        FPath.back().Points.insert(FPath.back().Points.end(), points.begin(), points.end());
    } else {
        FPath.push_back({points, closed});
    }
}

// Every figure, closed or not, goes into one fill with the state's fill rule. The path is cleared
// even when neither fill nor stroke is asked for.
void TMetafileCanvas::PaintPath(bool fill, bool stroke)
{
    FPathOpen = false;
    if (fill && !FState.Brush.Null) {
        TContours contours;
        for (const TFigure& f : FPath)
            contours.push_back(f.Points);
        FillContours(contours, FState.FillRule, FState.Brush.Rgb);
    }
    if (stroke)
        for (const TFigure& f : FPath)
            StrokeOutput(Offset(f.Points, 0.5), f.Closed);
    FPath.clear();
}

}  // namespace qr
