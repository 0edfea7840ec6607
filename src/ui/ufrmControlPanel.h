#pragma once
// The Control Panel: the program's main window. It owns the long-lived
// objects of a running copy, answers the requests of other copies, and
// decides whether a close ends the program or hides it into the tray.
#include <QMainWindow>
#include <QPointer>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/uMessages.h"

class QAction;
class QScreen;
class QSystemTrayIcon;

namespace qr {

class TCollectionList;
class TControlPanelOptions;
class TCurrentCollection;
class TGridOptions;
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

    // Shows the window from the tray, in front.
    void ShowRunningCopy();
    // Hides the window into the tray; the program goes on running.
    void HideToTray();
    void ApplyOpacity();
    void PreviewOpacity(int opacity);

    // The display's settings changed: the current wallpaper is fitted again.
    void DisplayChanged();

    bool ExitRequested() const { return FExitRequested; }
    // Position of the current wallpaper in the current collection; -1 none.
    std::int32_t ActiveIndex() const;
    TWallpaperRotation* Rotation() const { return FRotation.get(); }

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
    QSystemTrayIcon* FTrayIcon = nullptr;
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
};

}  // namespace qr
