/*
 * Forwards to the platform's instance lock under one fixed name; IsFirstInstance treats a failed
 * test as holding the lock.
 */
#include "core/uOneInstance32.h"

#include <string>

#include "platform/uPlatform.h"

namespace qr {

TLockResult TryOneInstance() { return Platform().InstanceLock().TryAcquire(std::string(OneInstanceName)); }

bool IsFirstInstance() { return TryOneInstance() != TLockResult::Held; }

void ReleaseOneInstance() { Platform().InstanceLock().Release(); }

}  // namespace qr
