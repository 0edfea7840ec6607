/*
 * Runs a throwaway X desktop for end-to-end tests: the constructor prepares a private folder tree
 * and environment, starts a virtual X server and a window manager, and can add a tray. Every
 * long-running child goes through Spawn, which puts it in its own process group and records it in
 * FStarted, so EndAll can kill and reap them all, newest first, when setup fails or the object is
 * destroyed. The other methods drive and inspect the session through command-line tools run by
 * Shell, poll with WaitFor, and read or write the program's options through quindle-reg.
 */
#include "e2e/uDesktop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace qr::test {

namespace fs = std::filesystem;

namespace {

// A plain window manager: new windows get the focus.
constexpr const char* OpenboxConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <desktops><number>1</number></desktops>
  <keyboard/>
  <mouse/>
</openbox_config>
)";

// Wraps text in single quotes for the shell, turning each embedded quote into '\'' so it closes,
// escapes and reopens; for example it's becomes 'it'\''s'.
std::string Quote(const std::string& text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace

TDesktop::TDesktop(bool withTray)
{
    // The destructor does not run for an object whose constructor throws, so whatever Setup
    // already spawned must be ended here before rethrowing.
    try {
        Setup(withTray);
    } catch (...) {
        // A desktop that did not come up leaves nothing running.
        EndAll();
        throw;
    }
}

void TDesktop::Setup(bool withTray)
{
    for (const char* folder : {"config", "runtime", "home", "program"})
        fs::create_directories(Root / folder);
    // The runtime folder is made owner-only (0700), as XDG_RUNTIME_DIR requires; replace drops any
    // other bits.
    fs::permissions(Root / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    for (const auto& item : fs::directory_iterator(QR_BIN_DIR))
        fs::copy(item.path(), Root / "program" / item.path().filename(), fs::copy_options::recursive);
    // Sound without a sound card: the null device plays everything silently.
    Root.Write("home/.asoundrc", "pcm.!default { type null }\nctl.!default { type null }\n");
    // rc holds the path Write returns, which openbox is given as its config file.
    const std::string rc = Root.Write("openbox-rc.xml", OpenboxConfig);

    ::setenv("XDG_CONFIG_HOME", (Root / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (Root / "data").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (Root / "runtime").c_str(), 1);
    ::setenv("HOME", (Root / "home").c_str(), 1);
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::unsetenv("WAYLAND_DISPLAY");
    // A bare X session: the wallpaper goes to the root window, whatever
    // desktop the tests themselves were started from.
    for (const char* name : {"XDG_CURRENT_DESKTOP", "XDG_SESSION_TYPE", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION",
                             "SWAYSOCK", "GNOME_DESKTOP_SESSION_ID", "KDE_FULL_SESSION"})
        ::unsetenv(name);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);

    // The 1080-pixel height is what TrayIcon's bottom-of-screen test relies on.
    FServer = std::make_unique<TXvfb>("1920x1080x24");
    if (FServer->Display().empty())
        throw std::runtime_error("the X server did not start");
    ::setenv("DISPLAY", FServer->Display().c_str(), 1);

    // The window manager is started again should it give up while the X
    // server is still settling.
    bool managed = false;
    // Up to three attempts of up to 30 s each; an attempt counts only if the root window carries
    // _NET_SUPPORTING_WM_CHECK and openbox is still alive. If openbox dies, the condition turns
    // true at once, the trailing Running is false, and the next attempt starts.
    for (int attempt = 0; attempt < 3 && !managed; ++attempt) {
        const pid_t wm = Spawn({"openbox", "--config-file", rc});
        managed = WaitFor(
            [&] {
                return !Running(wm) ||
                       Shell("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos;
            },
            30s) && Running(wm);
    }
    if (!managed)
        throw std::runtime_error("the window manager did not start");
    if (withTray)
        StartTray();
}

void TDesktop::StartTray()
{
    Spawn({"trayer", "--edge", "bottom", "--align", "right", "--SetDockType", "true", "--expand", "false",
           "--width", "10", "--height", "24"});
}

TDesktop::~TDesktop() { EndAll(); }

void TDesktop::EndAll()
{
    // Programs first, then the tray and the window manager; the X server
    // goes with FServer.
    for (auto it = FStarted.rbegin(); it != FStarted.rend(); ++it)
        ::kill(-*it, SIGKILL);
    // Every child is reaped, including ones already reaped by Running or WaitExit, for which
    // waitpid just fails.
    for (pid_t pid : FStarted)
        ::waitpid(pid, nullptr, 0);
    FStarted.clear();
}

pid_t TDesktop::Spawn(const std::vector<std::string>& argv)
{
    // The pointers point into argv's strings, so they stay valid only while argv does, which
    // covers the posix_spawnp call.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Process group 0 makes the child the leader of a new group whose id is its pid, which
    // EndAll's kill(-pid) depends on.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const int devnull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    posix_spawn_file_actions_adddup2(&actions, devnull, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, devnull, STDOUT_FILENO);
    // The desktop's own programs are quiet; ours speak on the test's output.
    if (argv[0] != Quindle())
        posix_spawn_file_actions_adddup2(&actions, devnull, STDERR_FILENO);
    pid_t pid = -1;
    // posix_spawnp searches PATH for args[0]; the child inherits the environment Setup and
    // StartSessionBus changed.
    const int rc = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(devnull);
    if (rc != 0)
        throw std::runtime_error("cannot start " + argv[0]);
    // Only successful starts are recorded, so EndAll never waits on a pid that never existed.
    FStarted.push_back(pid);
    return pid;
}

bool TDesktop::WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The condition is checked before any sleep, so one that already holds returns true even with
    // a zero timeout; otherwise it is rechecked every 50 ms until the deadline has passed.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

pid_t TDesktop::Start(const std::vector<std::string>& args)
{
    // argv[0] is Quindle(), which is also what makes Spawn leave stderr on the test's output.
    std::vector<std::string> argv{Quindle()};
    argv.insert(argv.end(), args.begin(), args.end());
    return Spawn(argv);
}

int TDesktop::WaitExit(pid_t pid, std::chrono::milliseconds timeout)
{
    int status = 0;
    // waitpid returns the pid only once the child has ended, reaping it; 0 means still running.
    const bool ended = WaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, timeout);
    if (!ended)
        return -1;
    // The child is reaped, so EndAll must not signal its pid again.
    std::erase(FStarted, pid);
    // A normal exit gives its code; a signal death gives 128 plus the signal, so SIGKILL (9)
    // yields 137. A timeout gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// waitpid with WNOHANG returns 0 only while the child lives; an ended child is reaped here, and
// later calls fail with -1, so it stays not running.
bool TDesktop::Running(pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) == 0; }

std::string TDesktop::Shell(const std::string& command, int* code)
{
    // The command runs through /bin/sh with its stderr discarded; only stdout is collected, read
    // until end of file.
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        throw std::runtime_error("cannot run " + command);
    std::string out;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    const int status = ::pclose(pipe);
    if (code)
        *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

std::string TDesktop::Reg(const std::vector<std::string>& args, int* code)
{
    // Every piece is single-quoted, so the backslashes and spaces of the registry key reach
    // quindle-reg unchanged.
    std::string command = Quote(ProgramFolder() + "/quindle-reg");
    for (const std::string& a : args)
        command += " " + Quote(a);
    return Shell(command, code);
}

std::string TDesktop::Option(const std::string& name)
{
    std::istringstream out(Reg({"query", "HKCU\\Software\\Brackwell Software\\QuindleReri\\Options", "/v", name}));
    std::string line;
    while (std::getline(out, line)) {
        std::istringstream words(line);
        std::string valueName, type, data;
        // A matching line reads name, type, then data, such as "  Foo  REG_DWORD  0x1"; the rest
        // after the type, with leading blanks skipped, is returned, here "0x1". No match gives an
        // empty string.
        if (words >> valueName >> type && valueName == name) {
            std::getline(words >> std::ws, data);
            return data;
        }
    }
    return {};
}

void TDesktop::SetOption(const std::string& name, std::uint32_t value)
{
    // The value is passed as its decimal text.
    Reg({"add", "HKCU\\Software\\Brackwell Software\\QuindleReri\\Options", "/v", name, "/t", "REG_DWORD", "/d",
         std::to_string(value), "/f"});
}

std::vector<std::string> TDesktop::Windows(const std::string& title)
{
    // The pattern is anchored with ^ and $, so the whole visible window name must match, not just
    // part of it.
    std::istringstream out(Shell("xdotool search --onlyvisible --name " + Quote("^" + title + "$")));
    std::vector<std::string> ids;
    for (std::string id; out >> id;)
        ids.push_back(id);
    return ids;
}

bool TDesktop::WaitWindows(const std::string& title, std::size_t count, std::chrono::milliseconds timeout)
{
    // The count must be exact, so a count of 0 waits for every such window to go.
    return WaitFor([&] { return Windows(title).size() == count; }, timeout);
}

void TDesktop::Keys(const std::string& window, const std::string& keys)
{
    // --clearmodifiers sends the keys to whatever has the focus after activation, with held
    // modifiers released first.
    Shell("xdotool windowactivate --sync " + window + " key --clearmodifiers " + keys);
}

}  // namespace qr::test

namespace qr::test {

void TDesktop::KeysToWindow(const std::string& window, const std::string& keys)
{
    // Unlike Keys, --window addresses the events to the window itself instead of to the focused
    // one.
    Shell("xdotool windowactivate --sync " + window + " key --window " + window + " " + keys);
}

}  // namespace qr::test

namespace qr::test {

void TDesktop::CloseButton(const std::string& window)
{
    // _NET_CLOSE_WINDOW: the window manager sends the window its close request.
    Shell("wmctrl -i -c " + window);
}

std::string TDesktop::RootPixel(int x, int y)
{
    const std::string text = Shell("import -window root -crop 1x1+" + std::to_string(x) + "+" + std::to_string(y) +
                                   " -depth 8 txt:- 2>/dev/null");
    // ImageMagick's txt output ends with the colour as #RRGGBB, so the last '#' starts it and
    // seven characters take it, such as "#FF0000"; no '#' gives an empty string.
    const std::size_t hash = text.rfind('#');  // past the header line's "# ImageMagick"
    return hash == std::string::npos ? std::string() : text.substr(hash, 7);
}

bool TDesktop::StartCompositor()
{
    pid_t compositor = -1;
    try {
        // A compositor that cannot be started means the test runs without one, shown by false.
        compositor = Spawn({"xcompmgr", "-n"});
    } catch (const std::runtime_error&) {
        return false;
    }
    // It takes the compositor selection at once, or gives up and ends.
    std::this_thread::sleep_for(500ms);
    return Running(compositor);
}

bool TDesktop::StartSessionBus()
{
    // The socket lives in the desktop's own folder, and the same address is exported so later
    // children and dbus-send calls use this bus.
    const std::string address = "unix:path=" + std::string(Root / "bus");
    try {
        Spawn({"dbus-daemon", "--session", "--nofork", "--address=" + address});
    } catch (const std::runtime_error&) {
        return false;
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    // The bus is usable once its socket file exists; up to 10 s is allowed.
    return WaitFor([&] { return fs::exists(Root / "bus"); }, 10s);
}

bool TDesktop::StartStatusNotifierHost()
{
    const auto watcherHas = [this](const std::string& property) {
        return Shell("dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher /StatusNotifierWatcher "
                     "org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierWatcher string:" +
                     property + " 2>/dev/null");
    };
    if (!StartSessionBus())
        return false;
    try {
        Spawn({"status-notifier-watcher"});
        // Any reply with a boolean shows the watcher is up and answering, before the host is
        // started.
        if (!WaitFor([&] { return watcherHas("IsStatusNotifierHostRegistered").find("boolean") != std::string::npos; },
                     10s))
            return false;
        // A host only counts once the watcher reports it registered, hence the second wait for
        // "boolean true".
        Spawn({"gtk-sni-tray-standalone", "--bottom"});
    } catch (const std::runtime_error&) {
        return false;
    }
    // The toolkit picks a StatusNotifierItem only where a host is registered.
    return WaitFor([&] { return watcherHas("IsStatusNotifierHostRegistered").find("boolean true") != std::string::npos; },
                   20s);
}

std::string TDesktop::StatusNotifierItem()
{
    const std::string reply = Shell("dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher "
                                    "/StatusNotifierWatcher org.freedesktop.DBus.Properties.Get "
                                    "string:org.kde.StatusNotifierWatcher string:RegisteredStatusNotifierItems 2>/dev/null");
    // string ":1.7" or string ":1.7/StatusNotifierItem"
    const std::size_t start = reply.find("string \"");
    if (start == std::string::npos)
        return {};
    // start + 8 skips the eight characters of string plus the opening quote; the text up to the
    // closing quote is taken, and a path after '/' is cut, so ":1.7/StatusNotifierItem" gives
    // ":1.7". Only the first item is read; none gives an empty string.
    const std::string item = reply.substr(start + 8, reply.find('"', start + 8) - start - 8);
    return item.substr(0, item.find('/'));
}

void TDesktop::Click(const std::string& window, int x, int y)
{
    // The pointer is moved to x, y relative to the window, after activating it, and button 1 is
    // clicked.
    Shell("xdotool windowactivate --sync " + window + " mousemove --window " + window + " " + std::to_string(x) +
          " " + std::to_string(y) + " click 1");
}

std::pair<int, int> TDesktop::TrayIcon()
{
    std::pair<int, int> at{-1, -1};
    WaitFor(
        [&] {
            std::istringstream tree(Shell("xwininfo -root -tree"));
            for (std::string line; std::getline(tree, line);) {
                const std::size_t size = line.find(")  ");
                int w = 0, h = 0, x = 0, y = 0, ax = 0, ay = 0;
                // A line is used only if it names the program's class pair and its geometry after
                // ")  " parses as WxH+x+y +absX+absY.
                if (line.find("(\"quindle\" \"Quindle Reri\")") == std::string::npos || size == std::string::npos ||
                    std::sscanf(line.c_str() + size + 3, "%dx%d+%d+%d +%d+%d", &w, &h, &x, &y, &ax, &ay) != 6)
                    continue;
                // Small, and in the tray at the bottom of the screen.
                if (w > 1 && w <= 32 && h <= 32 && ay > 1000) {
                    // The centre in root coordinates: a 24x24 icon at +1890+1056 gives (1902,
                    // 1068). If none shows within 20 s, (-1, -1) is returned.
                    at = {ax + w / 2, ay + h / 2};
                    return true;
                }
            }
            return false;
        },
        20s);
    return at;
}

bool TDesktop::WaitServing(std::chrono::milliseconds timeout)
{
    // A line no request decodes: it is answered once served, and does nothing.
    // Until the program has made its socket, the runtime folder is watched.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const auto left = [&] {
        // The time left in milliseconds, clamped at 0, is used both as the loop test and as each
        // poll timeout.
        return static_cast<int>(std::max<long long>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                   .count()));
    };
    const std::string folder = Root / "runtime";
    const std::string socket = folder + "/QuindleReri_OneInstance32.Default.socket";
    // Non-blocking, so the drain loop below stops with an error once the queued events are read.
    const int events = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (events < 0 || ::inotify_add_watch(events, folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_ATTRIB) < 0) {
        if (events >= 0)
            ::close(events);
        return false;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // address was zeroed, and at most sun_path minus one bytes are copied, so the path stays
    // terminated.
    std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
    bool answered = false;
    while (!answered && left() > 0) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            // Connected: the answer comes once the message loop serves it.
            std::string reply;
            // MSG_NOSIGNAL turns a peer that closed into a failed send instead of SIGPIPE.
            if (::send(fd, "serving?\n", 9, MSG_NOSIGNAL) == 9) {
                pollfd p{fd, POLLIN, 0};
                char buffer[16];
                ssize_t n = 0;
                // Reading stops at the first newline, at end of stream, or when poll times out on
                // the remaining time.
                while (reply.find('\n') == std::string::npos && ::poll(&p, 1, left()) == 1 &&
                       (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
                    reply.append(buffer, static_cast<std::size_t>(n));
            }
            ::close(fd);
            // A connection that answers anything other than a reply starting with OK ends the wait
            // with false, with no retry.
            answered = reply.rfind("OK\n", 0) == 0;
            if (!answered)
                break;
            continue;
        }
        if (fd >= 0)
            ::close(fd);
        // No socket yet, or the one a former copy left: wait for the folder to change.
        pollfd p{events, POLLIN, 0};
        ::poll(&p, 1, left());
        char drain[4096];
        while (::read(events, drain, sizeof drain) > 0) {
        }
    }
    ::close(events);
    return answered;
}

void TDesktop::WriteThreeColourPackage()
{
    std::ofstream package(ProgramFolder() + "/collect.qdl", std::ios::binary);
    package << "*Three\r\n";
    // Each pair gives a 64x48 BMP made by convert in the program folder and one package line
    // naming it; the 64 and 48 in that line match the image size.
    for (const auto& [name, colour] : ThreeColours) {
        const std::string file = ProgramFolder() + "/" + name + ".bmp";
        Shell("convert -size 64x48 xc:'" + std::string(colour) + "' BMP3:" + file);
        package << file << "|9270|64|48|24|0|\r\n";
    }
    package.close();
    // FirstVer2Run is stored as 0 once the package is written.
    SetOption("FirstVer2Run", 0);
}

}  // namespace qr::test
