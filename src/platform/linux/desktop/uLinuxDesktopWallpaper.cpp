/*
 * Sets the desktop's wallpaper on Linux from a path and the stored settings. SetDeskWallpaper
 * probes the session and picks a backend kind for it, then checks the file. It makes the backend
 * for that kind once, keeps it in FBackends, and hands it the request that ReadRequest derives
 * from the store. MakeDesktopBackend maps each kind to its backend; all of them share one command
 * runner, and the runtime folder holds the files for swaybg's process id and pcmanfm-qt's state.
 * Each failure goes through ReportFailure and is then rethrown.
 */
#include "platform/linux/desktop/uLinuxDesktopWallpaper.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>
#include <thread>

#include "platform/linux/desktop/uGSettingsBackend.h"
#include "platform/linux/desktop/uPcmanfmBackend.h"
#include "platform/linux/desktop/uPcmanfmQtBackend.h"
#include "platform/linux/desktop/uPlasmaBackend.h"
#include "platform/linux/desktop/uSwayBackend.h"
#include "platform/linux/desktop/uX11RootBackground.h"
#include "platform/linux/desktop/uXfceBackend.h"
#include "platform/uDesktopBackground.h"
#include "platform/uFailureNotes.h"
#include "platform/uText.h"

namespace qr {

namespace {

// Strings and expandable strings come back as they stand, and a four-byte DWord comes back as its
// decimal text, so a DWord 1 reads as "1" just as the text "1" does. Any other type, a DWord of
// another size, or a missing value gives nullopt.
std::optional<std::string> ReadText(IRegistryStore& store, std::string_view key, std::string_view name)
{
    try {
        const std::optional<TRegValue> value = store.ReadValue(key, name);
        if (value && (value->Type == TRegDataType::String || value->Type == TRegDataType::ExpandString))
            return value->AsString();
        if (value && value->Type == TRegDataType::DWord && value->Data.size() == 4)
            return std::to_string(value->AsDWord());
    } catch (const ERegistryError&) {
        // A store that cannot be read leaves the defaults, as a missing value does.
    }
    return std::nullopt;
}

// Only spaces and tabs are cut, at both ends: " 1\t" gives "1", and an empty or all-blank text
// gives "".
std::string Trimmed(const std::string& text)
{
    const std::size_t start = text.find_first_not_of(" \t");
    return start == std::string::npos ? std::string() : text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

// The desktops read the file later, on their own; a path they cannot read
// would make them show nothing while the call reported success.
void RequireReadableFile(const std::string& path)
{
    // O_NONBLOCK keeps the open from waiting when the path names a FIFO; fstat then rejects the
    // FIFO as no regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw EOSError("cannot read the wallpaper file " + path, errno);
    struct stat st;
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    if (!regular)
        throw EOSError("the wallpaper " + path + " is not a file", EINVAL);
}

}  // namespace

TWallpaperRequest TLinuxDesktopWallpaper::ReadRequest(IRegistryStore& store, const std::string& path)
{
    TWallpaperRequest request;
    request.Path = path;
    // Only a value that is "1" after trimming tiles the picture; an absent or unreadable value,
    // "0" or "2" all centre it.
    request.Tiled = Trimmed(ReadText(store, "Control Panel\\Desktop", "TileWallpaper").value_or("")) == "1";
    const TDesktopRgb colour = StoredDesktopBackground(store);
    request.Colour = TRgb{colour[0], colour[1], colour[2]};
    return request;
}

void TLinuxDesktopWallpaper::SetDeskWallpaper(const std::string& path, unsigned updateFlags)
{
    (void)updateFlags;  // the Windows call's profile and broadcast flags: every backend stores and shows at once
    // The try covers every step, so each failure, from the probe to the backend, is reported
    // before it is rethrown.
    try {
        const TDesktopSession session = FProbe();
        const TDesktopBackendKind kind = ChooseDesktopBackend(session);
        if (kind == TDesktopBackendKind::None)
            throw EDesktopError("no way to set the wallpaper on this desktop: " + DescribeDesktopSession(session));
        // An empty path asks for the colour alone, so there is no file to check.
        if (!path.empty())
            RequireReadableFile(path);
        // operator[] creates an empty slot the first time a kind is used. The backend is made then
        // and reused by later calls of the same kind, and so it keeps its own state between calls,
        // such as the name pcmanfm last handed over.
        std::unique_ptr<IDesktopBackend>& backend = FBackends[kind];
        if (!backend)
            backend = FMakeBackend(kind);
        // The store is read at each call, so a change to tiling or colour made since the last call
        // takes effect.
        backend->Apply(ReadRequest(FStore, path));
    } catch (const EQuindleError& e) {
        // Where the user looks (the status bar, standard error): nothing else
        // shows that the desktop did not do what was asked.
        ReportFailure(std::string(path.empty() ? "the wallpaper cannot be removed from the desktop: "
                                               : "the wallpaper cannot be shown on the desktop: ") +
                      e.what());
        // A bare throw keeps the exception's own type, such as EDesktopError, EOSError or the
        // backend's error, for the caller.
        throw;
    }
}

std::unique_ptr<IDesktopBackend> MakeDesktopBackend(TDesktopBackendKind kind, ICommandRunner& runner,
                                                    const std::string& runtimeFolder,
                                                    std::function<TScreenSize()> screenSize)
{
    using K = TDesktopBackendKind;
    // Sway (ipc true) and swaybg (ipc false) keep the swaybg process id in the same file and pause
    // with sleep_for.
    auto sway = [&](bool ipc) {
        return std::make_unique<TSwayBackend>(runner, ipc, runtimeFolder + "/QuindleReri-swaybg.pid",
                                              IsSwaybgProcess,
                                              [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); });
    };
    switch (kind) {
    case K::X11Root: return std::make_unique<TX11RootBackground>();
    // The three GSettings kinds share one backend class and differ only in the schema passed to
    // it.
    case K::Gnome: return std::make_unique<TGSettingsBackend>(runner, GnomeBackgroundSchema());
    case K::Cinnamon: return std::make_unique<TGSettingsBackend>(runner, CinnamonBackgroundSchema());
    case K::Mate: return std::make_unique<TGSettingsBackend>(runner, MateBackgroundSchema());
    case K::Plasma:
        return std::make_unique<TPlasmaBackend>(runner, std::move(screenSize));
    case K::Xfce: return std::make_unique<TXfceBackend>(runner);
    case K::LxqtDesktop:
        return std::make_unique<TPcmanfmQtBackend>(runner, ProbePcmanfmQtSettings,
                                                   runtimeFolder + "/QuindleReri-pcmanfm-qt.state");
    case K::LxdeDesktop: return std::make_unique<TPcmanfmBackend>(runner, "pcmanfm");
    case K::Sway: return sway(true);
    case K::Swaybg: return sway(false);
    case K::None: break;
    }
    // Reached for None and for any value the switch does not name.
    throw EDesktopError("no backend for this desktop");
}

}  // namespace qr
