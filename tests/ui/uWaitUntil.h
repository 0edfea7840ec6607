#pragma once
// The widget tests' one way to wait: for a condition, with a deadline.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

namespace qr::test {

// Runs waiting events until condition holds or timeout passes.
inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

}  // namespace qr::test
