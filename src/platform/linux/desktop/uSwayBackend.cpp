/*
 * Sets the wallpaper of sway or another wlroots compositor through swaybg and, under sway,
 * swaymsg. Apply starts a new swaybg before ending the one it replaces. Without sway IPC, that
 * swaybg is the wallpaper, and its pid is kept in the pid file for the next call. With sway IPC,
 * it only bridges the change while swaymsg applies SwayCommand, and it is ended after
 * ReplacedLife.
 */
#include "platform/linux/desktop/uSwayBackend.h"

#include <fstream>

#include "platform/linux/desktop/uDesktopText.h"

namespace qr {

namespace {

using namespace std::chrono_literals;

const char* Mode(const TWallpaperRequest& request)
{
    // No path means a plain colour; otherwise the picture is tiled or centred. The same mode words
    // serve swaybg's -m and sway's bg command.
    return request.Path.empty() ? "solid_color" : request.Tiled ? "tile" : "center";
}

}  // namespace

TSwayBackend::TSwayBackend(ICommandRunner& runner, bool swayIpc, std::string pidFile, TIsSwaybg isSwaybg,
                           TPause pause)
    : FRunner(runner), FSwayIpc(swayIpc), FPidFile(std::move(pidFile)), FIsSwaybg(std::move(isSwaybg)),
      FPause(std::move(pause))
{
}

std::string TSwayBackend::SwayCommand(const TWallpaperRequest& request)
{
    const std::string colour = HexColour(request.Colour);
    if (request.Path.empty())
        return "output * bg " + colour + " solid_color";
    // Every byte is checked, control bytes and DEL included. Apply builds this command before
    // starting any swaybg, so a refused path starts nothing.
    for (const unsigned char c : request.Path)
        if (c < 0x20 || c == 0x7f || std::string_view("\"'\\$`~*?[]{}()|&;,<>#!").find(static_cast<char>(c)) !=
                                         std::string_view::npos)
            throw EQuindleError("sway cannot be handed the wallpaper file " + request.Path +
                                ": its name holds a character sway's commands treat specially");
    return "output * bg \"" + request.Path + "\" " + Mode(request) + " " + colour;
}

TArgv TSwayBackend::SwaybgArgv(const TWallpaperRequest& request)
{
    TArgv argv{"swaybg", "-o", "*", "-c", HexColour(request.Colour)};
    if (!request.Path.empty()) {
        argv.push_back("-i");
        argv.push_back(request.Path);
    }
    argv.push_back("-m");
    argv.push_back(Mode(request));
    return argv;
}

int TSwayBackend::ReadPidFile() const
{
    int pid = 0;
    // A missing or unreadable file leaves pid at 0, which Apply treats as no previous swaybg.
    std::ifstream(FPidFile) >> pid;
    return pid;
}

void TSwayBackend::WritePidFile(int pid) const
{
    std::ofstream out(FPidFile, std::ios::trunc);
    out << pid << '\n';
}

void TSwayBackend::Apply(const TWallpaperRequest& request)
{
    if (!FSwayIpc) {
        // The old pid is read before the new one overwrites it in the file.
        const int previous = ReadPidFile();
        const int started = FRunner.Start(SwaybgArgv(request));
        WritePidFile(started);
        // The old process is ended only if it is not the new one and still names a swaybg, since
        // pids are reused. It is ended only after ReplacedLife, so the new swaybg has time to
        // draw.
        if (previous > 0 && previous != started && FIsSwaybg(previous))
            FRunner.EndLater(previous, ReplacedLife);
        return;
    }
    const std::string command = SwayCommand(request);
    // bridge stays 0 when swaybg cannot start, and the sway command then goes ahead alone.
    int bridge = 0;
    try {
        bridge = FRunner.Start(SwaybgArgv(request));
        // Gives the bridging swaybg SettleTime to draw before sway replaces its own swaybg.
        FPause(SettleTime);
    } catch (const ECommandError&) {
        // Without swaybg to bridge, sway's own change shows a grey moment.
    }
    try {
        RunChecked(FRunner, {"swaymsg", command}, 10s);
    } catch (...) {
        // If swaymsg fails, the bridge would stay on as the wallpaper, so it is ended at once and
        // the error passes on.
        if (bridge > 0)
            FRunner.EndLater(bridge, 0ms);
        throw;
    }
    // After success, sway's swaybg takes over; the bridge lives ReplacedLife longer to cover that
    // swaybg's first frame.
    if (bridge > 0)
        FRunner.EndLater(bridge, ReplacedLife);
}

bool IsSwaybgProcess(int pid)
{
    std::string name;
    // /proc/PID/comm holds the process name. A process that is gone leaves name empty, which gives
    // false.
    std::ifstream("/proc/" + std::to_string(pid) + "/comm") >> name;
    return name == "swaybg";
}

}  // namespace qr
