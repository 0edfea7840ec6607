/*
 * Paints each style preview into a transparent 150 x 150 pixmap: a grey monitor with a blue
 * desktop, then one landscape placed on the screen rectangle the way the style places a picture.
 * DrawLandscape does all the picture drawing and restores the painter's state when it is done.
 */
#include "ui/uStylePreviews.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace qr {

namespace {

// A small landscape: sky, sun, two hills. Drawn into target, stretched as the
// rectangle says; aspect is the picture's own width / height.
void DrawLandscape(QPainter& p, const QRectF& target)
{
    p.save();
    // The clip keeps the sun and hills inside the target, so a tile or a fitted picture never
    // paints over its neighbour or over the bands.
    p.setClipRect(target);
    QLinearGradient sky(target.topLeft(), target.bottomLeft());
    sky.setColorAt(0, QColor(74, 144, 226));
    sky.setColorAt(1, QColor(190, 225, 250));
    p.fillRect(target, sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 206, 84));
    // The sun's radius follows the shorter side: for the centred 48 x 34 picture, 34 x 0.12 = 4.08
    // pixels.
    const double s = std::min(target.width(), target.height());
    p.drawEllipse(QPointF(target.left() + target.width() * 0.74, target.top() + target.height() * 0.3), s * 0.12,
                  s * 0.12);
    QPainterPath far;
    far.moveTo(target.left(), target.top() + target.height() * 0.72);
    far.quadTo(target.left() + target.width() * 0.3, target.top() + target.height() * 0.38,
               target.left() + target.width() * 0.62, target.top() + target.height() * 0.7);
    far.lineTo(target.right(), target.top() + target.height() * 0.62);
    far.lineTo(target.bottomRight());
    far.lineTo(target.bottomLeft());
    p.setBrush(QColor(88, 150, 82));
    p.drawPath(far);
    QPainterPath near;
    near.moveTo(target.left(), target.bottom());
    near.quadTo(target.left() + target.width() * 0.7, target.top() + target.height() * 0.55, target.right(),
                target.top() + target.height() * 0.86);
    near.lineTo(target.bottomRight());
    near.closeSubpath();
    p.setBrush(QColor(52, 112, 58));
    p.drawPath(near);
    p.restore();
}

}  // namespace

QPixmap StylePreviewPicture(TStylePicture picture)
{
    QPixmap pixmap(StylePictureSize, StylePictureSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    // The monitor: a bezel, the screen, a stand.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 150, 150));
    p.drawRect(QRectF(66, 116, 18, 14));
    p.drawRoundedRect(QRectF(45, 128, 60, 8), 3, 3);
    p.setBrush(QColor(60, 60, 64));
    p.drawRoundedRect(QRectF(6, 14, 138, 104), 6, 6);
    // The screen sits inside the 138 x 104 bezel, leaving a 6-pixel border on each side.
    const QRectF screen(12, 20, 126, 90);
    p.fillRect(screen, QColor(58, 110, 165));  // the desktop's background colour

    switch (picture) {
    case spCenter:
        // The screen's centre is (75, 65), so the 48 x 34 picture spans 51 to 99 across and 48 to
        // 82 down.
        DrawLandscape(p, QRectF(screen.center().x() - 24, screen.center().y() - 17, 48, 34));
        break;
    case spTile:
        // 126 / 42 and 90 / 30 give exactly three columns and three rows, so the intersection
        // leaves every tile whole at these sizes.
        for (double y = screen.top(); y < screen.bottom(); y += 30)
            for (double x = screen.left(); x < screen.right(); x += 42)
                DrawLandscape(p, QRectF(x, y, 42, 30).intersected(screen));
        p.setPen(QColor(255, 255, 255, 70));
        // Faint lines at x = 54 and 96 and at y = 50 and 80 mark the tile edges.
        for (double x = screen.left() + 42; x < screen.right(); x += 42)
            p.drawLine(QPointF(x, screen.top()), QPointF(x, screen.bottom()));
        for (double y = screen.top() + 30; y < screen.bottom(); y += 30)
            p.drawLine(QPointF(screen.left(), y), QPointF(screen.right(), y));
        break;
    case spStretch:
        DrawLandscape(p, screen);
        break;
    case spFitWide: {
        // 126 / 2.2 is about 57.3 pixels high, which leaves bands of about 16.4 pixels above and
        // below on the 90-pixel screen.
        const double h = screen.width() / 2.2;
        DrawLandscape(p, QRectF(screen.left(), screen.center().y() - h / 2, screen.width(), h));
        break;
    }
    case spFitTall: {
        // 90 x 0.7 = 63 pixels wide, which leaves 31.5-pixel bands at each side.
        const double w = screen.height() * 0.7;
        DrawLandscape(p, QRectF(screen.center().x() - w / 2, screen.top(), w, screen.height()));
        break;
    }
    case spAuto: {
        DrawLandscape(p, screen);
        // A badge: the program picks the style for each picture.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 220));
        // The badge sits at the top-right corner, 4 pixels in: x from 94 to 134 and y from 24 to
        // 42.
        p.drawRoundedRect(QRectF(screen.right() - 44, screen.top() + 4, 40, 18), 4, 4);
        QFont font = p.font();
        font.setPixelSize(12);
        font.setBold(true);
        p.setFont(font);
        p.setPen(QColor(30, 60, 120));
        p.drawText(QRectF(screen.right() - 44, screen.top() + 4, 40, 18), Qt::AlignCenter, QStringLiteral("Auto"));
        break;
    }
    }
    return pixmap;
}

}  // namespace qr
