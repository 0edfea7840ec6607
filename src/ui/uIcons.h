#pragma once
// The program's own pictures, drawn in code so that they scale to any size.
#include <QIcon>
#include <QPixmap>

namespace qr {

// A framed landscape: the program's icon, for the window and the tray.
QIcon ApplicationIcon();

// The start-up picture, at the given size.
QPixmap SplashPicture(int width, int height);

}  // namespace qr
