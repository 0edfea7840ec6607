// The Control Panel's tray icon (click, menu, quick information, autohide)
// and its global hotkeys.
#include <QAbstractEventDispatcher>
#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QThread>
#include <QTimer>

#include "core/uWallpaperRotation.h"
#include "platform/uApplicationEvents.h"
#include "platform/uPlatform.h"
#include "settings/uHotKeyMgr.h"
#include "settings/uOptions.h"
#include "ui/rules/uTrayRules.h"
#include "ui/uCaptionedItem.h"
#include "ui/uQtShortCut.h"
#include "ui/uTrayIcon.h"
#include "ui/ufrmControlPanel.h"

namespace qr {

// Creates the tray icon and its timers and hooks the icon's signals, each handler wrapped in
// TApplicationEvents::Guard. AttachTray adds the menu and the left-click handler later, so it must
// run after this.
void TfrmControlPanel::BuildTray()
{
    // Shown from the first moments, before its click handler and menu are attached.
    FTray = new TTrayIcon(this);
    FTray->SetVisible(true);
    connect(FTray, &TTrayIcon::MouseEnter, this,
            [this] { TApplicationEvents::Guard([this] { CoolTrayIconMouseEnter(); }); });
    connect(FTray, &TTrayIcon::MouseExit, this,
            [this] { TApplicationEvents::Guard([this] { CoolTrayIconMouseExit(); }); });
    // A tray coming or going moves the window where it can be reached.
    connect(FTray, &TTrayIcon::TraysChanged, this, [this] {
        TApplicationEvents::Guard(
            [this] { MoveWindow(FTray->TrayPresent() ? TWindowEvent::TrayAppeared : TWindowEvent::TrayGone); });
    });

    auto* timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("tmrTrayIcon"));
    // Every 20000 ms (20 s), tmrTrayIconTimer reapplies the autohide setting and refreshes the
    // tooltip.
    timer->setInterval(20000);
    connect(timer, &QTimer::timeout, this, [this] { TApplicationEvents::Guard([this] { tmrTrayIconTimer(); }); });
    timer->start();

    // Created here but not started: RefreshTrayToolTip starts it only while the tooltip shows a
    // quick-info text and the change-on-timer option is on, and stops it in every other case.
    FToolTipClock = new QTimer(this);
    FToolTipClock->setObjectName(QStringLiteral("tmrTrayToolTip"));
    FToolTipClock->setInterval(1000);
    // A whole-second countdown in the tooltip needs no finer timing than this coarse timer gives.
    FToolTipClock->setTimerType(Qt::VeryCoarseTimer);
    connect(FToolTipClock, &QTimer::timeout, this,
            [this] { TApplicationEvents::Guard([this] { RefreshTrayToolTip(); }); });

    // The idle test: each time the window's thread is about to wait for events.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                [this] { TApplicationEvents::Guard([this] { CheckTrayHover(); }); });
}

void TfrmControlPanel::CreateHotKeys()
{
    // The manager has to exist before ApplyHotKeyOptions, which passes it to the rules that
    // register the keys.
    FHotKeyMgr = std::make_unique<THotKeyMgr>(Platform().Keyboard().CreateHotKeys());
    ApplyHotKeyOptions();
}

void TfrmControlPanel::ApplyHotKeyOptions()
{
    if (!FOptions)
        return;
    // The qualified name calls the namespace function, not this member. Each registered key calls
    // back into HotKeyPressed inside a guard.
    qr::ApplyHotKeyOptions(FHotKeyMgr.get(), *FOptions,
                           [this](TShortCut shortCut) { TApplicationEvents::Guard([&] { HotKeyPressed(shortCut); }); });
}

// Builds a table of callbacks and lets qr::HotKeyPressed pick the one that the shortcut and the
// options select. The wallpaper commands do nothing when there is no rotation.
void TfrmControlPanel::HotKeyPressed(std::uint16_t shortCut)
{
    if (!FOptions)
        return;
    THotKeyCommands commands;
    commands.NextWallpaper = [this] {
        if (FRotation)
            FRotation->ChangeWallpaper(TDirection::Next);
    };
    commands.PreviousWallpaper = [this] {
        if (FRotation)
            FRotation->ChangeWallpaper(TDirection::Previous);
    };
    commands.OpenOptionsDialog = [this] { ShowOptionsDialog(); };
    commands.OpenControl = [this] { ToggleControlPanel(); };
    // The key toggles the icon rather than only hiding it, so the same key brings a hidden icon
    // back.
    commands.HideTrayIcon = [this] { FTray->SetVisible(!FTray->Visible()); };
    qr::HotKeyPressed(shortCut, *FOptions, commands);
}

// Copies the shortcuts stored in the options onto the named actions, so the menus show the current
// keys. A name with no matching action is skipped. It runs each time the tray menu or the
// Wallpaper menu opens.
void TfrmControlPanel::ApplyMenuShortCuts()
{
    if (!FOptions)
        return;
    const TMenuShortCuts shortCuts = MenuShortCuts(*FOptions);
    const std::pair<const char*, TShortCut> rows[] = {{"actNextWallpaper", shortCuts.NextWallpaper},
                                                      {"actPreviousWallpaper", shortCuts.PreviousWallpaper},
                                                      {"actControlPanel", shortCuts.ControlPanel},
                                                      {"actShowOptionsDialog", shortCuts.ShowOptionsDialog}};
    for (const auto& [name, shortCut] : rows)
        if (QAction* action = Action(name))
            action->setShortcut(ToKeySequence(shortCut));
}

// Builds the tray menu from TrayMenuLayout. Its rows are separators, single actions, or submenus
// whose items are action names, with "-" meaning a separator. It then attaches the menu, the
// left-click handler and the first tooltip.
void TfrmControlPanel::AttachTray()
{
    // The tray menu, in its written order, from the window's actions.
    pumTray = new QMenu(this);
    pumTray->setObjectName(QStringLiteral("pumTray"));
    pumTray->setAccessibleName(QStringLiteral("Tray menu"));
    pumTray->setWindowTitle(QStringLiteral("Tray menu"));
    // With no caption, the window's own action goes into the menu. With a caption, a separate item
    // is made and named "mniTray" followed by the action's name minus its first three characters.
    // For example, "actNextWallpaper" becomes "mniTrayNextWallpaper".
    const auto addAction = [this](QMenu* menu, std::string_view name, std::string_view caption) {
        QAction* action = Action(name);
        if (!action)
            return;
        if (caption.empty()) {
            menu->addAction(action);
            return;
        }
        // The tray's own caption, on the same mirror the main menus use.
        QAction* item = CaptionedItem(action, caption, menu);
        item->setObjectName(QStringLiteral("mniTray") + action->objectName().mid(3));
        menu->addAction(item);
    };
    for (const TTrayMenuRow& row : TrayMenuLayout()) {
        if (row.Kind == TTrayMenuRow::Separator) {
            pumTray->addSeparator();
            continue;
        }
        if (row.Kind == TTrayMenuRow::Action) {
            addAction(pumTray, row.Name, row.Caption);
            continue;
        }
        // Any row that is neither a separator nor an action is treated as a submenu. Its items
        // never carry a tray caption of their own.
        QMenu* submenu = pumTray->addMenu(QString::fromUtf8(row.Caption.data(), static_cast<int>(row.Caption.size())));
        submenu->setObjectName(QString::fromUtf8(row.Name.data(), static_cast<int>(row.Name.size())));
        for (std::string_view item : row.Items)
            if (item == "-")
                submenu->addSeparator();
            else
                addAction(submenu, item, {});
        // If nothing was added to the submenu (for example, none of its actions exist), its entry
        // is hidden rather than shown empty.
        submenu->menuAction()->setVisible(!submenu->isEmpty());
    }
    connect(pumTray, &QMenu::aboutToShow, this, [this] { TApplicationEvents::Guard([this] { pumTrayPopup(); }); });
    FTray->Icon()->setContextMenu(pumTray);
    connect(FTray, &TTrayIcon::LeftClicked, this, [this] { TApplicationEvents::Guard([this] { TrayClickAction(); }); });
    // The first tooltip is set at once instead of waiting up to 20 s for the timer.
    RefreshTrayToolTip();
}

void TfrmControlPanel::pumTrayPopup()
{
    // The shortcuts are reread on every opening, so a key changed in the options shows the next
    // time the menu opens.
    ApplyMenuShortCuts();
    // The enable rules run now, not when the menu is already on screen.
    UpdateActions();
}

void TfrmControlPanel::TrayClickAction()
{
    if (!FOptions)
        return;
    // The stored click setting is mapped to one operation. The rotation operations do nothing
    // without a rotation, and Nothing ignores the click.
    switch (TrayClickOperation(FOptions->ClickAction())) {
    case TTrayClickOperation::ShowOptionsDialog:
        ShowOptionsDialog();
        break;
    case TTrayClickOperation::ToggleControlPanel:
        ToggleControlPanel();
        break;
    case TTrayClickOperation::RotationTick:
        if (FRotation)
            FRotation->RotationTick();
        break;
    case TTrayClickOperation::ClearDesktop:
        if (FRotation)
            FRotation->ClearDesktop();
        break;
    case TTrayClickOperation::Nothing:
        break;
    }
}

void TfrmControlPanel::tmrTrayIconTimer()
{
    ApplyTrayIconVisibility();
    RefreshTrayToolTip();
}

void TfrmControlPanel::RefreshTrayToolTip()
{
    // The tooltip carries the quick information only while the icon is visible and the icon has
    // not reported hovering. Otherwise the tooltip is emptied, and CoolTrayIconMouseEnter shows
    // the same information as a balloon.
    const bool shownByHost = FOptions && FTray->Visible() && !FTray->HoverReported();
    const auto balloon =
        shownByHost ? QuickInfoBalloon(*FOptions, [this] { return FRotation ? FRotation->RemainingSeconds() : 0u; })
                    : std::nullopt;
    const QString tip = balloon ? QString::fromStdString(balloon->Title + "\n" + balloon->Text) : QString();
    // The tooltip is written only when its text differs, so the once-a-second refresh leaves an
    // unchanged tooltip alone.
    if (FTray->Icon()->toolTip() != tip)
        FTray->Icon()->setToolTip(tip);
    // Only a remaining time changes by itself.
    const bool ticking = balloon && FOptions->ChangeOnTimer();
    if (ticking && !FToolTipClock->isActive())
        FToolTipClock->start();
    else if (!ticking)
        FToolTipClock->stop();
}

void TfrmControlPanel::ApplyTrayIconVisibility()
{
    if (!FOptions)
        return;
    // With autohide on, every 20-second tick hides the icon again. CheckTrayHover shows it once
    // more when the pointer reaches the tray area.
    if (FOptions->AutohideTrayIcon())
        FTray->SetVisible(false);
    else if (!FTray->Visible())
        FTray->SetVisible(true);
}

void TfrmControlPanel::CheckTrayHover()
{
    // Only a hidden icon can come back: the test costs nothing otherwise.
    if (FTray && !FTray->Visible() && Platform().WindowSystem().PointerOverTrayArea())
        FTray->SetVisible(true);
}

void TfrmControlPanel::CoolTrayIconMouseEnter()
{
    if (!FOptions)
        return;
    // The balloon is shown with the timeout the rules give. When the rules return no balloon,
    // entering the icon shows nothing.
    const auto balloon = QuickInfoBalloon(*FOptions, [this] { return FRotation ? FRotation->RemainingSeconds() : 0u; });
    if (balloon)
        FTray->ShowBalloon(QString::fromStdString(balloon->Title), QString::fromStdString(balloon->Text),
                           balloon->TimeOut);
}

void TfrmControlPanel::CoolTrayIconMouseExit()
{
    FTray->HideBalloon();
}

void TfrmControlPanel::DestroyTrayPart()
{
    // The hotkeys are released first, so no key press reaches a panel that is being torn down.
    FHotKeyMgr.reset();
    // winId() would create a native window if none exists, so the frame watch is cleared only for
    // a window that was already created.
    if (testAttribute(Qt::WA_WState_Created))
        Platform().WindowSystem().WatchFrame(winId(), {});
    if (FTray)
        FTray->HideBalloon();
}

}  // namespace qr
