#pragma once
// The Options dialog: every setting a user can change, read afresh from the
// store at each showing and written only on "Ok". Pages "General",
// "Wallpaper" and "Hotkeys", chosen in the white menu strip on the left.
#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

#include "core/uMessages.h"
#include "render/uSoundCollectionManager.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;
class QStackedWidget;
class QTabWidget;
class QWidget;

namespace qr {

class TColorPicker;
class THotKeyEdit;
class TOptions;

// What the running desktop can do of the dialog's offers.
struct TDesktopFeatures {
    bool Opacity = false;   // the window's opacity shows
    bool Autohide = false;  // the tray icon may hide itself
};

class TfrmOptions : public QDialog {
    Q_OBJECT
public:
    // The message handler of the owner window; messages are posted to it.
    using TMessageHandler = std::function<void(const TMessage&)>;

    // features: asked at each showing, as the desktop may change meanwhile.
    explicit TfrmOptions(std::function<TDesktopFeatures()> features, QWidget* parent = nullptr);
    ~TfrmOptions() override;

    // Where the dialog posts its opacity messages (3030, 3031): handler runs
    // on owner's thread after the current handler returns, while owner lives.
    void SetOwnerWindow(QObject* owner, TMessageHandler handler);

    // The steps of a showing, of Ok and of Cancel.
    void FormShow();
    void LoadOptions();
    void SaveOptions();
    void btnOkClick();
    void btnCancelClick();
    void btnHelpClick();

    void ShowStylePreview();
    // The page of the menu strip's entry (0 General, 1 Wallpaper, 2 Hotkeys).
    void ShowPage(int page);
    int CurrentPage() const;
    // The enabling rules over the controls' present states.
    void ApplyEnablingRules();

    // The sound list: filled from the list file, added to, played, saved.
    void FillSoundList();
    void AddSoundFiles(const QStringList& files);
    void btnBrowseClick();
    void btnPlayClick();
    void btnDeleteSoundClick();
    void SaveSoundList();
    // Replaces the file dialog of "Add" (tests): returns the chosen files.
    void SetSoundFileChooser(std::function<QStringList()> chooser) { FChooseSoundFiles = std::move(chooser); }

    // The frequency check as the focus leaves the field: false (after the
    // message) when the text is refused and the focus went back.
    bool CheckFrequencyField();
    // Replaces the message box of the frequency check (tests).
    void SetMessageBox(std::function<void(const QString&)> show) { FShowMessage = std::move(show); }

    // The style picture shown now: 0 Center, 1 Tile, 2 Stretch, 3 and 4 the
    // two Fit Desktop pictures, 5 Auto; -1 none.
    int StylePicture() const { return FStylePicture; }
    // The help number F1 or the help button last asked for; 0 none.
    int LastHelpNumber() const { return FLastHelpNumber; }

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildFrame();
    QWidget* BuildMenuStrip();
    QWidget* BuildGeneralPage();
    QWidget* BuildWallpaperPage();
    QWidget* BuildHotkeysPage();
    QWidget* PageFrame(const QString& title, QWidget* body);
    // Control makers: each sets the objectName and the accessible name.
    QCheckBox* NewCheck(QWidget* parent, const char* name, const char* caption);
    QComboBox* NewList(QWidget* parent, const char* name, const QStringList& items);
    void WireHelp();
    void PostToOwner(const TMessage& message);
    void ShowHelpPopup(QWidget* control);
    void LoadField(TOptions& options, int row);
    // One entry of the sound list: the file's full path, shown in the list
    // and in its tool tip.
    void AddSoundItem(const QString& file);
    void SaveField(TOptions& options, int row);

    std::function<TDesktopFeatures()> FDesktopFeatures;
    TDesktopFeatures FFeatures;
    QPointer<QObject> FOwner;
    TMessageHandler FOwnerHandler;
    TSoundCollectionManager FSounds;
    std::function<QStringList()> FChooseSoundFiles;
    std::function<void(const QString&)> FShowMessage;
    int FStylePicture = -1;
    int FLastHelpNumber = 0;

    QStackedWidget* FPages = nullptr;
    QLabel* FMenuIcons[3] = {};
    QLabel* FMenuLabels[3] = {};
    QTabWidget* pgcGeneral = nullptr;
    QTabWidget* pgcWallpaper = nullptr;

    QCheckBox* chkRunAtStartup = nullptr;
    QCheckBox* chkMinimizeToSystemTray = nullptr;
    QComboBox* cbxDoubleClickAction = nullptr;
    QCheckBox* chkAutohide = nullptr;
    QCheckBox* chkQuickInfoHint = nullptr;
    QComboBox* cbxTheme = nullptr;
    QCheckBox* chkMinimizeControlPanelOnClickX = nullptr;
    QCheckBox* chkAcceptDuplicate = nullptr;
    TColorPicker* clpGridColor = nullptr;
    TColorPicker* clpActiveGridColor = nullptr;
    QLabel* lblOpacity = nullptr;
    QLabel* lblSmallestOpacity = nullptr;
    QLabel* lblLargestOpacity = nullptr;
    QSlider* trbOpacity = nullptr;

    QCheckBox* chkChangeOnTimer = nullptr;
    QLabel* lblFrequency = nullptr;
    QLineEdit* edtFrequency = nullptr;
    QComboBox* cbxTimeMeasure = nullptr;
    QCheckBox* chkChangeWallpaperOnStartup = nullptr;
    QCheckBox* chkOnlyOncePerDay = nullptr;
    QCheckBox* chkShuffleWallpaper = nullptr;
    QComboBox* cbxWallpaperStyle = nullptr;
    QLabel* imgStyle = nullptr;
    TColorPicker* clpBackgroundColor = nullptr;
    QCheckBox* chkEnableSound = nullptr;
    QListWidget* lbxSounds = nullptr;
    QPushButton* btnPlay = nullptr;
    QPushButton* btnDeleteSound = nullptr;
    QPushButton* btnBrowse = nullptr;

    THotKeyEdit* ehkNextWallpaper = nullptr;
    THotKeyEdit* ehkPreviousWallpaper = nullptr;
    THotKeyEdit* ehkOpenOptionsDialog = nullptr;
    THotKeyEdit* ehkOpenControlPanel = nullptr;
    THotKeyEdit* ehkHideTrayIcon = nullptr;

    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnHelp = nullptr;
};

}  // namespace qr
