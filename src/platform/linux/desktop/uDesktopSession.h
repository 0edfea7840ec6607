#pragma once
// Which desktop runs, and so which way of setting the wallpaper serves it.
// The facts are gathered by ProbeDesktopSession; the choice is a pure function
// of them, so that every kind of session can be tested as a row of a table.
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qr {

struct TDesktopSession {
    std::vector<std::string> CurrentDesktops;  // XDG_CURRENT_DESKTOP split on ':'
    std::string SessionType;                   // XDG_SESSION_TYPE
    std::string DesktopSession;                // DESKTOP_SESSION
    bool WaylandDisplay = false;               // WAYLAND_DISPLAY is set
    bool X11Display = false;                   // DISPLAY is set
    bool SwaySocket = false;                   // SWAYSOCK is set
    // Helper programs found on PATH, among those the backends use.
    std::set<std::string> Programs;
    // Processes of this user that draw the desktop of this display
    // (xfdesktop, plasmashell; pcmanfm-qt and pcmanfm only when started with
    // --desktop), by the display their environment or --display names.
    std::set<std::string> Processes;
};

enum class TDesktopBackendKind {
    None,
    X11Root,   // the root window's background pixmap, any X11 window manager
    Gnome,     // org.gnome.desktop.background: GNOME, Unity, Budgie, Pantheon
    Cinnamon,  // org.cinnamon.desktop.background
    Mate,      // org.mate.background
    Plasma,    // KDE Plasma's shell scripting over D-Bus
    Xfce,      // xfdesktop's settings through xfconf
    LxqtDesktop,  // pcmanfm-qt --desktop
    LxdeDesktop,  // pcmanfm --desktop
    Sway,      // sway's own output background, bridged by a swaybg of ours
    Swaybg,    // another wlroots compositor: a swaybg of ours
};

// The helper programs and desktop processes the probe looks for.
const std::vector<std::string>& DesktopHelperPrograms();
const std::vector<std::string>& DesktopProcesses();

// The backend that serves the session, or None. A desktop that draws its own
// background is served only through its own settings (the root window is
// hidden under it); the root window serves only a plain X11 session.
TDesktopBackendKind ChooseDesktopBackend(const TDesktopSession& session);

// "XDG_CURRENT_DESKTOP=..., XDG_SESSION_TYPE=..." and the rest of the facts
// that matter, for messages.
std::string DescribeDesktopSession(const TDesktopSession& session);

// The facts of this process's session, read afresh from the environment,
// PATH and /proc.
TDesktopSession ProbeDesktopSession();

// A running desktop process of this user and its command line.
struct TDesktopProcess {
    int Pid = 0;
    std::vector<std::string> Args;  // argv[0] included
};

// The user's process of that name among DesktopProcesses() (pcmanfm-qt and
// pcmanfm only when started with --desktop) that shows on this process's
// display, the lowest id when several run.
std::optional<TDesktopProcess> FindDesktopProcess(const std::string& name);

}  // namespace qr
