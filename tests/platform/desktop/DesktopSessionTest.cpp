// Which backend serves which session.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/linux/desktop/uDesktopSession.h"
#include "uEnvironmentValue.h"
#include "uTempFolder.h"

extern char** environ;

using namespace qr;
using namespace qr::test;
using K = TDesktopBackendKind;

namespace {

const std::set<std::string> AllHelpers{"gsettings", "dbus-send", "xfconf-query", "pcmanfm-qt",
                                       "pcmanfm",   "swaymsg",   "swaybg"};

struct TCase {
    const char* Name;
    TDesktopSession Session;
    K Expected;
};

TDesktopSession X11(std::vector<std::string> desktops, std::set<std::string> programs = AllHelpers,
                    std::set<std::string> processes = {})
{
    TDesktopSession s;
    s.CurrentDesktops = std::move(desktops);
    s.SessionType = "x11";
    s.X11Display = true;
    s.Programs = std::move(programs);
    s.Processes = std::move(processes);
    return s;
}

TDesktopSession Wayland(std::vector<std::string> desktops, std::set<std::string> programs = AllHelpers,
                        std::set<std::string> processes = {})
{
    TDesktopSession s = X11(std::move(desktops), std::move(programs), std::move(processes));
    s.SessionType = "wayland";
    s.WaylandDisplay = true;  // with XWayland's DISPLAY as well
    return s;
}

template <class F>
TDesktopSession With(TDesktopSession s, F change)
{
    change(s);
    return s;
}

const TCase Cases[] = {
    {"GNOME on Wayland", Wayland({"GNOME"}), K::Gnome},
    {"Ubuntu's GNOME, first name unknown", X11({"ubuntu", "GNOME"}), K::Gnome},
    {"Unity", X11({"Unity", "Unity7", "ubuntu"}), K::Gnome},
    {"Budgie", X11({"Budgie", "GNOME"}), K::Gnome},
    {"Cinnamon", X11({"X-Cinnamon"}), K::Cinnamon},
    {"MATE", X11({"MATE"}), K::Mate},
    {"names in any letter case", X11({"mate"}), K::Mate},
    {"GNOME without gsettings: never the hidden root window", X11({"GNOME"}, {"dbus-send"}), K::None},
    {"KDE Plasma on Wayland", Wayland({"KDE"}), K::Plasma},
    {"KDE without dbus-send", X11({"KDE"}, {"gsettings"}), K::None},
    {"XFCE with xfdesktop", X11({"XFCE"}, AllHelpers, {"xfdesktop"}), K::Xfce},
    {"XFCE without xfdesktop draws no desktop: the root window", X11({"XFCE"}), K::X11Root},
    {"LXQt with pcmanfm-qt's desktop", X11({"LXQt"}, AllHelpers, {"pcmanfm-qt"}), K::LxqtDesktop},
    {"LXQt without it", X11({"LXQt"}), K::X11Root},
    {"LXDE with pcmanfm's desktop", X11({"LXDE"}, AllHelpers, {"pcmanfm"}), K::LxdeDesktop},
    {"sway", With(Wayland({"sway"}), [](auto& s) { s.SwaySocket = true; }), K::Sway},
    {"sway named by its socket alone", With(Wayland({}), [](auto& s) { s.SwaySocket = true; }), K::Sway},
    {"sway without swaymsg: its swaybg", With(Wayland({"sway"}, {"swaybg"}), [](auto& s) { s.SwaySocket = true; }),
     K::Swaybg},
    {"another wlroots compositor", Wayland({"Hyprland"}), K::Swaybg},
    {"an unknown Wayland compositor without swaybg", Wayland({"Hyprland"}, {"gsettings"}), K::None},
    {"a plain X11 window manager", X11({}), K::X11Root},
    {"startx: a tty session with DISPLAY", With(X11({}), [](auto& s) { s.SessionType = "tty"; }), K::X11Root},
    {"no display at all", With(X11({}), [](auto& s) { s.X11Display = false; }), K::None},
    {"DESKTOP_SESSION names it", With(X11({}), [](auto& s) { s.DesktopSession = "/usr/share/xsessions/plasma"; }),
     K::Plasma},
    {"a running plasmashell names it", X11({}, AllHelpers, {"plasmashell"}), K::Plasma},
    {"a running xfdesktop names it", X11({}, AllHelpers, {"xfdesktop"}), K::Xfce},
};

TEST(DesktopSession, ChoosesTheBackendThatServesTheSession)
{
    for (const TCase& c : Cases)
        EXPECT_EQ(ChooseDesktopBackend(c.Session), c.Expected) << c.Name;
}

TEST(DesktopSession, DescriptionNamesTheFactsThatDecide)
{
    TDesktopSession s = Wayland({"Hyprland", "wlroots"}, {"gsettings"});
    EXPECT_EQ(DescribeDesktopSession(s),
              "XDG_CURRENT_DESKTOP=Hyprland:wlroots, XDG_SESSION_TYPE=wayland, WAYLAND_DISPLAY set, DISPLAY set, "
              "helpers found: gsettings");
}

TEST(DesktopSession, ProbeReadsTheEnvironment)
{
    // Only the environment is under the test's control; PATH and /proc are
    // this machine's.
    TEnvironmentValue desktop("XDG_CURRENT_DESKTOP", "Budgie:GNOME");
    TEnvironmentValue type("XDG_SESSION_TYPE", "x11");
    const TDesktopSession s = ProbeDesktopSession();
    EXPECT_EQ(s.CurrentDesktops, (std::vector<std::string>{"Budgie", "GNOME"}));
    EXPECT_EQ(s.SessionType, "x11");
    EXPECT_EQ(s.Programs.count("dbus-send"), 1u) << "installed with the build's dependencies";
}

// A shell under a desktop's process name, with the arguments given, until killed.
class TNamedProcess {
public:
    TNamedProcess(const std::string& program, std::vector<std::string> args)
    {
        std::filesystem::create_symlink("/bin/sh", program);
        // "; :" keeps the shell itself running rather than replaced by sleep.
        std::vector<std::string> argv{program, "-c", "sleep 60; :"};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> cargs;
        for (std::string& arg : argv)
            cargs.push_back(arg.data());
        cargs.push_back(nullptr);
        // A group of its own, so that its sleep ends with it.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setpgroup(&attributes, 0);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        if (::posix_spawn(&FPid, program.c_str(), nullptr, &attributes, cargs.data(), environ) != 0)
            FPid = 0;
        posix_spawnattr_destroy(&attributes);
    }
    ~TNamedProcess()
    {
        if (FPid > 0) {
            ::kill(-FPid, SIGKILL);
            ::waitpid(FPid, nullptr, 0);
        }
    }
    TNamedProcess(const TNamedProcess&) = delete;
    TNamedProcess& operator=(const TNamedProcess&) = delete;
    int Pid() const { return FPid; }

private:
    pid_t FPid = 0;
};

TEST(DesktopSession, FindsTheDesktopProcessOnlyWhenItDrawsTheDesktop)
{
    TTempFolder folder;
    {
        TNamedProcess fileManager(folder / "pcmanfm-qt", {"--profile=lxqt"});
        ASSERT_GT(fileManager.Pid(), 0);
        EXPECT_EQ(FindDesktopProcess("pcmanfm-qt"), std::nullopt) << "a file manager window draws no desktop";
        std::filesystem::remove(folder / "pcmanfm-qt");
    }
    TNamedProcess desktop(folder / "pcmanfm-qt", {"--desktop", "--profile=lxqt"});
    ASSERT_GT(desktop.Pid(), 0);
    // The shell briefly shares its name and arguments with the child it forks
    // for sleep, and a busy machine may show the process late: look until the
    // scan settles on it.
    std::optional<TDesktopProcess> found;
    for (int attempt = 0; attempt < 100; ++attempt) {
        found = FindDesktopProcess("pcmanfm-qt");
        if (found && found->Pid == desktop.Pid())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Pid, desktop.Pid());
    EXPECT_EQ(found->Args, (std::vector<std::string>{folder / "pcmanfm-qt", "-c", "sleep 60; :", "--desktop",
                                                     "--profile=lxqt"}));
    EXPECT_EQ(ProbeDesktopSession().Processes.count("pcmanfm-qt"), 1u);
}

}  // namespace
