#pragma once
// The channel between copies as a Unix stream socket in the user's runtime
// folder. A sender connects, writes one line and waits for the receiver's
// "OK" line, which comes once the message is handled ("ERROR reason" when it
// cannot be).
//
// The receiver never waits for a sender: accepted connections are read as
// their bytes arrive, each within its own time limit, so an idle or slow
// client costs another request nothing. Only processes of the same user are
// heard. No request is dropped to make room: past MaxPending unfinished
// connections the rest wait in the kernel's queue, and a sender whose queue
// is full waits for room.
//
// Whether a copy runs is the instance lock's to say, never the socket's: a
// sender that finds no socket, or one nobody listens on, while the lock is
// held waits (for the socket to be made) until its deadline.
#include <sys/epoll.h>
#include <sys/types.h>

#include <chrono>
#include <exception>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/uFd.h"
#include "platform/uInstanceChannel.h"

namespace qr {

class TSocketInstanceChannel final : public IInstanceChannel {
public:
    // How long a sender waits for the running copy to handle a message.
    static constexpr int ReplyTimeoutMs = 30000;
    // How long a connected sender has to deliver its whole line.
    static constexpr int ReadTimeoutMs = 1000;
    static constexpr std::size_t MaxMessage = 512;
    // Unfinished connections read at once; more wait in the kernel's queue.
    static constexpr std::size_t MaxPending = 32;

    // The user id of the process at the other end of a connection.
    using TPeerUid = std::function<uid_t(int fd)>;
    static uid_t PeerUid(int fd);  // SO_PEERCRED; (uid_t)-1 when unknown
    // Whether a copy runs: the instance lock is held.
    using TCopyRuns = std::function<bool()>;
    // epoll_ctl, replaceable to test its failures.
    using TEpollControl = std::function<int(int epoll, int operation, int fd, epoll_event* event)>;
    static int EpollControl(int epoll, int operation, int fd, epoll_event* event);

    struct TOptions {
        int ReadTimeoutMs = TSocketInstanceChannel::ReadTimeoutMs;
        int ReplyTimeoutMs = TSocketInstanceChannel::ReplyTimeoutMs;
        TPeerUid PeerUid = TSocketInstanceChannel::PeerUid;
        TEpollControl EpollControl = TSocketInstanceChannel::EpollControl;
    };

    // socketPath lies beside the instance lock; copyRuns tests that lock.
    TSocketInstanceChannel(std::string socketPath, TCopyRuns copyRuns, TOptions options);
    TSocketInstanceChannel(std::string socketPath, TCopyRuns copyRuns)
        : TSocketInstanceChannel(std::move(socketPath), std::move(copyRuns), TOptions{})
    {
    }
    ~TSocketInstanceChannel() override { Close(); }

    TSendResult Send(std::string_view message) override;
    // The socket file is created for its owner only, whatever the umask.
    void Open() override;
    void Close() override;
    // Readable when a sender connects, sends bytes, or runs out of time.
    int WaitHandle() const override { return FEvents.Get(); }
    // Takes what has arrived without waiting, and handles each complete line.
    void ServePending(const THandler& handler) override;

    // Connections accepted and not yet complete.
    std::size_t PendingCount() const { return FPending.size(); }

private:
    using TClock = std::chrono::steady_clock;
    struct TPending {
        TFd Fd;
        std::string Line;
        TClock::time_point Deadline;
    };

    using TComplete = std::vector<std::pair<TFd, std::string>>;

    // Accepts what waits, up to MaxPending unfinished connections; false when
    // it stopped for want of room.
    bool AcceptWaiting();
    void ReadPending(TComplete& complete);
    void Handle(TComplete& complete, const THandler& handler, std::exception_ptr& failure);
    void Watch(int fd);
    void SetListening(bool listening);
    void ArmTimer();
    // Connects within deadline, waiting while a copy runs without listening.
    TSendResult Connect(TFd& fd, std::chrono::steady_clock::time_point deadline);

    std::string FPath;
    TCopyRuns FCopyRuns;
    TOptions FOptions;
    bool FListening = false;  // the listening socket is watched
    TFd FListen;
    TFd FEvents;  // epoll set of the listening socket, the timer and the pending connections
    TFd FTimer;   // fires at the earliest deadline
    std::map<int, TPending> FPending;
};

}  // namespace qr
