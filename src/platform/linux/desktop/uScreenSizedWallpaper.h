#pragma once
// A desktop that draws its wallpaper in scaled (logical) pixels shows a
// picture at its own size only when the picture already fills the screen:
// on a screen scaled by 2, a 160 x 120 picture placed at its own size covers
// 320 x 240 device pixels. Such a desktop is handed the picture composed on a
// bitmap of the screen's size in device pixels (centred over the background
// colour, or tiled from the top left corner), which it then only has to fit
// to the screen: one bitmap pixel is one device pixel at any scale.
#include <string>

#include "platform/linux/desktop/uDesktopBackend.h"
#include "platform/uDesktop.h"

namespace qr {

// Where the composed bitmap of the wallpaper file at path is kept: beside it,
// ".Quindle-screen.bmp" for "Quindle.bmp".
std::string ScreenSizedWallpaperPath(const std::string& path);

// The bitmap to hand over for request on a screen of that size: the request's
// own file when it is not tiled and has the screen's size already, else the
// composed one, written anew. Raises EOSError or EWallpaperBitmapError when a
// file cannot be read or written.
std::string ScreenSizedWallpaper(const TWallpaperRequest& request, TScreenSize screen);

}  // namespace qr
