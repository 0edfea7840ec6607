// The Control Panel's tray side wired to the window on the offscreen
// platform: the tray menu, the click actions, the hotkeys around the Options
// dialog and the stored placement.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

#include "core/uWallpaperRotation.h"
#include "platform/fake/uFakePlatform.h"
#include "settings/uControlPanelOptions.h"
#include "settings/uOptions.h"
#include "uControlPanelFixture.h"
#include "uTempFolder.h"
#include "ui/rules/uTrayRules.h"
#include "ui/uTrayIcon.h"
#include "ui/ufrmControlPanel.h"

namespace qr {
namespace {

// Drives a real TfrmControlPanel on the offscreen platform against a TFakePlatform, checking the
// tray menu and its bindings, the click actions read from TOptions, the hotkeys released and
// grabbed around the Options dialog, autohide and quick-info, opacity, and the placement kept in
// TControlPanelOptions. Every test builds its window through Create, which runs FormCreate before
// AttachTray. The fixture's fakes, temporary folder and option objects are shared by the test and
// the window: options set before or after Create change what the window does, and the fakes record
// wallpaper paths, hotkey calls, ticks and window-system counters for the assertions.
class ControlPanelTray : public ::testing::Test {
protected:
    // Points the fake folders at the temporary folder, names the executable inside it and turns
    // SetFirstVer2Run off, all before any window is created.
    ControlPanelTray()
    {
        Fakes.Folders.Use(Folder.Path().string() + "/");
        Fakes.System.Executable = Fakes.Folders.Program + "quindle";
        Options.SetFirstVer2Run(false);
    }
    // The style sheet belongs to the whole application and outlives the window, so it is reset
    // after each test to keep one test's styling out of the next.
    ~ControlPanelTray() override { qApp->setStyleSheet(QString()); }

    // A window created as the program creates it, its tray attached.
    std::unique_ptr<TfrmControlPanel> Create()
    {
        auto window = std::make_unique<TfrmControlPanel>();
        // FormCreate runs before AttachTray, so the tray is attached to a window that is already
        // fully created.
        window->FormCreate();
        window->AttachTray();
        return window;
    }
    // Tests call this only after Create, once the window has made and registered its hotkeys.
    TFakeHotKeys& HotKeys() { return *Fakes.Keyboard.Latest(); }

    // Declared first: members are built in order and destroyed in reverse, so the fake platform
    // lives longer than the folder, both option objects and any window.
    TFakePlatform Fakes;
    test::TTempFolder Folder;
    TOptions Options;
    TControlPanelOptions Panel;
};

// The menu's lines as the user reads them: "-" a separator, a submenu's
// items indented by its caption.
std::vector<std::string> Lines(const QMenu& menu, const std::string& prefix = {})
{
    std::vector<std::string> lines;
    for (const QAction* action : menu.actions()) {
        // Hidden actions are skipped so the list matches what the user sees.
        if (!action->isVisible())
            continue;
        if (action->isSeparator()) {
            lines.push_back(prefix + "-");
            continue;
        }
        lines.push_back(prefix + action->text().toStdString());
        // The Theme submenu is left folded; its entries are checked through its action list
        // instead. Any other submenu is expanded under its caption, so "&Support" yields "
        // Request Support &Online" and the other items indented by two spaces.
        if (action->menu() && action->text() != QStringLiteral("&Theme"))
            for (const std::string& line : Lines(*action->menu(), prefix + "  "))
                lines.push_back(line);
    }
    return lines;
}

TEST_F(ControlPanelTray, TheTrayMenuHoldsTheWrittenItemsBoundToTheWindowsCommands)
{
    auto window = Create();
    QMenu* menu = window->TrayMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(window->TrayIcon()->Icon()->contextMenu(), menu);
    EXPECT_EQ(Lines(*menu),
              (std::vector<std::string>{"Control &Panel", "&Options...", "&Theme", "-", "&Add Files...",
                                        "C&lear Desktop", "&Next Wallpaper", "&Previous Wallpaper", "-", "&Help",
                                        "&Support", "  Request Support &Online", "  Request Support via &E-mail", "  -",
                                        "  &Anonymous Feedback", "&About", "-", "E&xit"}));
    // The Theme submenu hangs off the third action, index 2, matching its place in the expected
    // lines.
    QMenu* themes = menu->actions().at(2)->menu();
    ASSERT_NE(themes, nullptr);
    ASSERT_EQ(themes->actions().size(), 25);
    // A pointer comparison: the submenu holds the window's own theme actions.
    EXPECT_EQ(themes->actions().at(0), window->Action("actTheme0"));
    // The same actions as the main menu's, so states agree everywhere.
    EXPECT_TRUE(menu->actions().contains(window->Action("actNextWallpaper")));
    EXPECT_TRUE(menu->actions().contains(window->Action("actExit")));

    // The tray's own captions follow their command and run it.
    QAction* controlPanel = menu->actions().at(0);
    // The first tray item is an action of its own, yet it follows actControlPanel's enabled state
    // and runs that command when triggered.
    EXPECT_EQ(controlPanel->objectName(), QStringLiteral("mniTrayControlPanel"));
    window->Action("actControlPanel")->setEnabled(false);
    EXPECT_FALSE(controlPanel->isEnabled());
    window->Action("actControlPanel")->setEnabled(true);
    controlPanel->trigger();
    EXPECT_TRUE(window->isVisible()) << "Control Panel shows the window";
}

TEST_F(ControlPanelTray, OpeningTheTrayMenuWritesTheHotKeysBesideTheirCommands)
{
    // The hotkey for the Control Panel is emptied before the window exists, while a key is later
    // set on the action by hand.
    Options.SetHotKeyOpenControl("");
    auto window = Create();
    window->Action("actControlPanel")->setShortcut(QKeySequence(Qt::Key_F9));
    // Emitting aboutToShow runs the refresh the menu runs when it opens, which rewrites each
    // command's shortcut from the options.
    emit window->TrayMenu()->aboutToShow();
    EXPECT_EQ(window->Action("actNextWallpaper")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+Right")));
    EXPECT_EQ(window->Action("actPreviousWallpaper")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+Left")));
    EXPECT_EQ(window->Action("actShowOptionsDialog")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+O")));
    EXPECT_TRUE(window->Action("actControlPanel")->shortcut().isEmpty()) << "an empty option: no shortcut";
    // The tray's Options item, index 1, shows the same key as actShowOptionsDialog.
    EXPECT_EQ(window->TrayMenu()->actions().at(1)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+O")));
}

TEST_F(ControlPanelTray, EachClickActionIsReadAtTheClickAndAnOutOfRangeOneDoesNothing)
{
    auto window = Create();
    TTrayIcon* tray = window->TrayIcon();

    // Click action 1 toggles the window: the first click shows it, the second hides it.
    Options.SetClickAction(1);
    emit tray->LeftClicked();
    EXPECT_TRUE(window->isVisible());
    emit tray->LeftClicked();
    EXPECT_FALSE(window->isVisible());

    // Click action 3 clears the desktop: the fake records a single empty wallpaper path.
    Options.SetClickAction(3);
    Fakes.Wallpaper.Paths.clear();
    emit tray->LeftClicked();
    EXPECT_EQ(Fakes.Wallpaper.Paths, std::vector<std::string>{""}) << "the desktop cleared";

    // Click action 2 restarts the rotation countdown from the current tick count, here 123456.
    Options.SetClickAction(2);
    Fakes.System.Ticks = 123456;
    emit tray->LeftClicked();
    EXPECT_EQ(window->Rotation()->CountdownStart(), 123456u) << "the countdown restarted";

    // Click action 0 opens the Options dialog; Calls is emptied so only the dialog's hotkey
    // traffic is checked.
    Options.SetClickAction(0);
    HotKeys().Calls.clear();
    // The Options dialog opens modally; it is cancelled as soon as it shows,
    // after a look at the hotkeys while it is open.
    std::size_t registeredWhileOpen = 99;
    // singleShot with zero delay runs once the modal dialog's own event loop is spinning, so it
    // sees the hotkeys while the dialog is open and then rejects it, letting the click return.
    QTimer::singleShot(0, [&] {
        registeredWhileOpen = HotKeys().Registered().size();
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    emit tray->LeftClicked();
    EXPECT_EQ(registeredWhileOpen, 0u) << "no hotkey while the dialog is open";
    ASSERT_FALSE(HotKeys().Calls.empty()) << "the Options dialog's steps ran";
    EXPECT_EQ(HotKeys().Calls.front(), "Ungrab 0xC048") << "hotkeys released first";
    EXPECT_EQ(HotKeys().Calls.back(), "Grab 0xC048") << "and registered again after";
    EXPECT_FALSE(window->isVisible()) << "opened from the tray, the program stays in the tray";

    // Values above and below the four valid ones (5 and -1) must change nothing: the window stays
    // hidden, no hotkey call is made, no wallpaper is set and the countdown is not restarted from
    // tick 999.
    for (std::int32_t value : {5, -1}) {
        Options.SetClickAction(value);
        HotKeys().Calls.clear();
        Fakes.Wallpaper.Paths.clear();
        Fakes.System.Ticks = 999;
        emit tray->LeftClicked();
        EXPECT_FALSE(window->isVisible());
        EXPECT_TRUE(HotKeys().Calls.empty());
        EXPECT_TRUE(Fakes.Wallpaper.Paths.empty());
        EXPECT_NE(window->Rotation()->CountdownStart(), 999u);
    }
}

TEST_F(ControlPanelTray, HotKeysReachTheirCommandsAndTheTrayIconFlips)
{
    auto window = Create();
    // Create registers five hotkeys with the fake.
    ASSERT_EQ(HotKeys().Registered().size(), 5u);
    // 0xC050 toggles the window; 0xC048 below toggles the tray icon's visibility.
    HotKeys().Press(0xC050);
    EXPECT_TRUE(window->isVisible());
    HotKeys().Press(0xC050);
    EXPECT_FALSE(window->isVisible());
    HotKeys().Press(0xC048);
    EXPECT_FALSE(window->TrayIcon()->Visible());
    HotKeys().Press(0xC048);
    EXPECT_TRUE(window->TrayIcon()->Visible());
    // Hiding the window into the tray brings a hidden icon back.
    HotKeys().Press(0xC048);
    window->show();
    window->HideToTray();
    EXPECT_TRUE(window->TrayIcon()->Visible());
}

TEST_F(ControlPanelTray, AutohideHidesTheIconAtTheTimerThePointerOnThePanelAndTheOptionOffShowItAgain)
{
    auto window = Create();
    // Autohide is switched on after Create; nothing changes until the next tick of the tray icon
    // timer.
    Options.SetAutohideTrayIcon(true);
    window->tmrTrayIconTimer();
    EXPECT_FALSE(window->TrayIcon()->Visible());
    // Hiding the icon starts one watch on the panels, so the pointer can bring it back.
    EXPECT_EQ(Fakes.WindowSystem.Watches, 1) << "hiding watches the panels for the pointer";
    window->CheckTrayHover();
    EXPECT_FALSE(window->TrayIcon()->Visible()) << "the pointer is elsewhere";
    // With the fake pointer over the tray, the hover check shows the icon, and it stays shown only
    // until the next timer tick.
    Fakes.WindowSystem.PointerOnTray = true;
    window->CheckTrayHover();
    EXPECT_TRUE(window->TrayIcon()->Visible());
    window->tmrTrayIconTimer();
    EXPECT_FALSE(window->TrayIcon()->Visible()) << "autohide goes on at the next tick";
    Options.SetAutohideTrayIcon(false);
    // Turning the option off takes effect through ApplyTrayIconVisibility, without waiting for a
    // tick.
    window->ApplyTrayIconVisibility();
    EXPECT_TRUE(window->TrayIcon()->Visible());
}

TEST_F(ControlPanelTray, AHostThatShowsTheToolTipItselfHasTheQuickInformationKeptCurrent)
{
    // Offscreen there is no XEmbed icon window: the host shows the tool tip.
    Options.SetQuickInfo(true);
    // The tick count is fixed before Create and SetUpRotationTimer, so the countdown starts from a
    // known time.
    Fakes.System.Ticks = 1000;
    auto window = Create();
    window->Rotation()->SetUpRotationTimer();
    // A lambda, so the remaining time is formatted again at each call after the fake clock moves.
    const auto expected = [&] {
        return "Quick info\nRemaining time: " +
               TWallpaperRotation::FormatRemainingTime(window->Rotation()->RemainingSeconds());
    };
    QSystemTrayIcon* icon = window->TrayIcon()->Icon();
    window->tmrTrayIconTimer();
    EXPECT_EQ(icon->toolTip().toStdString(), expected());
    // The tool-tip clock is found by its object name and runs while a countdown exists.
    auto* clock = window->findChild<QTimer*>(QStringLiteral("tmrTrayToolTip"));
    ASSERT_NE(clock, nullptr);
    EXPECT_TRUE(clock->isActive());

    // Time passes: the clock brings the text up to date by itself.
    Fakes.System.Ticks += 61000;
    const std::string later = expected();
    test::WaitUntil([&] { return icon->toolTip().toStdString() == later; });
    EXPECT_EQ(icon->toolTip().toStdString(), later);

    // Nothing counts down: the text stands and the clock stops.
    Options.SetChangeOnTimer(false);
    window->tmrTrayIconTimer();
    EXPECT_EQ(icon->toolTip(), QStringLiteral("Quick info\nManual change mode"));
    EXPECT_FALSE(clock->isActive());
    // Quick info off empties the tool tip at the next tick.
    Options.SetQuickInfo(false);
    window->tmrTrayIconTimer();
    EXPECT_TRUE(icon->toolTip().isEmpty());
}

TEST_F(ControlPanelTray, OpacityShowsOnlyWhereACompositingManagerRuns)
{
    auto window = Create();
    // Flushes are counted from here, so only the three PreviewOpacity calls are measured,
    // including the one made without a compositor.
    const int flushes = Fakes.WindowSystem.Flushes;
    // Without a compositor the window stays fully opaque, whatever value is asked for.
    window->PreviewOpacity(120);
    EXPECT_DOUBLE_EQ(window->windowOpacity(), 1.0) << "nothing could blend: opaque";
    Fakes.WindowSystem.Compositor = true;
    window->PreviewOpacity(120);
    // 120 of 255 is about 0.47.
    EXPECT_NEAR(window->windowOpacity(), 120 / 255.0, 0.01);
    window->PreviewOpacity(255);
    EXPECT_DOUBLE_EQ(window->windowOpacity(), 1.0);
    EXPECT_EQ(Fakes.WindowSystem.Flushes - flushes, 3) << "each change is sent at once";
}

TEST_F(ControlPanelTray, ThePlacementShownIsThePlacementStoredAndANeverShownWindowStoresNone)
{
    {
        auto window = Create();
        EXPECT_TRUE(window->FormCloseQuery()) << "hidden in the tray: the close ends the program";
    }
    // -1 means no placement stored, because this window was never shown.
    EXPECT_EQ(Panel.Left(), -1) << "never shown: nothing stored";
    EXPECT_EQ(Panel.Top(), -1);

    // A stored placement set before Create is the one applied when the window is first shown.
    Panel.SetLeft(120);
    Panel.SetTop(90);
    Panel.SetWidth(600);
    Panel.SetHeight(400);
    auto window = Create();
    window->show();
    EXPECT_EQ(window->pos(), QPoint(120, 90));
    EXPECT_EQ(window->size(), QSize(600, 400));
    window->move(150, 100);
    // FormCloseQuery stores the current placement: the moved position (150, 100) and the unchanged
    // size 600 by 400.
    window->FormCloseQuery();
    EXPECT_EQ(Panel.Left(), 150);
    EXPECT_EQ(Panel.Top(), 100);
    EXPECT_EQ(Panel.Width(), 600);
    EXPECT_EQ(Panel.Height(), 400);
    // Shown again: exactly where and as large as it was.
    window->ToggleControlPanel();
    EXPECT_EQ(window->pos(), QPoint(150, 100));
    EXPECT_EQ(window->size(), QSize(600, 400));

    // Past the screen's right edge (800 wide here): moved in, size kept.
    window->HideToTray();
    Panel.SetLeft(500);
    window->ToggleControlPanel();
    EXPECT_EQ(window->frameGeometry().right(), 799);
    EXPECT_EQ(window->size(), QSize(600, 400));
}

TEST_F(ControlPanelTray, WithoutATrayTheWindowStaysOnTheTaskbarAndATrayThatAppearsTakesItIn)
{
    // Without an XEmbed tray there is nowhere to hide to, so each step below ends minimised on the
    // taskbar instead of hidden.
    Fakes.WindowSystem.XEmbedTray = false;
    auto window = Create();
    // A start in the tray: minimised on the taskbar instead.
    window->MoveWindow(TWindowEvent::Minimize);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isMinimized());
    // Shown, and put away by the Control Panel command: minimised again, not hidden.
    window->ToggleControlPanel();
    EXPECT_EQ(window->WindowPlace(), TWindowState::Shown);
    window->ToggleControlPanel();
    EXPECT_EQ(window->WindowPlace(), TWindowState::Minimized);

    // A tray appears: the minimised window goes into it.
    Fakes.WindowSystem.SetTrays(true, false);
    EXPECT_EQ(window->WindowPlace(), TWindowState::Hidden);
    EXPECT_TRUE(window->TrayIcon()->Visible());
    // It goes: the hidden window comes back to the taskbar, minimised.
    Fakes.WindowSystem.SetTrays(false, false);
    EXPECT_EQ(window->WindowPlace(), TWindowState::Minimized);
}

TEST_F(ControlPanelTray, WithoutATrayTheFirstCloseSaysOnceHowToReachTheRunningProgram)
{
    Fakes.WindowSystem.XEmbedTray = false;
    auto window = Create();
    window->show();
    // With no tray the close is refused and the window only hides, so the program keeps running.
    EXPECT_FALSE(window->FormCloseQuery()) << "the program keeps running";
    EXPECT_FALSE(window->isVisible());
    // The note is a widget of the tray icon's own, and its title carries the whole message.
    QWidget* note = window->TrayIcon()->OwnBalloon();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->windowTitle().toStdString(),
              "Quindle Reri is still running - It keeps changing the wallpaper. To show the Control Panel, start "
              "Quindle Reri again or press Ctrl+Alt+P.");
    window->TrayIcon()->HideBalloon();
    // The note may go only after events are processed, so the test waits until it is gone before
    // the next close.
    test::WaitUntil([&] { return window->TrayIcon()->OwnBalloon() == nullptr; });

    // A second close with no tray shows no note again.
    window->ToggleControlPanel();
    EXPECT_FALSE(window->FormCloseQuery());
    EXPECT_EQ(window->TrayIcon()->OwnBalloon(), nullptr) << "said once";

    // With a tray, a close says nothing: the icon is there.
    Fakes.WindowSystem.SetTrays(true, false);
    window->ToggleControlPanel();
    EXPECT_FALSE(window->FormCloseQuery());
    EXPECT_EQ(window->TrayIcon()->OwnBalloon(), nullptr);
}

TEST_F(ControlPanelTray, ATrayItemFollowsItsCommandsCaptionlessStateTicksAndKeys)
{
    auto window = Create();
    QAction* source = window->Action("actControlPanel");
    // The tray item copies checkability, check state and every shortcut from actControlPanel as
    // they change.
    QAction* item = window->TrayMenu()->actions().at(0);
    source->setCheckable(true);
    source->setChecked(true);
    EXPECT_TRUE(item->isCheckable());
    EXPECT_TRUE(item->isChecked());
    source->setShortcuts({QKeySequence(Qt::Key_F9), QKeySequence(Qt::Key_F10)});
    EXPECT_EQ(item->shortcuts().size(), 2);
    EXPECT_EQ(item->shortcutContext(), Qt::WidgetShortcut) << "shown only: the command owns its keys";
}

TEST_F(ControlPanelTray, CommandLineRequestsRunTheirCommandsOnceTheSenderHasItsAnswer)
{
    auto window = Create();
    // A registered request is accepted at once, but its command is queued behind the answer to the
    // sender.
    EXPECT_TRUE(window->HandleCommandRequest(TMessage::Registered(QR_CONTROL_PANEL)));
    EXPECT_FALSE(window->isVisible()) << "not yet: the sender is answered first";
    // Processing events runs the queued command, and only then does the window show.
    QApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    Fakes.Wallpaper.Paths.clear();
    // A request arriving through HandleMessage is deferred the same way; the desktop is cleared
    // only after events are processed.
    window->HandleMessage(TMessage::Registered(QR_CLEAR_DESKTOP));
    QApplication::processEvents();
    EXPECT_EQ(Fakes.Wallpaper.Paths, std::vector<std::string>{""});
    // A numbered message such as QM_APPLYOPACITY is not a command request, so it is refused.
    EXPECT_FALSE(window->HandleCommandRequest(TMessage::Numbered(QM_APPLYOPACITY)));
}

}  // namespace
}  // namespace qr
