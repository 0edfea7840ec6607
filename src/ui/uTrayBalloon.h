#pragma once
// A balloon beside the tray icon, for desktops without a notification
// service: the information icon, a bold title and the text. A click
// closes it.
#include <QFrame>
#include <QRect>

namespace qr {

class TTrayBalloon final : public QFrame {
    Q_OBJECT
public:
    TTrayBalloon(const QString& title, const QString& text);
    // Places the balloon by the icon's rectangle (empty: the bottom right
    // corner of the screen), inside the screen.
    void ShowAt(const QRect& icon);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace qr
