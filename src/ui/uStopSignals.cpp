/*
 * Turns SIGTERM, SIGINT and SIGHUP into a call on the Qt event loop. The handler only writes a
 * byte to a shared non-blocking pipe. A socket notifier on the read end drains it and runs the
 * stop callback. Destruction restores the saved handlers before it closes the pipe.
 */
#include "ui/uStopSignals.h"

#include <QSocketNotifier>
#include <fcntl.h>
#include <unistd.h>

namespace qr {

namespace {

constexpr int Signals[3] = {SIGTERM, SIGINT, SIGHUP};

// The pipe the handler writes to; one per process, as signal handlers are.
int StopPipe[2] = {-1, -1};

void OnStopSignal(int)
{
    const char byte = 1;
    if (StopPipe[1] >= 0)
        (void)!::write(StopPipe[1], &byte, 1);
}

}  // namespace

TStopSignals::TStopSignals(std::function<void()> stop, QObject* parent) : QObject(parent)
{
    // A second instance while the pipe is open, or a pipe that fails, installs nothing: FInstalled
    // stays false, and both ends report -1.
    if (StopPipe[0] >= 0 || ::pipe2(StopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    FNotifier = new QSocketNotifier(StopPipe[0], QSocketNotifier::Read, this);
    QObject::connect(FNotifier, &QSocketNotifier::activated, this, [stop = std::move(stop)] {
        char drain[16];
        // Draining every waiting byte turns a burst of signals into a single stop call.
        while (::read(StopPipe[0], drain, sizeof drain) > 0) {
        }
        if (stop)
            stop();
    });
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i)
        ::sigaction(Signals[i], &action, &FPrevious[i]);
    FInstalled = true;
}

TStopSignals::~TStopSignals()
{
    if (!FInstalled)
        return;
    // The handlers go first: none may write once the pipe is closed.
    for (int i = 0; i < 3; ++i)
        ::sigaction(Signals[i], &FPrevious[i], nullptr);
    delete FNotifier;
    // Setting the ends back to -1 lets a later instance create a new pipe.
    for (int& end : StopPipe) {
        ::close(end);
        end = -1;
    }
}

int TStopSignals::ReadEnd() const
{
    return FInstalled ? StopPipe[0] : -1;
}

int TStopSignals::WriteEnd() const
{
    return FInstalled ? StopPipe[1] : -1;
}

}  // namespace qr
