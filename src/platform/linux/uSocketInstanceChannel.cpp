#include "platform/linux/uSocketInstanceChannel.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/uQuindleError.h"
#include "platform/uFd.h"

namespace qr {

namespace {


bool MakeAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool WriteAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Reads one line (without its newline) within timeoutMs; false on time-out,
// error, end of stream or an over-long line.
bool ReadLine(int fd, std::string& line, int timeoutMs, std::size_t maxLength)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    line.clear();
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        char buffer[256];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return false;
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] == '\n')
                return true;
            line += buffer[i];
        }
        if (line.size() > maxLength)
            return false;
    }
}

}  // namespace

bool TSocketInstanceChannel::Send(std::string_view message)
{
    sockaddr_un address;
    if (!MakeAddress(FPath, address) || message.find('\n') != std::string_view::npos)
        return false;
    TFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.Get() < 0)
        return false;
    int rc;
    do
        rc = ::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    while (rc != 0 && errno == EINTR);
    // No socket, or a socket left by a copy that ended: nobody listens.
    if (rc != 0)
        return false;
    if (!WriteAll(fd.Get(), std::string(message) + "\n"))
        return false;
    std::string reply;
    return ReadLine(fd.Get(), reply, ReplyTimeoutMs, MaxMessage) && reply == "OK";
}

void TSocketInstanceChannel::Open()
{
    if (FListen >= 0)
        return;
    sockaddr_un address;
    if (!MakeAddress(FPath, address))
        throw EOSError("the channel path is too long: " + FPath, ENAMETOOLONG);
    TFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (fd.Get() < 0)
        throw EOSError("cannot create the channel socket", errno);
    // Only the holder of the instance lock opens the channel, so a socket file
    // found here was left by a copy that ended.
    ::unlink(FPath.c_str());
    if (::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        throw EOSError("cannot bind the channel socket " + FPath, errno);
    if (::listen(fd.Get(), 64) != 0)
        throw EOSError("cannot listen on the channel socket " + FPath, errno);
    FListen = fd.Get();
    fd.Release();
}

void TSocketInstanceChannel::Close()
{
    if (FListen < 0)
        return;
    ::close(FListen);
    FListen = -1;
    ::unlink(FPath.c_str());
}

void TSocketInstanceChannel::ServePending(const THandler& handler)
{
    if (FListen < 0)
        return;
    for (;;) {
        TFd client(::accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC));
        if (client.Get() < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;  // EAGAIN: nobody else waits
        }
        std::string message;
        if (!ReadLine(client.Get(), message, ReadTimeoutMs, MaxMessage))
            continue;
        // The sender waits for the answer even when handling fails: the
        // message was delivered and handled as far as it went.
        struct TReply {
            int Fd;
            ~TReply() { WriteAll(Fd, "OK\n"); }
        } reply{client.Get()};
        handler(message);
    }
}

}  // namespace qr
