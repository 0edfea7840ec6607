/*
 * Holds the tray's rules as plain functions: which operation a tray click runs, the quick-info
 * balloon, how the Control Panel window's state moves on window and tray events, the still-running
 * note, and the tray menu layout. Only the theme action names and the menu rows are kept, built
 * once on first call and then reused. The tray menu's Theme submenu lists those names, which
 * follow the theme index order.
 */
#include "ui/rules/uTrayRules.h"

#include <array>
#include <string>

#include "core/uWallpaperRotation.h"
#include "settings/uOptions.h"

namespace qr {

TTrayClickOperation TrayClickOperation(std::int32_t clickAction)
{
    // The stored click action is a drop-down index; -1 or any value above 3 runs nothing.
    switch (clickAction) {
    case 0:
        return TTrayClickOperation::ShowOptionsDialog;
    case 1:
        return TTrayClickOperation::ToggleControlPanel;
    case 2:
        return TTrayClickOperation::RotationTick;
    case 3:
        return TTrayClickOperation::ClearDesktop;
    default:
        return TTrayClickOperation::Nothing;
    }
}

std::optional<TBalloon> QuickInfoBalloon(TOptions& options, const std::function<std::uint32_t()>& remainingSeconds)
{
    // With quick info off there is no balloon. With quick info on but no timer, the text is fixed.
    // Otherwise it shows the remaining time, using 0 seconds when no callback is given.
    if (!options.QuickInfo())
        return std::nullopt;
    if (!options.ChangeOnTimer())
        return TBalloon{"Quick info", "Manual change mode"};
    const std::uint32_t seconds = remainingSeconds ? remainingSeconds() : 0;
    return TBalloon{"Quick info", "Remaining time: " + TWallpaperRotation::FormatRemainingTime(seconds)};
}

TWindowMove MoveWindow(TWindowEvent event, TWindowState state, bool trayPresent)
{
    using S = TWindowState;
    switch (event) {
    case TWindowEvent::Minimize:
        // With a tray icon, minimizing hides the window; without one, the window stays minimized.
        return {trayPresent ? S::Hidden : S::Minimized};
    case TWindowEvent::PutAway:
        // A hidden window is put away already.
        return {trayPresent || state == S::Hidden ? S::Hidden : S::Minimized};
    case TWindowEvent::Close:
        // Closing always hides; the second value is set only when there is no tray.
        return {S::Hidden, !trayPresent};
    case TWindowEvent::TrayAppeared:
        // When the tray appears, a minimized window becomes hidden. When it goes, a hidden window
        // comes back as minimized so it can still be reached. Every other state is kept.
        return {state == S::Minimized ? S::Hidden : state};
    case TWindowEvent::TrayGone:
        return {state == S::Hidden ? S::Minimized : state};
    }
    // Reached only for an event value outside the enumerators; the state stays as it was.
    return {state};
}

TBalloon StillRunningNote(std::string_view hotKey)
{
    std::string text = "It keeps changing the wallpaper. To show the Control Panel, start Quindle Reri again";
    // Without a hotkey the sentence ends after "again". With "Ctrl+F12" it ends "or press
    // Ctrl+F12.".
    if (!hotKey.empty())
        text += " or press " + std::string(hotKey);
    return {"Quindle Reri is still running", text + "."};
}

std::span<const std::string_view> ThemeActionNames()
{
    // The strings are function-local statics, so the returned string_views stay valid; they run
    // from actTheme0 to actTheme24. views is built after names, which it points into.
    static const std::array<std::string, 25> names = [] {
        std::array<std::string, 25> result;
        for (std::size_t i = 0; i < result.size(); ++i)
            result[i] = "actTheme" + std::to_string(i);
        return result;
    }();
    static const std::array<std::string_view, 25> views = [] {
        std::array<std::string_view, 25> result;
        for (std::size_t i = 0; i < result.size(); ++i)
            result[i] = names[i];
        return result;
    }();
    return views;
}

std::span<const TTrayMenuRow> TrayMenuLayout()
{
    static constexpr std::array<std::string_view, 4> Support{"actRequestSupport", "actRequestSupportViaEmail", "-",
                                                             "actAnonymousFeedback"};
    // Static, so the spans these rows hold stay valid after return. The Theme submenu lists the 25
    // names from ThemeActionNames.
    static const std::array<TTrayMenuRow, 14> rows{{
        {TTrayMenuRow::Action, "actControlPanel", "Control &Panel"},
        {TTrayMenuRow::Action, "actShowOptionsDialog", "&Options..."},
        {TTrayMenuRow::Submenu, "smnuTrayTheme", "&Theme", ThemeActionNames()},
        {TTrayMenuRow::Separator, "", ""},
        {TTrayMenuRow::Action, "actAdd", ""},
        {TTrayMenuRow::Action, "actClearDesktop", ""},
        {TTrayMenuRow::Action, "actNextWallpaper", ""},
        {TTrayMenuRow::Action, "actPreviousWallpaper", ""},
        {TTrayMenuRow::Separator, "", ""},
        {TTrayMenuRow::Action, "actHelp", ""},
        {TTrayMenuRow::Submenu, "smnuTraySupport", "&Support", Support},
        {TTrayMenuRow::Action, "actAbout", ""},
        {TTrayMenuRow::Separator, "", ""},
        {TTrayMenuRow::Action, "actExit", ""},
    }};
    return rows;
}

}  // namespace qr
