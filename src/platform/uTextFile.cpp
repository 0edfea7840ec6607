#include "platform/uTextFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string_view>

#include "platform/uFileBytes.h"
#include "platform/uQuindleError.h"

namespace qr {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// Writes all of text to fd; false (errno set) on failure.
bool WriteAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Creates a file of a name no one else uses beside target; its mode follows
// the umask as a plain create would.
int CreateSibling(const std::string& target, std::string& name)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = target + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

std::vector<std::string> SplitTextLines(std::span<const std::uint8_t> bytes, const TTextLimits& limits)
{
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (const auto nul = text.find('\0'); nul != std::string_view::npos)
        text = text.substr(0, nul);
    if (text.starts_with(ByteOrderMark))
        text.remove_prefix(ByteOrderMark.size());

    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size() && lines.size() < limits.MaxLines) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        if (end - pos <= limits.MaxLineLength)
            lines.emplace_back(text.substr(pos, end - pos));
        const bool crlf = text.substr(end).starts_with("\r\n");
        pos = end + (crlf ? 2 : 1);
    }
    return lines;
}

std::vector<std::string> ReadTextLines(const std::string& fileName, const TTextLimits& limits)
{
    const TFileBytes file(fileName, limits.MaxBytes);
    auto bytes = file.Bytes();
    if (file.Truncated()) {
        // The last line may be cut short, and a shortened path may name
        // another file: keep only whole lines.
        std::size_t keep = bytes.size();
        while (keep > 0 && bytes[keep - 1] != '\n' && bytes[keep - 1] != '\r')
            --keep;
        bytes = bytes.first(keep);
    }
    return SplitTextLines(bytes, limits);
}

void WriteTextLines(const std::string& fileName, const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    std::string temporary;
    const int fd = CreateSibling(fileName, temporary);
    if (fd < 0)
        throw EOSError("cannot write " + fileName, errno);
    bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    int error = written ? 0 : errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && ::rename(temporary.c_str(), fileName.c_str()) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        ::unlink(temporary.c_str());
        throw EOSError("cannot write " + fileName, error);
    }
}

}  // namespace qr
