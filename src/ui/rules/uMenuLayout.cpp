/*
 * Describes the main menu, the toolbar, the list's context menu and the columns menu as constexpr
 * trees of TMenuItem. Act, Rule and Sub build action, separator and submenu items. A submenu holds
 * a span over a child array with static storage, so each child array must be declared before its
 * parent. The public functions return spans over these arrays, and FindSubmenu searches the main
 * menu tree by submenu name.
 */
#include "ui/rules/uMenuLayout.h"

#include <array>

namespace qr {

namespace {

using enum TMenuItemKind;

// Action items carry tag 0 and no children. A caption is given only where the menu shows a text of
// its own.
constexpr TMenuItem Act(std::string_view name, std::string_view caption = {}) { return {Action, name, caption, 0, {}}; }
constexpr TMenuItem Rule() { return {Separator, {}, {}, 0, {}}; }
// The span views a static array, so it stays valid for the program's lifetime.
constexpr TMenuItem Sub(std::string_view name, std::string_view caption, std::span<const TMenuItem> items)
{
    return {Submenu, name, caption, 0, items};
}

constexpr std::array ImageMenu{
    Act("actAdd"),
    Act("actRemove", "&Remove"),
    Act("actMoveUp", "Move &Up"),
    Act("actMoveDown", "Move &Down"),
    Rule(),
    Act("actRemoveAllImages"),
    Rule(),
    Act("actShowOptionsDialog", "&Options..."),
    Rule(),
    Act("actExit"),
};

// The five style radios carry consecutive tags from WallpaperStyleTagBase, in the order Center,
// Tile, Stretch, Fit Desktop, Auto. The check items carry tag 0.
constexpr std::array WallpaperMenu{
    TMenuItem{Check, "mniChangeOnStartup", "Chan&ge on Startup", 0, {}},
    TMenuItem{Check, "mniShuffle", "S&huffle", 0, {}},
    Rule(),
    TMenuItem{Radio, "mniCenter", "&Center", WallpaperStyleTagBase + 0, {}},
    TMenuItem{Radio, "mniTile", "&Tile", WallpaperStyleTagBase + 1, {}},
    TMenuItem{Radio, "mniStretch", "St&retch", WallpaperStyleTagBase + 2, {}},
    TMenuItem{Radio, "mniFitDesktop", "&Fit Desktop", WallpaperStyleTagBase + 3, {}},
    TMenuItem{Radio, "mniAuto", "&Auto", WallpaperStyleTagBase + 4, {}},
    Rule(),
    Act("actClearDesktop"),
    Act("actFindActive"),
    Rule(),
    Act("actNextWallpaper"),
    Act("actPreviousWallpaper"),
    Rule(),
    Act("actSetWallpaper", "&Set as Desktop Wallpaper"),
};

// A single unnamed Themes item stands where the theme entries go.
constexpr std::array ThemeMenu{TMenuItem{Themes, {}, {}, 0, {}}};
constexpr std::array ToolbarMenu{Act("actUseToolbarText"), Act("actUseSmallIcons"), Rule(), Act("actViewToolbar")};
// The View menu's Columns submenu and ColumnMenuLayout share this one array, so both always list
// the same four items in the same order.
constexpr std::array ColumnsMenu{Act("actViewNameColumn"), Act("actViewSizeColumn"), Act("actViewFileTypeColumn"),
                                 Act("actViewPathColumn")};
constexpr std::array PreviewPaneMenu{Act("actPreviewPaneTitle"), Rule(), Act("actViewPreviewPane")};

constexpr std::array ViewMenu{
    Sub("smnuTheme", "&Theme", ThemeMenu),
    Sub("smnuToolbar", "&Toolbar", ToolbarMenu),
    Sub("smnuColumns", "&Columns", ColumnsMenu),
    Sub("smnuPreviewPane", "&Preview Pane", PreviewPaneMenu),
    Act("actViewStatusBar"),
};

constexpr std::array SupportMenu{Act("actRequestSupport"), Act("actRequestSupportViaEmail"), Rule(),
                                 Act("actAnonymousFeedback")};
constexpr std::array WebMenu{Act("actHome"), Act("actContact")};

constexpr std::array HelpMenu{
    Act("actHelp"),
    Sub("smnuSupport", "&Support", SupportMenu),
    Sub("smnuWeb", "Brackwell Software on the &Web", WebMenu),
    Act("actTellAFriend"),
    Rule(),
    Act("actAbout"),
};

constexpr std::array MainMenu{
    Sub("smnuImage", "&Image", ImageMenu),
    Sub("smnuWallpaper", "&Wallpaper", WallpaperMenu),
    Sub("smnuView", "&View", ViewMenu),
    Sub("smnuHelp", "&Help", HelpMenu),
};

// The toolbar reuses the fixed actions; only Previous and Next get shorter captions here.
constexpr std::array Toolbar{
    Act("actSetWallpaper"),
    Act("actPreviousWallpaper", "Previous"),
    Act("actNextWallpaper", "Next"),
    Rule(),
    Act("actRemove"),
    Act("actAdd"),
    Act("actMoveUp"),
    Act("actMoveDown"),
    Rule(),
    Act("actShowOptionsDialog"),
};

// The list's context menu repeats several Image menu entries with the same captions.
constexpr std::array ListMenu{
    Act("actSetWallpaper", "&Set as Desktop Wallpaper"),
    Act("actAdd"),
    Act("actRemove", "&Remove"),
    Act("actMoveUp", "Move &Up"),
    Act("actMoveDown", "Move &Down"),
    Act("actFindActive"),
    Rule(),
    Act("actRemoveAllImages"),
};

// Searches depth first and checks only submenu items, so an action name such as "actAdd" never
// matches. "smnuSupport" is found through smnuHelp and then HelpMenu. The first match wins, so
// duplicate submenu names would hide the later ones.
const TMenuItem* FindIn(std::span<const TMenuItem> items, std::string_view name)
{
    for (const TMenuItem& item : items) {
        if (item.Kind != Submenu)
            continue;
        if (item.Name == name)
            return &item;
        if (const TMenuItem* found = FindIn(item.Items, name))
            return found;
    }
    return nullptr;
}

}  // namespace

std::span<const TMenuItem> MainMenuLayout() { return MainMenu; }
std::span<const TMenuItem> ToolbarLayout() { return Toolbar; }
std::span<const TMenuItem> ListMenuLayout() { return ListMenu; }
std::span<const TMenuItem> ColumnMenuLayout() { return ColumnsMenu; }

// Only the main menu is searched; the toolbar and the list menu are not.
const TMenuItem* FindSubmenu(std::string_view name) { return FindIn(MainMenu, name); }

}  // namespace qr
