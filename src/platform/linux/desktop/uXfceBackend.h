#pragma once
// The wallpaper of XFCE: xfdesktop's settings in the xfce4-desktop channel of
// xfconf, set with xfconf-query for every monitor and workspace xfdesktop
// has made settings for (every property ending in /last-image, or
// /image-path in older versions): the picture, image-style 1 centred or
// 2 tiled (0 none), color-style 0 (a solid colour) and rgba1 the colour.
#include "platform/linux/desktop/uCommandRunner.h"
#include "platform/linux/desktop/uDesktopBackend.h"

namespace qr {

class TXfceBackend final : public IDesktopBackend {
public:
    explicit TXfceBackend(ICommandRunner& runner) : FRunner(runner) {}
    void Apply(const TWallpaperRequest& request) override;

private:
    void Set(const std::string& property, const TArgv& typedValues);

    ICommandRunner& FRunner;
};

}  // namespace qr
