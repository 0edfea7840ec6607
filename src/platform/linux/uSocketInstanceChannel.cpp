#include "platform/linux/uSocketInstanceChannel.h"

#include <poll.h>
#include <sys/epoll.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/timerfd.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <exception>
#include <vector>

#include "platform/uQuindleError.h"

namespace qr {

namespace {

using TClock = std::chrono::steady_clock;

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

enum class TReadResult { Line, Closed, TimedOut, TooLong };

// Reads one line (without its newline) before deadline.
TReadResult ReadLine(int fd, std::string& line, TClock::time_point deadline, std::size_t maxLength)
{
    line.clear();
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
        if (left <= 0)
            return TReadResult::TimedOut;
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 1 << 30)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return TReadResult::Closed;
        if (ready == 0)
            return TReadResult::TimedOut;
        char buffer[256];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return TReadResult::Closed;
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] == '\n')
                return TReadResult::Line;
            line += buffer[i];
        }
        if (line.size() > maxLength)
            return TReadResult::TooLong;
    }
}

std::string Seconds(int ms)
{
    return std::to_string((ms + 999) / 1000) + " s";
}

std::string Folder(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

TSendResult Failure(std::string reason)
{
    return {TSendResult::Failed, std::move(reason)};
}

// The sender closed its end: it gave up waiting and was told so.
bool SenderGone(int fd)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR)) != 0;
}

// Answers a connection that is then closed unhandled.
void Refuse(int fd, const std::string& reason)
{
    WriteAll(fd, "ERROR " + reason + "\n");
}

// How many rounds of accepting one call serves before it lets the window's
// thread go on; the rest is served at the next call.
constexpr int MaxRounds = 8;

}  // namespace

TSocketInstanceChannel::TSocketInstanceChannel(std::string socketPath, TCopyRuns copyRuns, TOptions options)
    : FPath(std::move(socketPath)), FCopyRuns(std::move(copyRuns)), FOptions(std::move(options))
{
}

int TSocketInstanceChannel::EpollControl(int epoll, int operation, int fd, epoll_event* event)
{
    return ::epoll_ctl(epoll, operation, fd, event);
}

TSendResult TSocketInstanceChannel::Connect(TFd& fd, TClock::time_point deadline)
{
    sockaddr_un address;
    if (!MakeAddress(FPath, address))
        return Failure("the channel path is too long: " + FPath);
    // Watches the folder for the socket being made, or the lock's holder
    // ending, while a copy holds the lock without listening.
    TFd folderEvents;
    for (;;) {
        fd.Reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (fd.Get() < 0)
            return Failure(std::string("cannot make a socket: ") + std::strerror(errno));
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - TClock::now()).count();
        if (left <= 0)
            return Failure("the running copy takes no requests: it holds the instance lock, but its channel "
                           "stayed closed for " +
                           Seconds(FOptions.ReplyTimeoutMs) + " (it is starting or ending)");
        // A full queue is waited for until the deadline, not refused.
        const timeval wait{static_cast<time_t>(left / 1000000), static_cast<suseconds_t>(left % 1000000)};
        ::setsockopt(fd.Get(), SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
        if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return {TSendResult::Handled, {}};
        const int error = errno;
        if (error == EINTR)
            continue;
        if (error == EAGAIN || error == EINPROGRESS)
            return Failure("the running copy is busy: its queue of requests stayed full for " +
                           Seconds(FOptions.ReplyTimeoutMs));
        if (error != ENOENT && error != ECONNREFUSED)
            return Failure("cannot reach the running copy at " + FPath + ": " + std::strerror(error));
        // No socket, or one left by a copy that ended: the lock tells
        // whether a copy runs.
        if (!FCopyRuns())
            return {TSendResult::NoCopy, "no running copy"};
        if (folderEvents.Get() < 0) {
            // Watched first, then tried again: a socket made meanwhile is not missed.
            folderEvents.Reset(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
            if (folderEvents.Get() < 0 ||
                ::inotify_add_watch(folderEvents.Get(), Folder(FPath).c_str(),
                                    IN_CREATE | IN_MOVED_TO | IN_ATTRIB | IN_CLOSE_WRITE | IN_DELETE_SELF) < 0)
                return Failure("the running copy takes no requests yet, and " + Folder(FPath) +
                               " cannot be watched: " + std::strerror(errno));
            continue;
        }
        pollfd p{folderEvents.Get(), POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>((left + 999) / 1000, 1 << 30)));
        if (ready < 0 && errno != EINTR)
            return Failure(std::string("cannot wait for the running copy: ") + std::strerror(errno));
        alignas(inotify_event) char events[4096];
        while (::read(folderEvents.Get(), events, sizeof events) > 0) {
        }
    }
}

TSendResult TSocketInstanceChannel::Send(std::string_view message)
{
    if (message.find('\n') != std::string_view::npos)
        return Failure("a request is one line");
    TFd fd;
    if (TSendResult connected = Connect(fd, TClock::now() + std::chrono::milliseconds(FOptions.ReplyTimeoutMs));
        !connected)
        return connected;
    // A receiver that refuses may answer and close before the line is
    // written: its answer is read all the same.
    const bool written = WriteAll(fd.Get(), std::string(message) + "\n");
    const int writeError = errno;
    // The answer has its own time from here: waiting for room was the first part.
    std::string reply;
    switch (ReadLine(fd.Get(), reply, TClock::now() + std::chrono::milliseconds(FOptions.ReplyTimeoutMs), MaxMessage)) {
    case TReadResult::Line:
        if (reply == "OK")
            return {TSendResult::Handled, {}};
        if (reply.rfind("ERROR ", 0) == 0)
            return Failure("the running copy refused the request: " + reply.substr(6));
        return Failure("the running copy gave an answer of another kind: " + reply);
    case TReadResult::TimedOut:
        // Closing tells the receiver that nobody waits: it then drops the request.
        return Failure("the running copy did not answer within " + Seconds(FOptions.ReplyTimeoutMs) +
                       " (it is busy or hangs); the request was withdrawn");
    case TReadResult::TooLong:
        return Failure("the running copy gave an over-long answer");
    case TReadResult::Closed:
        if (!written)
            return Failure(std::string("the running copy did not take the request: ") + std::strerror(writeError));
        break;
    }
    return Failure(FCopyRuns() ? "the running copy closed the request unanswered"
                               : "the running copy ended before it answered");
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
    // Made under a name of its own and moved into place once it listens:
    // a sender never finds the socket refusing while it is being set up.
    const std::string making = FPath + ".new";
    sockaddr_un address;
    if (!MakeAddress(making, address))
        throw EOSError("the channel path is too long: " + FPath, ENAMETOOLONG);
    TFd listen(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (listen.Get() < 0)
        throw EOSError("cannot create the channel socket", errno);
    // Only the holder of the instance lock opens the channel, so a socket file
    // found here was left by a copy that ended.
    ::unlink(making.c_str());
    // The socket file gets its mode from the umask as bind creates it: owner
    // only from the first moment. Nothing else runs yet to mind the umask.
    const mode_t umask = ::umask(077);
    const int bound = ::bind(listen.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    const int bindError = errno;
    ::umask(umask);
    if (bound != 0)
        throw EOSError("cannot bind the channel socket " + FPath, bindError);
    // The kernel's queue holds a burst of senders while the window is busy.
    if (::chmod(making.c_str(), 0600) != 0 || ::listen(listen.Get(), SOMAXCONN) != 0 ||
        ::rename(making.c_str(), FPath.c_str()) != 0) {
        const int error = errno;
        ::unlink(making.c_str());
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
    try {
        // Unwatched, requests would queue unheard: no channel then.
        Watch(FListen.Get());
        Watch(FTimer.Get());
    } catch (...) {
        Close();
        throw;
    }
    FListening = true;
}

void TSocketInstanceChannel::Close()
{
    if (FListen.Get() < 0)
        return;
    FPending.clear();
    FTimer.Reset();
    FEvents.Reset();
    FListen.Reset();
    FListening = false;
    ::unlink(FPath.c_str());
}

void TSocketInstanceChannel::Watch(int fd)
{
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    if (FOptions.EpollControl(FEvents.Get(), EPOLL_CTL_ADD, fd, &event) != 0)
        throw EOSError("cannot watch the channel " + FPath, errno);
}

void TSocketInstanceChannel::SetListening(bool listening)
{
    // With no room for more, the listening socket stays unwatched (the
    // senders wait in the kernel's queue) until a connection finishes.
    if (listening == FListening)
        return;
    epoll_event event{};
    event.events = listening ? EPOLLIN : 0;
    event.data.fd = FListen.Get();
    if (FOptions.EpollControl(FEvents.Get(), EPOLL_CTL_MOD, FListen.Get(), &event) != 0)
        throw EOSError(std::string(listening ? "cannot listen on" : "cannot pause") + " the channel " + FPath, errno);
    FListening = listening;
}

bool TSocketInstanceChannel::AcceptWaiting()
{
    while (FPending.size() < MaxPending) {
        TFd client(::accept4(FListen.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (client.Get() < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return true;  // EAGAIN: nobody else waits
        }
        // Another user's process is not heard (closed unanswered).
        if (FOptions.PeerUid(client.Get()) != ::geteuid())
            continue;
        try {
            Watch(client.Get());
        } catch (const EOSError& e) {
            // Unwatched, its line would never be read: refused, with the reason.
            Refuse(client.Get(), e.what());
            continue;
        }
        const int fd = client.Get();
        FPending[fd] =
            TPending{std::move(client), {}, TClock::now() + std::chrono::milliseconds(FOptions.ReadTimeoutMs)};
    }
    return false;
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

void TSocketInstanceChannel::ReadPending(TComplete& complete)
{
    // Every connection gives what it has; complete lines are taken in the
    // order their senders connected. A closed descriptor leaves the epoll set
    // by itself.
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
            auto node = FPending.extract(fd);
            complete.emplace_back(std::move(node.mapped().Fd), std::move(node.mapped().Line));
        } else if (failed || pending.Deadline <= now) {
            if (pending.Line.size() > MaxMessage)
                Refuse(fd, "the request is too long");
            else if (!failed)
                Refuse(fd, "the request did not arrive within " + Seconds(FOptions.ReadTimeoutMs));
            FPending.erase(fd);
        }
    }
}

void TSocketInstanceChannel::Handle(TComplete& complete, const THandler& handler, std::exception_ptr& failure)
{
    // The sender waits for the answer even when handling fails: the message
    // was delivered and handled as far as it went. One that stopped waiting
    // was told its request failed: it is not carried out.
    for (auto& [client, message] : complete) {
        if (SenderGone(client.Get()))
            continue;
        try {
            handler(message);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
        WriteAll(client.Get(), "OK\n");
    }
    complete.clear();
}

void TSocketInstanceChannel::ServePending(const THandler& handler)
{
    if (FListen.Get() < 0)
        return;
    std::uint64_t expirations;
    (void)!::read(FTimer.Get(), &expirations, sizeof expirations);

    // A burst is served whole, as far as room allows: senders queued behind
    // the first MaxPending are taken as soon as those are answered.
    std::exception_ptr failure;
    for (int round = 0; round < MaxRounds; ++round) {
        const bool everyoneTaken = AcceptWaiting();
        TComplete complete;
        ReadPending(complete);
        Handle(complete, handler, failure);
        if (everyoneTaken || FPending.size() >= MaxPending)
            break;
    }
    try {
        SetListening(FPending.size() < MaxPending);
    } catch (const EOSError&) {
        if (!failure)
            failure = std::current_exception();
    }
    ArmTimer();
    if (failure)
        std::rethrow_exception(failure);
}

}  // namespace qr
