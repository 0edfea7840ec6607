#pragma once
// The pictures of the wallpaper styles in the Options dialog: a screen with
// a picture placed as the style places it, 150 x 150, drawn in code.
#include <QPixmap>

namespace qr {

enum TStylePicture : int {
    spCenter = 0,
    spTile = 1,
    spStretch = 2,
    spFitWide = 3,  // a wide picture fitted to the width, bands above and below
    spFitTall = 4,  // a tall picture fitted to the height, bands at the sides
    spAuto = 5,
};
inline constexpr int StylePictureSize = 150;

QPixmap StylePreviewPicture(TStylePicture picture);

}  // namespace qr
