#include "platform/linux/uFlockInstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace qr {

TLockResult TFlockInstanceLock::TryAcquire(const std::string& name)
{
    if (FFd >= 0)
        return TLockResult::Acquired;
    const std::string path = FFolder + "/" + name;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return TLockResult::Failed;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? TLockResult::Held : TLockResult::Failed;
    }
    FFd = fd;
    return TLockResult::Acquired;
}

bool TFlockInstanceLock::IsHeld(const std::string& name)
{
    if (FFd >= 0)
        return true;
    const std::string path = FFolder + "/" + name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;  // no lock file: no copy ever ran here
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);  // drops the shared lock, if taken
    return held;
}

void TFlockInstanceLock::Release()
{
    // The file stays: removing it would let a newcomer lock a new file while a
    // waiter still holds the old one.
    if (FFd >= 0)
        ::close(FFd);
    FFd = -1;
}

}  // namespace qr
