/*
 * Plays a Windows metafile onto a white bitmap. ReadWmfLayout finds the picture's pixel size and
 * logical frame, either from the placeable header's box and units per inch or from the first
 * window extent the records set. PlayWmf then sizes and whitens the bitmap, maps that frame
 * anisotropically onto it, and walks the records with ForEachRecord. Each record's words reach
 * PlayRecord through TParams, whose reads throw EImageDamaged with the record's offset when a word
 * lies past the record. PlayRecord updates the canvas's state or draws, and hands the four bitmap
 * records to PlayDib.
 */
#include "render/formats/uWmfPlayer.h"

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

constexpr std::string_view Format = "WMF";
// Compared with the first four bytes read little-endian; a match means a 22-byte placeable header
// comes before the standard header.
constexpr std::uint32_t PlaceableKey = 0x9AC6CDD7;
constexpr std::size_t PlaceableSize = 22;
// Nine 16-bit words, the header length StandardHeaderAt requires.
constexpr std::size_t StandardHeaderSize = 18;

// Little-endian reads without bounds checks; every caller checks the size first.
std::uint16_t U16(TBytes d, std::size_t at) { return static_cast<std::uint16_t>(d[at] | (d[at + 1] << 8)); }
std::uint32_t U32(TBytes d, std::size_t at) { return U16(d, at) | (std::uint32_t{U16(d, at + 2)} << 16); }

// False when fewer than 18 bytes remain at at, or when the type, header length or version word is
// not one of the accepted values.
bool StandardHeaderAt(TBytes d, std::size_t at)
{
    if (d.size() < at + StandardHeaderSize)
        return false;
    const std::uint16_t type = U16(d, at), words = U16(d, at + 2), version = U16(d, at + 4);
    return (type == 1 || type == 2) && words == 9 && (version == 0x0100 || version == 0x0300);
}

// One record's parameters, read as 16-bit words with bounds checks.
class TParams {
public:
    TParams(TBytes params, std::size_t recordAt) : FData(params), FAt(recordAt) {}
    std::size_t Words() const { return FData.size() / 2; }
    std::int16_t I(std::size_t word) const { return static_cast<std::int16_t>(W(word)); }
    std::uint16_t W(std::size_t word) const
    {
        if (word >= Words())
            Fail("record too short for its parameters");
        return U16(FData, word * 2);
    }
    // Low word first; both words go through W's bounds check.
    std::uint32_t L(std::size_t word) const { return W(word) | (std::uint32_t{W(word + 1)} << 16); }
    // Gives an empty span rather than failing when word lies past the end.
    TBytes From(std::size_t word) const { return word * 2 <= FData.size() ? FData.subspan(word * 2) : TBytes{}; }
    [[noreturn]] void Fail(std::string_view what) const { throw EImageDamaged(Format, FAt, what); }

    // count points of (x, y) words from word first.
    std::vector<TPointD> Points(std::size_t first, std::size_t count) const
    {
        // Written as a division so that a huge count cannot overflow; with 5 words and first 1, at
        // most 2 points fit.
        if (first > Words() || count > (Words() - first) / 2)
            Fail("more points than the record holds");
        std::vector<TPointD> points(count);
        for (std::size_t i = 0; i < count; ++i)
            points[i] = {static_cast<double>(I(first + 2 * i)), static_cast<double>(I(first + 2 * i + 1))};
        return points;
    }

private:
    TBytes FData;
    std::size_t FAt;
};

// Walks the records from at, calling visit(function, params, recordOffset) until
// the end record or the end of data. Each record must fit in the data.
template <class TVisit>
void ForEachRecord(TBytes data, std::size_t at, TVisit visit)
{
    // A record is a 32-bit length in words, a 16-bit function and then its parameters; at never
    // passes data.size(), so the subtraction cannot wrap.
    while (data.size() - at >= 6) {
        // 64-bit, so doubling a 32-bit word count cannot overflow.
        const std::uint64_t bytes = std::uint64_t{U32(data, at)} * 2;
        const std::uint16_t function = U16(data, at + 4);
        if (bytes < 6)
            throw EImageDamaged(Format, at, "record size too small");
        if (bytes > data.size() - at)
            throw EImageDamaged(Format, at, "record runs past the end of the file");
        // Function 0 ends playback, as does a visitor that returns false.
        if (function == 0 || !visit(function, TParams(data.subspan(at + 6, static_cast<std::size_t>(bytes) - 6), at)))
            return;
        at += static_cast<std::size_t>(bytes);
    }
}

// A bitmap record's source and destination, and where its bitmap starts.
void PlayDib(TMetafileCanvas& canvas, std::uint16_t function, const TParams& p)
{
    // The variants without a bitmap are exactly (function >> 8) words long.
    const bool hasBitmap = p.Words() != static_cast<std::size_t>(function >> 8);
    TDibSource s;
    TLogicalRect d;
    std::uint32_t rop = 0x00CC0020;
    std::size_t bitmapAt = 0;
    bool paletteIndices = false;
    switch (function) {
    case 0x0940:  // DIBBITBLT
        rop = p.L(0);
        // The last two values of s and d come from the same words, so the bitmap is copied
        // unscaled; without a bitmap those words sit one further along.
        s = {double(p.I(3)), double(p.I(2)), double(p.I(hasBitmap ? 5 : 6)), double(p.I(hasBitmap ? 4 : 5))};
        if (!hasBitmap)
            d = {double(p.I(8)), double(p.I(7)), double(p.I(6)), double(p.I(5))};
        else
            d = {double(p.I(7)), double(p.I(6)), double(p.I(5)), double(p.I(4))};
        bitmapAt = 8;
        break;
    case 0x0B41:  // DIBSTRETCHBLT
        rop = p.L(0);
        // Without a bitmap s stays empty; only the destination and raster operation are used.
        if (!hasBitmap) {
            d = {double(p.I(10)), double(p.I(9)), double(p.I(8)), double(p.I(7))};
        } else {
            s = {double(p.I(5)), double(p.I(4)), double(p.I(3)), double(p.I(2))};
            d = {double(p.I(9)), double(p.I(8)), double(p.I(7)), double(p.I(6))};
        }
        // bitmapAt is the word where the packed bitmap starts.
        bitmapAt = 10;
        break;
    case 0x0F43:  // STRETCHDIB
        rop = p.L(0);
        paletteIndices = p.W(2) == 1;
        s = {double(p.I(6)), double(p.I(5)), double(p.I(4)), double(p.I(3))};
        d = {double(p.I(10)), double(p.I(9)), double(p.I(8)), double(p.I(7))};
        bitmapAt = 11;
        break;
    case 0x0D33:  // SETDIBTODEV: the size is in pixels of the bitmap, placed at a logical point
        paletteIndices = p.W(0) == 1;
        s = {double(p.I(4)), double(p.I(3)), double(p.I(6)), double(p.I(5))};
        // The destination's last two values reuse the source's size words, so the bitmap is placed
        // at its own pixel size.
        d = {double(p.I(8)), double(p.I(7)), double(p.I(6)), double(p.I(5))};
        bitmapAt = 9;
        break;
    default:
        return;
    }
    // STRETCHDIB and SETDIBTODEV are always drawn from their bitmap; the other two, without one,
    // only apply rop to d.
    if (function != 0x0D33 && function != 0x0F43 && !hasBitmap) {
        BlitWithoutSource(canvas, rop, d);
        return;
    }
    DrawPackedDib(canvas, p.From(bitmapAt), paletteIndices, s, d);
}

void PlayRecord(TMetafileCanvas& canvas, std::uint16_t function, const TParams& p)
{
    TDcState& st = canvas.State();
    // Spent before the function is examined, so ignored records also count against the budget.
    canvas.Budget().Spend(1);
    switch (function) {
    // Coordinate pairs are stored y first: I(1) is x and I(0) is y, here and in the drawing
    // records below.
    case 0x020B: st.WindowOrg = {double(p.I(1)), double(p.I(0))}; break;
    case 0x020C: st.WindowExt = {double(p.I(1)), double(p.I(0))}; break;
    case 0x020D: st.ViewportOrg = {double(p.I(1)), double(p.I(0))}; break;
    case 0x020E: st.ViewportExt = {double(p.I(1)), double(p.I(0))}; break;
    // The offset records add to the current origin instead of replacing it.
    case 0x020F: st.WindowOrg = {st.WindowOrg.X + p.I(1), st.WindowOrg.Y + p.I(0)}; break;
    case 0x0211: st.ViewportOrg = {st.ViewportOrg.X + p.I(1), st.ViewportOrg.Y + p.I(0)}; break;
    case 0x0410:
    case 0x0412: ScaleExtent(function == 0x0410 ? st.WindowExt : st.ViewportExt, p.I(3), p.I(2), p.I(1), p.I(0)); break;
    case 0x0103: canvas.SetMapMode(p.W(0)); break;
    case 0x0106: st.FillRule = p.W(0) == 2 ? TFillRule::NonZero : TFillRule::EvenOdd; break;
    case 0x001E: canvas.SaveDC(); break;
    case 0x0127: canvas.RestoreDC(p.I(0)); break;
    // Word 2 is skipped; the colour is the 32-bit value at words 3 and 4.
    case 0x02FA: canvas.AddObject(PenObject(p.W(0), std::abs(p.I(1)), p.L(3))); break;
    case 0x02FC: canvas.AddObject(BrushObject(p.W(0), p.L(1))); break;
    case 0x0142:  // pattern brushes
    // Both pattern brush records make the same brush without reading their pattern.
    case 0x01F9: canvas.AddObject(BrushObject(3, 0)); break;
    case 0x02FB:  // font, palette, region, bitmaps: they take a slot all the same
    case 0x00F7:
    case 0x06FF:
    case 0x02FD:
    // These objects are never drawn with but still take a table slot, so later select and delete
    // indices point at the right objects.
    case 0x06FE: canvas.AddObject(TGdiObject{TObjectKind::Other, {}, {}}); break;
    case 0x012D: canvas.SelectObject(p.W(0)); break;
    case 0x01F0: canvas.DeleteObject(p.W(0)); break;
    case 0x0214: canvas.MoveTo({double(p.I(1)), double(p.I(0))}); break;
    case 0x0213: canvas.LineTo({double(p.I(1)), double(p.I(0))}); break;
    case 0x041B: canvas.Rectangle(p.I(3), p.I(2), p.I(1), p.I(0)); break;
    case 0x061C: canvas.RoundRect(p.I(5), p.I(4), p.I(3), p.I(2), p.I(1), p.I(0)); break;
    case 0x0418: canvas.Ellipse(p.I(3), p.I(2), p.I(1), p.I(0)); break;
    case 0x0817:
    case 0x081A:
    case 0x0830: {
        const TArcKind kind = function == 0x0817 ? TArcKind::Arc : function == 0x081A ? TArcKind::Pie : TArcKind::Chord;
        canvas.Arc(kind, p.I(7), p.I(6), p.I(5), p.I(4), {double(p.I(3)), double(p.I(2))},
                   {double(p.I(1)), double(p.I(0))});
        break;
    }
    case 0x0324:
    case 0x0325: {
        // A negative count fails; Points checks that count points fit in the record.
        const int count = p.I(0);
        if (count < 0)
            p.Fail("negative point count");
        const std::vector<TPointD> points = p.Points(1, static_cast<std::size_t>(count));
        // 0x0325 draws an open line; 0x0324 is filled as a polygon with one ring.
        if (function == 0x0325)
            canvas.Polyline(points);
        else
            canvas.PolyPolygon({std::span<const TPointD>(points)});
        break;
    }
    case 0x0538: {
        const std::size_t polygons = p.W(0);
        // Checks that all the count words exist before they are summed.
        if (polygons + 1 > p.Words())
            p.Fail("more polygons than the record holds");
        // With 2 polygons of 3 and 4 points, total is 7, the points start at word 3, and the spans
        // cover points 0 to 2 and 3 to 6.
        std::size_t total = 0;
        for (std::size_t i = 0; i < polygons; ++i)
            total += p.W(1 + i);
        const std::vector<TPointD> points = p.Points(1 + polygons, total);
        std::vector<std::span<const TPointD>> spans;
        std::size_t at = 0;
        for (std::size_t i = 0; i < polygons; ++i) {
            // The counts add up to total, so each subspan lies inside points.
            spans.push_back(std::span(points).subspan(at, p.W(1 + i)));
            at += p.W(1 + i);
        }
        canvas.PolyPolygon(spans);
        break;
    }
    case 0x0416: canvas.IntersectClip(p.I(3), p.I(2), p.I(1), p.I(0)); break;
    case 0x061D:  // PATBLT
        BlitWithoutSource(canvas, p.L(0), {double(p.I(5)), double(p.I(4)), double(p.I(3)), double(p.I(2))});
        break;
    case 0x0940:
    case 0x0B41:
    case 0x0F43:
    case 0x0D33: PlayDib(canvas, function, p); break;
    default: break;  // text, palettes, regions, flood fills and settings that do not change the drawing
    }
}

}  // namespace

bool WmfHeaderValid(TBytes data)
{
    // The key alone is enough here; what follows it is checked only by ReadWmfLayout and PlayWmf.
    if (data.size() >= 4 && U32(data, 0) == PlaceableKey)
        return true;
    return StandardHeaderAt(data, 0);
}

bool ReadWmfLayout(TBytes data, TWmfLayout& layout)
{
    if (data.size() >= PlaceableSize && U32(data, 0) == PlaceableKey) {
        // The box is four signed words from byte 6 and the units per inch are at byte 14.
        const double left = static_cast<std::int16_t>(U16(data, 6)), top = static_cast<std::int16_t>(U16(data, 8));
        const double right = static_cast<std::int16_t>(U16(data, 10)), bottom = static_cast<std::int16_t>(U16(data, 12));
        const double inch = U16(data, 14);
        if (inch == 0)
            return false;
        // A box 1440 units wide at 1440 units per inch gives 96 pixels; each side is at least 1.
        layout.Width = std::max(1, static_cast<int>(std::lround(std::fabs(right - left) * 96 / inch)));
        layout.Height = std::max(1, static_cast<int>(std::lround(std::fabs(bottom - top) * 96 / inch)));
        layout.Left = left;
        layout.Top = top;
        // A zero-sized box gets extent 1, never 0.
        layout.ExtentX = right - left != 0 ? right - left : 1;
        layout.ExtentY = bottom - top != 0 ? bottom - top : 1;
        layout.RecordsAt = PlaceableSize + StandardHeaderSize;
        return true;
    }
    if (!StandardHeaderAt(data, 0))
        return false;
    // No placeable header: the picture is the first window the records set.
    bool haveExt = false, haveOrg = false;
    double orgX = 0, orgY = 0, extX = 0, extY = 0;
    try {
        // The walk stops at the first window extent; only a window origin set before it is used.
        ForEachRecord(data, StandardHeaderSize, [&](std::uint16_t function, const TParams& p) {
            if (function == 0x020B && !haveOrg && p.Words() >= 2) {
                orgX = p.I(1);
                orgY = p.I(0);
                haveOrg = true;
            } else if (function == 0x020C && p.Words() >= 2) {
                extX = p.I(1);
                extY = p.I(0);
                haveExt = true;
            }
            return !haveExt;
        });
    } catch (const EImageDamaged&) {
        // The records read up to the damage decide.
    }
    if (!haveExt || extX == 0 || extY == 0)
        return false;
    // The extent is a nonzero 16-bit whole number, so each side is at least 1 pixel.
    layout.Width = static_cast<int>(std::fabs(extX));
    layout.Height = static_cast<int>(std::fabs(extY));
    layout.Left = orgX;
    layout.Top = orgY;
    layout.ExtentX = extX;
    layout.ExtentY = extY;
    layout.RecordsAt = StandardHeaderSize;
    return true;
}

void PlayWmf(TBytes data, TBitmap& out)
{
    TWmfLayout layout;
    if (!ReadWmfLayout(data, layout)) {
        // Picks the message: a placeable key with no valid header after it, or no size found at
        // all.
        if (data.size() >= 4 && U32(data, 0) == PlaceableKey && !StandardHeaderAt(data, PlaceableSize))
            throw EImageDamaged(Format, PlaceableSize, "no metafile header after the placeable header");
        throw EImageDamaged(Format, 0, "no picture size: neither a placeable header nor a window extent");
    }
    // ReadWmfLayout accepts a placeable header without checking the standard header after it, so
    // that is checked here.
    if (layout.RecordsAt == PlaceableSize + StandardHeaderSize && !StandardHeaderAt(data, PlaceableSize))
        throw EImageDamaged(Format, PlaceableSize, "no metafile header after the placeable header");
    PrepareBitmap(out, Format, layout.Width, layout.Height);
    // Every row, padding included, is set to white before drawing.
    for (int y = 0; y < out.Height(); ++y)
        std::memset(out.Scanline(y), 0xFF, out.Stride());

    const std::uint64_t area = std::uint64_t(layout.Width) * std::uint64_t(layout.Height);
    // The work allowed grows with the picture's area and the file's size.
    TWorkBudget budget(Format, MetafileWorkBudget(area, data.size()));
    TMetafileCanvas canvas(out, budget, false, {96 / 25.4, 96 / 25.4});
    const std::size_t headerAt = layout.RecordsAt - StandardHeaderSize;
    // Sizes the object table from the standard header's word at byte 10, wherever that header
    // starts.
    canvas.ReserveObjects(U16(data, headerAt + 10));
    TDcState& st = canvas.State();
    // The frame's logical rectangle is mapped onto the whole bitmap; records such as 0x0103 or the
    // window and viewport records can change this later.
    st.MapMode = MapAnisotropic;
    st.WindowOrg = {layout.Left, layout.Top};
    st.WindowExt = {layout.ExtentX, layout.ExtentY};
    st.ViewportExt = {double(layout.Width), double(layout.Height)};
    // Every record is played; errors from the walk or the drawing reach the caller.
    ForEachRecord(data, layout.RecordsAt, [&](std::uint16_t function, const TParams& p) {
        PlayRecord(canvas, function, p);
        return true;
    });
}

}  // namespace qr
