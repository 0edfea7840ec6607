/*
 * Keeps a hidden twin of the wallpaper file beside it, a hard link or else a copy, which
 * RefreshWallpaperTwin rebuilds on each call. WallpaperNameToHand picks which of the two names to
 * hand a desktop.
 */
#include "platform/linux/desktop/uWallpaperTwin.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/uQuindleError.h"

namespace qr {

std::string WallpaperTwinPath(const std::string& path)
{
    const std::filesystem::path file(path);
    return (file.parent_path() / ("." + file.filename().string())).string();
}

void RefreshWallpaperTwin(const std::string& path)
{
    const std::string twin = WallpaperTwinPath(path);
    // The old twin is removed first because link refuses a name that already exists; a twin that
    // is not there is fine.
    if (::unlink(twin.c_str()) != 0 && errno != ENOENT)
        throw EOSError("cannot replace " + twin, errno);
    if (::link(path.c_str(), twin.c_str()) == 0)
        return;
    const int linkError = errno;
    std::error_code ec;
    // A missing source is reported as missing. Any other link failure, such as a file system that
    // refuses hard links, falls back to a copy, and its error is reported if the copy fails too.
    if (linkError == ENOENT || !std::filesystem::copy_file(path, twin, ec))
        throw EOSError("cannot make " + twin + " from " + path, linkError == ENOENT ? ENOENT : ec.value());
}

std::string WallpaperNameToHand(const std::string& path, bool desktopShowsPath)
{
    if (!desktopShowsPath)
        return path;
    RefreshWallpaperTwin(path);
    return WallpaperTwinPath(path);
}

}  // namespace qr
