/*
 * Builds the Linux TPlatform. It creates the settings store together with autostart entries,
 * system information and folders, the instance lock and its socket channel in the user's runtime
 * folder, the screen and wallpaper services, and the sound player. OpenSettingsStore opens the
 * SQLite settings file for the requested use, makes its folder private unless the use is a query,
 * and writes to notes when a bad file was set aside. The wallpaper service creates its backend on
 * demand for the detected desktop kind, sharing one process runner and asking the screen service
 * for the primary screen's size.
 */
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
#include "platform/linux/uLinuxProgramFolders.h"
#include "platform/linux/uLinuxSystemInfo.h"
#include "platform/linux/uRuntimeFolder.h"
#include "platform/linux/uSocketInstanceChannel.h"
#include "platform/linux/uSqliteRegistryStore.h"
#include "platform/linux/uXdgAutostart.h"
#include "platform/uRunKeyStore.h"

namespace qr {

namespace {

// One name serves for the runtime folder, the lock file and the socket.
constexpr const char* InstanceName = "QuindleReri_OneInstance32.Default";

}  // namespace

std::string SettingsStoreFile() { return ConfigHome() + "/QuindleReri/registry.sqlite"; }

std::unique_ptr<TSqliteRegistryStore> OpenSettingsStore(const std::string& file, TStoreUse use, std::ostream& notes,
                                                        int busyTimeoutMs)
{
    TSqliteStoreOptions options;
    // Query opens read-only; every other use can write.
    options.ReadOnly = use == TStoreUse::Query;
    options.BusyTimeoutMs = busyTimeoutMs;
    // Only Program use gets the in-memory fallback. The lambda keeps a reference to notes, so
    // notes must outlive the store, as std::cerr does.
    if (use == TStoreUse::Program)
        options.KeepChangesInMemory = [&notes](const std::string& cause) {
            notes << "quindle: " << cause << "; changes to the settings will not be kept in this session\n";
        };
    // The settings are the user's alone: a new folder is private.
    if (use != TStoreUse::Query)
        MakePrivateFolders(std::filesystem::path(file).parent_path());
    auto store = std::make_unique<TSqliteRegistryStore>(file, std::move(options));
    // A non-empty SetAsideFile means the old file was moved aside and a fresh one started; the
    // "quindle: " prefix is added only for Program use.
    if (!store->SetAsideFile().empty())
        notes << (use == TStoreUse::Program ? "quindle: " : "") << "the settings store " << file << " was not usable ("
              << store->SetAsideReason() << "); it was kept as " << store->SetAsideFile()
              << " and a new one was started\n";
    return store;
}

std::unique_ptr<TPlatform> CreateLinuxPlatform(TStoreUse use)
{
    auto platform = std::make_unique<TPlatform>();
    platform->RegistryService = std::make_unique<TRunKeyStore>(
        OpenSettingsStore(SettingsStoreFile(), use, std::cerr), std::make_unique<TXdgAutostart>(ConfigHome() + "/autostart"));
    platform->SystemService = std::make_unique<TLinuxSystemInfo>();
    platform->FoldersService = std::make_unique<TLinuxProgramFolders>();
    // The lock and the channel live together, where every copy of this user
    // finds the same usable lock file.
    std::string runtime = InstanceFolder(InstanceName);
    // InstanceFolder gives an empty string when no private folder qualifies.
    if (runtime.empty()) {
        // No lock can be had: a start then asks the channel whether a copy runs.
        std::cerr << "quindle: no private folder of this user can hold the instance lock\n";
        // Points into a folder that is not expected to exist, so opening the lock file fails:
        // TryAcquire then reports Failed and IsHeld reports false.
        runtime = "/nonexistent";
    }
    auto lock = std::make_unique<TFlockInstanceLock>(runtime);
    // The lock, not the socket, says whether a copy runs.
    platform->ChannelService = std::make_unique<TSocketInstanceChannel>(
        runtime + "/" + InstanceName + ".socket", [lock = lock.get()] { return lock->IsHeld(InstanceName); });
    platform->InstanceLockService = std::move(lock);
    // The desktop services connect to the display only when asked.
    auto runner = std::make_shared<TProcessRunner>();
    platform->ScreenService = std::make_unique<TXcbScreen>(runner);
    platform->WallpaperService = std::make_unique<TLinuxDesktopWallpaper>(
        *platform->RegistryService, ProbeDesktopSession,
        [runner, runtime, screen = platform->ScreenService.get()](TDesktopBackendKind kind) {
            // The size is passed as a callback, so the X connection is opened only if and when the
            // backend asks for the size.
            return MakeDesktopBackend(kind, *runner, runtime, [screen] { return screen->PrimaryScreenSize(); });
        });
    platform->SoundService = std::make_unique<TCanberraSoundPlayer>();
    return platform;
}

}  // namespace qr
