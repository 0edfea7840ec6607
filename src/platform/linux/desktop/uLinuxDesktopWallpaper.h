#pragma once
// The set-wallpaper service of Linux: reads the placement and the background
// colour from the settings store, as the Windows desktop reads them from its
// registry, finds the backend of the running desktop and hands it the file.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/linux/desktop/uCommandRunner.h"
#include "platform/linux/desktop/uDesktopBackend.h"
#include "platform/linux/desktop/uDesktopSession.h"
#include "platform/uDesktop.h"
#include "platform/uRegistryStore.h"

namespace qr {

// No backend serves the session.
class EDesktopError : public EQuindleError {
public:
    using EQuindleError::EQuindleError;
};

class TLinuxDesktopWallpaper final : public IDesktopWallpaper {
public:
    using TProbe = std::function<TDesktopSession()>;
    using TBackendMaker = std::function<std::unique_ptr<IDesktopBackend>(TDesktopBackendKind)>;

    // The session is probed afresh at every call: a desktop started after
    // the program (at log-in) is found then.
    TLinuxDesktopWallpaper(IRegistryStore& store, TProbe probe, TBackendMaker makeBackend)
        : FStore(store), FProbe(std::move(probe)), FMakeBackend(std::move(makeBackend))
    {
    }
    // Raises EDesktopError, naming the session, when no backend serves it,
    // EOSError when a path is given but is no readable file, and whatever the
    // backend raises when the desktop refuses; each is also told through
    // ReportFailure.
    void SetDeskWallpaper(const std::string& path, unsigned updateFlags) override;

    // The request the store describes for path: "Control Panel\Desktop"
    // TileWallpaper "1" tiled, else centred; "Control Panel\Colors"
    // Background "R G B" the colour (StoredDesktopBackground: a fresh
    // account's 58 110 165 when absent or not such a text).
    static TWallpaperRequest ReadRequest(IRegistryStore& store, const std::string& path);

private:
    IRegistryStore& FStore;
    TProbe FProbe;
    TBackendMaker FMakeBackend;
    std::map<TDesktopBackendKind, std::unique_ptr<IDesktopBackend>> FBackends;
};

// The backends of this platform: helpers run through runner; our own swaybg's
// process id and what is known of pcmanfm-qt's desktop are kept in
// runtimeFolder; screenSize gives the primary screen's size in device pixels.
std::unique_ptr<IDesktopBackend> MakeDesktopBackend(TDesktopBackendKind kind, ICommandRunner& runner,
                                                    const std::string& runtimeFolder,
                                                    std::function<TScreenSize()> screenSize);

}  // namespace qr
