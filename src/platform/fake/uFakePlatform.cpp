#include "platform/fake/uFakePlatform.h"

namespace qr {

namespace {

std::unique_ptr<TPlatform> MakeFakes(const std::shared_ptr<TFakeLockTable>& locks)
{
    auto platform = std::make_unique<TPlatform>();
    platform->RegistryService = std::make_unique<TFakeRegistryStore>();
    platform->SystemService = std::make_unique<TFakeSystemInfo>();
    platform->InstanceLockService = std::make_unique<TFakeInstanceLock>(locks);
    platform->ChannelService = std::make_unique<TFakeInstanceChannel>();
    return platform;
}

}  // namespace

TFakePlatform::TFakePlatform() : TFakePlatform(nullptr, std::make_shared<TFakeLockTable>()) {}

TFakePlatform::TFakePlatform(std::unique_ptr<TPlatform> platform, std::shared_ptr<TFakeLockTable> locks)
    : Registry(*static_cast<TFakeRegistryStore*>((platform = MakeFakes(locks))->RegistryService.get())),
      System(*static_cast<TFakeSystemInfo*>(platform->SystemService.get())),
      Lock(*static_cast<TFakeInstanceLock*>(platform->InstanceLockService.get())),
      Channel(*static_cast<TFakeInstanceChannel*>(platform->ChannelService.get())),
      Locks(std::move(locks)),
      FPrevious(InstallPlatform(std::move(platform)))
{
}

TFakePlatform::~TFakePlatform() { InstallPlatform(std::move(FPrevious)); }

}  // namespace qr
