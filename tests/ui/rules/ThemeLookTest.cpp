/*
 * Checks the theme, colour and help lookups. The theme table has 25 entries, each giving a
 * different style sheet, and out-of-range indexes fall back to the default look. The style sheet
 * covers the main bars and uses the look's colours, and help topics and popups resolve by number.
 */
#include <gtest/gtest.h>

#include <set>

#include "ui/rules/uHelpTopics.h"
#include "ui/rules/uOptionsFields.h"
#include "ui/rules/uThemeLook.h"
#include "ui/rules/uThemeTable.h"

namespace qr {
namespace {

TEST(ThemeLook, TwentyFiveDistinctLooksAndTheDefaultOutsideTheRange)
{
    ASSERT_EQ(ThemeTable().size(), 25u);
    std::set<std::string> sheets;
    for (int i = 0; i < 25; ++i)
        EXPECT_TRUE(sheets.insert(ThemeStyleSheet(ThemeLook(i))).second) << "theme " << i;
    // Comparing addresses shows that -1 and 25 both return the very entry at the default index.
    EXPECT_EQ(&ThemeLook(-1), &ThemeLook(DefaultThemeIndex));
    EXPECT_EQ(&ThemeLook(25), &ThemeLook(DefaultThemeIndex));
    EXPECT_EQ(ThemeTable()[DefaultThemeIndex].Caption, "Office C");
}

TEST(ThemeLook, StyleSheetCoversEveryBarAndUsesThePalette)
{
    const TThemeLook& look = ThemeLook(24);
    const std::string sheet = ThemeStyleSheet(look);
    for (const char* selector : {"QMenuBar {", "QMenu {", "QMenu::item:selected", "QToolBar {", "QToolBar QToolButton",
                                 "QStatusBar {", "QHeaderView::section"})
        EXPECT_NE(sheet.find(selector), std::string::npos) << selector;
    EXPECT_NE(sheet.find(ColorText(look.Highlight)), std::string::npos);
    EXPECT_NE(sheet.find(ColorText(look.MenuBack)), std::string::npos);
    EXPECT_EQ(ColorText(0x0A1C28), "#0a1c28");
    // Mixing goes halfway per channel: 0xFF and 0x00 give 0x7F.
    EXPECT_EQ(MixColor(0xFF0000, 0x0000FF), 0x7F007Fu);
}

TEST(HelpTopics, TopicsMapToPagesAndPopupsByNumber)
{
    EXPECT_EQ(HelpPageOfTopic(522), "index.html");
    EXPECT_EQ(HelpPageOfTopic(50), "options.html");
    // An unknown topic number falls back to index.html.
    EXPECT_EQ(HelpPageOfTopic(12345), "index.html");
    // Every control of the Options dialog that names a popup has its text.
    for (const TControlHelpRow& row : OptionsControlHelp())
        EXPECT_FALSE(HelpPopup(row.Help).empty()) << row.Control << " " << row.Help;
    EXPECT_TRUE(HelpPopup(1).empty());
    EXPECT_EQ(AboutVersionText("1.4.0.27"), "Version 1.4.0.27");
}

}  // namespace
}  // namespace qr
