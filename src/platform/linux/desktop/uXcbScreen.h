#pragma once
// The primary screen and the screen saver, asked of the X server (RandR and
// MIT-SCREEN-SAVER) on a connection of each call's own, so any thread may
// ask; the screen saver also of the session's org.freedesktop.ScreenSaver
// over D-Bus, which knows about screen lockers the X server does not see and
// is the only one to ask where there is no X server.
#include <memory>
#include <string>

#include "platform/linux/desktop/uCommandRunner.h"
#include "platform/uDesktop.h"

namespace qr {

class TXcbScreen final : public IScreen {
public:
    // display: the X display name; empty for $DISPLAY.
    explicit TXcbScreen(std::shared_ptr<ICommandRunner> runner, std::string display = {})
        : FRunner(std::move(runner)), FDisplay(std::move(display))
    {
    }
    // The primary RandR output's CRTC size; the root window's size where no
    // primary output is set. Raises EX11Error without an X server.
    TScreenSize PrimaryScreenSize() override;
    // True when the X server's saver is on or the session's screen saver
    // says it is active. Raises EQuindleError only when neither can be asked.
    bool ScreenSaverRunning() override;

private:
    std::shared_ptr<ICommandRunner> FRunner;
    std::string FDisplay;
};

}  // namespace qr
