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
    // A shared lock tried on the file: refused while a holder has it. A start
    // that tests the lock at that same moment finds it held and asks the
    // channel, which then finds no copy, and the start tries the lock again.
    bool IsHeld(const std::string& name) override;

private:
    std::string FFolder;
    int FFd = -1;
};

}  // namespace qr
