/*
 * Plays an enhanced metafile into a bitmap whose size comes from its header. ReadEmfLayout takes
 * the output size and the device-to-output transform from the frame, or from the bounds when the
 * frame rounds below one pixel. PlayEmf then fills the bitmap and walks the records in file order,
 * checking each size against the file. PlayRecord turns each record into a state change or a
 * drawing call on a TMetafileCanvas, reading fields through TRecord, whose offsets are relative to
 * the record. Playback is metered by a work budget sized from the output area and the file length.
 */
#include "render/formats/uEmfPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "render/formats/uMetafileCanvas.h"
#include "render/formats/uMetafileDib.h"
#include "render/formats/uPixels.h"
#include "render/uImageErrors.h"

namespace qr {

namespace {

constexpr std::string_view Format = "EMF";
constexpr std::uint32_t Signature = 0x464D4520;  // " EMF"
constexpr std::size_t HeaderMinimum = 88;
// Sizes are reported as claimed up to what an int holds; anything near it is refused as too large.
constexpr double MaxClaim = 2147483647.0;

// Unchecked read; callers first make sure at + 4 fits, as EmfHeaderValid does through its size
// test.
std::uint32_t U32(TBytes d, std::size_t at)
{
    return std::uint32_t{d[at]} | (std::uint32_t{d[at + 1]} << 8) | (std::uint32_t{d[at + 2]} << 16) |
           (std::uint32_t{d[at + 3]} << 24);
}
std::int32_t I32(TBytes d, std::size_t at) { return static_cast<std::int32_t>(U32(d, at)); }

// One record, read with bounds checks relative to its start.
class TRecord {
public:
    // at is the record's offset in the file, used only in error messages.
    TRecord(TBytes record, std::size_t at) : FData(record), FAt(at) {}
    std::size_t Size() const { return FData.size(); }
    TBytes Data() const { return FData; }
    std::uint32_t U(std::size_t off) const { Need(off, 4); return U32(FData, off); }
    std::int32_t I(std::size_t off) const { return static_cast<std::int32_t>(U(off)); }
    double D(std::size_t off) const { return I(off); }
    float F(std::size_t off) const
    {
        const std::uint32_t u = U(off);
        float f;
        std::memcpy(&f, &u, 4);
        return f;
    }
    TPointD Point(std::size_t off) const { return {D(off), D(off + 4)}; }
    // Written as n > size - off, not off + n > size, so a huge offset taken from the file cannot
    // wrap the sum and pass the test.
    void Need(std::size_t off, std::size_t n) const
    {
        if (off > FData.size() || n > FData.size() - off)
            Fail("record too short for its fields");
    }
    [[noreturn]] void Fail(std::string_view what) const { throw EImageDamaged(Format, FAt, what); }

    // count points from off, 32-bit or 16-bit coordinates.
    std::vector<TPointD> Points(std::size_t off, std::uint64_t count, bool small) const
    {
        const std::uint64_t each = small ? 4 : 8;
        // Dividing the room left by the point size avoids multiplying a count taken from the file;
        // 40 bytes after off hold at most 5 full-size or 10 small points.
        if (off > FData.size() || count > (FData.size() - off) / each)
            Fail("more points than the record holds");
        std::vector<TPointD> points(static_cast<std::size_t>(count));
        for (std::size_t i = 0; i < points.size(); ++i) {
            const std::size_t at = off + i * each;
            // Small points are two signed 16-bit values, so the bytes FF FF read as -1.
            if (small)
                points[i] = {double(std::int16_t(FData[at] | (FData[at + 1] << 8))),
                             double(std::int16_t(FData[at + 2] | (FData[at + 3] << 8)))};
            else
                points[i] = {double(I32(FData, at)), double(I32(FData, at + 4))};
        }
        return points;
    }

private:
    TBytes FData;
    std::size_t FAt;
};

TAffine ReadXform(const TRecord& r, std::size_t off)
{
    return {r.F(off), r.F(off + 4), r.F(off + 8), r.F(off + 12), r.F(off + 16), r.F(off + 20)};
}

// The packed bitmap of a record: its information header and bits, both inside the record.
std::vector<std::uint8_t> PackedDib(const TRecord& r, std::size_t offsetsAt)
{
    // Four fields at offsetsAt: the header's offset and size, then the bits' offset and size, all
    // relative to the record start.
    const std::uint32_t offBmi = r.U(offsetsAt), cbBmi = r.U(offsetsAt + 4);
    const std::uint32_t offBits = r.U(offsetsAt + 8), cbBits = r.U(offsetsAt + 12);
    // A zero header size means there is no bitmap, and the bits fields are then not checked.
    if (cbBmi == 0)
        return {};
    r.Need(offBmi, cbBmi);
    r.Need(offBits, cbBits);
    // Header and bits are joined into one buffer in that order, the packed layout, however far
    // apart they lie in the record.
    std::vector<std::uint8_t> dib(r.Data().begin() + offBmi, r.Data().begin() + offBmi + cbBmi);
    dib.insert(dib.end(), r.Data().begin() + offBits, r.Data().begin() + offBits + cbBits);
    return dib;
}

void PlayBlit(TMetafileCanvas& canvas, std::uint32_t type, const TRecord& r)
{
    TDibSource s;
    TLogicalRect d;
    // SETDIBITSTODEVICE carries no raster operation, so it keeps this default.
    std::uint32_t rop = 0x00CC0020;
    std::vector<std::uint8_t> dib;
    bool palette = false;
    switch (type) {
    case 76:  // BITBLT
    case 77:  // STRETCHBLT
        d = {r.D(24), r.D(28), r.D(32), r.D(36)};
        rop = r.U(40);
        // A zero header size at 88 means no source bitmap, so only the destination rectangle and
        // the raster operation are used.
        if (r.U(88) == 0) {
            BlitWithoutSource(canvas, rop, d);
            return;
        }
        palette = r.U(80) == 1;
        // Only STRETCHBLT stores a separate source size, at 100 and 104; BITBLT takes the
        // destination's size.
        s = {r.D(44), r.D(48), type == 77 ? r.D(100) : d.Width, type == 77 ? r.D(104) : d.Height};
        dib = PackedDib(r, 84);
        break;
    case 80:  // SETDIBITSTODEVICE
        s = {r.D(32), r.D(36), r.D(40), r.D(44)};
        // SETDIBITSTODEVICE does not stretch, so the destination takes the source width and
        // height.
        d = {r.D(24), r.D(28), s.Width, s.Height};
        palette = r.U(64) == 1;
        dib = PackedDib(r, 48);
        break;
    case 81:  // STRETCHDIBITS
        s = {r.D(32), r.D(36), r.D(40), r.D(44)};
        d = {r.D(24), r.D(28), r.D(72), r.D(76)};
        palette = r.U(64) == 1;
        rop = r.U(68);
        if (r.U(52) == 0) {
            BlitWithoutSource(canvas, rop, d);
            return;
        }
        dib = PackedDib(r, 48);
        break;
    default: return;
    }
    DrawPackedDib(canvas, dib, palette, s, d);
}

void PlayPoly(TMetafileCanvas& canvas, std::uint32_t type, const TRecord& r)
{
    // The 16-bit forms 85 to 91 follow 2 to 8 in the same order, so subtracting 83 maps 87 to 4,
    // the polyline case.
    const bool small = type >= 85;
    const std::uint32_t kind = small ? type - 83 : type;  // 2..8 for both forms
    if (kind == 7 || kind == 8) {
        // Reading the field at 28 already requires a record of at least 32 bytes, so r.Size() - 32
        // below cannot wrap.
        const std::uint64_t polys = r.U(24), total = r.U(28);
        if (polys > (r.Size() - 32) / 4)
            r.Fail("more polygons than the record holds");
        // The per-polygon counts come first, one 32-bit value each, and the points start right
        // after them.
        const std::vector<TPointD> points = r.Points(32 + polys * 4, total, small);
        std::vector<std::span<const TPointD>> spans;
        std::uint64_t at = 0;
        for (std::size_t i = 0; i < polys; ++i) {
            const std::uint64_t n = r.U(32 + i * 4);
            // With total 10 and counts 4, 4, 3, the third polygon fails because only 2 points
            // remain.
            if (n > total - at)
                r.Fail("polygon point counts exceed the points given");
            spans.push_back(std::span(points).subspan(at, n));
            at += n;
        }
        // Kind 8 passes all polygons to one PolyPolygon call; kind 7 strokes each as its own
        // polyline.
        if (kind == 8) {
            canvas.PolyPolygon(spans);
        } else {
            for (const auto& line : spans)
                canvas.Polyline(line);
        }
        return;
    }
    const std::vector<TPointD> points = r.Points(28, r.U(24), small);
    switch (kind) {
    // PolyBezier gets false for kind 2 and true for kind 5, the -To form.
    case 2: canvas.PolyBezier(points, false); break;
    case 3: canvas.PolyPolygon({std::span<const TPointD>(points)}); break;
    case 4: canvas.Polyline(points); break;
    case 5: canvas.PolyBezier(points, true); break;
    case 6: canvas.PolylineTo(points); break;
    default: break;
    }
}

// Clip regions are taken as their bounding rectangle, in device units.
void PlayClipRegion(TMetafileCanvas& canvas, const TRecord& r, const TAffine& deviceToOutput)
{
    // Region byte count at 8 and combine mode at 12; the region's bounding rectangle is read at 32
    // and 40, after a 16-byte region header.
    const std::uint32_t bytes = r.U(8), mode = r.U(12);
    constexpr std::uint32_t RgnAnd = 1, RgnCopy = 5;
    // Copy mode drops the old clip first, so a copy with too little region data leaves drawing
    // unclipped.
    if (mode == RgnCopy)
        canvas.ResetClip();
    // Any other combine mode leaves the clip as it was.
    if (bytes < 32 || (mode != RgnCopy && mode != RgnAnd))
        return;
    const TPointD a = deviceToOutput.Map(r.Point(32)), b = deviceToOutput.Map(r.Point(40));
    const double lim = TScanlineRasterizer::CoordinateLimit;
    // Clamping to the rasterizer's coordinate limit before rounding keeps the conversion to int in
    // range for any transformed value.
    auto px = [lim](double v) { return static_cast<int>(std::lround(std::clamp(v, -lim, lim))); };
    canvas.IntersectClipDevice({px(std::min(a.X, b.X)), px(std::min(a.Y, b.Y)), px(std::max(a.X, b.X)),
                                px(std::max(a.Y, b.Y))});
}

// Dispatches one record by its type number; each case reads fields at fixed offsets after the
// 8-byte type and size, and types not listed are skipped.
void PlayRecord(TMetafileCanvas& canvas, std::uint32_t type, const TRecord& r, const TAffine& deviceToOutput)
{
    TDcState& st = canvas.State();
    // Every record, even one with no effect, is charged one unit, so a file of many empty records
    // still uses up the budget.
    canvas.Budget().Spend(1);
    switch (type) {
    case 9: st.WindowExt = r.Point(8); break;
    case 10: st.WindowOrg = r.Point(8); break;
    case 11: st.ViewportExt = r.Point(8); break;
    case 12: st.ViewportOrg = r.Point(8); break;
    case 31:
    // Both scale records pass their four numbers to ScaleExtent; 32 scales the window extent and
    // 31 the viewport extent.
    case 32: ScaleExtent(type == 32 ? st.WindowExt : st.ViewportExt, r.D(8), r.D(12), r.D(16), r.D(20)); break;
    case 17: canvas.SetMapMode(r.I(8)); break;
    // Only mode 2 selects non-zero winding; every other value gives even-odd.
    case 19: st.FillRule = r.U(8) == 2 ? TFillRule::NonZero : TFillRule::EvenOdd; break;
    case 57: st.ArcClockwise = r.U(8) == 2; break;
    case 33: canvas.SaveDC(); break;
    case 34: canvas.RestoreDC(r.I(8)); break;
    case 35: {
        const TAffine x = ReadXform(r, 8);
        // A transform with a non-finite entry is ignored and the previous one is kept.
        if (x.Finite())
            st.World = x;
        break;
    }
    case 36: {
        const TAffine x = ReadXform(r, 8);
        const std::uint32_t mode = r.U(32);
        // Mode 1 resets to identity whatever x holds; modes 2 and 3 combine x on opposite sides of
        // the current transform, 4 replaces it, and other modes leave it unchanged.
        if (mode == 1)
            st.World = TAffine{};
        else if (x.Finite() && mode == 2)
            st.World = st.World.After(x);
        else if (x.Finite() && mode == 3)
            st.World = x.After(st.World);
        else if (x.Finite() && mode == 4)
            st.World = x;
        // Combining two finite transforms can still overflow to infinity, so the result is checked
        // again and reset to identity.
        if (!st.World.Finite())
            st.World = TAffine{};
        break;
    }
    case 37: {
        const std::uint32_t handle = r.U(8);
        // The high bit marks a stock object: 0x80000005 selects stock object 5.
        if (handle & 0x80000000u)
            canvas.SelectStockObject(handle & 0x7FFFFFFFu);
        else
            canvas.SelectObject(handle);
        break;
    }
    case 38: canvas.PutObject(r.U(8), PenObject(r.U(12), r.D(16), r.U(24), false, false)); break;
    case 95: {
        const std::uint32_t style = r.U(28);
        // The record gives style at 28, width at 32, brush style at 36 and colour at 40; the two
        // flags are whether the bits 0x000F0000 of the style are clear and whether the brush style
        // is 1.
        canvas.PutObject(r.U(8), PenObject(style, r.U(32), r.U(40), (style & 0x000F0000) == 0, r.U(36) == 1));
        break;
    }
    case 39: canvas.PutObject(r.U(8), BrushObject(r.U(12), r.U(16))); break;
    case 93:
    // Both pattern-brush records become brush style 3 with value 0; the bitmap they carry is not
    // read.
    case 94: canvas.PutObject(r.U(8), BrushObject(3, 0)); break;
    case 49:
    case 82:
    case 99:
    // These objects are never drawn with, but each is stored under its handle so that later select
    // and delete records find a slot there.
    case 122: canvas.PutObject(r.U(8), TGdiObject{TObjectKind::Other, {}, {}}); break;
    case 40: canvas.DeleteObject(r.U(8)); break;
    case 27: canvas.MoveTo(r.Point(8)); break;
    case 54: canvas.LineTo(r.Point(8)); break;
    case 42: canvas.Ellipse(r.D(8), r.D(12), r.D(16), r.D(20)); break;
    case 43: canvas.Rectangle(r.D(8), r.D(12), r.D(16), r.D(20)); break;
    case 44: canvas.RoundRect(r.D(8), r.D(12), r.D(16), r.D(20), r.D(24), r.D(28)); break;
    case 45:
    case 46:
    case 47:
    case 55: {
        const TArcKind kind = type == 46 ? TArcKind::Chord : type == 47 ? TArcKind::Pie : TArcKind::Arc;
        // Type 55 is the -To form, passed as the last flag; 45 and 55 both produce TArcKind::Arc.
        canvas.Arc(kind, r.D(8), r.D(12), r.D(16), r.D(20), r.Point(24), r.Point(32), type == 55);
        break;
    }
    case 2: case 3: case 4: case 5: case 6: case 7: case 8:
    case 85: case 86: case 87: case 88: case 89: case 90: case 91: PlayPoly(canvas, type, r); break;
    case 59: canvas.BeginPath(); break;
    case 60: canvas.EndPath(); break;
    case 61: canvas.CloseFigure(); break;
    case 62: canvas.FillPath(); break;
    case 63: canvas.StrokeAndFillPath(); break;
    case 64: canvas.StrokePath(); break;
    case 67:  // the path becomes a clip region: not kept, the path is used up
    case 68: canvas.AbortPath(); break;
    // This rectangle is given in logical coordinates, unlike record 75, whose rectangle is mapped
    // through deviceToOutput before it is applied.
    case 30: canvas.IntersectClip(r.D(8), r.D(12), r.D(16), r.D(20)); break;
    case 75: PlayClipRegion(canvas, r, deviceToOutput); break;
    case 76:
    case 77:
    case 80:
    case 81: PlayBlit(canvas, type, r); break;
    default: break;  // text, palettes, colour management and settings that do not change the drawing
    }
}

}  // namespace

bool EmfHeaderValid(TBytes data)
{
    // The header is itself the first record, type 1 at offset 0, and the signature sits at 40, so
    // 44 bytes are the fewest that can be checked.
    return data.size() >= 44 && U32(data, 0) == 1 && U32(data, 40) == Signature;
}

bool ReadEmfLayout(TBytes data, TEmfLayout& layout)
{
    // Both the file and the header record's own size must reach the 88 bytes that hold the device
    // and millimetre sizes read below.
    if (!EmfHeaderValid(data) || data.size() < HeaderMinimum || U32(data, 4) < HeaderMinimum)
        return false;
    const double boundsL = I32(data, 8), boundsT = I32(data, 12), boundsR = I32(data, 16), boundsB = I32(data, 20);
    const double frameL = I32(data, 24), frameT = I32(data, 28), frameR = I32(data, 32), frameB = I32(data, 36);
    const double devX = I32(data, 72), devY = I32(data, 76), mmX = I32(data, 80), mmY = I32(data, 84);
    // The reference device's pixels at 72 and 76 are divided by its millimetres at 80 and 84; if
    // any of them is zero or negative, PixelsPerMm keeps its existing value.
    if (devX > 0 && devY > 0 && mmX > 0 && mmY > 0)
        layout.PixelsPerMm = {devX / mmX, devY / mmY};
    // The frame in reference-device pixels; whole pixels, the frame stretched to fit.
    const double fw = (frameR - frameL) / 100 * layout.PixelsPerMm.X;
    const double fh = (frameB - frameT) / 100 * layout.PixelsPerMm.Y;
    // A frame 2105 units wide at 4 pixels per mm is 21.05 mm, so fw is 84.2 and w is 84; kx then
    // scales x by 84/84.2 so the frame fills exactly 84 columns.
    const double w = std::round(fw), h = std::round(fh);
    if (w >= 1 && h >= 1) {
        layout.Width = static_cast<std::int64_t>(std::min(w, MaxClaim));
        layout.Height = static_cast<std::int64_t>(std::min(h, MaxClaim));
        const double kx = w / fw, ky = h / fh;
        // The translation moves the frame's top-left corner, in reference pixels, to 0,0, scaled
        // by the same kx and ky.
        layout.DeviceToOutput = {kx, 0, 0, ky, -frameL / 100 * layout.PixelsPerMm.X * kx,
                                 -frameT / 100 * layout.PixelsPerMm.Y * ky};
    } else {
        // Bounds are inclusive device pixels.
        const double bw = boundsR - boundsL + 1, bh = boundsB - boundsT + 1;
        // Bounds from 0 to 99 give a width of 100; a reversed rectangle is clamped at -1 and goes
        // no further negative.
        layout.Width = static_cast<std::int64_t>(std::clamp(bw, -1.0, MaxClaim));
        layout.Height = static_cast<std::int64_t>(std::clamp(bh, -1.0, MaxClaim));
        layout.DeviceToOutput = {1, 0, 0, 1, -boundsL, -boundsT};
    }
    return true;
}

void PlayEmf(TBytes data, TBitmap& out)
{
    TEmfLayout layout;
    if (!ReadEmfLayout(data, layout))
        throw EImageDamaged(Format, 0, "no enhanced metafile header");
    PrepareBitmap(out, Format, layout.Width, layout.Height, 8);
    // Every byte of every row is set to 0xFF before playback, so areas no record draws keep that
    // value.
    for (int y = 0; y < out.Height(); ++y)
        std::memset(out.Scanline(y), 0xFF, out.Stride());

    // The product is taken in 64 bits so that a large claimed area does not wrap before it sizes
    // the budget.
    const std::uint64_t area = std::uint64_t(layout.Width) * std::uint64_t(layout.Height);
    TWorkBudget budget(Format, MetafileWorkBudget(area, data.size()));
    TMetafileCanvas canvas(out, budget, true, layout.PixelsPerMm);
    canvas.SetDeviceToOutput(layout.DeviceToOutput);

    std::size_t at = 0;
    // Playback ends without an error when fewer than 8 bytes remain or when the data runs out with
    // no EOF record.
    while (data.size() - at >= 8) {
        const std::uint32_t type = U32(data, at), size = U32(data, at + 4);
        // A size below 8 would not move at past the record's own header, so the loop would read
        // the same record forever.
        if (size < 8)
            throw EImageDamaged(Format, at, "record size too small");
        if (size > data.size() - at)
            throw EImageDamaged(Format, at, "record runs past the end of the file");
        // Records after EOF, and any bytes after them, are never read.
        if (type == 14)  // EOF
            return;
        // Each record sees only its own bytes, so its field reads cannot spill into the next
        // record.
        PlayRecord(canvas, type, TRecord(data.subspan(at, size), at), layout.DeviceToOutput);
        at += size;
    }
}

}  // namespace qr
