#pragma once
// The wallpaper of LXQt, whose desktop pcmanfm-qt draws, through its
// --set-wallpaper and --wallpaper-mode options. pcmanfm-qt acts on them only
// as far as they differ from its saved settings: a name it holds already is
// not loaded again, and a mode equal to its saved one is not set. Its command
// line never changes the saved mode, so once another mode was set, the saved
// one cannot be set again. The backend therefore reads those settings: it
// hands the file under the name they do not hold, and raises when the mode
// asked for is the one pcmanfm-qt cannot return to. Its command line has no
// background colour: the desktop's own colour shows around the picture.
#include <functional>
#include <string>
#include <vector>

#include "platform/linux/desktop/uCommandRunner.h"
#include "platform/linux/desktop/uDesktopBackend.h"

namespace qr {

// What pcmanfm-qt's desktop compares a command against.
struct TPcmanfmQtSettings {
    int Pid = 0;                   // the desktop process; 0 when none was found
    std::string Wallpaper;         // [Desktop] Wallpaper
    std::string Mode = "none";     // [Desktop] WallpaperMode: none, stretch, fit, center, tile, zoom
    std::string Stamp;             // changes whenever pcmanfm-qt saves its settings
};

// The settings a pcmanfm-qt started with args (its command line, for
// --profile) reads: the profile's folder in configHome, else the first of
// configDirs that has one.
TPcmanfmQtSettings ReadPcmanfmQtSettings(const std::vector<std::string>& args, const std::string& configHome,
                                         const std::vector<std::string>& configDirs);
// Those of the running desktop, with the folders the environment names.
TPcmanfmQtSettings ProbePcmanfmQtSettings();

class TPcmanfmQtBackend final : public IDesktopBackend {
public:
    using TProbe = std::function<TPcmanfmQtSettings()>;
    // stateFile: where what the backend knows of the desktop's mode is kept,
    // so that a later run of the program knows it too.
    TPcmanfmQtBackend(ICommandRunner& runner, TProbe probe, std::string stateFile)
        : FRunner(runner), FProbe(std::move(probe)), FStateFile(std::move(stateFile))
    {
    }
    void Apply(const TWallpaperRequest& request) override;

private:
    // The mode a change moved the desktop to, away from its saved one; empty:
    // the saved mode shows (or, with nothing known, is taken to). Valid while
    // the same process (Pid) keeps the same saved mode and has saved nothing
    // since (Stamp) but the name it was handed (Handed): it saves that on its
    // own, after the command has returned. Its preferences saved with another
    // name or mode put the saved mode back on the desktop.
    struct TState {
        int Pid = 0;
        std::string Stamp;
        std::string SavedMode;
        std::string Handed;
        std::string MovedMode;
    };
    TState ReadState() const;
    void WriteState(const TState& state) const;

    ICommandRunner& FRunner;
    TProbe FProbe;
    std::string FStateFile;
};

}  // namespace qr
