// The Control Panel's commands wired to the window: actions, menus, toolbar,
// rules, toggles, themes, help and About, on the offscreen platform.
#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <set>

#include "platform/fake/uFakeDesktopLinks.h"
#include "platform/fake/uFakePlatform.h"
#include "settings/uControlPanelOptions.h"
#include "settings/uOptions.h"
#include "uTempFolder.h"
#include "uWaitUntil.h"
#include "ui/rules/uActionTable.h"
#include "ui/rules/uMenuLayout.h"
#include "ui/rules/uThemeTable.h"
#include "ui/uHelp.h"
#include "ui/uSupportServices.h"
#include "ui/ufrmAbout.h"
#include "ui/ufrmControlPanel.h"

// Gives gtest a way to print QString values, so a failed comparison shows the text in quotes
// instead of raw bytes; it sits in Qt's namespace so that argument-dependent lookup finds it for
// QString.
QT_BEGIN_NAMESPACE
// Readable failures for texts and lists of texts.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace qr {
namespace {

// Fixture for each command test: fake platform services, a temporary folder posing as the
// program's folders, and a fake link opener whose calls the tests read back.
class ControlPanelCommands : public ::testing::Test {
protected:
    // Each test gets a fresh fake platform rooted in its own folder, so stored settings and help
    // files from one test do not reach the next.
    ControlPanelCommands()
    {
        // The folder is given with a trailing slash, and the next line appends the executable name
        // to Folders.Program by plain concatenation, so the separator has to be there already.
        Fakes.Folders.Use(Folder.Path().string() + "/");
        Fakes.System.Executable = Fakes.Folders.Program + "quindle";
        // The platform takes ownership of the fake link service; Links keeps a plain pointer to it
        // so tests can read every opened address afterwards.
        auto links = std::make_unique<TFakeDesktopLinks>();
        Links = links.get();
        Platform().LinksService = std::move(links);
    }
    // Themes set the application-wide style sheet, which outlives the window; clearing it here
    // keeps one test's theme out of the next test's pictures and comparisons.
    ~ControlPanelCommands() override { qApp->setStyleSheet(QString()); }

    // A window created as the program creates it.
    std::unique_ptr<TfrmControlPanel> Create()
    {
        // FormCreate is called separately after construction, as the program does; tests that skip
        // it would see a window without its actions, menus and stored settings.
        auto window = std::make_unique<TfrmControlPanel>();
        window->FormCreate();
        return window;
    }
    // Writes the two help pages that the help tests expect: the index, which opening help leads
    // to, and the options page, which topic 50 leads to.
    void InstallHelp()
    {
        Folder.Write("help/index.html", "<html></html>");
        Folder.Write("help/options.html", "x");
    }

    TFakePlatform Fakes;
    test::TTempFolder Folder;
    // Non-owning; it points into the service held by Platform().LinksService and stays valid for
    // as long as the platform keeps that service.
    TFakeDesktopLinks* Links = nullptr;
};

// Converts table text to QString using its explicit length, because a string_view need not end in
// a null character.
QString Plain(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Checks every row of the action table against the built window: name, caption, category, hint as
// both status tip and tool tip, and checkability, where only rows of kind Command are not
// checkable.
TEST_F(ControlPanelCommands, EveryActionOfTheTableAsWritten)
{
    auto w = Create();
    for (const TActionRow& row : ActionTable()) {
        QAction* a = w->Action(row.Name);
        ASSERT_NE(a, nullptr) << row.Name;
        EXPECT_EQ(a->objectName(), Plain(row.Name));
        EXPECT_EQ(a->text(), Plain(row.Caption)) << row.Name;
        EXPECT_EQ(a->property("category").toString(), Plain(row.Category)) << row.Name;
        if (!row.Hint.empty()) {
            EXPECT_EQ(a->statusTip(), Plain(row.Hint)) << row.Name;
            EXPECT_EQ(a->toolTip(), Plain(row.Hint)) << row.Name;
        }
        EXPECT_EQ(a->isCheckable(), row.Kind != TActionKind::Command) << row.Name;
        // Each action must also be reachable by object name among the window's children, not only
        // through the Action lookup.
        EXPECT_EQ(w->findChild<QAction*>(Plain(row.Name)), a);
    }
    // Keys the program binds; each entry only requires the key to be among the action's shortcuts,
    // so extra bindings do not fail the test.
    const std::map<std::string, QKeySequence> keys{
        {"actSetWallpaper", QKeySequence(Qt::CTRL | Qt::Key_Return)},
        {"actAdd", QKeySequence(Qt::Key_Insert)},
        {"actRemove", QKeySequence(Qt::Key_Delete)},
        {"actMoveUp", QKeySequence(Qt::CTRL | Qt::Key_Up)},
        {"actMoveDown", QKeySequence(Qt::CTRL | Qt::Key_Down)},
        {"actFindActive", QKeySequence(Qt::Key_F3)},
        {"actExit", QKeySequence(Qt::ALT | Qt::Key_F4)},
        {"actHelp", QKeySequence(Qt::Key_F1)},
    };
    for (const auto& [name, key] : keys)
        EXPECT_TRUE(w->Action(name)->shortcuts().contains(key)) << name;
    // Set Wallpaper answers both the main Return key and the keypad Enter key.
    EXPECT_TRUE(w->Action("actSetWallpaper")->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Enter)));
    EXPECT_TRUE(w->Action("actClearDesktop")->shortcut().isEmpty());

    // All 25 theme actions, indices 0 to 24, must belong to a single exclusive group, so that
    // ticking one theme unticks the previous one.
    std::set<QActionGroup*> groups;
    for (int i = 0; i < 25; ++i) {
        QAction* theme = w->Action(ThemeActionName(i));
        ASSERT_NE(theme, nullptr) << i;
        EXPECT_EQ(theme->data().toInt(), i);
        EXPECT_EQ(theme->text(), Plain(ThemeTable()[static_cast<std::size_t>(i)].Caption));
        EXPECT_EQ(theme->property("category").toString(), QStringLiteral("Themes"));
        ASSERT_NE(theme->actionGroup(), nullptr);
        EXPECT_TRUE(theme->actionGroup()->isExclusive());
        groups.insert(theme->actionGroup());
    }
    EXPECT_EQ(groups.size(), 1u);
    // Index 25 is one past the last theme, so no action of that name may exist; an unknown name
    // also gives null.
    EXPECT_EQ(w->Action("actTheme25"), nullptr);
    EXPECT_EQ(w->Action("actNothing"), nullptr);
}

// A menu read back: "caption\tshortcut" per item, "-" rules, "[" "]" around submenus.
void ReadBack(const QList<QAction*>& actions, QStringList& out)
{
    // Walks a menu tree depth first; submenus appear inline between their "[" caption line and a
    // closing "]", so a whole menu bar compares as one flat list.
    for (QAction* a : actions) {
        if (a->isSeparator()) {
            out << QStringLiteral("-");
        } else if (a->menu()) {
            out << QStringLiteral("[") + a->text();
            ReadBack(a->menu()->actions(), out);
            out << QStringLiteral("]");
        } else {
            QString line = a->text();
            // Shortcuts use PortableText so the expected strings read the same whatever the
            // locale, e.g. "Ctrl+Up".
            if (!a->shortcut().isEmpty())
                line += QStringLiteral("\t") + a->shortcut().toString(QKeySequence::PortableText);
            // Checkable items end in " (x)" when ticked and " ( )" when not, so the read-back also
            // shows the state UpdateActions left behind.
            if (a->isCheckable())
                line += a->isChecked() ? QStringLiteral(" (x)") : QStringLiteral(" ( )");
            out << line;
        }
    }
}

// Compares the whole menu bar, the list's context menu and the column header menu with their
// expected captions, shortcuts and ticks after one UpdateActions pass.
TEST_F(ControlPanelCommands, MenusReadBackAsTheTablesSay)
{
    auto w = Create();
    w->UpdateActions();
    QStringList menu;
    ReadBack(w->menuBar()->actions(), menu);
    QStringList themes;
    // The theme submenu is built from the theme table, so its expected lines come from the same
    // table: Office C is the only ticked one on a fresh account.
    for (const TThemeRow& t : ThemeTable())
        themes << Plain(t.Caption) + (t.Caption == "Office C" ? QStringLiteral(" (x)") : QStringLiteral(" ( )"));
    QStringList expected{"[&Image",
                         "&Add Files...\tIns",
                         "&Remove\tDel",
                         "Move &Up\tCtrl+Up",
                         "Move &Down\tCtrl+Down",
                         "-",
                         "Re&move All",
                         "-",
                         "&Options...",
                         "-",
                         "E&xit\tAlt+F4",
                         "]",
                         "[&Wallpaper",
                         "Chan&ge on Startup ( )",
                         "S&huffle ( )",
                         "-",
                         "&Center ( )",
                         "&Tile ( )",
                         "St&retch ( )",
                         "&Fit Desktop ( )",
                         "&Auto ( )",
                         "-",
                         "C&lear Desktop",
                         "Find &Active Wallpaper\tF3",
                         "-",
                         "&Next Wallpaper",
                         "&Previous Wallpaper",
                         "-",
                         "&Set as Desktop Wallpaper\tCtrl+Enter",
                         "]",
                         "[&View",
                         "[&Theme"};
    expected << themes;
    expected << QStringList{"]",
                            "[&Toolbar",
                            "&Text (x)",
                            "&Small Icons ( )",
                            "-",
                            "&Visible (x)",
                            "]",
                            "[&Columns",
                            "&Name (x)",
                            "&Size (x)",
                            "&Type (x)",
                            "&Path (x)",
                            "]",
                            "[&Preview Pane",
                            "&Title (x)",
                            "-",
                            "&Visible (x)",
                            "]",
                            "&Status Bar (x)",
                            "]",
                            "[&Help",
                            "&Help\tF1",
                            "[&Support",
                            "Request Support &Online",
                            "Request Support via &E-mail",
                            "-",
                            "&Anonymous Feedback",
                            "]",
                            "[Brackwell Software on the &Web",
                            "&Home Page",
                            "Contact via &E-mail",
                            "]",
                            "&Tell a Friend/Colleague",
                            "-",
                            "&About",
                            "]"};
    EXPECT_EQ(menu, expected);

    // The list's context menu repeats commands from the Image and Wallpaper menus in its own
    // order, and every item that is not a separator must carry an icon.
    QMenu* list = w->findChild<QMenu*>(QStringLiteral("pumWallpapers"));
    ASSERT_NE(list, nullptr);
    QStringList listItems;
    ReadBack(list->actions(), listItems);
    EXPECT_EQ(listItems, (QStringList{"&Set as Desktop Wallpaper\tCtrl+Enter", "&Add Files...\tIns", "&Remove\tDel",
                                      "Move &Up\tCtrl+Up", "Move &Down\tCtrl+Down", "Find &Active Wallpaper\tF3", "-",
                                      "Re&move All"}));
    for (QAction* a : list->actions())
        EXPECT_TRUE(a->isSeparator() || !a->icon().isNull()) << a->text().toStdString();

    QMenu* columns = w->findChild<QMenu*>(QStringLiteral("pumColumns"));
    ASSERT_NE(columns, nullptr);
    QStringList columnItems;
    ReadBack(columns->actions(), columnItems);
    EXPECT_EQ(columnItems, (QStringList{"&Name (x)", "&Size (x)", "&Type (x)", "&Path (x)"}));
    // The header menu shares the View menu's actions: one tick everywhere.
    EXPECT_EQ(columns->actions()[1], w->Action("actViewSizeColumn"));
}

// Toolbar buttons show a short caption and use the action's hint as tool tip; each pair is read as
// "text|tooltip", and separators as "-".
TEST_F(ControlPanelCommands, ToolbarButtonsWithTheirCaptionsAndHints)
{
    auto w = Create();
    auto* toolbar = w->findChild<QToolBar*>(QStringLiteral("tbrMain"));
    ASSERT_NE(toolbar, nullptr);
    QStringList buttons;
    for (QAction* a : toolbar->actions()) {
        if (a->isSeparator()) {
            buttons << QStringLiteral("-");
            continue;
        }
        auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(a));
        ASSERT_NE(button, nullptr);
        buttons << button->text() + QStringLiteral("|") + button->toolTip();
        EXPECT_FALSE(a->icon().isNull());
    }
    EXPECT_EQ(buttons,
              (QStringList{"Set Wallpaper|Set wallpaper to desktop", "Previous|Set previous wallpaper",
                           "Next|Set next wallpaper", "-", "Remove|Remove selected image", "Add Files...|Add files...",
                           "Move Up|Move image up", "Move Down|Move image down", "-", "Options|Options"}));
    // The menus keep the long caption of the same actions.
    EXPECT_EQ(w->Action("actNextWallpaper")->text(), QStringLiteral("&Next Wallpaper"));
}

// On a fresh account the collection is empty, so the commands that need a focused row or any rows
// are off, while those that do not depend on the list stay on.
TEST_F(ControlPanelCommands, EnableRulesFollowTheWindowWhenIdle)
{
    auto w = Create();
    w->UpdateActions();
    // The first start's collection is empty: no focused row, so Remove, Set
    // Wallpaper and the moves are off, and Next, Previous and Remove All too.
    for (const char* name : {"actRemove", "actSetWallpaper", "actMoveUp", "actMoveDown", "actRemoveAllImages",
                             "actNextWallpaper", "actPreviousWallpaper"})
        EXPECT_FALSE(w->Action(name)->isEnabled()) << name;
    for (const char* name : {"actAdd", "actExit", "actHelp", "actFindActive", "actClearDesktop"})
        EXPECT_TRUE(w->Action(name)->isEnabled()) << name;

    // A change of a setting the rules read shows after the window has been idle once.
    TControlPanelOptions().SetPreviewPaneTitle(false);
    // The request is deferred until the event loop is idle, so the new tick only appears once
    // WaitUntil has let events run; reading it right away would still show the old state.
    w->RequestUpdateActions();
    EXPECT_TRUE(test::WaitUntil([&] { return !w->Action("actPreviewPaneTitle")->isChecked(); }));
}

// Each view toggle changes the widget at once and stores the new value, so a trigger must be seen
// in both places.
TEST_F(ControlPanelCommands, ViewTogglesStoreTheirSettings)
{
    auto w = Create();
    auto* toolbar = w->findChild<QToolBar*>(QStringLiteral("tbrMain"));
    // Small icons mean 16 by 16 pixels and normal icons 24 by 24; a second trigger switches back
    // and stores false again.
    w->Action("actUseSmallIcons")->trigger();
    EXPECT_EQ(toolbar->iconSize(), QSize(16, 16));
    EXPECT_TRUE(TToolbarOptions().UseSmallIcons());
    w->Action("actUseSmallIcons")->trigger();
    EXPECT_EQ(toolbar->iconSize(), QSize(24, 24));
    EXPECT_FALSE(TToolbarOptions().UseSmallIcons());

    // The toolbar starts with captions on, so one trigger turns the text off.
    w->Action("actUseToolbarText")->trigger();
    EXPECT_EQ(toolbar->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_FALSE(TToolbarOptions().UseCaptions());

    w->Action("actViewToolbar")->trigger();
    EXPECT_TRUE(toolbar->isHidden());
    EXPECT_FALSE(TOptions().MainToolbarVisible());
    w->Action("actViewStatusBar")->trigger();
    EXPECT_TRUE(w->statusBar()->isHidden());
    EXPECT_FALSE(TOptions().StatusbarVisible());
    w->Action("actViewPreviewPane")->trigger();
    EXPECT_FALSE(TOptions().PreviewPaneVisible());
    w->Action("actPreviewPaneTitle")->trigger();
    EXPECT_EQ(TControlPanelOptions().PreviewPaneTitle(), w->Action("actPreviewPaneTitle")->isChecked());

    // Each showing follows the stored settings again.
    TOptions().SetMainToolbarVisible(true);
    // ShowCommands reads the stored settings again, so a setting changed behind the window shows
    // here without a trigger.
    w->ShowCommands();
    EXPECT_FALSE(toolbar->isHidden());
    EXPECT_TRUE(w->Action("actViewToolbar")->isChecked());
}

// Ticks in the Wallpaper menu are set only when it is about to open, so the test emits aboutToShow
// itself after changing the stored options.
TEST_F(ControlPanelCommands, WallpaperMenuTicksAtOpeningAndStoresWithoutRedrawing)
{
    auto w = Create();
    TOptions options;
    options.SetShuffleWallpaper(true);
    // Styles follow the menu order Center 0, Tile 1, Stretch 2, Fit Desktop 3, Auto 4, so 3 ticks
    // Fit Desktop.
    options.SetWallpaperStyle(3);
    auto* menu = w->findChild<QMenu*>(QStringLiteral("smnuWallpaper"));
    ASSERT_NE(menu, nullptr);
    emit menu->aboutToShow();
    auto item = [&](const char* name) { return menu->findChild<QAction*>(QString::fromLatin1(name)); };
    EXPECT_TRUE(item("mniShuffle")->isChecked());
    EXPECT_FALSE(item("mniChangeOnStartup")->isChecked());
    EXPECT_TRUE(item("mniFitDesktop")->isChecked());
    EXPECT_FALSE(item("mniStretch")->isChecked());

    // Choosing a style only stores it: the fake desktop must not receive another wallpaper, so the
    // count of handed-over paths stays the same.
    const auto wallpapersBefore = Fakes.Wallpaper.Paths.size();
    item("mniStretch")->trigger();
    EXPECT_EQ(options.WallpaperStyle(), 2);
    EXPECT_EQ(Fakes.Wallpaper.Paths.size(), wallpapersBefore);

    // The toggles negate the stored value, whatever the tick says.
    item("mniShuffle")->trigger();
    EXPECT_FALSE(options.ShuffleWallpaper());
    // The stored value and the tick are both set to true; the trigger flips the tick, and the
    // stored value must go from true to false as well.
    options.SetChangeWallpaperOnStartup(true);
    item("mniChangeOnStartup")->setChecked(true);
    item("mniChangeOnStartup")->trigger();
    EXPECT_FALSE(options.ChangeWallpaperOnStartup());

    // A stored style outside 0..4 leaves the marks as they were.
    options.SetWallpaperStyle(9);
    emit menu->aboutToShow();
    EXPECT_TRUE(item("mniStretch")->isChecked());
}

// Triggering a theme stores its index, ticks it and changes the application style sheet; an index
// outside 0..24 leaves the current look in place.
TEST_F(ControlPanelCommands, ThemeCommandStoresAndAppliesAndOutOfRangeKeepsTheLook)
{
    auto w = Create();
    // A fresh account: Office C, ticked.
    EXPECT_TRUE(w->Action("actTheme11")->isChecked());
    const QString officeC = qApp->styleSheet();
    EXPECT_FALSE(officeC.isEmpty());

    w->Action("actTheme24")->trigger();
    EXPECT_EQ(TControlPanelOptions().ThemeIndex(), 24);
    EXPECT_TRUE(w->Action("actTheme24")->isChecked());
    EXPECT_FALSE(w->Action("actTheme11")->isChecked());
    const QString zezio = qApp->styleSheet();
    EXPECT_NE(zezio, officeC);

    // Index 40 is stored behind the window's back; applying it keeps the style sheet of theme 24
    // but unticks every theme, since none matches.
    TControlPanelOptions().SetThemeIndex(40);
    w->ApplyStoredTheme();
    EXPECT_EQ(qApp->styleSheet(), zezio);
    for (int i = 0; i < 25; ++i)
        EXPECT_FALSE(w->Action(ThemeActionName(i))->isChecked()) << i;
    w->ApplyTheme(-1);
    EXPECT_EQ(qApp->styleSheet(), zezio);

    // Going back to index 11 must give exactly the style sheet seen at start, so applying a theme
    // depends only on its index.
    TControlPanelOptions().SetThemeIndex(11);
    w->ApplyStoredTheme();
    EXPECT_EQ(qApp->styleSheet(), officeC);
    EXPECT_TRUE(w->Action("actTheme11")->isChecked());
}

// Each theme must change how both bars are drawn: every new grab is compared with the grabs of all
// earlier themes.
TEST_F(ControlPanelCommands, EveryThemeDrawsTheBarsDifferently)
{
    auto w = Create();
    w->resize(660, 450);
    w->show();
    // Processing events lets the window lay out and paint before the first grab, and after each
    // theme change before the next one.
    QCoreApplication::processEvents();
    std::vector<QImage> grabs;
    for (int i = 0; i < 25; ++i) {
        w->ApplyTheme(i);
        QCoreApplication::processEvents();
        QImage bar = w->menuBar()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QImage tools =
            w->findChild<QToolBar*>(QStringLiteral("tbrMain"))->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // grabs holds pairs, menu bar at even positions and toolbar at odd ones, so j / 2 is the
        // earlier theme's index; for theme 3, j runs 0, 2, 4 over themes 0, 1 and 2.
        for (std::size_t j = 0; j < grabs.size(); j += 2) {
            EXPECT_NE(bar, grabs[j]) << "menu bar of theme " << i << " looks like theme " << j / 2;
            EXPECT_NE(tools, grabs[j + 1]) << "toolbar of theme " << i << " looks like theme " << j / 2;
        }
        grabs.push_back(bar);
        grabs.push_back(tools);
    }
    w->hide();
}

// Without help files in the folder, Help opens nothing; once installed, it opens the index page
// through the desktop link service as a file URL.
TEST_F(ControlPanelCommands, HelpOpensTopic522ThroughTheDesktopOnlyWhenInstalled)
{
    auto w = Create();
    w->Action("actHelp")->trigger();
    EXPECT_TRUE(Links->Opened.empty());

    InstallHelp();
    w->Action("actHelp")->trigger();
    ASSERT_EQ(Links->Opened.size(), 1u);
    EXPECT_EQ(Links->Opened[0], "file://" + Folder.Path().string() + "/help/index.html");
    // Topic 50 leads to the options page; popup texts exist for some topic numbers, like 569, and
    // are empty for others, like 7.
    ShowHelpTopic(50);
    ASSERT_EQ(Links->Opened.size(), 2u);
    EXPECT_TRUE(Links->Opened[1].ends_with("/help/options.html"));
    EXPECT_FALSE(HelpPopupText(569).isEmpty());
    EXPECT_TRUE(HelpPopupText(7).isEmpty());
}

// The first window of a fresh account opens nothing and leaves the first-run flag false; once the
// flag is set and help exists, creating a window opens the index and clears the flag.
TEST_F(ControlPanelCommands, FirstStartOpensTheHelpOnlyWhenItIsThereAndOnlyOnce)
{
    {
        auto w = Create();
        EXPECT_TRUE(Links->Opened.empty());
        EXPECT_FALSE(TOptions().FirstVer2Run());
    }
    TOptions().SetFirstVer2Run(true);
    InstallHelp();
    {
        auto w = Create();
        ASSERT_EQ(Links->Opened.size(), 1u);
        EXPECT_TRUE(Links->Opened[0].ends_with("/help/index.html"));
        EXPECT_FALSE(TOptions().FirstVer2Run());
    }
    // The flag is now false, so a third window opens nothing more, and the count stays at one.
    auto again = Create();
    EXPECT_EQ(Links->Opened.size(), 1u);
}

// The six support commands each open one address, in the order triggered; the web ones are built
// on the site root, which ends in a slash so paths can be appended directly.
TEST_F(ControlPanelCommands, SupportCommandsOpenTheirLinks)
{
    auto w = Create();
    for (const char* name : {"actRequestSupport", "actRequestSupportViaEmail", "actAnonymousFeedback", "actHome",
                             "actContact", "actTellAFriend"})
        w->Action(name)->trigger();
    const TSupportAddresses a = BuildSupportAddresses();
    const std::string& root = a.SiteRoot;
    EXPECT_TRUE(root.ends_with("/"));
    EXPECT_EQ(Links->Opened,
              (std::vector<std::string>{root + "support/", "mailto:" + a.SupportMail, root + "support/afeedback.php",
                                        root, "mailto:" + a.ContactMail, root + "support/tell-a-friend.php"}));
}

// The About box takes its version text from the constructor; a left click on it closes it, and the
// picture does not swallow that click.
TEST_F(ControlPanelCommands, AboutShowsTheVersionClosesOnAClickAndComesToTheFrontOnce)
{
    TfrmAbout about(QStringLiteral("1.4.0.27"));
    about.show();
    EXPECT_EQ(about.VersionText(), QStringLiteral("Version 1.4.0.27"));
    EXPECT_EQ(about.size(), QSize(540, 280));
    EXPECT_TRUE(about.isModal());
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 100), QPointF(100, 100), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The picture lets the click through to the box.
    EXPECT_TRUE(about.findChild<QWidget*>(QStringLiteral("Image1"))->testAttribute(Qt::WA_TransparentForMouseEvents));
    QApplication::sendEvent(&about, &press);
    EXPECT_FALSE(about.isVisible());

    // The window creates its About box on first use and brings that same box back on a second
    // trigger instead of making another.
    auto w = Create();
    EXPECT_EQ(w->AboutBox(), nullptr);
    w->Action("actAbout")->trigger();
    QWidget* box = w->AboutBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    w->Action("actAbout")->trigger();
    EXPECT_EQ(w->AboutBox(), box);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(static_cast<TfrmAbout*>(box)->VersionText().startsWith(QStringLiteral("Version ")));
    // The version the window passes has four parts, so its text holds exactly three dots.
    EXPECT_EQ(static_cast<TfrmAbout*>(box)->VersionText().count(QLatin1Char('.')), 3);
    box->close();
}

}  // namespace
}  // namespace qr

namespace qr {
namespace {

// Next and Previous with an empty collection hand nothing to the desktop; Clear Desktop hands over
// an empty path. In both cases the wait cursor must be gone afterwards.
TEST_F(ControlPanelCommands, RotationCommandsRunWithTheHourglassAndPutItBack)
{
    auto w = Create();
    // Without a collection Next and Previous change nothing; Clear Desktop empties the desktop.
    w->Action("actNextWallpaper")->trigger();
    w->Action("actPreviousWallpaper")->trigger();
    EXPECT_TRUE(Fakes.Wallpaper.Paths.empty());
    w->Action("actClearDesktop")->trigger();
    ASSERT_FALSE(Fakes.Wallpaper.Paths.empty());
    EXPECT_EQ(Fakes.Wallpaper.Paths.back(), "");
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // A failing desktop still gives the arrow back.
    Platform().WallpaperService.reset();
    w->Action("actClearDesktop")->trigger();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace qr
