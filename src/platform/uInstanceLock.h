#pragma once
// The per-user named lock that lets one copy of the program run.
#include <string>

namespace qr {

enum class TLockResult {
    Acquired,  // this process now holds the lock
    Held,      // another process holds it
    Failed,    // the lock could not be created or tested
};

class IInstanceLock {
public:
    virtual ~IInstanceLock() = default;
    // Non-blocking. The lock is held until Release or the end of the process.
    virtual TLockResult TryAcquire(const std::string& name) = 0;
    virtual void Release() = 0;
    // Whether some process (this one included) holds the lock now, without
    // taking it; false also when the lock cannot be tested.
    virtual bool IsHeld(const std::string& name) = 0;
};

}  // namespace qr
