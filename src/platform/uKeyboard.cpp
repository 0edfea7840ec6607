/*
 * Keeps the hotkey registrations that every backend shares. Register refuses duplicates and failed
 * grabs before storing a combination under the next id. UnregisterAll releases registrations
 * newest first, and Pressed passes on only registered combinations.
 */
#include "platform/uKeyboard.h"

#include <algorithm>
#include <iostream>

namespace qr {

namespace {

auto Find(const std::vector<THotKeyComponent::TRegistration>& list, std::uint16_t shortCut)
{
    return std::find_if(list.begin(), list.end(),
                        [&](const THotKeyComponent::TRegistration& r) { return r.ShortCut == shortCut; });
}

}  // namespace

int THotKeyComponent::Register(std::uint16_t shortCut, const THotKeyAction& action)
{
    // A combination is held once: registering it again is refused, as the
    // desktop refuses a combination that someone holds.
    if (Find(FRegistered, shortCut) != FRegistered.end() || !Grab(shortCut))
        return 0;
    // Ids start at 1 and only grow, so 0 stays free to mean refusal, and no id is reused after
    // UnregisterAll.
    FRegistered.push_back({shortCut, ++FLastId, action});
    return FLastId;
}

void THotKeyComponent::UnregisterAll()
{
    while (!FRegistered.empty()) {
        const std::uint16_t shortCut = FRegistered.back().ShortCut;
        FRegistered.pop_back();
        Ungrab(shortCut);
    }
}

void LogNoGlobalHotKeys(const std::string& why)
{
    // The function-local flag makes the message appear at most once per process, whatever reason
    // later calls give.
    static bool told = false;
    if (told)
        return;
    told = true;
    std::cerr << "quindle: no global hotkeys on this desktop (" << why
              << "); they work inside the Control Panel, and \"quindle --next\" and the other requests can be "
                 "bound to keys in the desktop's own keyboard settings\n";
}

void THotKeyComponent::Pressed(std::uint16_t shortCut)
{
    const auto it = Find(FRegistered, shortCut);
    // Presses that arrive before SetOnPressed, or for combinations already released, are dropped.
    if (it != FRegistered.end() && FOnPressed)
        FOnPressed(shortCut, it->Id);
}

}  // namespace qr
