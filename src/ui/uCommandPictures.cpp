/*
 * Draws the command glyphs and the About picture with QPainter. A name-keyed table maps
 * freedesktop icon names to drawing functions that paint in a 24 x 24 box. Draw scales the painter
 * to the wanted pixel size, and FallbackIcon renders a table entry at three sizes. CommandIcon
 * asks the desktop theme first and hands it the drawn icon as fallback. AboutPicture paints a
 * shade and text over the splash picture.
 */
#include "ui/uCommandPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <functional>
#include <map>
#include <string>

#include "ui/uIcons.h"

namespace qr {

namespace {

// Every glyph draws in a 24 x 24 box; smaller sizes scale the painter.
using TGlyph = std::function<void(QPainter&)>;

// The shared palette of the glyphs; the lighter and darker shades used for gradients and outlines
// are derived from these while drawing.
const QColor Blue(0x2F, 0x6F, 0xC9), DarkBlue(0x1D, 0x4B, 0x8F), Green(0x2E, 0x9D, 0x4B), Red(0xD0, 0x3B, 0x3B),
    Grey(0x5C, 0x63, 0x6E), Gold(0xE8, 0xB0, 0x2E);

// Draws a block arrow pointing left, centred on the middle of the box. The angle turns it
// clockwise on screen: with y growing downwards, 90 points it up and 270 points it down, as the
// table uses. The transform is left on the painter, which does no harm because Draw gives each
// glyph a fresh painter.
void Arrow(QPainter& p, qreal angle)
{
    p.translate(12, 12);
    p.rotate(angle);
    QPainterPath path;
    path.moveTo(-9, 0);
    path.lineTo(-1, -8);
    path.lineTo(-1, -3.5);
    path.lineTo(9, -3.5);
    path.lineTo(9, 3.5);
    path.lineTo(-1, 3.5);
    path.lineTo(-1, 8);
    path.closeSubpath();
    // The gradient runs along the unrotated arrow's height, so it turns with the arrow: lighter
    // along its upper edge.
    QLinearGradient fill(0, -8, 0, 8);
    fill.setColorAt(0, Blue.lighter(130));
    fill.setColorAt(1, Blue);
    p.setBrush(fill);
    p.setPen(QPen(DarkBlue, 1.2));
    p.drawPath(path);
}

// Draws a bar for minus and adds a crossing bar for plus. The final fill without a pen repaints
// the horizontal bar's interior over the vertical bar's outline, so the plus reads as one shape
// with no inner lines.
void Sign(QPainter& p, const QColor& colour, bool plus)
{
    p.setPen(QPen(colour.darker(130), 1.2));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(3, 9, 18, 6), 1.5, 1.5);
    if (plus)
        p.drawRoundedRect(QRectF(9, 3, 6, 18), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(4, 10, 16, 4));
}

// A screen outline with a stand and foot, drawn under the clear-desktop and wallpaper glyphs.
void Monitor(QPainter& p)
{
    p.setPen(QPen(Grey, 1.4));
    p.setBrush(QColor(0xF4, 0xF6, 0xF8));
    p.drawRoundedRect(QRectF(2, 3, 20, 14), 1.5, 1.5);
    p.setBrush(Grey);
    p.drawRect(QRectF(9, 18, 6, 2));
    p.drawRect(QRectF(6, 20.5, 12, 1.5));
}

void Landscape(QPainter& p, const QRectF& r)
{
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, QColor(0x3C, 0x82, 0xE0));
    sky.setColorAt(1, QColor(0xA8, 0xD8, 0xF5));
    p.setPen(Qt::NoPen);
    p.fillRect(r, sky);
    p.setBrush(Gold);
    // The sun's radius is taken from the height on both axes, so it stays round in a wide
    // rectangle.
    p.drawEllipse(QPointF(r.left() + r.width() * 0.72, r.top() + r.height() * 0.3), r.height() * 0.18,
                  r.height() * 0.18);
    QPainterPath hill;
    hill.moveTo(r.bottomLeft());
    hill.lineTo(r.left(), r.top() + r.height() * 0.7);
    hill.quadTo(r.center().x(), r.top() + r.height() * 0.25, r.right(), r.top() + r.height() * 0.75);
    hill.lineTo(r.bottomRight());
    p.setBrush(Green);
    p.drawPath(hill);
}

// badgeKind 0 draws a plain envelope, 1 adds a plus badge, and any other value adds an arrow
// badge. The badge colour is unused for kind 0.
void Envelope(QPainter& p, const QColor& badge, int badgeKind)
{
    p.setPen(QPen(Grey, 1.3));
    p.setBrush(QColor(0xFF, 0xFB, 0xEE));
    p.drawRect(QRectF(2, 5, 18, 13));
    p.drawPolyline(QPolygonF({QPointF(2, 5), QPointF(11, 12.5), QPointF(20, 5)}));
    if (badgeKind == 0)
        return;
    p.setPen(QPen(badge.darker(130), 1));
    p.setBrush(badge);
    p.drawEllipse(QPointF(18, 17), 5, 5);
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
    if (badgeKind == 1) {  // new
        p.drawLine(QPointF(18, 14), QPointF(18, 20));
        p.drawLine(QPointF(15, 17), QPointF(21, 17));
    } else {  // send / forward
        p.drawLine(QPointF(15, 17), QPointF(21, 17));
        p.drawLine(QPointF(18.5, 14.5), QPointF(21, 17));
        p.drawLine(QPointF(18.5, 19.5), QPointF(21, 17));
    }
}

// A round button with a radial highlight and a white letter centred in it. The font is requested
// by family name, and the toolkit substitutes another when it is absent.
void Badge(QPainter& p, const QColor& colour, const QString& letter)
{
    QRadialGradient fill(QPointF(9, 8), 14);
    fill.setColorAt(0, colour.lighter(150));
    fill.setColorAt(1, colour);
    p.setPen(QPen(colour.darker(140), 1.2));
    p.setBrush(fill);
    p.drawEllipse(QRectF(2, 2, 20, 20));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(15);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(2, 2, 20, 20), Qt::AlignCenter, letter);
}

// Six teeth at 60-degree steps are merged with the disc by simplified(), and then the hub hole is
// cut out. The pen therefore traces one outline around the whole gear, not around each piece.
void Gear(QPainter& p)
{
    p.translate(12, 12);
    QPainterPath gear;
    gear.addEllipse(QPointF(0, 0), 7, 7);
    for (int i = 0; i < 6; ++i) {
        QPainterPath tooth;
        tooth.addRect(QRectF(-2.6, -10.5, 5.2, 5));
        gear.addPath(QTransform().rotate(i * 60).map(tooth));
    }
    QPainterPath hole;
    hole.addEllipse(QPointF(0, 0), 3, 3);
    gear = gear.simplified().subtracted(hole);
    p.setPen(QPen(QColor(0x4A, 0x52, 0x5C), 1.1));
    QRadialGradient fill(QPointF(-3, -3), 12);
    fill.setColorAt(0, QColor(0xC9, 0xD0, 0xD8));
    fill.setColorAt(1, QColor(0x7D, 0x87, 0x93));
    p.setBrush(fill);
    p.drawPath(gear);
}

// Built once on first use. std::less<> lets find take a string_view without building a
// std::string.
const std::map<std::string, TGlyph, std::less<>>& Glyphs()
{
    static const std::map<std::string, TGlyph, std::less<>> glyphs{
        {"go-previous", [](QPainter& p) { Arrow(p, 0); }},
        {"go-next", [](QPainter& p) { Arrow(p, 180); }},
        {"go-up", [](QPainter& p) { Arrow(p, 90); }},
        {"go-down", [](QPainter& p) { Arrow(p, 270); }},
        {"list-add", [](QPainter& p) { Sign(p, Green, true); }},
        {"list-remove", [](QPainter& p) { Sign(p, Red, false); }},
        {"edit-delete",
         [](QPainter& p) {
             p.setPen(QPen(Red, 4, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(5, 5), QPointF(19, 19));
             p.drawLine(QPointF(19, 5), QPointF(5, 19));
         }},
        {"edit-find",
         [](QPainter& p) {
             p.setPen(QPen(Grey, 2.2));
             p.setBrush(QColor(0xD6, 0xEA, 0xFA));
             p.drawEllipse(QPointF(10, 10), 6.5, 6.5);
             p.setPen(QPen(Grey.darker(140), 3.5, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(15, 15), QPointF(21, 21));
         }},
        {"edit-clear",
         [](QPainter& p) {
             Monitor(p);
             p.setPen(QPen(Red, 2.2, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(7, 7), QPointF(17, 14));
             p.drawLine(QPointF(17, 7), QPointF(7, 14));
         }},
        {"preferences-desktop-wallpaper",
         [](QPainter& p) {
             Monitor(p);
             Landscape(p, QRectF(3.5, 4.5, 17, 11));
         }},
        {"preferences-system", [](QPainter& p) { Gear(p); }},
        {"window-new",
         [](QPainter& p) {
             p.setPen(QPen(Grey, 1.3));
             p.setBrush(Qt::white);
             p.drawRect(QRectF(2.5, 4.5, 19, 15));
             p.setBrush(Blue);
             p.drawRect(QRectF(2.5, 4.5, 19, 4));
         }},
        {"application-exit",
         [](QPainter& p) {
             p.setPen(QPen(Grey, 1.3));
             p.setBrush(QColor(0xB9, 0x83, 0x4F));
             p.drawRect(QRectF(3, 2.5, 11, 19));
             p.setPen(QPen(Red, 3, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(11, 12), QPointF(21, 12));
             p.drawLine(QPointF(17.5, 8.5), QPointF(21, 12));
             p.drawLine(QPointF(17.5, 15.5), QPointF(21, 12));
         }},
        {"help-contents", [](QPainter& p) { Badge(p, Blue, QStringLiteral("?")); }},
        {"help-about", [](QPainter& p) { Badge(p, Green, QStringLiteral("i")); }},
        {"help-browser",
         [](QPainter& p) {
             p.setPen(QPen(DarkBlue, 1.3));
             p.setBrush(QColor(0x7F, 0xB8, 0xEE));
             p.drawEllipse(QRectF(2.5, 2.5, 19, 19));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QRectF(8, 2.5, 8, 19));
             p.drawLine(QPointF(3, 12), QPointF(21, 12));
             p.drawLine(QPointF(12, 2.5), QPointF(12, 21.5));
         }},
        {"mail-message-new", [](QPainter& p) { Envelope(p, Green, 1); }},
        {"mail-send", [](QPainter& p) { Envelope(p, Blue, 0); }},
        {"mail-forward", [](QPainter& p) { Envelope(p, Gold, 2); }},
        {"go-home",
         [](QPainter& p) {
             p.setPen(QPen(Grey.darker(120), 1.3));
             p.setBrush(QColor(0xF2, 0xE6, 0xCF));
             p.drawRect(QRectF(5, 11, 14, 10));
             p.setBrush(Red);
             p.drawPolygon(QPolygonF({QPointF(2, 12), QPointF(12, 3), QPointF(22, 12)}));
             p.setBrush(QColor(0x8A, 0x5A, 0x2B));
             p.drawRect(QRectF(10, 15, 4, 6));
         }},
    };
    return glyphs;
}

// Each size gets a fresh transparent pixmap and painter. Scaling by size/24 maps the 24-unit box
// onto it: 16 pixels gives a factor of 2/3, and 32 gives 4/3.
QPixmap Draw(const TGlyph& glyph, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 24.0, size / 24.0);
    glyph(p);
    return pixmap;
}

}  // namespace

QIcon FallbackIcon(std::string_view name)
{
    const auto& glyphs = Glyphs();
    const auto it = glyphs.find(name);
    // An unknown name gives a null icon, which CommandIcon then passes to the theme lookup as its
    // fallback.
    if (it == glyphs.end())
        return {};
    QIcon icon;
    // Pixmaps at three sizes let the icon pick the one nearest the size asked for.
    for (int size : {16, 24, 32})
        icon.addPixmap(Draw(it->second, size));
    return icon;
}

QIcon CommandIcon(std::string_view name)
{
    if (name.empty())
        return {};
    // The fallback is drawn before the theme is asked, even when the theme has the icon.
    return QIcon::fromTheme(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())), FallbackIcon(name));
}

QPixmap AboutPicture(int width, int height)
{
    // A dark panel on the left half behind the texts, the program's landscape on the right.
    QPixmap pixmap = SplashPicture(width, height);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The shade fades from mostly opaque at the left edge to clear at 62 percent of the width. It
    // covers only the top 62 percent of the height, so the splash's darkened title band below is
    // left untouched.
    QLinearGradient shade(0, 0, width * 0.62, 0);
    shade.setColorAt(0, QColor(0x10, 0x1C, 0x2C, 220));
    shade.setColorAt(0.7, QColor(0x10, 0x1C, 0x2C, 150));
    shade.setColorAt(1, QColor(0x10, 0x1C, 0x2C, 0));
    p.fillRect(QRectF(0, 0, width * 0.62, height * 0.62), shade);
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(13);
    p.setFont(small);
    p.setPen(QColor(0xDD, 0xE6, 0xF0));
    // The text box sits at fixed pixel positions, whatever the width and height, and word wrap
    // breaks lines within its 260 pixels.
    p.drawText(QRectF(24, 22, 260, 110), Qt::AlignLeft | Qt::TextWordWrap,
               QStringLiteral("A wallpaper changer for the Linux desktop.\n\n"
                              "Click anywhere to close this window."));
    return pixmap;
}

}  // namespace qr
