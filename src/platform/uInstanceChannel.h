#pragma once
// How a starting copy talks to the running one: short text messages,
// delivered synchronously (the sender waits until the receiver has handled
// the message).
#include <functional>
#include <string>
#include <string_view>

namespace qr {

// How a message fared.
struct TSendResult {
    enum TStatus {
        Handled,  // the running copy handled it
        NoCopy,   // no copy runs (nothing holds the instance lock)
        Failed,   // a copy runs but the message did not get through: Reason says why
    } Status = Failed;
    std::string Reason;

    explicit operator bool() const { return Status == Handled; }
};

class IInstanceChannel {
public:
    using THandler = std::function<void(std::string_view message)>;

    virtual ~IInstanceChannel() = default;

    // Sending side. Delivers message to the running copy and waits until it is
    // handled. NoCopy only when no copy runs; a copy that is busy, starting,
    // ending or refusing is Failed, with the reason.
    virtual TSendResult Send(std::string_view message) = 0;

    // Receiving side, for the copy that holds the instance lock. From Open on,
    // senders queue up until served; Close stops listening.
    virtual void Open() = 0;
    virtual void Close() = 0;
    // A descriptor that becomes readable when senders wait, for the event loop
    // to watch; -1 when the channel delivers otherwise.
    virtual int WaitHandle() const = 0;
    // Serves every sender waiting now, running handler for each message on the
    // calling thread. handler's errors are the caller's to contain.
    virtual void ServePending(const THandler& handler) = 0;
};

}  // namespace qr
