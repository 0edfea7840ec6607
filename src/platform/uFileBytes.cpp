#include "platform/uFileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "platform/uQuindleError.h"
#include "platform/uFd.h"

namespace qr {

namespace {


}  // namespace

TFileBytes::TFileBytes(const std::string& fileName, std::size_t maxBytes)
{
    // Opened without blocking so that a named pipe or a device given as a
    // picture is refused at once instead of waiting for a writer.
    const TFd fd(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.Get() < 0)
        throw EOSError("cannot open " + fileName, errno);
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0)
        throw EOSError("cannot read " + fileName, errno);
    if (S_ISDIR(st.st_mode))
        throw EOSError("cannot read " + fileName, EISDIR);
    if (!S_ISREG(st.st_mode))
        throw EOSError("not a regular file: " + fileName, EINVAL);

    const auto size = static_cast<std::size_t>(st.st_size);
    const std::size_t capacity = std::min(size, maxBytes);
    FTruncated = size > maxBytes;
    FBuffer = std::make_unique_for_overwrite<std::uint8_t[]>(capacity ? capacity : 1);
    // The size may change while we read; what was read is what we have.
    std::size_t done = 0;
    while (done < capacity) {
        const ssize_t n = ::read(fd.Get(), FBuffer.get() + done, capacity - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw EOSError("cannot read " + fileName, errno);
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    FData = FBuffer.get();
    FSize = done;
}

bool TFileBytes::FileExists(const std::string& fileName)
{
    std::error_code ec;
    const auto status = std::filesystem::status(fileName, ec);
    return !ec && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

}  // namespace qr
