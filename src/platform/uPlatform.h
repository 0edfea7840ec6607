#pragma once
// The one process-wide way to the operating system's services. main() installs
// the Linux services; tests install fakes. Nothing else in the program is global.
#include <memory>

#include "platform/uAutostart.h"
#include "platform/uDesktop.h"
#include "platform/uDesktopLinks.h"
#include "platform/uInstanceChannel.h"
#include "platform/uInstanceLock.h"
#include "platform/uKeyboard.h"
#include "platform/uProgramFolders.h"
#include "platform/uRegistryStore.h"
#include "platform/uShellInfo.h"
#include "platform/uSoundPlayer.h"
#include "platform/uSystemInfo.h"
#include "platform/uWindowSystem.h"

namespace qr {

class TPlatform {
public:
    std::unique_ptr<IRegistryStore> RegistryService;
    std::unique_ptr<ISystemInfo> SystemService;
    std::unique_ptr<IProgramFolders> FoldersService;
    std::unique_ptr<IInstanceLock> InstanceLockService;
    std::unique_ptr<IInstanceChannel> ChannelService;
    std::unique_ptr<IScreen> ScreenService;
    std::unique_ptr<IDesktopWallpaper> WallpaperService;
    std::unique_ptr<IShellInfo> ShellService;
    std::unique_ptr<ISoundPlayer> SoundService;
    std::unique_ptr<IKeyboard> KeyboardService;
    std::unique_ptr<IDesktopLinks> LinksService;
    std::unique_ptr<IWindowSystem> WindowSystemService;

    // Each raises EQuindleError when the service was not installed.
    IRegistryStore& Registry() const { return Require(RegistryService); }
    ISystemInfo& System() const { return Require(SystemService); }
    IProgramFolders& Folders() const { return Require(FoldersService); }
    IInstanceLock& InstanceLock() const { return Require(InstanceLockService); }
    IInstanceChannel& Channel() const { return Require(ChannelService); }
    IScreen& Screen() const { return Require(ScreenService); }
    IDesktopWallpaper& Wallpaper() const { return Require(WallpaperService); }
    IShellInfo& Shell() const { return Require(ShellService); }
    ISoundPlayer& Sound() const { return Require(SoundService); }
    IKeyboard& Keyboard() const { return Require(KeyboardService); }
    IDesktopLinks& Links() const { return Require(LinksService); }
    IWindowSystem& WindowSystem() const { return Require(WindowSystemService); }

private:
    template <class T>
    static T& Require(const std::unique_ptr<T>& service)
    {
        if (!service)
            throw EQuindleError("a platform service is missing");
        return *service;
    }
};

// The installed platform; raises EQuindleError when none is installed.
TPlatform& Platform();
// Installs platform (null uninstalls) and returns the previous one.
std::unique_ptr<TPlatform> InstallPlatform(std::unique_ptr<TPlatform> platform);

}  // namespace qr
