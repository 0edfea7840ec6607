#include "platform/linux/uLinuxPlatform.h"

#include <sys/stat.h>

#include <filesystem>
#include <iostream>

#include "platform/linux/desktop/uDesktopSession.h"
#include "platform/linux/desktop/uLinuxDesktopWallpaper.h"
#include "platform/linux/desktop/uProcessRunner.h"
#include "platform/linux/desktop/uXcbScreen.h"
#include "platform/linux/uCanberraSoundPlayer.h"
#include "platform/linux/uFlockInstanceLock.h"
#include "platform/linux/uLinuxSystemInfo.h"
#include "platform/linux/uRuntimeFolder.h"
#include "platform/linux/uSocketInstanceChannel.h"
#include "platform/linux/uSqliteRegistryStore.h"
#include "platform/linux/uXdgAutostart.h"
#include "platform/uRunKeyStore.h"

namespace qr {

namespace {

constexpr const char* InstanceName = "QuindleReri_OneInstance32.Default";

std::unique_ptr<IRegistryStore> OpenSettingsStore(bool keepOnly)
{
    const std::string file = SettingsStoreFile();
    try {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
        auto store = std::make_unique<TSqliteRegistryStore>(file);
        if (!store->SetAsideFile().empty())
            std::cerr << "quindle: the settings store was damaged; it was kept as " << store->SetAsideFile()
                      << " and a new one was started\n";
        return store;
    } catch (const ERegistryError& e) {
        if (keepOnly)
            throw;
        std::cerr << "quindle: " << e.what() << "; settings will not be kept in this session\n";
        return std::make_unique<TSqliteRegistryStore>(":memory:");
    }
}

}  // namespace

std::string SettingsStoreFile() { return ConfigHome() + "/QuindleReri/registry.sqlite"; }

std::unique_ptr<TPlatform> CreateLinuxPlatform(bool keepOnly)
{
    auto platform = std::make_unique<TPlatform>();
    platform->RegistryService = std::make_unique<TRunKeyStore>(
        OpenSettingsStore(keepOnly), std::make_unique<TXdgAutostart>(ConfigHome() + "/autostart"));
    platform->SystemService = std::make_unique<TLinuxSystemInfo>();
    std::string runtime;
    try {
        runtime = RuntimeFolder();
    } catch (const EOSError& e) {
        // Without a private folder there is no lock: the copy runs as the
        // first one, as when a lock cannot be created.
        std::cerr << "quindle: " << e.what() << "\n";
        runtime = "/nonexistent";
    }
    platform->InstanceLockService = std::make_unique<TFlockInstanceLock>(runtime);
    platform->ChannelService =
        std::make_unique<TSocketInstanceChannel>(runtime + "/" + InstanceName + ".socket");
    // The desktop services connect to the display only when asked.
    auto runner = std::make_shared<TProcessRunner>();
    platform->ScreenService = std::make_unique<TXcbScreen>(runner);
    platform->WallpaperService = std::make_unique<TLinuxDesktopWallpaper>(
        *platform->RegistryService, ProbeDesktopSession,
        [runner, runtime](TDesktopBackendKind kind) { return MakeDesktopBackend(kind, *runner, runtime); });
    platform->SoundService = std::make_unique<TCanberraSoundPlayer>();
    return platform;
}

}  // namespace qr
