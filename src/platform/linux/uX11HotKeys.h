#pragma once
// Global hotkeys on X11: each combination is a passive key grab on the root
// window, also with NumLock, CapsLock and ScrollLock on, so that the lock
// keys do not matter. A grab that another client holds fails with BadAccess
// and is refused. Presses arrive as key events on the toolkit's own X
// connection, picked up by a native event filter on the window's thread. A
// change of the keyboard's mapping grabs every combination again.
#include <QAbstractNativeEventFilter>
#include <xcb/xcb.h>

#include <QObject>
#include <map>
#include <memory>
#include <vector>

#include "platform/uKeyboard.h"

namespace qr {

class TX11HotKeys final : public THotKeyComponent, private QAbstractNativeEventFilter {
public:
    explicit TX11HotKeys(xcb_connection_t* connection);
    ~TX11HotKeys() override;

protected:
    bool Grab(std::uint16_t shortCut) override;
    void Ungrab(std::uint16_t shortCut) override;

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    void ReadLockMasks();
    std::uint16_t ModifierMask(std::uint16_t shortCut) const;
    std::vector<std::uint16_t> Variants(std::uint16_t shortCut) const;
    void UngrabVariants(std::uint16_t shortCut, xcb_keycode_t code);
    // The keyboard's mapping changed (another layout, a changed key): every
    // combination is grabbed again on the key codes that now give it.
    void Regrab();
    bool KeyboardMappingChanged(const xcb_generic_event_t* event) const;

    xcb_connection_t* FConnection;
    xcb_window_t FRoot = 0;
    std::uint16_t FNumLock = 0;
    std::uint16_t FScrollLock = 0;
    // The key code each grabbed combination was grabbed with.
    std::map<std::uint16_t, xcb_keycode_t> FGrabbed;
    // Queued presses die with it.
    std::unique_ptr<QObject> FContext;
    // The keyboard extension's first event code; 0 without the extension.
    std::uint8_t FXkbEvent = 0;
    bool FRegrabQueued = false;
};

// A desktop without global keys: every registration is refused.
class TNoHotKeys final : public THotKeyComponent {
protected:
    bool Grab(std::uint16_t) override { return false; }
    void Ungrab(std::uint16_t) override {}
};

}  // namespace qr
