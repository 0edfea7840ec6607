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

void TFlockInstanceLock::Release()
{
    // The file stays: removing it would let a newcomer lock a new file while a
    // waiter still holds the old one.
    if (FFd >= 0)
        ::close(FFd);
    FFd = -1;
}

}  // namespace qr
