/*
 * Gathers the session's facts (desktop names from the environment, helper programs on PATH, and
 * this user's desktop-drawing processes on this display from /proc) and picks a wallpaper backend
 * from them. ChooseDesktopBackend first finds the family the names or processes point to and
 * checks its row of Families. Only then does it fall back to swaybg on Wayland or the root window
 * on X11. FindDesktopProcess repeats the /proc scan to give one process's id and arguments.
 */
#include "platform/linux/desktop/uDesktopSession.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/linux/desktop/uDesktopDisplay.h"
#include "platform/linux/desktop/uProcessRunner.h"

namespace qr {

namespace {

using K = TDesktopBackendKind;

// How one desktop family is served.
struct TFamily {
    K Kind;
    const char* Helper;   // the program the backend runs
    const char* Process;  // the process that must draw the desktop, or null
    bool DrawsAlways;     // the root window is hidden under it: only its own way serves
};

// Each kind has at most one row, so ChooseDesktopBackend meets at most one match. For the rows
// that draw always, a missing helper gives None instead of a fallback.
constexpr TFamily Families[] = {
    {K::Gnome, "gsettings", nullptr, true},     {K::Cinnamon, "gsettings", nullptr, true},
    {K::Mate, "gsettings", nullptr, true},      {K::Plasma, "dbus-send", nullptr, true},
    {K::Xfce, "xfconf-query", "xfdesktop", false}, {K::LxqtDesktop, "pcmanfm-qt", "pcmanfm-qt", false},
    {K::LxdeDesktop, "pcmanfm", "pcmanfm", false}, {K::Sway, "swaymsg", nullptr, false},
};

// Names in XDG_CURRENT_DESKTOP and DESKTOP_SESSION, in lower case.
struct TDesktopName {
    const char* Name;
    K Kind;
};

// Each name is compared whole after lower-casing, so "X-Cinnamon" matches but "xfce4-session" does
// not.
constexpr TDesktopName DesktopNames[] = {
    {"gnome", K::Gnome},          {"gnome-classic", K::Gnome},   {"gnome-flashback", K::Gnome},
    {"ubuntu", K::Gnome},         {"unity", K::Gnome},           {"budgie", K::Gnome},
    {"budgie-desktop", K::Gnome}, {"pantheon", K::Gnome},        {"x-cinnamon", K::Cinnamon},
    {"cinnamon", K::Cinnamon},    {"mate", K::Mate},             {"kde", K::Plasma},
    {"plasma", K::Plasma},        {"plasmawayland", K::Plasma},  {"plasmax11", K::Plasma},
    {"xfce", K::Xfce},            {"xfce4", K::Xfce},            {"lxqt", K::LxqtDesktop},
    {"lxde", K::LxdeDesktop},     {"sway", K::Sway},
};

// With no desktop named, a running desktop process tells.
constexpr TDesktopName ProcessNames[] = {
    {"plasmashell", K::Plasma},
    {"xfdesktop", K::Xfce},
    {"pcmanfm-qt", K::LxqtDesktop},
    {"pcmanfm", K::LxdeDesktop},
};

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

K NamedFamily(const TDesktopSession& session)
{
    std::vector<std::string> names = session.CurrentDesktops;
    // DESKTOP_SESSION is at times the path of the session file.
    names.push_back(session.DesktopSession.substr(session.DesktopSession.rfind('/') + 1));
    // Each XDG_CURRENT_DESKTOP name is tried in order before DESKTOP_SESSION, and the first known
    // one wins: "Budgie:GNOME" gives Gnome through "budgie". For DESKTOP_SESSION
    // "/usr/share/xsessions/plasma" only "plasma" is kept. With no '/', rfind gives npos, npos + 1
    // wraps to 0, and the whole value is kept.
    for (const std::string& name : names)
        for (const TDesktopName& entry : DesktopNames)
            if (Lower(name) == entry.Name)
                return entry.Kind;
    // Processes are consulted only when no name matched, in table order, so plasmashell wins over
    // xfdesktop when both run.
    for (const TDesktopName& entry : ProcessNames)
        if (session.Processes.count(entry.Name))
            return entry.Kind;
    return session.SwaySocket ? K::Sway : K::None;
}

bool IsWayland(const TDesktopSession& session)
{
    // An explicit "x11" overrides a set WAYLAND_DISPLAY. With the type empty or unknown,
    // WAYLAND_DISPLAY alone counts as Wayland.
    const std::string type = Lower(session.SessionType);
    return type == "wayland" || (session.WaylandDisplay && type != "x11");
}

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool EnvSet(const char* name) { return !Env(name).empty(); }

std::string ReadSmallFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The user's desktop processes that show on this process's display, by
// process id. A desktop of another display (a second login, a VNC session)
// is not ours to change, and one whose display cannot be read is not taken.
std::vector<std::pair<std::string, TDesktopProcess>> DesktopProcessesOfUser()
{
    std::vector<std::pair<std::string, TDesktopProcess>> found;
    const auto& wanted = DesktopProcesses();
    const TDisplayPlace own = OwnDisplayPlace();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string pid = entry.path().filename().string();
        if (pid.empty() || !std::all_of(pid.begin(), pid.end(), [](unsigned char c) { return std::isdigit(c); }))
            continue;
        struct stat st;
        // The owner of a /proc entry is its process's user, so only this user's processes are
        // taken. A process that ended meanwhile fails stat and is skipped.
        if (::stat(entry.path().c_str(), &st) != 0 || st.st_uid != ::getuid())
            continue;
        std::string name = ReadSmallFile(entry.path() / "comm");
        // comm ends in a newline, which is stripped before the name is compared whole with
        // DesktopProcesses().
        while (!name.empty() && (name.back() == '\n' || name.back() == '\0'))
            name.pop_back();
        if (std::find(wanted.begin(), wanted.end(), name) == wanted.end())
            continue;
        TDesktopProcess process{std::stoi(pid), ReadProcStrings(entry.path() / "cmdline")};
        // pcmanfm and pcmanfm-qt are file managers too; only --desktop draws the desktop.
        if (name.rfind("pcmanfm", 0) == 0 &&
            std::find(process.Args.begin(), process.Args.end(), "--desktop") == process.Args.end())
            continue;
        // The process's own environ and any --display argument decide its place. An unreadable
        // environ gives an empty place, which shares no display, so the process is dropped.
        if (!SameDisplay(DisplayPlaceOf(ReadProcStrings(entry.path() / "environ"), process.Args), own))
            continue;
        found.emplace_back(std::move(name), std::move(process));
    }
    // Sorting by id makes FindDesktopProcess return the lowest id when several processes share a
    // name.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.second.Pid < b.second.Pid; });
    return found;
}

}  // namespace

const std::vector<std::string>& DesktopHelperPrograms()
{
    static const std::vector<std::string> programs{"gsettings",  "dbus-send", "xfconf-query", "pcmanfm-qt",
                                                   "pcmanfm",    "swaymsg",   "swaybg"};
    return programs;
}

const std::vector<std::string>& DesktopProcesses()
{
    static const std::vector<std::string> processes{"plasmashell", "xfdesktop", "pcmanfm-qt", "pcmanfm"};
    return processes;
}

TDesktopBackendKind ChooseDesktopBackend(const TDesktopSession& session)
{
    const K named = NamedFamily(session);
    for (const TFamily& family : Families) {
        if (family.Kind != named)
            continue;
        // A row serves only when its helper is on PATH, its drawing process (if any) runs on this
        // display, and for Sway when SWAYSOCK is set. For example, Xfce named without a running
        // xfdesktop is not served, and since Xfce does not draw always, the choice falls through
        // to swaybg or X11Root.
        const bool served = session.Programs.count(family.Helper) &&
                            (!family.Process || session.Processes.count(family.Process)) &&
                            (family.Kind != K::Sway || session.SwaySocket);
        if (served)
            return family.Kind;
        if (family.DrawsAlways)
            return K::None;
    }
    // No desktop of its own draws the background: the display server's.
    if (IsWayland(session))
        return session.Programs.count("swaybg") ? K::Swaybg : K::None;
    return session.X11Display ? K::X11Root : K::None;
}

std::string DescribeDesktopSession(const TDesktopSession& session)
{
    std::string desktops;
    // Names are joined back with ':' as in the variable, though empty parts the probe dropped do
    // not come back.
    for (const std::string& name : session.CurrentDesktops)
        desktops += (desktops.empty() ? "" : ":") + name;
    std::string text = "XDG_CURRENT_DESKTOP=" + desktops + ", XDG_SESSION_TYPE=" + session.SessionType;
    if (!session.DesktopSession.empty())
        text += ", DESKTOP_SESSION=" + session.DesktopSession;
    text += session.WaylandDisplay ? ", WAYLAND_DISPLAY set" : ", no WAYLAND_DISPLAY";
    text += session.X11Display ? ", DISPLAY set" : ", no DISPLAY";
    std::string helpers;
    for (const std::string& program : session.Programs)
        helpers += (helpers.empty() ? "" : " ") + program;
    text += ", helpers found: " + (helpers.empty() ? std::string("none") : helpers);
    return text;
}

TDesktopSession ProbeDesktopSession()
{
    TDesktopSession session;
    const std::string desktops = Env("XDG_CURRENT_DESKTOP");
    std::size_t start = 0;
    // The value is split on ':' and empty parts are dropped, so "ubuntu::GNOME" gives "ubuntu" and
    // "GNOME".
    while (start <= desktops.size() && !desktops.empty()) {
        const std::size_t end = desktops.find(':', start);
        const std::string name = desktops.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!name.empty())
            session.CurrentDesktops.push_back(name);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    session.SessionType = Env("XDG_SESSION_TYPE");
    session.DesktopSession = Env("DESKTOP_SESSION");
    session.WaylandDisplay = EnvSet("WAYLAND_DISPLAY");
    session.X11Display = EnvSet("DISPLAY");
    session.SwaySocket = EnvSet("SWAYSOCK");
    for (const std::string& program : DesktopHelperPrograms())
        if (!FindOnPath(program).empty())
            session.Programs.insert(program);
    // Only the names are kept. FindDesktopProcess fetches the ids afresh.
    for (const auto& [name, process] : DesktopProcessesOfUser())
        session.Processes.insert(name);
    return session;
}

std::optional<TDesktopProcess> FindDesktopProcess(const std::string& name)
{
    // /proc is scanned again on each call, so the result reflects the processes running now, not
    // those seen by the last probe.
    for (auto& [found, process] : DesktopProcessesOfUser())
        if (found == name)
            return std::move(process);
    return std::nullopt;
}

}  // namespace qr
