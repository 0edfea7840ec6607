#include "render/uBmpWriter.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/uAtomicFile.h"
#include "platform/uFd.h"

namespace qr {

namespace {

void Put16(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::uint8_t* p, std::uint32_t v)
{
    Put16(p, v & 0xFFFF);
    Put16(p + 2, v >> 16);
}

// Writes every byte of iov, continuing after short writes and interruptions.
void WriteAll(int fd, std::vector<iovec> iov, const std::string& fileName)
{
    std::size_t first = 0;
    while (first < iov.size()) {
        const int count = static_cast<int>(std::min<std::size_t>(iov.size() - first, IOV_MAX));
        const ssize_t written = ::writev(fd, &iov[first], count);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw EOSError("cannot write " + fileName, errno);
        }
        auto left = static_cast<std::size_t>(written);
        while (first < iov.size() && left >= iov[first].iov_len)
            left -= iov[first++].iov_len;
        if (first < iov.size()) {
            iov[first].iov_base = static_cast<std::uint8_t*>(iov[first].iov_base) + left;
            iov[first].iov_len -= left;
        }
    }
}

void WriteBitmap(int fd, const TBitmap& bitmap, const std::string& fileName)
{
    if (bitmap.Empty())
        return;
    std::uint8_t header[BmpHeaderSize];
    MakeBmpHeader(bitmap.Width(), bitmap.Height(), header);
    // The bitmap's rows are already BMP rows (B,G,R, padded to 4 bytes); only
    // their order is reversed, so their pixels go out as they are, without a
    // copy. The padding is written as zeros: decoders leave the bitmap's own
    // padding as the memory was.
    static const std::uint8_t Zeros[3] = {};
    const std::size_t pixels = 3 * static_cast<std::size_t>(bitmap.Width());
    const std::size_t padding = bitmap.Stride() - pixels;
    std::vector<iovec> iov;
    iov.reserve(static_cast<std::size_t>(bitmap.Height()) * (padding ? 2 : 1) + 1);
    iov.push_back({header, sizeof header});
    for (int y = bitmap.Height() - 1; y >= 0; --y) {
        iov.push_back({const_cast<std::uint8_t*>(bitmap.Scanline(y)), pixels});
        if (padding)
            iov.push_back({const_cast<std::uint8_t*>(Zeros), padding});
    }
    WriteAll(fd, std::move(iov), fileName);
}

constexpr std::string_view TemporaryPrefix = ".quindle-";
constexpr std::size_t TemporaryLetters = 6;

std::string FolderOf(const std::string& fileName)
{
    const std::size_t slash = fileName.find_last_of('/');
    return slash == std::string::npos ? std::string("./") : fileName.substr(0, slash + 1);
}

}  // namespace

int RemoveLeftoverBitmapTemporaries(const std::string& folder)
{
    return RemoveUnlockedLeftovers(folder, TemporaryPrefix, TemporaryLetters);
}

EFileCreateError::EFileCreateError(const std::string& fileName, int errorNumber)
    : EOSError("cannot create " + fileName, errorNumber)
{
}

void MakeBmpHeader(int width, int height, std::uint8_t (&header)[BmpHeaderSize])
{
    const std::uint64_t imageSize = TBitmap::StrideFor(width) * static_cast<std::uint64_t>(height);
    std::memset(header, 0, sizeof header);
    header[0] = 'B';
    header[1] = 'M';
    Put32(header + 2, static_cast<std::uint32_t>(BmpHeaderSize + imageSize));
    Put32(header + 10, BmpHeaderSize);
    Put32(header + 14, 40);
    Put32(header + 18, static_cast<std::uint32_t>(width));
    Put32(header + 22, static_cast<std::uint32_t>(height));
    Put16(header + 26, 1);   // planes
    Put16(header + 28, 24);  // bits per pixel; compression 0 (BI_RGB)
    Put32(header + 34, static_cast<std::uint32_t>(imageSize));
    Put32(header + 38, 2835);  // 72 dots per inch, as pixels per metre
    Put32(header + 42, 2835);
}

void SaveBitmapToFile(const TBitmap& bitmap, const std::string& fileName)
{
    RemoveLeftoverBitmapTemporaries(FolderOf(fileName));
    // Whether the file itself can be written decides between this name and
    // another; the replacement below then never meets a refusal of its own.
    // A symbolic link is not followed: a dangling one would get its target
    // made; the link itself is replaced by the file.
    struct stat st {};
    const bool link = ::lstat(fileName.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    TFd target(link ? -1 : ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (!link && target.Get() < 0)
        throw EFileCreateError(fileName, errno);

    std::optional<TLockedTemporary> temporary;
    try {
        temporary.emplace(CreateLockedTemporary(FolderOf(fileName), TemporaryPrefix, TemporaryLetters, 0644,
                                                "cannot create " + fileName));
    } catch (const EOSError& e) {
        if (link)
            throw EFileCreateError(fileName, e.ErrorNumber());
    }
    if (!temporary) {
        if (::ftruncate(target.Get(), 0) != 0)
            throw EOSError("cannot write " + fileName, errno);
        WriteBitmap(target.Get(), bitmap, fileName);
        if (target.Close() != 0)
            throw EOSError("cannot write " + fileName, errno);
        return;
    }
    TFd& fd = temporary->Fd;
    try {
        ::fchmod(fd.Get(), 0644);
        WriteBitmap(fd.Get(), bitmap, fileName);
        // Renamed while still locked, so no cleaner takes it for a leftover.
        if (::rename(temporary->Path.c_str(), fileName.c_str()) != 0)
            throw EOSError("cannot replace " + fileName, errno);
        if (fd.Close() != 0)
            throw EOSError("cannot write " + fileName, errno);
    } catch (...) {
        ::unlink(temporary->Path.c_str());
        throw;
    }
}

}  // namespace qr
