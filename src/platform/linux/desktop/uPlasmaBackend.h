#pragma once
// The wallpaper of KDE Plasma: a script handed to the shell's
// org.kde.PlasmaShell.evaluateScript over D-Bus (through dbus-send) that puts
// every desktop on the image wallpaper with the picture, its placement and
// the colour, or on the plain-colour wallpaper when there is no picture. A
// script that throws (widgets locked, no desktop) makes the call answer with
// an error, which is raised.
#include "platform/linux/desktop/uCommandRunner.h"
#include "platform/linux/desktop/uDesktopBackend.h"

namespace qr {

class TPlasmaBackend final : public IDesktopBackend {
public:
    explicit TPlasmaBackend(ICommandRunner& runner) : FRunner(runner) {}
    void Apply(const TWallpaperRequest& request) override;

    // The script for the request; twin is the second name of the picture.
    static std::string Script(const TWallpaperRequest& request, const std::string& twin);

private:
    ICommandRunner& FRunner;
};

}  // namespace qr
