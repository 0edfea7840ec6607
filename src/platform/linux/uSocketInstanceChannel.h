#pragma once
// The channel between copies as a Unix stream socket in the user's runtime
// folder. A sender connects, writes one line and waits for the receiver's
// "OK" line, which comes once the message is handled.
//
// The receiver never waits for a sender: accepted connections are read as
// their bytes arrive, each within its own time limit, so an idle or slow
// client costs another request nothing. Only processes of the same user are
// heard.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>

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
    // Connections being read at once; a newer one pushes the oldest out.
    static constexpr std::size_t MaxPending = 32;

    // The user id of the process at the other end of a connection.
    using TPeerUid = std::function<uid_t(int fd)>;
    static uid_t PeerUid(int fd);  // SO_PEERCRED; (uid_t)-1 when unknown

    explicit TSocketInstanceChannel(std::string socketPath, int readTimeoutMs = ReadTimeoutMs,
                                    TPeerUid peerUid = PeerUid)
        : FPath(std::move(socketPath)), FReadTimeoutMs(readTimeoutMs), FPeerUid(std::move(peerUid))
    {
    }
    ~TSocketInstanceChannel() override { Close(); }

    bool Send(std::string_view message) override;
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

    void AcceptWaiting();
    void Watch(int fd);
    void Drop(int fd);
    void ArmTimer();

    std::string FPath;
    int FReadTimeoutMs;
    TPeerUid FPeerUid;
    TFd FListen;
    TFd FEvents;  // epoll set of the listening socket, the timer and the pending connections
    TFd FTimer;   // fires at the earliest deadline
    std::map<int, TPending> FPending;
};

}  // namespace qr
