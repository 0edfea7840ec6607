/*
 * Paints the program's own pictures in code. The window icon is a framed landscape at eight sizes,
 * and the larger splash picture shows the same landscape with a title band. Both share
 * DrawLandscape, which scales every shape to the rectangle it is given.
 */
#include "ui/uIcons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace qr {

namespace {

// A little landscape (sky, sun, two hills) in the rectangle r.
void DrawLandscape(QPainter& p, const QRectF& r)
{
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0.0, QColor(0x2E, 0x6F, 0xD8));
    sky.setColorAt(1.0, QColor(0xA8, 0xD8, 0xF5));
    p.fillRect(r, sky);

    // Horizontal positions and the sun's size scale with the width, and vertical positions with
    // the height.
    const qreal s = r.width();
    QRadialGradient sun(r.left() + s * 0.72, r.top() + r.height() * 0.30, s * 0.16);
    sun.setColorAt(0.0, QColor(0xFF, 0xF4, 0xB0));
    sun.setColorAt(1.0, QColor(0xFF, 0xC1, 0x3A));
    p.setPen(Qt::NoPen);
    p.setBrush(sun);
    p.drawEllipse(QPointF(r.left() + s * 0.72, r.top() + r.height() * 0.30), s * 0.13, s * 0.13);

    // The far hill is drawn first, so the darker near hill overlaps it.
    QPainterPath far;
    far.moveTo(r.left(), r.bottom());
    far.lineTo(r.left(), r.top() + r.height() * 0.62);
    far.quadTo(r.left() + s * 0.35, r.top() + r.height() * 0.30, r.left() + s * 0.70, r.top() + r.height() * 0.66);
    far.lineTo(r.right(), r.top() + r.height() * 0.58);
    far.lineTo(r.right(), r.bottom());
    p.setBrush(QColor(0x3C, 0x9A, 0x5B));
    p.drawPath(far);

    QPainterPath near;
    near.moveTo(r.left(), r.bottom());
    near.lineTo(r.left(), r.top() + r.height() * 0.85);
    near.quadTo(r.left() + s * 0.55, r.top() + r.height() * 0.55, r.right(), r.top() + r.height() * 0.80);
    near.lineTo(r.right(), r.bottom());
    p.setBrush(QColor(0x23, 0x6E, 0x3C));
    p.drawPath(near);
}

QPixmap IconPixmap(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The frame thickness, also used as the corner radius, is a twelfth of the size but at least
    // one pixel: 16 gives 1.33 and 256 gives about 21.3.
    const qreal frame = std::max<qreal>(1.0, size / 12.0);
    // The half-pixel inset places the one-pixel outline on whole pixels.
    const QRectF outer(0.5, 0.5, size - 1.0, size - 1.0);
    p.setPen(QPen(QColor(0x5A, 0x3A, 0x1E), 1));
    p.setBrush(QColor(0xC8, 0x8A, 0x4A));
    p.drawRoundedRect(outer, frame, frame);
    // The landscape sits inside the frame and is clipped there; save and restore remove the clip
    // afterwards.
    const QRectF inner = outer.adjusted(frame + 0.5, frame + 0.5, -frame - 0.5, -frame - 0.5);
    p.save();
    p.setClipRect(inner);
    DrawLandscape(p, inner);
    p.restore();
    return pixmap;
}

}  // namespace

QIcon ApplicationIcon()
{
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(IconPixmap(size));
    return icon;
}

QPixmap SplashPicture(int width, int height)
{
    // No transparent fill is needed, because the landscape covers the whole pixmap.
    QPixmap pixmap(width, height);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    DrawLandscape(p, QRectF(0, 0, width, height));
    // A translucent black band over the lowest 38 percent holds the title and the subtitle.
    p.fillRect(QRectF(0, height * 0.62, width, height * 0.38), QColor(0, 0, 0, 90));
    QFont title(QStringLiteral("DejaVu Sans"));
    // Font sizes follow the height with integer division: a 300-pixel picture gives a 50-pixel
    // title and an 18-pixel subtitle.
    title.setPixelSize(height / 6);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRectF(24, height * 0.62, width - 48, height * 0.22), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Quindle Reri"));
    QFont subtitle(QStringLiteral("DejaVu Sans"));
    subtitle.setPixelSize(height / 16);
    p.setFont(subtitle);
    p.drawText(QRectF(26, height * 0.82, width - 48, height * 0.14), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Your pictures on the desktop, one after another"));
    return pixmap;
}

}  // namespace qr
