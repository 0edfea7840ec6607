#pragma once
// The tray icon's rules: what a left click does, the quick-information
// balloon, and the tray menu's layout.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qr {

class TOptions;

// ClickAction: 0 the Options dialog, 1 open or close the Control Panel,
// 2 the next wallpaper with the countdown restarted, 3 clear the desktop;
// any other value does nothing.
enum class TTrayClickOperation { ShowOptionsDialog, ToggleControlPanel, RotationTick, ClearDesktop, Nothing };
TTrayClickOperation TrayClickOperation(std::int32_t clickAction);

struct TBalloon {
    std::string Title;
    std::string Text;
    // Milliseconds the balloon stays up.
    int TimeOut = 10000;
    bool operator==(const TBalloon&) const = default;
};

// The balloon shown when the pointer comes onto the icon; none when
// QuickInfo is off. remainingSeconds is asked only in timed mode.
std::optional<TBalloon> QuickInfoBalloon(TOptions& options, const std::function<std::uint32_t()>& remainingSeconds);

// One line of the tray menu: an action by its name (with the caption the
// tray shows, when it differs from the action's own), a submenu of actions,
// or a separator.
struct TTrayMenuRow {
    enum TKind { Action, Submenu, Separator } Kind;
    std::string_view Name;     // action name, or the submenu's object name
    std::string_view Caption;  // empty: the action's own caption
    std::span<const std::string_view> Items = {};  // a submenu's actions; "-" a separator
};
std::span<const TTrayMenuRow> TrayMenuLayout();
// The theme submenu's actions: "actTheme0" .. "actTheme24".
std::span<const std::string_view> ThemeActionNames();

}  // namespace qr
