// The command table and the menu orders, against the written tables.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "ui/rules/uActionRules.h"
#include "ui/rules/uActionTable.h"
#include "ui/rules/uMenuLayout.h"
#include "ui/rules/uThemeTable.h"

namespace qr {
namespace {

// One line per action: name|category|caption|hint|shortcut|kind.
std::string Line(const TActionRow& r)
{
    // A toggle whose CheckedAtFirst is set is written "toggle ticked", so the starting tick is
    // compared along with everything else.
    const char* kind = r.Kind == TActionKind::Toggle ? (r.CheckedAtFirst ? "toggle ticked" : "toggle") : "command";
    // Empty fields stay in place as adjacent bars, so "||" marks a row with neither hint nor
    // shortcut.
    return std::string(r.Name) + "|" + std::string(r.Category) + "|" + std::string(r.Caption) + "|" +
           std::string(r.Hint) + "|" + std::string(r.ShortCut) + "|" + kind;
}

// The table is compared as one vector, so any change of order, any row added or removed, or any
// changed field fails the test.
TEST(ActionTable, EveryRowAsWritten)
{
    const std::vector<std::string> expected{
        "actSetWallpaper|Images|Set Wallpaper|Set wallpaper to desktop|Ctrl+Enter|command",
        "actPreviousWallpaper|Images|&Previous Wallpaper|Set previous wallpaper||command",
        "actNextWallpaper|Images|&Next Wallpaper|Set next wallpaper||command",
        "actAdd|Images|&Add Files...|Add files...|Ins|command",
        "actRemove|Images|Remove|Remove selected image|Del|command",
        "actRemoveAllImages|Images|Re&move All|||command",
        "actMoveUp|Images|Move Up|Move image up|Ctrl+Up|command",
        "actMoveDown|Images|Move Down|Move image down|Ctrl+Down|command",
        "actFindActive|Images|Find &Active Wallpaper|Find active wallpaper|F3|command",
        "actClearDesktop|Images|C&lear Desktop|Remove wallpaper from desktop||command",
        "actShowOptionsDialog|Options|Options|Options||command",
        "actControlPanel|Application|Control Panel|||command",
        "actExit|Application|E&xit||Alt+F4|command",
        "actHelp|Help|&Help||F1|command",
        "actAbout|Help|&About|||command",
        "actRequestSupport|Help|Request Support &Online|||command",
        "actRequestSupportViaEmail|Help|Request Support via &E-mail|||command",
        "actAnonymousFeedback|Help|&Anonymous Feedback|||command",
        "actHome|Help|&Home Page|||command",
        "actContact|Help|Contact via &E-mail|||command",
        "actTellAFriend|Help|&Tell a Friend/Colleague|||command",
        "actViewToolbar|View|&Visible|||toggle ticked",
        "actUseToolbarText|View|&Text|||toggle",
        "actUseSmallIcons|View|&Small Icons|||toggle",
        "actViewStatusBar|View|&Status Bar|||toggle ticked",
        "actViewPreviewPane|View|&Visible|||toggle ticked",
        "actPreviewPaneTitle|View|&Title|||toggle",
        "actViewNameColumn|View|&Name|||toggle",
        "actViewSizeColumn|View|&Size|||toggle",
        "actViewFileTypeColumn|View|&Type|||toggle",
        "actViewPathColumn|View|&Path|||toggle",
    };
    std::vector<std::string> actual;
    for (const TActionRow& row : ActionTable())
        actual.push_back(Line(row));
    EXPECT_EQ(actual, expected);
}

// Set insertion catches duplicate names. FindActionRow must return the address of the row inside
// ActionTable itself, not an equal copy. Theme names cover indices 0 to 24 and must parse back to
// the same index.
TEST(ActionTable, NamesAreUniqueAndFoundAndThemeNamesRoundTrip)
{
    std::set<std::string_view> names;
    for (const TActionRow& row : ActionTable()) {
        EXPECT_TRUE(names.insert(row.Name).second) << row.Name;
        EXPECT_EQ(FindActionRow(row.Name), &row);
    }
    EXPECT_EQ(FindActionRow("actNothing"), nullptr);
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(ThemeActionIndex(ThemeActionName(i)), i);
    EXPECT_EQ(ThemeActionName(24), "actTheme24");
    // Refused: no digits, an index past 24, a sign, a leading zero, trailing text, and a name
    // outside the theme family.
    for (std::string_view bad : {"actTheme", "actTheme25", "actTheme-1", "actTheme01", "actTheme1x", "actAdd"})
        EXPECT_EQ(ThemeActionIndex(bad), std::nullopt) << bad;
}

// Each hotkey action is paired with the setting that holds its key, in this fixed order.
TEST(ActionTable, HotKeyShortCutsComeFromTheirSettings)
{
    std::vector<std::string> lines;
    for (const THotKeyShortCut& h : HotKeyShortCuts())
        lines.push_back(std::string(h.Action) + "<-" + std::string(h.Setting));
    EXPECT_EQ(lines, (std::vector<std::string>{"actNextWallpaper<-HotKeyNextWallpaper",
                                               "actPreviousWallpaper<-HotKeyPreviousWallpaper",
                                               "actControlPanel<-HotKeyOpenControl",
                                               "actShowOptionsDialog<-HotKeyOpenOptionsDialog"}));
}

// A layout flattened: "name" or "name=caption", "-" for a rule,
// "[caption:" ... "]" around a submenu, "themes" for the theme group,
// "check name=caption" and "radio name=caption@tag" for plain items.
void Flatten(std::span<const TMenuItem> items, std::vector<std::string>& out)
{
    // Walks depth first, so a submenu's items appear between its "[caption:" and "]" in the order
    // they are written.
    for (const TMenuItem& item : items) {
        switch (item.Kind) {
        case TMenuItemKind::Action:
            // An empty caption means the item uses the action's own caption, so only menu-specific
            // overrides show as "name=caption".
            out.push_back(item.Caption.empty() ? std::string(item.Name)
                                               : std::string(item.Name) + "=" + std::string(item.Caption));
            break;
        case TMenuItemKind::Separator: out.push_back("-"); break;
        case TMenuItemKind::Themes: out.push_back("themes"); break;
        case TMenuItemKind::Check:
            out.push_back("check " + std::string(item.Name) + "=" + std::string(item.Caption));
            break;
        case TMenuItemKind::Radio:
            // Radio items carry their tag, so the expected lines also fix the tag numbers (100 to
            // 104 for the wallpaper styles).
            out.push_back("radio " + std::string(item.Name) + "=" + std::string(item.Caption) + "@" +
                          std::to_string(item.Tag));
            break;
        case TMenuItemKind::Submenu:
            out.push_back("[" + std::string(item.Caption) + ":");
            Flatten(item.Items, out);
            out.push_back("]");
            break;
        }
    }
}

std::vector<std::string> Flat(std::span<const TMenuItem> items)
{
    std::vector<std::string> out;
    Flatten(items, out);
    return out;
}

// One vector covers the whole menu bar, so nesting, separators and every caption override are
// fixed together.
TEST(MenuLayout, MainMenuInTheWrittenOrder)
{
    const std::vector<std::string> expected{
        "[&Image:", "actAdd", "actRemove=&Remove", "actMoveUp=Move &Up", "actMoveDown=Move &Down", "-",
        "actRemoveAllImages", "-", "actShowOptionsDialog=&Options...", "-", "actExit", "]",
        "[&Wallpaper:", "check mniChangeOnStartup=Chan&ge on Startup", "check mniShuffle=S&huffle", "-",
        "radio mniCenter=&Center@100", "radio mniTile=&Tile@101", "radio mniStretch=St&retch@102",
        "radio mniFitDesktop=&Fit Desktop@103", "radio mniAuto=&Auto@104", "-", "actClearDesktop", "actFindActive",
        "-", "actNextWallpaper", "actPreviousWallpaper", "-", "actSetWallpaper=&Set as Desktop Wallpaper", "]",
        "[&View:", "[&Theme:", "themes", "]", "[&Toolbar:", "actUseToolbarText", "actUseSmallIcons", "-",
        "actViewToolbar", "]", "[&Columns:", "actViewNameColumn", "actViewSizeColumn", "actViewFileTypeColumn",
        "actViewPathColumn", "]", "[&Preview Pane:", "actPreviewPaneTitle", "-", "actViewPreviewPane", "]",
        "actViewStatusBar", "]",
        "[&Help:", "actHelp", "[&Support:", "actRequestSupport", "actRequestSupportViaEmail", "-",
        "actAnonymousFeedback", "]", "[Brackwell Software on the &Web:", "actHome", "actContact", "]",
        "actTellAFriend", "-", "actAbout", "]",
    };
    EXPECT_EQ(Flat(MainMenuLayout()), expected);
}

// The toolbar and the list's menu reuse actions with shorter or different captions, for example
// "Previous" for actPreviousWallpaper.
TEST(MenuLayout, ToolbarAndTheListsTwoMenus)
{
    EXPECT_EQ(Flat(ToolbarLayout()),
              (std::vector<std::string>{"actSetWallpaper", "actPreviousWallpaper=Previous", "actNextWallpaper=Next",
                                        "-", "actRemove", "actAdd", "actMoveUp", "actMoveDown", "-",
                                        "actShowOptionsDialog"}));
    EXPECT_EQ(Flat(ListMenuLayout()),
              (std::vector<std::string>{"actSetWallpaper=&Set as Desktop Wallpaper", "actAdd", "actRemove=&Remove",
                                        "actMoveUp=Move &Up", "actMoveDown=Move &Down", "actFindActive", "-",
                                        "actRemoveAllImages"}));
    EXPECT_EQ(Flat(ColumnMenuLayout()), (std::vector<std::string>{"actViewNameColumn", "actViewSizeColumn",
                                                                  "actViewFileTypeColumn", "actViewPathColumn"}));
}

// An explicit stack reaches submenus at any depth. Every action item must exist in the action
// table, and FindSubmenu must return the item inside the layout itself, checked by address.
TEST(MenuLayout, EveryActionItemNamesAnActionAndSubmenusAreFound)
{
    std::vector<std::span<const TMenuItem>> pending{MainMenuLayout(), ToolbarLayout(), ListMenuLayout(),
                                                    ColumnMenuLayout()};
    while (!pending.empty()) {
        const auto items = pending.back();
        pending.pop_back();
        for (const TMenuItem& item : items) {
            if (item.Kind == TMenuItemKind::Action) {
                EXPECT_NE(FindActionRow(item.Name), nullptr) << item.Name;
            }
            if (item.Kind == TMenuItemKind::Submenu) {
                EXPECT_EQ(FindSubmenu(item.Name), &item);
                pending.push_back(item.Items);
            }
        }
    }
    // ASSERT rather than EXPECT, because the next line dereferences the result.
    ASSERT_NE(FindSubmenu("smnuWallpaper"), nullptr);
    EXPECT_EQ(FindSubmenu("smnuWallpaper")->Caption, "&Wallpaper");
    EXPECT_EQ(FindSubmenu("smnuNothing"), nullptr);
}

// The decisions for the actions the rules govern, as "name:e/d/-" plus ":t/u" for ticks.
std::map<std::string, std::string> Governed(const TActionState& state)
{
    // Enabled and Checked are optional: an unset Enabled is written "-", meaning the rules leave
    // it alone, and an unset Checked adds nothing.
    std::map<std::string, std::string> out;
    for (const TActionDecision& d : DecideActions(state)) {
        std::string s = !d.Enabled ? "-" : (*d.Enabled ? "e" : "d");
        if (d.Checked)
            s += *d.Checked ? ":t" : ":u";
        // Keyed by name, so a duplicate decision would overwrite an earlier one; the size check
        // below would then fail.
        out[std::string(d.Name)] = s;
    }
    return out;
}

TEST(ActionRules, TableOfStates)
{
    // A default-constructed state; under it Next and Previous get no decision ("-") while Add
    // stays enabled.
    TActionState none;  // no focused row, no current collection
    // The four-element brace lines up with the four column ticks, as this case's expectations
    // show: Name ticked, Size not, Type ticked, Path not.
    TActionState focused{true, true, false, true, 5, {true, false, true, false}, false};
    TActionState empty{false, false, false, false, 0, {false, true, false, true}, true};
    TActionState middle{true, true, true, true, 3, {true, true, true, true}, true};
    struct Case {
        const char* label;
        TActionState state;
        std::map<std::string, std::string> expected;
    };
    // Each case lists only the actions it fixes; decided.at throws, and so fails the test, if a
    // listed name has no decision.
    const Case cases[] = {
        {"no collection", none,
         {{"actRemove", "d"}, {"actSetWallpaper", "d"}, {"actMoveUp", "d"}, {"actMoveDown", "d"},
          {"actRemoveAllImages", "d"}, {"actNextWallpaper", "-"}, {"actPreviousWallpaper", "-"}, {"actAdd", "e"},
          {"actViewNameColumn", "e:t"}, {"actPreviewPaneTitle", "e:t"}}},
        {"first row focused", focused,
         {{"actRemove", "e"}, {"actSetWallpaper", "e"}, {"actMoveUp", "e"}, {"actMoveDown", "d"},
          {"actRemoveAllImages", "e"}, {"actNextWallpaper", "e"}, {"actPreviousWallpaper", "e"},
          {"actViewNameColumn", "e:t"}, {"actViewSizeColumn", "e:u"}, {"actViewFileTypeColumn", "e:t"},
          {"actViewPathColumn", "e:u"}, {"actPreviewPaneTitle", "e:u"}}},
        {"empty collection", empty,
         {{"actNextWallpaper", "d"}, {"actPreviousWallpaper", "d"}, {"actRemoveAllImages", "d"},
          {"actRemove", "d"}, {"actAdd", "e"}, {"actViewNameColumn", "e:u"}, {"actViewSizeColumn", "e:t"}}},
        {"middle row", middle,
         {{"actMoveUp", "e"}, {"actMoveDown", "e"}, {"actExit", "e"}, {"actViewToolbar", "e"}, {"actHelp", "e"}}},
    };
    for (const Case& c : cases) {
        const auto decided = Governed(c.state);
        // DecideActions must return exactly one decision per row of the action table.
        EXPECT_EQ(decided.size(), ActionTable().size()) << c.label;
        for (const auto& [name, expected] : c.expected)
            EXPECT_EQ(decided.at(name), expected) << c.label << ": " << name;
    }
    // Actions without a rule are always enabled and never ticked by the rules.
    for (const auto& [name, s] : Governed(middle))
        EXPECT_EQ(s.substr(0, 1), "e") << name;
}

}  // namespace
}  // namespace qr
