#pragma once
// Which display a process shows its windows on. A user may run desktops on
// several displays at once (a second login, a VNC session); only the desktop
// of the display this program shows on may be handed the wallpaper.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qr {

// An X display name, "[host]:number[.screen]".
struct TXDisplay {
    std::string Host;  // empty for this machine's local socket ("", "unix")
    int Number = 0;
    int Screen = 0;
    bool operator==(const TXDisplay&) const = default;
};
// ":5", ":5.0" and "unix:5" are one display; none for a text that is no
// display name.
std::optional<TXDisplay> ParseXDisplay(std::string_view name);

// Where a process shows its windows.
struct TDisplayPlace {
    std::optional<TXDisplay> X11;
    std::string Wayland;  // the compositor's socket as a full path; empty: none
};

// The place a process with this environment ("NAME=value" entries) and
// command line (argv[0] included) shows on: a --display (or -display)
// argument before DISPLAY; WAYLAND_DISPLAY resolved against XDG_RUNTIME_DIR.
TDisplayPlace DisplayPlaceOf(const std::vector<std::string>& environment, const std::vector<std::string>& args);
// This process's own place.
TDisplayPlace OwnDisplayPlace();
// Both show on one X display or on one Wayland compositor. A place that names
// no display shares none.
bool SameDisplay(const TDisplayPlace& a, const TDisplayPlace& b);

// Reads a /proc entry of NUL-separated strings (cmdline, environ).
std::vector<std::string> ReadProcStrings(const std::string& file);

}  // namespace qr
