#pragma once
// The keyboard of the desktop the program runs on: global hotkeys grabbed on
// the X11 root window, or in a Wayland session (or without an X11 display)
// bound through the desktop portal; key names from the X keyboard layout.
// Where neither serves, registrations are refused and the log says so once.
#include <memory>
#include <string>

#include "platform/uKeyboard.h"

namespace qr {

class TX11Keyboard final : public IKeyboard {
public:
    // appId: the name of the program's desktop entry, given to the desktop
    // portal with its hotkeys.
    explicit TX11Keyboard(std::string appId);
    ~TX11Keyboard() override;
    std::unique_ptr<IHotKeyService> CreateHotKeys() override;
    std::string KeyName(std::uint8_t virtualKey) override;

private:
    struct TLayout;
    std::unique_ptr<TLayout> FLayout;
    std::string FAppId;
};

}  // namespace qr
