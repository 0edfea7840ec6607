#pragma once
// A polite request to stop (SIGTERM, SIGINT, SIGHUP: the session ending, a
// service manager, ^C) turned into an event on the window's thread, through
// a pipe the handler writes to. Its end gives the signals back to what
// handled them before and closes the pipe, so no later signal writes into a
// descriptor that has since been reused.
#include <QObject>
#include <csignal>
#include <functional>

class QSocketNotifier;

namespace qr {

class TStopSignals final : public QObject {
public:
    // stop runs on the window's thread after one of the signals arrived.
    TStopSignals(std::function<void()> stop, QObject* parent = nullptr);
    ~TStopSignals() override;
    TStopSignals(const TStopSignals&) = delete;
    TStopSignals& operator=(const TStopSignals&) = delete;

    // The pipe's two ends; -1 when it could not be made.
    int ReadEnd() const;
    int WriteEnd() const;

private:
    QSocketNotifier* FNotifier = nullptr;
    struct sigaction FPrevious[3] = {};
    bool FInstalled = false;
};

}  // namespace qr
