/*
 * A frameless, always-on-top tool-tip window that shows an information icon, a bold title and the
 * text. ShowAt sizes it, picks the screen under the tray icon's rectangle and places it beside the
 * icon, clamped to that screen. A mouse press closes it, and WA_DeleteOnClose then frees it, so
 * anyone holding it must use a guarded pointer.
 */
#include "ui/uTrayBalloon.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStyle>

#include "platform/uApplicationEvents.h"

namespace qr {

TTrayBalloon::TTrayBalloon(const QString& title, const QString& text)
    : QFrame(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TrayBalloon"));
    // Closing deletes the widget. A plain pointer kept after close() would dangle.
    setAttribute(Qt::WA_DeleteOnClose);
    // Showing it takes no focus away from the window the user is typing in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The window's name holds both, so that the balloon can be found and
    // read from outside (window lists, screen readers, tests).
    setWindowTitle(title + QStringLiteral(" - ") + text);
    setAccessibleName(title);
    setAccessibleDescription(text);
    setFrameShape(QFrame::Box);
    // The selector names this frame's object name, so the border and rounding apply to the frame
    // alone, not to the child labels.
    setStyleSheet(QStringLiteral("#TrayBalloon { background: palette(tooltip-base); color: palette(tooltip-text);"
                                 " border: 1px solid palette(mid); border-radius: 6px; }"));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(10, 8, 12, 10);
    layout->setHorizontalSpacing(10);
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    auto* caption = new QLabel(title, this);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    auto* body = new QLabel(text, this);
    body->setObjectName(QStringLiteral("lblBalloonText"));
    // The icon spans both rows of column 0, top-aligned. The title and text stack in column 1.
    layout->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(caption, 0, 1);
    layout->addWidget(body, 1, 1);
}

void TTrayBalloon::ShowAt(const QRect& icon)
{
    // The size must be final before placing, because the position below is computed from width()
    // and height().
    adjustSize();
    // An empty icon rectangle, or a centre on no screen, falls back to the primary screen.
    QScreen* screen = icon.isEmpty() ? QGuiApplication::primaryScreen() : QGuiApplication::screenAt(icon.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // With no screen at all, a fixed area still gives the arithmetic below something to clamp
    // against.
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    // With no icon, a 1x1 anchor at the screen's bottom-right pixel is used. On a 1920x1080 screen
    // with a 300x80 balloon, the anchor is (1919,1079) and lies below the centre, so the balloon
    // goes to (1620, 995).
    const QRect anchor = icon.isEmpty() ? QRect(area.bottomRight(), QSize(1, 1)) : icon;
    // Above the icon when it is in the lower half, else below; right-aligned to it.
    QPoint at(anchor.right() - width() + 1, anchor.center().y() > area.center().y() ? anchor.top() - height() - 4
                                                                                      : anchor.bottom() + 4);
    // The clamps keep the whole balloon on the screen when the icon sits near an edge.
    at.setX(std::clamp(at.x(), area.left(), area.right() - width() + 1));
    at.setY(std::clamp(at.y(), area.top(), area.bottom() - height() + 1));
    move(at);
    show();
}

void TTrayBalloon::mousePressEvent(QMouseEvent*)
{
    // close() runs under the application's guard, and with WA_DeleteOnClose it also destroys the
    // balloon.
    TApplicationEvents::Guard([this] { close(); });
}

}  // namespace qr
