#pragma once
// The order of the Control Panel's menus and toolbar as data: each item is
// an action (with an optional caption of its own), a rule, a submenu, the
// group of theme actions, or a plain menu item that is no action (the
// Wallpaper menu's option items). The tray menu uses the same item type.
#include <span>
#include <string_view>

namespace qr {

enum class TMenuItemKind {
    Action,     // Name = action name; Caption = the item's own caption, empty: the action's
    Separator,  // a rule
    Submenu,    // Name = the submenu's name; Caption; Items
    Themes,     // the 25 theme actions in index order
    Check,      // a plain item with a tick: Name, Caption
    Radio,      // a plain item of an exclusive group: Name, Caption, Tag
};

struct TMenuItem {
    TMenuItemKind Kind = TMenuItemKind::Separator;
    std::string_view Name;
    std::string_view Caption;
    int Tag = 0;
    std::span<const TMenuItem> Items;
};

// The menu bar: its four menus ("&Image", "&Wallpaper", "&View", "&Help").
std::span<const TMenuItem> MainMenuLayout();
// The toolbar tbrMain; Caption is the button's caption where it differs.
std::span<const TMenuItem> ToolbarLayout();
// The list's context menu pumWallpapers.
std::span<const TMenuItem> ListMenuLayout();
// The list header's column menu pumColumns.
std::span<const TMenuItem> ColumnMenuLayout();

// The submenu of that name anywhere in the menu bar; null when none.
const TMenuItem* FindSubmenu(std::string_view name);

// The Wallpaper menu's style items carry the style number + this base.
constexpr int WallpaperStyleTagBase = 100;

}  // namespace qr
