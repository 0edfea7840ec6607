/*
 * Builds a platform made only of fakes and installs it for the life of a TFakePlatform. The fakes
 * that write to the journal, namely the registry, wallpaper and sound fakes, all write to one
 * vector owned by the object, so a test reads a single ordered record. The lock and the channel
 * share one lock table, so the channel can tell whether a copy holds a lock.
 */
#include "platform/fake/uFakePlatform.h"

namespace qr {

namespace {

std::unique_ptr<TPlatform> MakeFakes(const std::shared_ptr<TFakeLockTable>& locks, std::vector<std::string>& journal)
{
    auto platform = std::make_unique<TPlatform>();
    // The registry and the channel are set up before they are moved in, because their fields are
    // only reachable through the concrete type.
    auto registry = std::make_unique<TFakeRegistryStore>();
    registry->Journal = &journal;
    platform->RegistryService = std::move(registry);
    platform->SystemService = std::make_unique<TFakeSystemInfo>();
    platform->FoldersService = std::make_unique<TFakeProgramFolders>();
    platform->InstanceLockService = std::make_unique<TFakeInstanceLock>(locks);
    auto channel = std::make_unique<TFakeInstanceChannel>();
    channel->Locks = locks;
    platform->ChannelService = std::move(channel);
    platform->ScreenService = std::make_unique<TFakeScreen>();
    platform->WallpaperService = std::make_unique<TFakeDesktopWallpaper>(journal);
    platform->ShellService = std::make_unique<TFakeShellInfo>();
    platform->SoundService = std::make_unique<TFakeSoundPlayer>(journal);
    platform->KeyboardService = std::make_unique<TFakeKeyboard>();
    platform->WindowSystemService = std::make_unique<TFakeWindowSystem>();
    return platform;
}

// An unchecked downcast; it is correct only because MakeFakes put exactly these types into the
// services.
template <class T, class S>
T& As(const std::unique_ptr<S>& service)
{
    return *static_cast<T*>(service.get());
}

}  // namespace

// The null platform is replaced in the first member initializer, not used.
TFakePlatform::TFakePlatform()
    : TFakePlatform(nullptr, std::make_shared<TFakeLockTable>(), std::make_unique<std::vector<std::string>>())
{
}

TFakePlatform::TFakePlatform(std::unique_ptr<TPlatform> platform, std::shared_ptr<TFakeLockTable> locks,
                             std::unique_ptr<std::vector<std::string>> journal)
    : Registry(As<TFakeRegistryStore>((platform = MakeFakes(locks, *journal))->RegistryService)),
      System(As<TFakeSystemInfo>(platform->SystemService)),
      Folders(As<TFakeProgramFolders>(platform->FoldersService)),
      Lock(As<TFakeInstanceLock>(platform->InstanceLockService)),
      Channel(As<TFakeInstanceChannel>(platform->ChannelService)),
      Screen(As<TFakeScreen>(platform->ScreenService)),
      Wallpaper(As<TFakeDesktopWallpaper>(platform->WallpaperService)),
      Shell(As<TFakeShellInfo>(platform->ShellService)),
      Sound(As<TFakeSoundPlayer>(platform->SoundService)),
      Keyboard(As<TFakeKeyboard>(platform->KeyboardService)),
      WindowSystem(As<TFakeWindowSystem>(platform->WindowSystemService)),
      Locks(std::move(locks)),
      Journal(*journal),
      FJournal(std::move(journal)),
      FPrevious(InstallPlatform(std::move(platform)))
{
}

// Whatever InstallPlatform hands back here is a temporary dropped at the end of this statement,
// before members such as the journal are destroyed.
TFakePlatform::~TFakePlatform() { InstallPlatform(std::move(FPrevious)); }

}  // namespace qr
