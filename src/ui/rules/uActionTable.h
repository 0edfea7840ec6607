#pragma once
// The Control Panel's commands as data: one row per action with its caption,
// hint, fixed shortcut, kind and picture. The window makes one toolkit action
// of each row and binds every menu, toolbar button and tray item to it.
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qr {

enum class TActionKind {
    Command,  // runs its handler
    Toggle,   // flips its tick, then runs its handler
    Radio,    // one of an exclusive group (the themes)
};

struct TActionRow {
    std::string_view Name;
    std::string_view Category;
    std::string_view Caption;   // "&" marks the access key
    std::string_view Hint;      // status tip and tool tip; empty for none
    std::string_view ShortCut;  // fixed shortcut text ("Ctrl+Enter"); empty for none
    TActionKind Kind = TActionKind::Command;
    bool CheckedAtFirst = false;
    std::string_view Icon;      // freedesktop icon name; empty for none
};

// The fixed actions, in the order of the table (the themes follow them).
std::span<const TActionRow> ActionTable();
// The row of a fixed action; null when there is none.
const TActionRow* FindActionRow(std::string_view name);

// The theme actions: "actTheme0" .. "actTheme24", captions from the theme table.
constexpr std::string_view ThemeActionPrefix = "actTheme";
std::string ThemeActionName(int index);
// The theme index of a theme action's name; none for any other name.
std::optional<int> ThemeActionIndex(std::string_view name);

// The four actions whose shortcut comes from a hotkey setting when a menu opens.
struct THotKeyShortCut {
    std::string_view Action;
    std::string_view Setting;
};
std::span<const THotKeyShortCut> HotKeyShortCuts();

}  // namespace qr
