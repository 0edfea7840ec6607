/*
 * Holds the fixed action rows and the hotkey-to-setting pairs as constexpr tables, and looks rows
 * up by name with a linear search. Theme actions are not rows: their names are built from
 * ThemeActionPrefix and an index, and parsed back only when the index is in range for ThemeTable.
 */
#include "ui/rules/uActionTable.h"

#include <array>
#include <charconv>

#include "ui/rules/uThemeTable.h"

namespace qr {

namespace {

using enum TActionKind;

// ActionTable returns this order, and DecideActions emits its decisions in it. All 31 names are
// distinct, so FindActionRow's first match is the only one. The fixed shortcuts use only fixed key
// names, so TextToShortCut reads them the same even with a null keyboard.
constexpr std::array<TActionRow, 31> Actions{{
    {"actSetWallpaper", "Images", "Set Wallpaper", "Set wallpaper to desktop", "Ctrl+Enter", Command, false,
     "preferences-desktop-wallpaper"},
    {"actPreviousWallpaper", "Images", "&Previous Wallpaper", "Set previous wallpaper", "", Command, false,
     "go-previous"},
    {"actNextWallpaper", "Images", "&Next Wallpaper", "Set next wallpaper", "", Command, false, "go-next"},
    {"actAdd", "Images", "&Add Files...", "Add files...", "Ins", Command, false, "list-add"},
    {"actRemove", "Images", "Remove", "Remove selected image", "Del", Command, false, "list-remove"},
    {"actRemoveAllImages", "Images", "Re&move All", "", "", Command, false, "edit-delete"},
    {"actMoveUp", "Images", "Move Up", "Move image up", "Ctrl+Up", Command, false, "go-up"},
    {"actMoveDown", "Images", "Move Down", "Move image down", "Ctrl+Down", Command, false, "go-down"},
    {"actFindActive", "Images", "Find &Active Wallpaper", "Find active wallpaper", "F3", Command, false, "edit-find"},
    {"actClearDesktop", "Images", "C&lear Desktop", "Remove wallpaper from desktop", "", Command, false, "edit-clear"},
    {"actShowOptionsDialog", "Options", "Options", "Options", "", Command, false, "preferences-system"},
    {"actControlPanel", "Application", "Control Panel", "", "", Command, false, "window-new"},
    {"actExit", "Application", "E&xit", "", "Alt+F4", Command, false, "application-exit"},
    {"actHelp", "Help", "&Help", "", "F1", Command, false, "help-contents"},
    {"actAbout", "Help", "&About", "", "", Command, false, "help-about"},
    {"actRequestSupport", "Help", "Request Support &Online", "", "", Command, false, "help-browser"},
    {"actRequestSupportViaEmail", "Help", "Request Support via &E-mail", "", "", Command, false, "mail-message-new"},
    {"actAnonymousFeedback", "Help", "&Anonymous Feedback", "", "", Command, false, "mail-send"},
    {"actHome", "Help", "&Home Page", "", "", Command, false, "go-home"},
    {"actContact", "Help", "Contact via &E-mail", "", "", Command, false, "mail-message-new"},
    {"actTellAFriend", "Help", "&Tell a Friend/Colleague", "", "", Command, false, "mail-forward"},
    {"actViewToolbar", "View", "&Visible", "", "", Toggle, true, ""},
    {"actUseToolbarText", "View", "&Text", "", "", Toggle, false, ""},
    {"actUseSmallIcons", "View", "&Small Icons", "", "", Toggle, false, ""},
    {"actViewStatusBar", "View", "&Status Bar", "", "", Toggle, true, ""},
    {"actViewPreviewPane", "View", "&Visible", "", "", Toggle, true, ""},
    {"actPreviewPaneTitle", "View", "&Title", "", "", Toggle, false, ""},
    {"actViewNameColumn", "View", "&Name", "", "", Toggle, false, ""},
    {"actViewSizeColumn", "View", "&Size", "", "", Toggle, false, ""},
    {"actViewFileTypeColumn", "View", "&Type", "", "", Toggle, false, ""},
    {"actViewPathColumn", "View", "&Path", "", "", Toggle, false, ""},
}};

// Pairs four action names with the setting names their shortcuts are read from.
constexpr std::array<THotKeyShortCut, 4> HotKeyRows{{
    {"actNextWallpaper", "HotKeyNextWallpaper"},
    {"actPreviousWallpaper", "HotKeyPreviousWallpaper"},
    {"actControlPanel", "HotKeyOpenControl"},
    {"actShowOptionsDialog", "HotKeyOpenOptionsDialog"},
}};

}  // namespace

std::span<const TActionRow> ActionTable() { return Actions; }

const TActionRow* FindActionRow(std::string_view name)
{
    // Only fixed rows are searched, so a theme name such as "actTheme3" gives null.
    for (const TActionRow& row : Actions)
        if (row.Name == name)
            return &row;
    return nullptr;
}

// There is no range check: ThemeActionName(3) is "actTheme3" whatever the table size.
std::string ThemeActionName(int index) { return std::string(ThemeActionPrefix) + std::to_string(index); }

std::optional<int> ThemeActionIndex(std::string_view name)
{
    // The prefix match is case-sensitive, so "acttheme3" gives none.
    if (!name.starts_with(ThemeActionPrefix))
        return std::nullopt;
    const std::string_view digits = name.substr(ThemeActionPrefix.size());
    // Only the canonical spelling: no sign, no leading zero.
    if (digits.empty() || (digits.size() > 1 && digits.front() == '0'))
        return std::nullopt;
    int index = -1;
    // from_chars accepts a leading '-', so "actTheme-1" parses to -1; the range check below
    // rejects it. The end check rejects trailing text as in "actTheme3x", and an index too large
    // for int is an error.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    if (error != std::errc{} || end != digits.data() + digits.size())
        return std::nullopt;
    // Together with the checks above, ThemeActionIndex(ThemeActionName(i)) == i for each i from 0
    // up to, but not including, ThemeTable().size().
    if (index < 0 || index >= static_cast<int>(ThemeTable().size()))
        return std::nullopt;
    return index;
}

std::span<const THotKeyShortCut> HotKeyShortCuts() { return HotKeyRows; }

}  // namespace qr
