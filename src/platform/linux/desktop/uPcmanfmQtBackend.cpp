/*
 * Reads pcmanfm-qt's saved desktop settings and drives its command line to set the wallpaper.
 * ProbePcmanfmQtSettings finds the running desktop process and the configuration folders that the
 * environment names. ReadPcmanfmQtSettings then parses the [Desktop] group of the profile's
 * settings.conf and adds a stamp of the file. Apply compares those settings, read before and after
 * pcmanfm-qt runs, with a state file that lasts across runs (ReadState, WriteState). From this it
 * knows which mode the desktop really shows, and it raises when the mode asked for cannot be
 * reached.
 */
#include "platform/linux/desktop/uPcmanfmQtBackend.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "platform/linux/desktop/uDesktopSession.h"
#include "platform/linux/desktop/uDesktopText.h"
#include "platform/linux/desktop/uWallpaperTwin.h"

namespace qr {

namespace {

using namespace std::chrono_literals;

// args[0] is the program and is skipped. {"pcmanfm-qt","--desktop","-p","lxqt"} gives "lxqt", as
// "--profile=lxqt" would. A final "--profile" with no value after it is passed over, and with no
// option at all the result is "default".
std::string Profile(const std::vector<std::string>& args)
{
    for (std::size_t i = 1; i < args.size(); ++i) {
        for (const std::string option : {"--profile", "-p"}) {
            if (args[i] == option && i + 1 < args.size())
                return args[i + 1];
            // rfind at position 0 is a prefix test.
            if (args[i].rfind(option + "=", 0) == 0)
                return args[i].substr(option.size() + 1);
        }
    }
    return "default";
}

bool IsFolder(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

TPcmanfmQtSettings ReadPcmanfmQtSettings(const std::vector<std::string>& args, const std::string& configHome,
                                         const std::vector<std::string>& configDirs)
{
    // A profile "lxqt" gives "/pcmanfm-qt/lxqt", which is appended to each candidate folder.
    const std::string tail = "/pcmanfm-qt/" + Profile(args);
    // pcmanfm-qt's own choice: the user's profile folder once it exists (it
    // saves there), else the first system one.
    std::string folder = configHome + tail;
    // When no folder in configDirs has the profile either, the user's path stays; its missing
    // settings.conf then leaves the defaults.
    if (!IsFolder(folder))
        for (const std::string& dir : configDirs)
            if (IsFolder(dir + tail)) {
                folder = dir + tail;
                break;
            }
    TPcmanfmQtSettings settings;
    const std::string file = folder + "/settings.conf";
    struct stat st;
    // The stamp joins the inode, the modification time to the nanosecond and the size. A save
    // through a new file changes the inode, and a write in place changes the time or size. When
    // stat fails, the stamp stays empty.
    if (::stat(file.c_str(), &st) == 0)
        settings.Stamp = std::to_string(st.st_ino) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
                         std::to_string(st.st_mtim.tv_nsec) + ":" + std::to_string(st.st_size);
    // A missing file reads nothing: Wallpaper stays empty and Mode stays "none".
    std::ifstream in(file);
    std::string line, group;
    while (std::getline(in, line)) {
        // Handles CRLF line endings.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line.front() == '[') {
            group = line.substr(1, line.find(']') - 1);
            continue;
        }
        const std::size_t equals = line.find('=');
        // Lines before any group header have an empty group, and only key=value lines of the
        // Desktop group count.
        if (group != "Desktop" || equals == std::string::npos)
            continue;
        const std::string key = QtIniString(line.substr(0, equals));
        if (key == "Wallpaper")
            settings.Wallpaper = QtIniString(line.substr(equals + 1));
        else if (key == "WallpaperMode")
            settings.Mode = QtIniString(line.substr(equals + 1));
    }
    return settings;
}

TPcmanfmQtSettings ProbePcmanfmQtSettings()
{
    const std::optional<TDesktopProcess> desktop = FindDesktopProcess("pcmanfm-qt");
    std::string configHome = Env("XDG_CONFIG_HOME");
    if (configHome.empty())
        configHome = Env("HOME") + "/.config";
    std::vector<std::string> configDirs;
    // An unset or empty XDG_CONFIG_DIRS falls back to /etc/xdg.
    const std::string dirs = Env("XDG_CONFIG_DIRS").empty() ? "/etc/xdg" : Env("XDG_CONFIG_DIRS");
    // Empty pieces are skipped, and start may equal the size, so the last piece is taken too.
    // "a::b" gives "a" (end 1), nothing (end 2), then "b" (end 4), after which start 5 ends the
    // loop.
    for (std::size_t start = 0; start <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        if (end > start)
            configDirs.push_back(dirs.substr(start, end - start));
        start = end + 1;
    }
    // With no desktop process running, the empty args give the default profile and the settings
    // get Pid 0.
    TPcmanfmQtSettings settings = ReadPcmanfmQtSettings(desktop ? desktop->Args : std::vector<std::string>{},
                                                        configHome, configDirs);
    settings.Pid = desktop ? desktop->Pid : 0;
    return settings;
}

TPcmanfmQtBackend::TState TPcmanfmQtBackend::ReadState() const
{
    TState state;
    std::ifstream in(FStateFile);
    std::string pid;
    // A missing file or one with fewer than five lines gives an empty state, meaning nothing is
    // known.
    if (!std::getline(in, pid) || !std::getline(in, state.Stamp) || !std::getline(in, state.SavedMode) ||
        !std::getline(in, state.Handed) || !std::getline(in, state.MovedMode))
        return {};
    // A pid line that is not a number gives 0.
    state.Pid = std::atoi(pid.c_str());
    return state;
}

// Writes the five fields one per line, in the order ReadState reads them back.
void TPcmanfmQtBackend::WriteState(const TState& state) const
{
    // Without the file a later run takes the saved mode to show: a wrong
    // placement then goes unreported once, nothing worse.
    std::ofstream(FStateFile, std::ios::trunc) << state.Pid << '\n'
                                               << state.Stamp << '\n'
                                               << state.SavedMode << '\n'
                                               << state.Handed << '\n'
                                               << state.MovedMode << '\n';
}

void TPcmanfmQtBackend::Apply(const TWallpaperRequest& request)
{
    // Probes the desktop's settings before the command, to compare them with what the state file
    // remembers.
    const TPcmanfmQtSettings saved = FProbe();
    TState state = ReadState();
    // The saved name is the one this backend last handed over, so a changed stamp may be the
    // desktop's own save of it.
    const bool ownSave = !state.Handed.empty() && saved.Wallpaper == state.Handed;
    // Take a state {Pid 1200, SavedMode "stretch", Handed "/p/a.png", MovedMode "center"}. A probe
    // showing Pid 1200, Mode "stretch", Wallpaper "/p/a.png" and a new stamp counts as an own
    // save, and the state is kept. Pid 1300 (a restarted desktop) or Mode "fit" clears it.
    if (state.Pid != saved.Pid || state.SavedMode != saved.Mode || (state.Stamp != saved.Stamp && !ownSave))
        state = {};  // started anew, or its own preferences were saved: the saved mode shows
    // The mode is named in WallpaperMode's words; the command line calls "none" "color" (see the
    // argument below).
    const std::string mode = request.Path.empty() ? "none" : request.Tiled ? "tile" : "center";
    TArgv argv{"pcmanfm-qt"};
    if (!request.Path.empty()) {
        // The second argument says whether the saved name already is this path, as pcmanfm-qt does
        // not load a name it holds again.
        state.Handed = WallpaperNameToHand(request.Path, saved.Wallpaper == request.Path);
        argv.push_back("--set-wallpaper=" + state.Handed);
    }
    argv.push_back("--wallpaper-mode=" + (request.Path.empty() ? std::string("color") : mode));
    RunChecked(FRunner, argv, 10s);

    // Only a mode that differs from the saved one moves the desktop. A mode equal to the saved one
    // is not set by pcmanfm-qt, so MovedMode keeps its earlier value.
    if (mode != saved.Mode)
        state.MovedMode = mode;
    // The change may have saved pcmanfm-qt's settings already, or does so a
    // moment later: either stamp is its own save of the handed name.
    const TPcmanfmQtSettings after = FProbe();
    // Reads the settings again after the run, so the save the change itself caused is recorded as
    // known.
    state.Pid = after.Pid;
    state.Stamp = after.Stamp;
    state.SavedMode = after.Mode;
    // The state is written before any raise, so the next run still knows the mode that was shown.
    WriteState(state);
    // Suppose the saved mode is "stretch" and an earlier "center" moved the desktop. Asking for
    // "stretch" leaves MovedMode "center", which differs from the mode asked for, so this raises.
    // Asking for "tile" sets MovedMode to "tile" and does not raise.
    if (!state.MovedMode.empty() && state.MovedMode != mode) {
        // In the words of its command line, where the mode "none" is "color".
        const auto named = [](const std::string& m) { return m == "none" ? std::string("color") : m; };
        throw ECommandError("pcmanfm-qt keeps the wallpaper mode \"" + named(state.MovedMode) + "\": from the "
                            "command line it cannot return to \"" + named(mode) + "\", the mode of its desktop "
                            "preferences (another mode there, such as \"stretch\", avoids this)");
    }
}

}  // namespace qr
