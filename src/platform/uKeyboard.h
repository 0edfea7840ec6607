#pragma once
// The keyboard as the desktop offers it: system-wide hotkeys, and the
// layout's own names of keys. Key combinations are 16-bit shortcut values:
// the key's virtual-key code in the low byte, Shift 0x2000, Ctrl 0x4000,
// Alt 0x8000.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qr {

// What a combination does, for desktops that list the hotkeys of programs by
// name and keep the user's own choice of keys under that name.
struct THotKeyAction {
    std::string Id;           // stable, such as "NextWallpaper"; empty: the combination names itself
    std::string Description;  // for people, such as "Next wallpaper"
};

// The hotkey component: registers combinations for the whole desktop and
// reports their presses.
class IHotKeyService {
public:
    // shortCut as registered; id the identifier Register gave it.
    using TPressed = std::function<void(std::uint16_t shortCut, int id)>;

    virtual ~IHotKeyService() = default;
    // The identifier of the registration, or 0 when the desktop refuses the
    // combination (taken by another program, or not a key); a refused
    // combination is not remembered.
    virtual int Register(std::uint16_t shortCut, const THotKeyAction& action) = 0;
    int Register(std::uint16_t shortCut) { return Register(shortCut, {}); }
    // Releases every registered combination, last registered first.
    virtual void UnregisterAll() = 0;
    // Presses of registered combinations reach handler on the window's thread.
    virtual void SetOnPressed(TPressed handler) = 0;
};

// What every hotkey component shares: the list of registrations, their
// release in reverse order, and the filter that lets only registered
// combinations through. A backend supplies the grab itself.
class THotKeyComponent : public IHotKeyService {
public:
    using IHotKeyService::Register;
    int Register(std::uint16_t shortCut, const THotKeyAction& action) final;
    void UnregisterAll() final;
    void SetOnPressed(TPressed handler) final { FOnPressed = std::move(handler); }

    struct TRegistration {
        std::uint16_t ShortCut;
        int Id;
        THotKeyAction Action;
    };
    const std::vector<TRegistration>& Registered() const { return FRegistered; }

protected:
    // Takes the combination for this program; false when refused.
    virtual bool Grab(std::uint16_t shortCut) = 0;
    virtual void Ungrab(std::uint16_t shortCut) = 0;
    // A backend's report of a pressed combination, on the window's thread.
    void Pressed(std::uint16_t shortCut);

private:
    std::vector<TRegistration> FRegistered;
    int FLastId = 0;
    TPressed FOnPressed;
};

// Says once in the log that global hotkeys are not to be had here, why, and
// what to do instead.
void LogNoGlobalHotKeys(const std::string& why);

class IKeyboard {
public:
    virtual ~IKeyboard() = default;
    // A new hotkey component of this desktop. Where the desktop offers no
    // global keys it refuses every registration.
    virtual std::unique_ptr<IHotKeyService> CreateHotKeys() = 0;
    // The keyboard layout's name of the key with this virtual-key code;
    // empty when the key has none.
    virtual std::string KeyName(std::uint8_t virtualKey) = 0;
};

}  // namespace qr
