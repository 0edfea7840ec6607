#include "core/uOneInstance32.h"

#include <string>

#include "platform/uPlatform.h"

namespace qr {

bool IsFirstInstance()
{
    return Platform().InstanceLock().TryAcquire(std::string(OneInstanceName)) != TLockResult::Held;
}

void ReleaseOneInstance() { Platform().InstanceLock().Release(); }

}  // namespace qr
