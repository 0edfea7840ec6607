#pragma once
// The Control Panel: the program's main window. It owns the long-lived
// objects of a running copy, answers the requests of other copies, and
// decides whether a close ends the program or hides it into the tray.
#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/uMessages.h"
#include "ui/rules/uTrayRules.h"

class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QToolBar;
class QScreen;
class QSystemTrayIcon;

namespace qr {

class TCollectionList;
class TControlPanelOptions;
class TCurrentCollection;
struct TFileProperties;
class TGridOptions;
class TPreviewPane;
class TPreviewThread;
class TWallpaperListModel;
class TWallpaperListView;
class ITimer;
class TOptions;
class TToolbarOptions;
class TWallpaperChanger;
class TWallpaperRotation;

class TfrmControlPanel : public QMainWindow {
    Q_OBJECT
public:
    // splash: the start-up window, destroyed when this window is first shown.
    explicit TfrmControlPanel(QPointer<QWidget> splash = {});
    ~TfrmControlPanel() override;

    // The handlers of the window's life, in the order the program runs them.
    void FormCreate();
    void FormShow();
    // True when the close ends the program; otherwise the window went to the tray.
    bool FormCloseQuery();
    void FormDestroy();

    // The Exit command (Alt+F4): the next close ends the program.
    void actExitExecute();
    // A request from another copy, or a numbered window message.
    void HandleMessage(const TMessage& message);
    // The desktop session is ending: the program ends with it, never holding it up.
    void SessionEnding();

    // The display's settings changed: the current wallpaper is fitted again.
    void DisplayChanged();

    bool ExitRequested() const { return FExitRequested; }
    // Position of the current wallpaper in the current collection; -1 none.
    std::int32_t ActiveIndex() const;
    TWallpaperRotation* Rotation() const { return FRotation.get(); }
    // The preview worker, once the list has been filled.
    const TPreviewThread* PreviewThread() const { return FPreviewThread.get(); }

    // ------------------------------------------------------------------
    // The list, the preview pane, the status bar and the editing of the
    // collection (ufrmControlPanelList.cpp).
    // ------------------------------------------------------------------
    // Construction: the layout (preview pane, list, status bar), the empty
    // toolbar and the list's two menus, for the commands to fill.
    void BuildListWidgets();
    // Creation steps: the image info texts cleared, the list filled.
    void ClearImageInfo();
    void FillList();
    // Each showing: the preview worker woken for the last snapshot, the
    // image info and the preview refreshed for the focused row.
    void ShowListPart();
    // Destruction: the column settings saved, the preview worker stopped.
    void DestroyListPart();

    void actAddExecute();
    void actRemoveExecute();
    void actRemoveAllImagesExecute();
    void actMoveUpExecute();
    void actMoveDownExecute();
    void actSetWallpaperExecute();
    void actFindActiveExecute();

    // The state the commands' enable rules read.
    bool HasFocusedRow() const;
    bool CanMoveUp() const;
    bool CanMoveDown() const;
    bool CanRemoveAll() const;
    // Entries of the current collection; -1 when there is none.
    int CurrentEntryCount() const;

    // Columns 0 Name, 1 Size, 2 Type, 3 Path.
    bool IsColumnVisible(int column) const;
    void SetColumnVisible(int column, bool visible);
    void LoadListColumns();
    void SaveListColumns();
    void SetPreviewPaneVisible(bool visible);
    void SetPreviewPaneTitleVisible(bool visible);
    void RefreshPreview();

    // The list's parts named by their algorithms.
    void SelectFirstRow();
    // The focus moved to another row, or the selection changed after it did.
    void vstWallpapersFocusChanged();
    void RefreshImageInfo();
    void RefreshStatusBar();
    // Adds picture files as Add Files does after its dialog (a drop).
    void AddPictureFiles(const QStringList& files);
    // The dialogs of the editing commands; tests put their own answers here.
    struct TListDialogs {
        // The chosen files; empty when the dialog was cancelled.
        std::function<QStringList()> ChoosePictures;
        // True for Yes.
        std::function<bool(const QString& question)> Confirm;
    };
    void SetListDialogs(TListDialogs dialogs);
    // Display positions of the selected rows, top-most first.
    std::vector<int> SelectedRows() const;
    // The list's own keys; true when the key was handled.
    bool ListKeyPressed(int key, Qt::KeyboardModifiers modifiers);
    // A move pass over the selected rows, the active index following its
    // entry, then the package saved.
    void MoveSelectedRows(bool up);
    void SavePackage();

    // ------------------------------------------------------------------
    // Commands, menus, toolbar, themes, About, help and links
    // (ufrmControlPanelCommands.cpp).
    // ------------------------------------------------------------------
    // Construction: the actions, the main menu, the toolbar's buttons and
    // the list's two menus.
    void BuildCommands();
    // Creation steps: the toolbar's text and icon ticks and look from the
    // toolbar options; the stored theme applied and ticked.
    void ApplyToolbarOptions();
    void ApplyStoredTheme();
    // Each showing: the toolbar, status bar and preview pane follow their settings.
    void ShowCommands();
    // The action of that name (actNextWallpaper …); null when there is none.
    QAction* Action(std::string_view name) const;
    // The enable and tick rules, run when the window is idle after a change.
    void UpdateActions();
    // Asks for UpdateActions once the window is idle.
    void RequestUpdateActions();
    // Sets the look of the theme index; an index outside 0..24 sets nothing.
    void ApplyTheme(int index);
    // Creation step: the help topic of the first start, once.
    void FirstStartHelp();

    void actNextWallpaperExecute();
    void actPreviousWallpaperExecute();
    void actClearDesktopExecute();
    void actHelpExecute();
    void actAboutExecute();
    void ThemeExecute(int index);
    // The Wallpaper menu: ticks when it opens, its option items and style items.
    void smnuWallpaperPopup();
    void mniChangeOnStartupClick();
    void mniShuffleClick();
    void MainMenuWallpaperAppearenceClick(int tag);
    // The view toggles; checked is the action's tick after it flipped.
    void actViewToolbarExecute(bool checked);
    void actUseToolbarTextExecute(bool checked);
    void actUseSmallIconsExecute(bool checked);
    void actViewStatusBarExecute(bool checked);
    void actViewPreviewPaneExecute(bool checked);
    void actPreviewPaneTitleExecute(bool checked);
    void ColumnActionExecute(int column, bool checked);
    // The About box, created on its first use; null before.
    QWidget* AboutBox() const;

    // ------------------------------------------------------------------
    // The tray icon, the window's placement and behaviour, and the global
    // hotkeys (ufrmControlPanelTray.cpp).
    // ------------------------------------------------------------------
    // Construction: the tray icon, visible, without a click handler or menu.
    void BuildTray();
    // Creation step: the hotkey registrar, the hotkeys registered.
    void CreateHotKeys();
    // The start sequence's step after the dialogs: the tray icon's click
    // handler and menu attached.
    void AttachTray();
    void RestoreWindowPlacement();
    void DestroyTrayPart();
    // Shows the window from the tray, in front.
    void ShowRunningCopy();
    // Hides the window into the tray; the program goes on running.
    void HideToTray();
    void ToggleControlPanel();
    // Puts the window where the event sends it: into the tray where there
    // is one, on the taskbar where there is none.
    void MoveWindow(TWindowEvent event);
    TWindowState WindowPlace() const;
    // The placement checked once the window manager has framed the window.
    void SettlePlacement();
    void ShowOptionsDialog();
    void ApplyMenuShortCuts();
    void ApplyOpacity();
    void PreviewOpacity(int opacity);
    // Transparency is offered where a compositing manager runs.
    bool OpacityOffered() const;
    // The click action of ClickAction, read at each left click on the icon.
    void TrayClickAction();
    void ApplyTrayIconVisibility();
    // Brings back a hidden icon while the pointer rests on the panel that
    // holds the tray; runs when the window's thread becomes idle.
    void CheckTrayHover();
    void CoolTrayIconMouseEnter();
    void CoolTrayIconMouseExit();
    void tmrTrayIconTimer();
    // The icon's tool tip as the quick information would read now, for a
    // StatusNotifierItem host, which shows it without telling us; the clock
    // keeps it current while it holds a remaining time.
    void RefreshTrayToolTip();
    void pumTrayPopup();
    void KeepClearOfTaskbar();
    void ApplyHotKeyOptions();
    void HotKeyPressed(std::uint16_t shortCut);
    // The close request's first step: the placement the window has, stored
    // in the form RestoreWindowPlacement applies.
    void StoreWindowPlacement();
    // A request of the command line (next, previous, Options, Control Panel,
    // clear desktop); false when message is none of them.
    bool HandleCommandRequest(const TMessage& message);
    class TTrayIcon* TrayIcon() const { return FTray; }
    QMenu* TrayMenu() const { return pumTray; }

    // ------------------------------------------------------------------
    // The Options dialog (ufrmControlPanelOptionsDialog.cpp).
    // ------------------------------------------------------------------
    // Shows the Options dialog modally; true when it was closed with Ok.
    // After Ok the caller sets the rotation timer up again (Rotation()).
    bool RunOptionsDialog();
    // The dialog, created at the first call and kept until the window goes.
    class TfrmOptions* OptionsDialog();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Position and file of the list's focused row; none without one.
    std::optional<std::pair<int, std::string>> FocusedEntry() const;
    void WatchPrimaryScreen();

    QPointer<QWidget> FSplash;
    QPointer<QScreen> FWatchedScreen;
    QAction* actExit = nullptr;
    std::unique_ptr<TOptions> FOptions;
    std::unique_ptr<TGridOptions> FGridOptions;
    std::unique_ptr<TToolbarOptions> FToolbarOptions;
    std::unique_ptr<TControlPanelOptions> FControlPanelOptions;
    std::unique_ptr<TCollectionList> FCollections;
    std::string FPackageFile;
    std::unique_ptr<TWallpaperChanger> FChanger;
    std::unique_ptr<TCurrentCollection> FCurrentCollection;
    std::unique_ptr<ITimer> FRotationTimer;
    std::unique_ptr<TWallpaperRotation> FRotation;
    bool FExitRequested = false;
    // Set once a close was accepted: the copy is ending and shows itself no more.
    bool FClosing = false;
    bool FDestroyed = false;

    // --- State of the list, the preview pane and the status bar ---
    QToolBar* tbrMain = nullptr;
    QStatusBar* stbMain = nullptr;
    // The list's context menu and its header's column menu.
    QMenu* pumWallpapers = nullptr;
    QMenu* pumColumns = nullptr;
    TPreviewPane* pnlPreview = nullptr;
    TWallpaperListView* vstWallpapers = nullptr;
    TWallpaperListModel* FListModel = nullptr;
    std::array<QLabel*, 2> FStatusPanels{};
    QLabel* FStatusNote = nullptr;
    std::unique_ptr<TPreviewThread> FPreviewThread;
    // The snapshot of the row whose image info was shown last.
    std::unique_ptr<TFileProperties> FPreviewSnapshot;
    // Column widths as last seen while shown: a hidden column keeps its width.
    std::array<int, 4> FColumnWidths{200, 100, 150, 300};
    // Edits wait while the list fills (waiting events run meanwhile).
    bool FFilling = false;
    // The focus moved since the image info was last shown.
    bool FFocusChangePending = false;
    TListDialogs FListDialogs;
    // --- end of the list's state ---

    // --- State of the commands, menus and themes ---
    struct TCommandsState;
    struct TCommandsStateDeleter {
        void operator()(TCommandsState* state) const;
    };
    std::unique_ptr<TCommandsState, TCommandsStateDeleter> FCommands;
    // --- end of the commands' state ---

    // --- State of the tray, placement and hotkeys ---
    class TTrayIcon* FTray = nullptr;
    // Ticks each second while a StatusNotifierItem host shows the remaining
    // time in the icon's tool tip; stopped otherwise.
    QTimer* FToolTipClock = nullptr;
    QMenu* pumTray = nullptr;
    std::unique_ptr<class THotKeyMgr> FHotKeyMgr;
    // The window has been placed and shown: its placement may be stored.
    bool FPlacementKnown = false;
    // Options dialogs open now: hotkeys come back when the last one closes.
    int FOptionsDialogsOpen = 0;
    // Placed before the window manager's frame was known, at this corner.
    bool FSettling = false;
    QPoint FPlacedCorner;
    // A close has said once that the program keeps running without a tray.
    bool FToldStillRunning = false;
    // --- end of the tray's state ---

    // --- State of the Options dialog ---
    // A child of the window: it goes with it.
    QPointer<TfrmOptions> FOptionsDialog;
    // --- end of the Options dialog's state ---
};

}  // namespace qr
