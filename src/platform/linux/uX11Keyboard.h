#pragma once
// The keyboard of the desktop the program runs on: global hotkeys grabbed on
// the X11 root window, key names from the X keyboard layout. Where there is
// no X11 display (Wayland), no global keys are offered: registrations are
// refused, and the log says so once.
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
