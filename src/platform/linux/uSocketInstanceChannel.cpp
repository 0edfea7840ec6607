#include "platform/linux/uSocketInstanceChannel.h"

#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <vector>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/uQuindleError.h"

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

uid_t TSocketInstanceChannel::PeerUid(int fd)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials)
        return static_cast<uid_t>(-1);
    return credentials.uid;
}

void TSocketInstanceChannel::Open()
{
    if (FListen.Get() >= 0)
        return;
    sockaddr_un address;
    if (!MakeAddress(FPath, address))
        throw EOSError("the channel path is too long: " + FPath, ENAMETOOLONG);
    TFd listen(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (listen.Get() < 0)
        throw EOSError("cannot create the channel socket", errno);
    // Only the holder of the instance lock opens the channel, so a socket file
    // found here was left by a copy that ended.
    ::unlink(FPath.c_str());
    // The socket file gets its mode from the umask as bind creates it: owner
    // only from the first moment. Nothing else runs yet to mind the umask.
    const mode_t umask = ::umask(077);
    const int bound = ::bind(listen.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    const int bindError = errno;
    ::umask(umask);
    if (bound != 0)
        throw EOSError("cannot bind the channel socket " + FPath, bindError);
    if (::chmod(FPath.c_str(), 0600) != 0 || ::listen(listen.Get(), 64) != 0) {
        const int error = errno;
        ::unlink(FPath.c_str());
        throw EOSError("cannot listen on the channel socket " + FPath, error);
    }
    TFd events(::epoll_create1(EPOLL_CLOEXEC));
    TFd timer(::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC));
    if (events.Get() < 0 || timer.Get() < 0) {
        const int error = errno;
        ::unlink(FPath.c_str());
        throw EOSError("cannot watch the channel socket " + FPath, error);
    }
    FListen = std::move(listen);
    FEvents = std::move(events);
    FTimer = std::move(timer);
    Watch(FListen.Get());
    Watch(FTimer.Get());
}

void TSocketInstanceChannel::Close()
{
    if (FListen.Get() < 0)
        return;
    FPending.clear();
    FTimer.Reset();
    FEvents.Reset();
    FListen.Reset();
    ::unlink(FPath.c_str());
}

void TSocketInstanceChannel::Watch(int fd)
{
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    ::epoll_ctl(FEvents.Get(), EPOLL_CTL_ADD, fd, &event);
}

void TSocketInstanceChannel::Drop(int fd)
{
    ::epoll_ctl(FEvents.Get(), EPOLL_CTL_DEL, fd, nullptr);
    FPending.erase(fd);
}

void TSocketInstanceChannel::AcceptWaiting()
{
    for (;;) {
        TFd client(::accept4(FListen.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (client.Get() < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;  // EAGAIN: nobody else waits
        }
        // Another user's process is not heard (closed unanswered).
        if (FPeerUid(client.Get()) != ::geteuid())
            continue;
        if (FPending.size() >= MaxPending) {
            auto oldest = FPending.begin();
            for (auto it = FPending.begin(); it != FPending.end(); ++it)
                if (it->second.Deadline < oldest->second.Deadline)
                    oldest = it;
            Drop(oldest->first);
        }
        const int fd = client.Get();
        Watch(fd);
        FPending[fd] = TPending{std::move(client), {}, TClock::now() + std::chrono::milliseconds(FReadTimeoutMs)};
    }
}

void TSocketInstanceChannel::ArmTimer()
{
    itimerspec when{};
    if (!FPending.empty()) {
        auto earliest = FPending.begin()->second.Deadline;
        for (const auto& [fd, pending] : FPending)
            earliest = std::min(earliest, pending.Deadline);
        const auto left = std::max<std::int64_t>(
            1, std::chrono::duration_cast<std::chrono::nanoseconds>(earliest - TClock::now()).count());
        when.it_value.tv_sec = static_cast<time_t>(left / 1000000000);
        when.it_value.tv_nsec = static_cast<long>(left % 1000000000);
    }
    ::timerfd_settime(FTimer.Get(), 0, &when, nullptr);
}

void TSocketInstanceChannel::ServePending(const THandler& handler)
{
    if (FListen.Get() < 0)
        return;
    std::uint64_t expirations;
    (void)!::read(FTimer.Get(), &expirations, sizeof expirations);
    AcceptWaiting();

    // Every connection gives what it has; complete lines are taken in the
    // order their senders connected.
    std::vector<std::pair<TFd, std::string>> complete;
    const auto now = TClock::now();
    for (auto it = FPending.begin(); it != FPending.end();) {
        TPending& pending = it->second;
        bool done = false, failed = false;
        char buffer[256];
        while (!done && !failed) {
            const ssize_t n = ::recv(pending.Fd.Get(), buffer, sizeof buffer, MSG_DONTWAIT);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                break;
            if (n <= 0) {
                failed = true;
                break;
            }
            const std::string_view bytes(buffer, static_cast<std::size_t>(n));
            const std::size_t end = bytes.find('\n');
            pending.Line.append(bytes.substr(0, end));
            done = end != std::string_view::npos;
            failed = pending.Line.size() > MaxMessage;
        }
        const int fd = it->first;
        ++it;
        if (done && !failed) {
            ::epoll_ctl(FEvents.Get(), EPOLL_CTL_DEL, fd, nullptr);
            auto node = FPending.extract(fd);
            complete.emplace_back(std::move(node.mapped().Fd), std::move(node.mapped().Line));
        } else if (failed || pending.Deadline <= now) {
            Drop(fd);
        }
    }
    ArmTimer();

    // The sender waits for the answer even when handling fails: the message
    // was delivered and handled as far as it went.
    std::exception_ptr failure;
    for (auto& [client, message] : complete) {
        try {
            handler(message);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
        WriteAll(client.Get(), "OK\n");
    }
    if (failure)
        std::rethrow_exception(failure);
}

}  // namespace qr
