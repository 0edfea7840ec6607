#pragma once
// The instance lock as flock() on a file in the user's runtime folder: the
// kernel drops it when the process ends, however it ends.
#include <string>

#include "platform/uInstanceLock.h"

namespace qr {

class TFlockInstanceLock final : public IInstanceLock {
public:
    explicit TFlockInstanceLock(std::string folder) : FFolder(std::move(folder)) {}
    ~TFlockInstanceLock() override { Release(); }

    TLockResult TryAcquire(const std::string& name) override;
    void Release() override;

private:
    std::string FFolder;
    int FFd = -1;
};

}  // namespace qr
