#pragma once
// The start-up window: a borderless picture, centred, shown while the
// program starts and destroyed when the Control Panel is first shown.
#include <QLabel>

namespace qr {

class TfrmSplash : public QWidget {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 540;
    static constexpr int ClientHeight = 280;

    TfrmSplash();
    // Shows the window and paints it at once, before the start goes on.
    void ShowNow();

private:
    QLabel* imgSplash;
};

}  // namespace qr
