// Which backend serves which session.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/linux/desktop/uDesktopDisplay.h"
#include "platform/linux/desktop/uDesktopSession.h"
#include "uEnvironmentValue.h"
#include "uTempFolder.h"

// Declared so the spawned shell can be given a copy of this process's environment, changed only in
// DISPLAY.
extern char** environ;

using namespace qr;
using namespace qr::test;
using K = TDesktopBackendKind;

namespace {

// Every helper program the cases look for; a case gets a smaller set only to show what losing one
// helper does, as "KDE without dbus-send" keeps only gsettings.
const std::set<std::string> AllHelpers{"gsettings", "dbus-send", "xfconf-query", "pcmanfm-qt",
                                       "pcmanfm",   "swaymsg",   "swaybg"};

// One table row: the session facts given to ChooseDesktopBackend, the backend it must pick, and a
// label printed when the check fails.
struct TCase {
    const char* Name;
    TDesktopSession Session;
    K Expected;
};

// Desktops stand for the XDG_CURRENT_DESKTOP entries in order, programs for the helpers found and
// processes for the desktop processes seen running; DISPLAY is always present.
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

// Starts from the X11 session so X11Display stays true, which models XWayland running alongside
// the Wayland socket.
TDesktopSession Wayland(std::vector<std::string> desktops, std::set<std::string> programs = AllHelpers,
                        std::set<std::string> processes = {})
{
    TDesktopSession s = X11(std::move(desktops), std::move(programs), std::move(processes));
    s.SessionType = "wayland";
    s.WaylandDisplay = true;  // with XWayland's DISPLAY as well
    return s;
}

// Changes a copy and returns it, so a single field can be altered inside the brace-initialised
// table.
template <class F>
TDesktopSession With(TDesktopSession s, F change)
{
    change(s);
    return s;
}

// Rows differ in one fact at a time: "XFCE without xfdesktop" differs from "XFCE with xfdesktop"
// only in Processes and falls from Xfce to X11Root, and Hyprland gets Swaybg with all helpers but
// None with only gsettings.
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

// One loop over the table reports every mismatching row, each tagged with its Name.
TEST(DesktopSession, ChoosesTheBackendThatServesTheSession)
{
    for (const TCase& c : Cases)
        EXPECT_EQ(ChooseDesktopBackend(c.Session), c.Expected) << c.Name;
}

// "DISPLAY set" appears because Wayland builds on X11 with X11Display true; the desktops are
// joined back with ':' and only gsettings is listed as found.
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
    // Both values are set before probing; the first must come back split on ':' into Budgie then
    // GNOME.
    TEnvironmentValue type("XDG_SESSION_TYPE", "x11");
    const TDesktopSession s = ProbeDesktopSession();
    EXPECT_EQ(s.CurrentDesktops, (std::vector<std::string>{"Budgie", "GNOME"}));
    EXPECT_EQ(s.SessionType, "x11");
    // dbus-send is the one helper this test requires on PATH; the message says why it is expected
    // there.
    EXPECT_EQ(s.Programs.count("dbus-send"), 1u) << "installed with the build's dependencies";
}

// A shell under a desktop's process name, with the arguments given, until killed.
class TNamedProcess {
public:
    // display: the DISPLAY it runs with; null keeps the test's own.
    TNamedProcess(const std::string& program, std::vector<std::string> args, const char* display = nullptr)
    {
        // The link gives the shell the desktop's program name, which becomes argv[0] as well;
        // create_symlink throws if the path exists, which is why the first test removes it before
        // reusing the name.
        std::filesystem::create_symlink("/bin/sh", program);
        // "; :" keeps the shell itself running rather than replaced by sleep.
        std::vector<std::string> argv{program, "-c", "sleep 60; :"};
        // After a -c script, sh takes these as $0 and positional parameters and ignores them, yet
        // they still show in the process's argument list.
        argv.insert(argv.end(), args.begin(), args.end());
        // Pointers into argv's strings, valid while argv lives, which covers the posix_spawn call.
        std::vector<char*> cargs;
        for (std::string& arg : argv)
            cargs.push_back(arg.data());
        cargs.push_back(nullptr);
        // A group of its own, so that its sleep ends with it.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setpgroup(&attributes, 0);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        // The prefix test rfind(..., 0) == 0 drops only entries starting with DISPLAY=, so
        // WAYLAND_DISPLAY is kept and the child never gets two DISPLAY values.
        std::vector<std::string> environment;
        for (char** entry = environ; *entry; ++entry)
            if (!display || std::string_view(*entry).rfind("DISPLAY=", 0) != 0)
                environment.emplace_back(*entry);
        if (display)
            environment.push_back(std::string("DISPLAY=") + display);
        std::vector<char*> cenv;
        for (std::string& entry : environment)
            cenv.push_back(entry.data());
        cenv.push_back(nullptr);
        // Runs the link by path without a PATH search; on failure FPid is reset to 0 so Pid()
        // shows it and the destructor kills nothing.
        if (::posix_spawn(&FPid, program.c_str(), nullptr, &attributes, cargs.data(), cenv.data()) != 0)
            FPid = 0;
        posix_spawnattr_destroy(&attributes);
    }
    ~TNamedProcess()
    {
        // The negative pid signals the whole group made at spawn, taking the sleep child too;
        // waitpid reaps the shell so no zombie lingers for later scans.
        if (FPid > 0) {
            ::kill(-FPid, SIGKILL);
            ::waitpid(FPid, nullptr, 0);
        }
    }
    TNamedProcess(const TNamedProcess&) = delete;
    TNamedProcess& operator=(const TNamedProcess&) = delete;
    int Pid() const { return FPid; }

private:
    // Zero means no process was started.
    pid_t FPid = 0;
};

// Looks until the scan settles on the process (see below), or 2 s pass.
std::optional<TDesktopProcess> FindSettled(const std::string& name, int pid)
{
    // Up to 100 tries 20 ms apart, about 2 s; the last result is returned even if it is another
    // process or empty, so callers still compare Pid.
    std::optional<TDesktopProcess> found;
    for (int attempt = 0; attempt < 100; ++attempt) {
        found = FindDesktopProcess(name);
        if (found && found->Pid == pid)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return found;
}

TEST(DesktopSession, FindsTheDesktopProcessOnlyWhenItDrawsTheDesktop)
{
    // The spawned processes inherit this DISPLAY, so they run on the display the scan counts as
    // ours.
    TEnvironmentValue display("DISPLAY", ":93");
    TTempFolder folder;
    {
        // The same name without --desktop must not count; the inner scope ends this process before
        // the name is reused.
        TNamedProcess fileManager(folder / "pcmanfm-qt", {"--profile=lxqt"});
        ASSERT_GT(fileManager.Pid(), 0);
        EXPECT_EQ(FindDesktopProcess("pcmanfm-qt"), std::nullopt) << "a file manager window draws no desktop";
        // Frees the path so the next TNamedProcess can create the link again.
        std::filesystem::remove(folder / "pcmanfm-qt");
    }
    TNamedProcess desktop(folder / "pcmanfm-qt", {"--desktop", "--profile=lxqt"});
    ASSERT_GT(desktop.Pid(), 0);
    // The shell briefly shares its name and arguments with the child it forks
    // for sleep, and a busy machine may show the process late: look until the
    // scan settles on it.
    const std::optional<TDesktopProcess> found = FindSettled("pcmanfm-qt", desktop.Pid());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Pid, desktop.Pid());
    // Args is the full command line with the link's path as argv[0], so --desktop is matched among
    // the arguments, not in the executable.
    EXPECT_EQ(found->Args, (std::vector<std::string>{folder / "pcmanfm-qt", "-c", "sleep 60; :", "--desktop",
                                                     "--profile=lxqt"}));
    // Once found, the process is also recorded by name in the probe's Processes.
    EXPECT_EQ(ProbeDesktopSession().Processes.count("pcmanfm-qt"), 1u);
}

}  // namespace

namespace {

TEST(DesktopDisplay, OneDisplayHoweverItIsSpelled)
{
    // Each side is read as a DISPLAY= environment entry: ":5", "unix:5" and ":5.0" are the same
    // local display with screen 0 assumed, while ":5.1", ":50", another host, empty or non-numeric
    // are not.
    const struct {
        const char* A;
        const char* B;
        bool Same;
    } cases[] = {
        {":5", ":5.0", true},
        {":5", "unix:5", true},
        {"unix:5.0", ":5", true},
        {":5", ":50", false},
        {":5", ":5.1", false},
        {":5", "otherhost:5", false},
        {"localhost:10.0", "localhost:10", true},
        {":5", "", false},
        {"", "", false},
        {":5", "five", false},
        {":x", ":x", false},
    };
    // The {"", ""} row shows that two unknown places never count as the same display.
    for (const auto& c : cases) {
        const TDisplayPlace a = DisplayPlaceOf({std::string("DISPLAY=") + c.A}, {});
        const TDisplayPlace b = DisplayPlaceOf({std::string("DISPLAY=") + c.B}, {});
        EXPECT_EQ(SameDisplay(a, b), c.Same) << c.A << " and " << c.B;
    }
}

TEST(DesktopDisplay, TheDisplayArgumentAndTheWaylandSocketPlaceAProcess)
{
    const TDisplayPlace ours = DisplayPlaceOf({"DISPLAY=:5"}, {});
    // An explicit --display argument, as a separate word or after '=', outranks the DISPLAY in the
    // environment: :6 plus --display :5 matches :5.
    EXPECT_TRUE(SameDisplay(DisplayPlaceOf({"DISPLAY=:6"}, {"pcmanfm", "--desktop", "--display", ":5"}), ours));
    EXPECT_TRUE(SameDisplay(DisplayPlaceOf({"DISPLAY=:6"}, {"pcmanfm", "--display=:5.0", "--desktop"}), ours));
    EXPECT_FALSE(SameDisplay(DisplayPlaceOf({"DISPLAY=:5"}, {"pcmanfm", "--display=:6", "--desktop"}), ours));

    // A relative socket name is resolved against XDG_RUNTIME_DIR, so wayland-1 under /run/user/7
    // equals the absolute /run/user/7/wayland-1.
    const TDisplayPlace wayland = DisplayPlaceOf({"WAYLAND_DISPLAY=wayland-1", "XDG_RUNTIME_DIR=/run/user/7"}, {});
    EXPECT_TRUE(SameDisplay(DisplayPlaceOf({"WAYLAND_DISPLAY=/run/user/7/wayland-1"}, {}), wayland));
    // The same socket name under another runtime folder is a different socket.
    EXPECT_FALSE(
        SameDisplay(DisplayPlaceOf({"WAYLAND_DISPLAY=wayland-1", "XDG_RUNTIME_DIR=/run/user/8"}, {}), wayland));
    EXPECT_FALSE(SameDisplay(DisplayPlaceOf({"WAYLAND_DISPLAY=wayland-1"}, {}), wayland))
        << "no runtime folder: unknown";
}

// A second login or a VNC session of the same user runs its own desktop: it
// is not the desktop of this display, even with the lower process id.
TEST(DesktopSession, ADesktopOnAnotherDisplayIsNotOurs)
{
    TEnvironmentValue display("DISPLAY", ":70");
    TTempFolder folder;
    // Separate folders let three links share the name pcmanfm, since each needs its own path.
    for (const char* name : {"other", "named", "ours"})
        std::filesystem::create_directory(folder / name);
    // "other" is on :71 by its environment and "named" by its argument despite inheriting :70;
    // only "ours", spelled unix:70.0, is on :70.
    TNamedProcess other(folder / "other/pcmanfm", {"--desktop"}, ":71");
    TNamedProcess named(folder / "named/pcmanfm", {"--desktop", "--display=:71"}, ":70");
    TNamedProcess ours(folder / "ours/pcmanfm", {"--desktop"}, "unix:70.0");
    ASSERT_GT(other.Pid(), 0);
    ASSERT_GT(named.Pid(), 0);
    ASSERT_GT(ours.Pid(), 0);
    // The search has to pass over the two processes started earlier.
    const std::optional<TDesktopProcess> found = FindSettled("pcmanfm", ours.Pid());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Pid, ours.Pid());

    // On :72, where none of the three runs, nothing may be found and the probe must record no
    // pcmanfm.
    TEnvironmentValue elsewhere("DISPLAY", ":72");
    EXPECT_EQ(FindDesktopProcess("pcmanfm"), std::nullopt);
    EXPECT_EQ(ProbeDesktopSession().Processes.count("pcmanfm"), 0u);
}

}  // namespace
