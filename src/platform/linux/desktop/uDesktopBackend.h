#pragma once
// One way of handing the wallpaper to a desktop.
#include <cstdint>
#include <string>

namespace qr {

struct TRgb {
    std::uint8_t R = 0, G = 0, B = 0;
    bool operator==(const TRgb&) const = default;
};

struct TWallpaperRequest {
    std::string Path;    // the fitted picture (a 24-bit BMP); empty: no picture
    bool Tiled = false;  // repeated across the screen; otherwise centred
    TRgb Colour;         // the background around (or, without a picture, instead of) it
};

class IDesktopBackend {
public:
    virtual ~IDesktopBackend() = default;
    // Shows the request on the desktop; raises EQuindleError when the desktop
    // refuses or cannot be reached.
    virtual void Apply(const TWallpaperRequest& request) = 0;
};

}  // namespace qr
