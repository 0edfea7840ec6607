#pragma once
// The channel between copies as a Unix stream socket in the user's runtime
// folder. A sender connects, writes one line and waits for the receiver's
// "OK" line, which comes once the message is handled.
#include <string>

#include "platform/uInstanceChannel.h"

namespace qr {

class TSocketInstanceChannel final : public IInstanceChannel {
public:
    // How long a sender waits for the running copy to handle a message.
    static constexpr int ReplyTimeoutMs = 30000;
    // How long the receiver waits for a connected sender to finish its line.
    static constexpr int ReadTimeoutMs = 1000;
    static constexpr std::size_t MaxMessage = 512;

    explicit TSocketInstanceChannel(std::string socketPath) : FPath(std::move(socketPath)) {}
    ~TSocketInstanceChannel() override { Close(); }

    bool Send(std::string_view message) override;
    void Open() override;
    void Close() override;
    int WaitHandle() const override { return FListen; }
    void ServePending(const THandler& handler) override;

private:
    std::string FPath;
    int FListen = -1;
};

}  // namespace qr
