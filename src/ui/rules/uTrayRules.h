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

// Where the Control Panel is: in front, minimised on the taskbar, or hidden
// (in the tray, where there is one).
enum class TWindowState { Shown, Minimized, Hidden };
// What moves it: the user minimises it; the program puts it away (the tray,
// a hotkey, the Options dialog opened from the tray, a start in the tray);
// a close that leaves the program running; a tray appears or goes.
enum class TWindowEvent { Minimize, PutAway, Close, TrayAppeared, TrayGone };
struct TWindowMove {
    TWindowState State;
    // Say that the program keeps running and how to reach it (once a run).
    bool TellStillRunning = false;
    bool operator==(const TWindowMove&) const = default;
};
// Where the window goes. With a tray it hides into the tray; without one it
// stays reachable as an ordinary window on the taskbar: minimised, or, after
// a close, hidden with a word on how to bring it back. A tray that appears
// takes a minimised window in; one that goes gives a hidden window back to
// the taskbar. trayPresent: after the event. The window has a taskbar entry
// exactly while there is no tray.
TWindowMove MoveWindow(TWindowEvent event, TWindowState state, bool trayPresent);

// The word said when a close leaves the program running without a tray;
// hotKey: the Control Panel's hotkey text, empty for none.
TBalloon StillRunningNote(std::string_view hotKey);

// One line of the tray menu: an action by its name (with the caption the
// tray shows, when it differs from the action's own), a submenu of actions,
// or a separator.
struct TTrayMenuRow {
    enum TKind { Action, Submenu, Separator } Kind;
    std::string_view Name;                         // action name, or the submenu's object name
    std::string_view Caption;                      // empty: the action's own caption
    std::span<const std::string_view> Items = {};  // a submenu's actions; "-" a separator
};
std::span<const TTrayMenuRow> TrayMenuLayout();
// The theme submenu's actions: "actTheme0" .. "actTheme24".
std::span<const std::string_view> ThemeActionNames();

}  // namespace qr
