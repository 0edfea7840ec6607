/*
 * Builds two fixed tables for the Options dialog. The first has one row per option, pairing its
 * value name, the object name of the control that shows it, the kind of control, and getter and
 * setter function pointers into TOptions. The second gives the popup help number of each control
 * that has one. Loading and saving walk the option rows in array order, so a row's position is the
 * order in which options are loaded and saved. The macros turn an option name into a getter lambda
 * that calls that member and a setter lambda that calls Set plus the name.
 */
#include "ui/rules/uOptionsFields.h"

#include <array>

#include "settings/uOptions.h"

namespace qr {

namespace {

// The lambdas capture nothing, so they convert to the plain function pointers TBoolAccess holds;
// Set##Name pastes the prefix onto the name, so ChangeOnTimer gives SetChangeOnTimer.
#define QR_BOOL(Name) \
    TBoolAccess { [](TOptions& o) { return o.Name(); }, [](TOptions& o, bool v) { o.Set##Name(v); } }
#define QR_INTEGER(Name) \
    TIntegerAccess { [](TOptions& o) { return o.Name(); }, [](TOptions& o, std::int32_t v) { o.Set##Name(v); } }
#define QR_STRING(Name)                                        \
    TStringAccess                                              \
    {                                                          \
        [](TOptions& o) { return o.Name(); },                  \
            [](TOptions& o, const std::string& v) { o.Set##Name(v); } \
    }

using K = TOptionsFieldKind;

// The size must equal the number of rows listed, since a larger size would add trailing rows with
// empty names and null accessors. BreakColor alone has a null getter: its control loads the
// desktop's colour, and the row only saves.
const std::array<TOptionsFieldRow, 20> Rows{{
    {"ChangeFrequency", "edtFrequency", K::Frequency, QR_INTEGER(ChangeFrequency)},
    {"ChangeOnTimer", "chkChangeOnTimer", K::Check, QR_BOOL(ChangeOnTimer)},
    {"RunAtStartup", "chkRunAtStartup", K::Check, QR_BOOL(RunAtStartup)},
    {"MinimizeToSystemTray", "chkMinimizeToSystemTray", K::Check, QR_BOOL(MinimizeToSystemTray)},
    {"ClickAction", "cbxDoubleClickAction", K::ItemIndex, QR_INTEGER(ClickAction)},
    {"ChangeWallpaperOnStartup", "chkChangeWallpaperOnStartup", K::Check, QR_BOOL(ChangeWallpaperOnStartup)},
    {"ShuffleWallpaper", "chkShuffleWallpaper", K::Check, QR_BOOL(ShuffleWallpaper)},
    {"WallpaperStyle", "cbxWallpaperStyle", K::StyleIndex, QR_INTEGER(WallpaperStyle)},
    {"BreakColor", "clpBackgroundColor", K::DesktopColor,
     TIntegerAccess{nullptr, [](TOptions& o, std::int32_t v) { o.SetBreakColor(v); }}},
    {"MinimizeControlPanelOnClickX", "chkMinimizeControlPanelOnClickX", K::Check,
     QR_BOOL(MinimizeControlPanelOnClickX)},
    {"OnlyOncePerDay", "chkOnlyOncePerDay", K::Check, QR_BOOL(OnlyOncePerDay)},
    {"AcceptDuplicateWallpaper", "chkAcceptDuplicate", K::Check, QR_BOOL(AcceptDuplicateWallpaper)},
    {"EnableSound", "chkEnableSound", K::Check, QR_BOOL(EnableSound)},
    {"HotKeyNextWallpaper", "ehkNextWallpaper", K::HotKey, QR_STRING(HotKeyNextWallpaper)},
    {"HotKeyPreviousWallpaper", "ehkPreviousWallpaper", K::HotKey, QR_STRING(HotKeyPreviousWallpaper)},
    {"HotKeyOpenOptionsDialog", "ehkOpenOptionsDialog", K::HotKey, QR_STRING(HotKeyOpenOptionsDialog)},
    {"HotKeyOpenControl", "ehkOpenControlPanel", K::HotKey, QR_STRING(HotKeyOpenControl)},
    {"HotKeyHideTrayIcon", "ehkHideTrayIcon", K::HotKey, QR_STRING(HotKeyHideTrayIcon)},
    {"AutohideTrayIcon", "chkAutohide", K::Check, QR_BOOL(AutohideTrayIcon)},
    {"QuickInfo", "chkQuickInfoHint", K::Check, QR_BOOL(QuickInfo)},
}};

#undef QR_BOOL
#undef QR_INTEGER
#undef QR_STRING

// Keyed by control object name. Several controls share one number, such as the five hotkey fields.
// Some controls here have no option row, for example cbxTheme, trbOpacity, the grid colours and
// the sound buttons.
constexpr std::array<TControlHelpRow, 28> Help{{
    {"chkRunAtStartup", 552},
    {"chkMinimizeToSystemTray", 553},
    {"cbxDoubleClickAction", 555},
    {"chkAutohide", 570},
    {"chkQuickInfoHint", 603},
    {"cbxTheme", 587},
    {"chkMinimizeControlPanelOnClickX", 554},
    {"chkAcceptDuplicate", 571},
    {"clpGridColor", 562},
    {"clpActiveGridColor", 562},
    {"trbOpacity", 574},
    {"chkChangeOnTimer", 556},
    {"edtFrequency", 557},
    {"cbxTimeMeasure", 558},
    {"chkChangeWallpaperOnStartup", 559},
    {"chkOnlyOncePerDay", 563},
    {"chkShuffleWallpaper", 560},
    {"cbxWallpaperStyle", 561},
    {"clpBackgroundColor", 562},
    {"chkEnableSound", 590},
    {"btnPlay", 566},
    {"btnDeleteSound", 589},
    {"btnBrowse", 568},
    {"ehkNextWallpaper", 569},
    {"ehkPreviousWallpaper", 569},
    {"ehkOpenOptionsDialog", 569},
    {"ehkOpenControlPanel", 569},
    {"ehkHideTrayIcon", 569},
}};

}  // namespace

// Both spans view static arrays, so they stay valid for the rest of the run.
std::span<const TOptionsFieldRow> OptionsFieldRows() { return Rows; }

std::span<const TControlHelpRow> OptionsControlHelp() { return Help; }

}  // namespace qr
