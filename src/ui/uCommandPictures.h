#pragma once
// The pictures of the commands and of the About box, our own: commands take
// the desktop's icon theme by freedesktop name first, and fall back to small
// glyphs drawn here at 16 x 16 (menus) and 24 x 24 (toolbar).
#include <QIcon>
#include <QPixmap>
#include <string_view>

namespace qr {

// The theme's icon of that name, or our own drawing of it.
QIcon CommandIcon(std::string_view name);
// Our own drawing of the icon name, at 16 and 24 pixels; null for an unknown name.
QIcon FallbackIcon(std::string_view name);
// The About box's picture.
QPixmap AboutPicture(int width, int height);

}  // namespace qr
