#pragma once
// Installs a platform of fakes for the life of the object and gives the test
// typed access to each. The previous platform comes back afterwards.
#include <memory>

#include "platform/fake/uFakeRegistryStore.h"
#include "platform/fake/uFakeServices.h"
#include "platform/uPlatform.h"

namespace qr {

class TFakePlatform {
public:
    TFakePlatform();
    ~TFakePlatform();
    TFakePlatform(const TFakePlatform&) = delete;
    TFakePlatform& operator=(const TFakePlatform&) = delete;

    TFakeRegistryStore& Registry;
    TFakeSystemInfo& System;
    TFakeInstanceLock& Lock;
    TFakeInstanceChannel& Channel;
    std::shared_ptr<TFakeLockTable> Locks;

private:
    explicit TFakePlatform(std::unique_ptr<TPlatform> platform, std::shared_ptr<TFakeLockTable> locks);
    std::unique_ptr<TPlatform> FPrevious;
};

}  // namespace qr
