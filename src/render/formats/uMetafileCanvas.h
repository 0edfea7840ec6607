#pragma once
// The drawing state both metafile players share: pens, brushes, the object
// table, the window/viewport mapping and world transform, saved states, the
// current position, a rectangular clip and paths; and drawing in logical
// coordinates onto the output bitmap through the scanline rasteriser.
//
// Fills use the shape as given; outlines run through pixel centres, so that a
// one-pixel pen on whole coordinates lights exactly one row or column as the
// systems that wrote these files drew it. Dashed pens are drawn solid, hatched
// brushes as solid brushes of their colour, pattern brushes as mid grey.
#include <cstdint>
#include <set>
#include <span>
#include <string_view>
#include <vector>

#include "render/formats/uMetafileGeometry.h"
#include "render/formats/uScanlineRasterizer.h"
#include "render/uBitmap.h"

namespace qr {

struct TPen {
    bool Null = false;
    double Width = 0;       // logical units; 0: one device pixel
    bool Cosmetic = false;  // always one device pixel
    std::uint32_t Rgb = 0;
};

struct TBrush {
    bool Null = false;
    std::uint32_t Rgb = 0xFFFFFF;
};

enum class TObjectKind { Free, Pen, Brush, Other };

struct TGdiObject {
    TObjectKind Kind = TObjectKind::Free;
    TPen Pen;
    TBrush Brush;
};

// Map modes as both formats number them.
enum : int {
    MapText = 1, MapLoMetric = 2, MapHiMetric = 3, MapLoEnglish = 4, MapHiEnglish = 5, MapTwips = 6,
    MapIsotropic = 7, MapAnisotropic = 8
};

struct TDcState {
    TPen Pen;
    TBrush Brush;
    TFillRule FillRule = TFillRule::EvenOdd;
    int MapMode = MapText;
    TPointD WindowOrg{0, 0}, WindowExt{1, 1}, ViewportOrg{0, 0}, ViewportExt{1, 1};
    TAffine World;
    TPointD Current;  // logical
    bool ArcClockwise = false;
    TPixelRect Clip;
};

// Colour of a COLORREF (0x00BBGGRR) as 0xRRGGBB.
std::uint32_t ColorRefRgb(std::uint32_t colorRef);

// A pen as both metafile kinds describe one: style (PS_NULL in the low bits
// draws nothing), width in logical units, colour.
TGdiObject PenObject(std::uint32_t style, double width, std::uint32_t colorRef, bool cosmetic = false,
                     bool nullBrush = false);
// A brush by its style: solid and hatched in their colour, null, and
// patterns as mid grey.
TGdiObject BrushObject(std::uint32_t style, std::uint32_t colorRef);

// ScaleWindowExt / ScaleViewportExt: the extent times xn/xd and yn/yd; a zero
// term leaves it as it was.
void ScaleExtent(TPointD& ext, double xn, double xd, double yn, double yd);

class TMetafileCanvas {
public:
    // pixelsPerMm: the reference device's resolution, for the fixed map modes;
    // with fixedModes false (Windows metafiles) every mode maps window to viewport.
    TMetafileCanvas(TBitmap& out, TWorkBudget& budget, bool fixedModes, TPointD pixelsPerMm);

    TDcState& State() { return FState; }
    TWorkBudget& Budget() { return FBudget; }
    TBitmap& Output() { return FOut; }

    // Device pixels to output pixels (the picture's frame origin and scale).
    void SetDeviceToOutput(const TAffine& map) { FDeviceToOutput = map; }
    // Logical coordinates to output pixels under the current state.
    TAffine Transform() const;
    TPointD ToOutput(TPointD logical) const { return Transform().Map(logical); }

    void SetMapMode(int mode) { FState.MapMode = mode; }
    void SaveDC();
    // relative < 0: that many states back; > 0: the state of that absolute number.
    void RestoreDC(int relative);

    // Object table. Windows metafiles take the lowest free slot, enhanced ones
    // name the slot; both are limited to MaxObjects.
    static constexpr std::size_t MaxObjects = 65536;
    void ReserveObjects(std::size_t count);
    void AddObject(const TGdiObject& object);  // lowest free slot
    void PutObject(std::uint32_t index, const TGdiObject& object);
    void SelectObject(std::uint32_t index);
    void DeleteObject(std::uint32_t index);
    void SelectStockObject(std::uint32_t stock);

    // Drawing in logical coordinates with the current pen and brush.
    void MoveTo(TPointD p);
    void LineTo(TPointD p);
    void Polyline(std::span<const TPointD> points);
    void PolylineTo(std::span<const TPointD> points);
    void PolyBezier(std::span<const TPointD> points, bool fromCurrent);
    void PolyPolygon(const std::vector<std::span<const TPointD>>& polygons);
    void Rectangle(double left, double top, double right, double bottom);
    void RoundRect(double left, double top, double right, double bottom, double cornerW, double cornerH);
    void Ellipse(double left, double top, double right, double bottom);
    void Arc(TArcKind kind, double left, double top, double right, double bottom, TPointD start, TPointD end,
             bool arcTo = false);
    // Fills a logical rectangle with a colour, outside any path (block transfers).
    void FillRect(double left, double top, double right, double bottom, std::uint32_t rgb);
    // Draws src scaled from its pixel rectangle onto the logical rectangle.
    void DrawBitmap(const TBitmap& src, double sx, double sy, double sw, double sh, double left, double top,
                    double width, double height);

    void IntersectClip(double left, double top, double right, double bottom);
    void ResetClip() { FState.Clip = FullClip(); }
    void IntersectClipDevice(const TPixelRect& rect) { FState.Clip = FState.Clip.Intersect(rect); }

    // Paths: between BeginPath and EndPath, drawing records outlines instead.
    void BeginPath();
    void EndPath() { FPathOpen = false; }
    void AbortPath();
    void CloseFigure();
    void FillPath() { PaintPath(true, false); }
    void StrokePath() { PaintPath(false, true); }
    void StrokeAndFillPath() { PaintPath(true, true); }

private:
    struct TFigure {
        TContour Points;  // output pixels
        bool Closed = false;
    };

    TPixelRect FullClip() const { return {0, 0, FOut.Width(), FOut.Height()}; }
    double PenWidthPixels() const;
    TContour MapAll(std::span<const TPointD> points) const;
    // Fill and outline of one closed shape in output pixels.
    void DrawShape(const TContour& fill, const TContour& outline);
    void FillContours(const TContours& contours, TFillRule rule, std::uint32_t rgb);
    void StrokeOutput(const TContour& points, bool closed);
    // Box of a logical rectangle in output pixels when the mapping keeps axes.
    bool AxisBox(double left, double top, double right, double bottom, double box[4]) const;
    void PathAppend(const TContour& points, bool closed, bool continueFigure);
    void PaintPath(bool fill, bool stroke);

    TBitmap& FOut;
    TWorkBudget& FBudget;
    TScanlineRasterizer FRaster;
    bool FFixedModes;
    TPointD FPixelsPerMm;
    TAffine FDeviceToOutput;
    TDcState FState;
    std::vector<TDcState> FSaved;
    std::vector<TGdiObject> FObjects;
    std::set<std::uint32_t> FFreeBelowEnd;  // free slots below FObjects.size()
    bool FPathOpen = false;
    std::vector<TFigure> FPath;
};

}  // namespace qr
