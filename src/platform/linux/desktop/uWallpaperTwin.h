#pragma once
// Desktops that load the wallpaper by its file name keep the picture by that
// name: handed the same name again, with the file changed under it, some show
// the old picture (the settings did not change, so nothing reloads). The file
// is therefore handed under two names in turn: its own, and its twin beside
// it, "." + its name, a hard link to it (a copy where links are refused).
// Handing over a name that differs from the shown one is a change of setting
// that every desktop acts on, and no picture is ever copied where links work.
#include <string>

namespace qr {

// The twin's path: the same folder, "." + the file name.
std::string WallpaperTwinPath(const std::string& path);

// Makes the twin anew from the file at path. Raises EOSError when it cannot.
void RefreshWallpaperTwin(const std::string& path);

// The name to hand over: path itself, unless the desktop shows path now; then
// the refreshed twin.
std::string WallpaperNameToHand(const std::string& path, bool desktopShowsPath);

}  // namespace qr
