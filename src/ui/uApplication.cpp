/*
 * Runs every event dispatch inside the application-wide guard: QApplication::notify is called
 * within it, and its result is passed back.
 */
#include "ui/uApplication.h"

#include "platform/uApplicationEvents.h"

namespace qr {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    TApplicationEvents::Guard([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

}  // namespace qr
