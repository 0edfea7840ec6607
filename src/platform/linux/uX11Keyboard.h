#pragma once
// The keyboard of the desktop the program runs on: global hotkeys grabbed on
// the X11 root window, or in a Wayland session (or without an X11 display)
// bound through the desktop portal; key names from the X keyboard layout.
// Where neither serves, registrations are refused and the log says so once.
#include "platform/uKeyboard.h"

namespace qr {

class TX11Keyboard final : public IKeyboard {
public:
    TX11Keyboard();
    ~TX11Keyboard() override;
    std::unique_ptr<IHotKeyService> CreateHotKeys() override;
    std::string KeyName(std::uint8_t virtualKey) override;

private:
    struct TLayout;
    std::unique_ptr<TLayout> FLayout;
};

}  // namespace qr
