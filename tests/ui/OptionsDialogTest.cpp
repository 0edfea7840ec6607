// The Options dialog on the offscreen platform against the fake store: what
// a showing loads, what Ok writes and in which order, what Cancel leaves, the
// enabling, the sound list, the colour pickers and the messages to the owner.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>

#include "platform/fake/uFakePlatform.h"
#include "platform/uQuindleError.h"
#include "render/uSoundCollectionManager.h"
#include "settings/uControlPanelOptions.h"
#include "settings/uOptions.h"
#include "uFixedDialogCheck.h"
#include "uTempFolder.h"
#include "ui/rules/uColorValues.h"
#include "ui/rules/uOptionsFields.h"
#include "ui/uColorPicker.h"
#include "ui/uHelp.h"
#include "ui/uHotKeyEdit.h"
#include "ui/uStylePreviews.h"
#include "ui/ufrmOptions.h"

namespace qr {
namespace {

// Fixture shared by every test: a fake platform whose folders point at a fresh temp folder, a
// dialog built anew for each test, and recorders for what the dialog posts to its owner and for
// the texts it would show in a message box.
class OptionsDialog : public ::testing::Test {
protected:
    // The dialog reads and writes through this fake. Tests inspect its Journal, Registry,
    // Wallpaper and Sound parts, and set refusals or random values on it.
    TFakePlatform Fake;
    test::TTempFolder Folder;
    // Read through the lambda given to the dialog, so a test that changes it before Show changes
    // what the next showing sees, as the enabling test does with {false, false}.
    TDesktopFeatures Features{true, true};
    QObject Owner;
    // Every message the dialog posts to Owner, in posting order. Tests compare their Number fields
    // and, for the opacity preview, the WParam.
    std::vector<TMessage> Posted;
    // Texts the dialog passes to its message box callback instead of opening a box. There is one
    // entry per failed frequency check.
    QStringList Messages;
    std::unique_ptr<TfrmOptions> Dialog;

    void SetUp() override
    {
        // The path handed to the fake keeps its trailing slash. Files the tests write into Folder,
        // such as sounds.slt, are then the ones the dialog finds.
        Fake.Folders.Use(Folder.Path().string() + "/");
        Dialog = std::make_unique<TfrmOptions>([this] { return Features; });
        // Posting goes to the Posted vector rather than to a window, so tests can check which
        // messages Ok, Cancel and the opacity slider send.
        Dialog->SetOwnerWindow(&Owner, [this](const TMessage& m) { Posted.push_back(m); });
        Dialog->SetMessageBox([this](const QString& text) { Messages << text; });
    }
    // Drops the dialog while the fake platform and the temp folder it uses still exist.
    void TearDown() override { Dialog.reset(); }

    // Finds a named child of the dialog. A missing name fails the test with that name but still
    // returns nullptr, so callers that go on to use the result assert first where it matters.
    template <class T>
    T* Child(const char* name)
    {
        T* child = Dialog->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QCheckBox* Check(const char* name) { return Child<QCheckBox>(name); }
    QComboBox* List(const char* name) { return Child<QComboBox>(name); }

    void Show()
    {
        // Hiding first makes show a new showing even when the dialog is already visible. That is
        // what lets each Show reload the stored options and reopen the first page.
        Dialog->hide();
        Dialog->show();
        QCoreApplication::processEvents();
    }
    // Ok, then the owner's posted messages delivered.
    void PressOk()
    {
        Child<QPushButton>("btnOk")->click();
        QCoreApplication::processEvents();
    }
    // Only the message numbers, in posting order, so a whole sequence can be compared in one
    // expectation.
    std::vector<std::uint32_t> PostedNumbers() const
    {
        std::vector<std::uint32_t> numbers;
        for (const TMessage& m : Posted)
            numbers.push_back(m.Number);
        return numbers;
    }
    // Writes a small file under snd/ and returns its full path, which is the form the sound list
    // stores and shows.
    std::string Sound(const char* name) { return Folder.Write(std::string("snd/") + name, "RIFF"); }
    void WriteSoundList(const std::vector<std::string>& lines)
    {
        std::string text;
        // Each line ends in CR LF, the same form the saved list is checked against at the end of
        // the sound list test.
        for (const std::string& line : lines)
            text += line + "\r\n";
        Folder.Write("sounds.slt", text);
    }
};

TEST_F(OptionsDialog, FreshAccountShowsTheDefaults)
{
    Show();
    EXPECT_EQ(Dialog->windowTitle(), "Options");
    // The dialog has a fixed size and a context help button in its title bar.
    EXPECT_EQ(Dialog->size(), QSize(535, 334));
    EXPECT_TRUE(Dialog->windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_EQ(Dialog->CurrentPage(), 0);
    EXPECT_EQ(Child<QLineEdit>("edtFrequency")->text(), "10");
    EXPECT_EQ(List("cbxTimeMeasure")->currentText(), "Minutes");
    EXPECT_TRUE(Check("chkChangeOnTimer")->isChecked());
    EXPECT_EQ(List("cbxWallpaperStyle")->currentText(), "Stretch");
    EXPECT_EQ(Dialog->StylePicture(), spStretch);
    EXPECT_FALSE(Child<QLabel>("imgStyle")->pixmap().isNull());
    EXPECT_EQ(List("cbxDoubleClickAction")->currentText(), "Open Options Dialog");
    EXPECT_EQ(List("cbxTheme")->currentText(), "Office C");
    // There are 23 themes, indexes 0 to 22. The theme test relies on 23 and 24 lying past the end.
    EXPECT_EQ(List("cbxTheme")->count(), 23);
    EXPECT_EQ(Child<QSlider>("trbOpacity")->value(), 255);
    // The slider stops at 100, so opacity cannot be set lower than that.
    EXPECT_EQ(Child<QSlider>("trbOpacity")->minimum(), 100);
    EXPECT_TRUE(Check("chkEnableSound")->isChecked());
    EXPECT_FALSE(Check("chkRunAtStartup")->isChecked());
    EXPECT_TRUE(Check("chkMinimizeControlPanelOnClickX")->isChecked());
    // These are the default colours as numbers. Ok writes them in decimal, e.g. 0xF2D19F as
    // GridColor=15913375 and 0xA56E3A as BreakColor=10841658.
    EXPECT_EQ(Child<TColorPicker>("clpGridColor")->Color(), 0xF2D19F);
    EXPECT_EQ(Child<TColorPicker>("clpActiveGridColor")->Color(), 0xE67E);
    EXPECT_EQ(Child<TColorPicker>("clpBackgroundColor")->Color(), 0xA56E3A);
    // The default shortcut of each hotkey field, as the field reports it.
    const std::pair<const char*, TShortCut> hotkeys[] = {{"ehkNextWallpaper", 0xC027},
                                                         {"ehkPreviousWallpaper", 0xC025},
                                                         {"ehkOpenOptionsDialog", 0xC04F},
                                                         {"ehkOpenControlPanel", 0xC050},
                                                         {"ehkHideTrayIcon", 0xC048}};
    for (const auto& [name, value] : hotkeys)
        EXPECT_EQ(Child<THotKeyEdit>(name)->HotKey(), value) << name;
}

TEST_F(OptionsDialog, EveryControlOfTheTablesIsThereWithItsHelpNumber)
{
    // Every row of the help table must name a control that exists, carries the row's help number
    // in its helpNumber property, has the matching popup text as What's This, and has an
    // accessible name.
    for (const TControlHelpRow& row : OptionsControlHelp()) {
        QWidget* control = Child<QWidget>(std::string(row.Control).c_str());
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->property("helpNumber").toInt(), row.Help) << row.Control;
        EXPECT_EQ(control->whatsThis(), HelpPopupText(row.Help)) << row.Control << ": its popup text";
        EXPECT_FALSE(control->accessibleName().isEmpty()) << row.Control;
    }
    for (const char* name : {"btnOk", "btnCancel", "btnHelp", "lbxSounds", "imgStyle"})
        EXPECT_NE(Child<QWidget>(name), nullptr);
    // The trailing space in the first style entry is part of the expected text.
    EXPECT_EQ(List("cbxWallpaperStyle")->itemText(0), "Center ");
    EXPECT_EQ(Child<QTabWidget>("pgcWallpaper")->count(), 3);

    // F1 asks for the focused control's popup.
    Show();
    Dialog->ShowPage(1);
    Child<QTabWidget>("pgcWallpaper")->setCurrentIndex(0);
    QLineEdit* frequency = Child<QLineEdit>("edtFrequency");
    // The first F1 goes out before any control has focus and must not break anything. The second
    // follows focusing the frequency field.
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(Dialog.get(), &f1);
    frequency->setFocus();
    QApplication::setActiveWindow(Dialog.get());
    QApplication::sendEvent(Dialog.get(), &f1);
    // The offscreen platform may not hand out focus, so the help number is checked only when the
    // field really has it.
    if (QApplication::focusWidget() == frequency) {
        EXPECT_EQ(Dialog->LastHelpNumber(), 557);
    }
}

TEST_F(OptionsDialog, MenuStripShowsThePagesWithTheCurrentPageLook)
{
    Show();
    auto* wallpaperLabel = Child<QLabel>("lblMenuWallpaper");
    // A release on the label alone switches the page; no press is sent.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(wallpaperLabel, &release);
    EXPECT_EQ(Dialog->CurrentPage(), 1);
    // The current page's label looks plain, black and not underlined. The other page labels look
    // like links: underlined, pure blue, with a pointing-hand cursor.
    EXPECT_FALSE(wallpaperLabel->font().underline());
    EXPECT_EQ(wallpaperLabel->palette().color(QPalette::WindowText), QColor(Qt::black));
    auto* general = Child<QLabel>("lblMenuGeneral");
    EXPECT_TRUE(general->font().underline());
    EXPECT_EQ(general->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(general->cursor().shape(), Qt::PointingHandCursor);
    // Every showing opens "General".
    Dialog->hide();
    Show();
    EXPECT_EQ(Dialog->CurrentPage(), 0);
}

TEST_F(OptionsDialog, FrequencyIsShownInItsUnitAndReadBackInSeconds)
{
    TOptions options;
    // 7200 seconds shows as 2 Hours. Entering 3 with unit index 1 reads back as 3 × 60 = 180
    // seconds, so index 1 is minutes.
    options.SetChangeFrequency(7200);
    Show();
    EXPECT_EQ(Child<QLineEdit>("edtFrequency")->text(), "2");
    EXPECT_EQ(List("cbxTimeMeasure")->currentText(), "Hours");
    Child<QLineEdit>("edtFrequency")->setText("3");
    List("cbxTimeMeasure")->setCurrentIndex(1);
    PressOk();
    EXPECT_EQ(options.ChangeFrequency(), 180);
    EXPECT_EQ(Dialog->result(), QDialog::Accepted);
}

TEST_F(OptionsDialog, AStoredZeroGoesBackAsZeroAndTextThatIsNoNumberBecomesTheStoredFrequency)
{
    TOptions options;
    options.SetChangeFrequency(0);
    // A stored zero shows as 0 Hours, and Ok stores 0 again, so zero is not rejected on the way
    // back.
    Show();
    EXPECT_EQ(Child<QLineEdit>("edtFrequency")->text(), "0");
    EXPECT_EQ(List("cbxTimeMeasure")->currentText(), "Hours");
    PressOk();
    EXPECT_EQ(options.ChangeFrequency(), 0);

    options.SetChangeFrequency(90);
    Show();
    // Here the text is no number and the unit is at index 2. Ok keeps the stored 90, and the
    // fields then show 90 Seconds, just as the default 600 shows as 10 Minutes.
    Child<QLineEdit>("edtFrequency")->setText("abc");
    List("cbxTimeMeasure")->setCurrentIndex(2);
    PressOk();
    EXPECT_EQ(options.ChangeFrequency(), 90);
    EXPECT_EQ(Child<QLineEdit>("edtFrequency")->text(), "90");
    EXPECT_EQ(List("cbxTimeMeasure")->currentText(), "Seconds");
    EXPECT_TRUE(Messages.isEmpty()) << "Ok does not repeat the check";
}

TEST_F(OptionsDialog, LeavingTheFrequencyFieldWithNoNumberTellsAndReturnsTheFocus)
{
    Show();
    QApplication::setActiveWindow(Dialog.get());
    Dialog->ShowPage(1);
    Child<QTabWidget>("pgcWallpaper")->setCurrentIndex(0);
    QLineEdit* field = Child<QLineEdit>("edtFrequency");
    field->setText("abc");
    // Called directly, the check returns false and adds one message for "abc" and one for "0". It
    // returns true with no message for "5", hence two messages in all.
    EXPECT_FALSE(Dialog->CheckFrequencyField());
    ASSERT_EQ(Messages, QStringList{"Value must be 1 or more."});
    field->setText("0");
    EXPECT_FALSE(Dialog->CheckFrequencyField());
    field->setText("5");
    EXPECT_TRUE(Dialog->CheckFrequencyField());
    EXPECT_EQ(Messages.size(), 2);

    // By the keyboard: the check runs once the focus has moved.
    field->setText("abc");
    // The field gets the focus first so that moving it away is a real focus change. Without focus
    // there is nothing to test, so the test skips.
    field->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    if (QApplication::focusWidget() != field)
        GTEST_SKIP() << "the offscreen platform gave no focus";
    // Tabbing away from text that is no number adds a third message and puts the focus back on the
    // field.
    List("cbxTimeMeasure")->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(Messages.size(), 3);
    EXPECT_EQ(QApplication::focusWidget(), field);
}

TEST_F(OptionsDialog, OkWritesTheWrittenValuesInOrder)
{
    Folder.Write("sounds.slt", "");
    Show();
    // The journal is cleared after the showing, so only Ok's entries are counted.
    Fake.Journal.clear();
    PressOk();
    std::vector<std::string> written;
    // Only write entries count. The part after the last backslash is name=value, so the key path
    // is ignored and only the order and the values are compared.
    for (const std::string& line : Fake.Journal)
        if (line.rfind("write ", 0) == 0)
            written.push_back(line.substr(line.find_last_of('\\') + 1));
    // The defaults, in the order Ok writes them. ChangeFrequency=600 is the shown 10 Minutes,
    // WallpaperStyle=2 is Stretch and ThemeIndex=11 is Office C.
    const std::vector<std::string> expected{"ChangeFrequency=600",
                                            "ChangeOnTimer=1",
                                            "MinimizeToSystemTray=0",
                                            "ClickAction=0",
                                            "ChangeWallpaperOnStartup=0",
                                            "ShuffleWallpaper=0",
                                            "WallpaperStyle=2",
                                            "BreakColor=10841658",
                                            "MinimizeControlPanelOnClickX=1",
                                            "OnlyOncePerDay=0",
                                            "AcceptDuplicateWallpaper=0",
                                            "EnableSound=1",
                                            "HotKeyNextWallpaper=Ctrl+Alt+Right",
                                            "HotKeyPreviousWallpaper=Ctrl+Alt+Left",
                                            "HotKeyOpenOptionsDialog=Ctrl+Alt+O",
                                            "HotKeyOpenControl=Ctrl+Alt+P",
                                            "HotKeyHideTrayIcon=Ctrl+Alt+H",
                                            "AutohideTrayIcon=0",
                                            "QuickInfo=0",
                                            "GridColor=15913375",
                                            "ActiveColor=59006",
                                            "Opacity=255",
                                            "ThemeIndex=11"};
    // With the background colour unchanged, Ok sets no wallpaper, and QM_APPLYOPACITY is the only
    // message to the owner.
    EXPECT_TRUE(Fake.Wallpaper.Paths.empty()) << "the desktop colour did not change";
    EXPECT_EQ(PostedNumbers(), std::vector<std::uint32_t>{QM_APPLYOPACITY});
    EXPECT_EQ(Dialog->result(), QDialog::Accepted);
    EXPECT_EQ(written, expected);
}

TEST_F(OptionsDialog, CancelAndTheFrameWriteNothingAndPutTheStoredOpacityBack)
{
    Show();
    // Writes made by the showing itself are counted in here, so only writes after this point would
    // fail the test.
    const int writes = Fake.Registry.WriteCount;
    Check("chkShuffleWallpaper")->setChecked(true);
    Child<QLineEdit>("edtFrequency")->setText("3");
    // Moving the slider posts QM_PREVIEWOPACITY with the new value as WParam. Cancel then posts
    // QM_APPLYOPACITY.
    Child<QSlider>("trbOpacity")->setValue(150);
    QCoreApplication::processEvents();
    Child<QPushButton>("btnCancel")->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(Fake.Registry.WriteCount, writes);
    EXPECT_EQ(Dialog->result(), QDialog::Rejected);
    EXPECT_EQ(PostedNumbers(), (std::vector<std::uint32_t>{QM_PREVIEWOPACITY, QM_APPLYOPACITY}));
    EXPECT_EQ(Posted[0].WParam, 150);

    Posted.clear();
    Show();
    Child<QSlider>("trbOpacity")->setValue(120);
    // Closing through the frame acts like Cancel: the same two messages, Rejected, and the stored
    // opacity stays 255.
    Dialog->close();  // the frame's close button
    QCoreApplication::processEvents();
    EXPECT_EQ(PostedNumbers(), (std::vector<std::uint32_t>{QM_PREVIEWOPACITY, QM_APPLYOPACITY}));
    EXPECT_EQ(Dialog->result(), QDialog::Rejected);
    EXPECT_EQ(TControlPanelOptions().Opacity(), 255);
}

TEST_F(OptionsDialog, ARefusedWriteStillClosesWithOkAndPutsTheOpacityBack)
{
    Show();
    // Every registry write now fails, yet Ok still accepts, hides the dialog and posts
    // QM_APPLYOPACITY.
    Fake.Registry.RefuseWrites = true;
    PressOk();
    EXPECT_EQ(Dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(Dialog->isVisible());
    EXPECT_EQ(PostedNumbers(), std::vector<std::uint32_t>{QM_APPLYOPACITY});
}

TEST_F(OptionsDialog, AControlMissingFromTheTableIsAnErrorThatNamesIt)
{
    // The error of each walk: its text, empty when there was none.
    const auto failure = [](const std::function<void()>& walk) {
        // Only EQuindleError is caught here; any other exception escapes the lambda and fails the
        // test.
        try {
            walk();
        } catch (const EQuindleError& error) {
            return std::string(error.what());
        }
        return std::string();
    };
    // Runs both the load walk and the save walk each time and returns their error texts as a pair.
    const auto walks = [&] {
        return std::pair{failure([&] { Dialog->LoadOptions(); }), failure([&] { Dialog->SaveOptions(); })};
    };
    for (const char* name : {"chkRunAtStartup", "cbxDoubleClickAction", "clpBackgroundColor", "ehkNextWallpaper"}) {
        QWidget* control = Child<QWidget>(name);
        // Once renamed, the control can no longer be found by its name, and both walks must fail
        // with an error that contains that name. The name is restored afterwards, so only one
        // control is missing at a time.
        control->setObjectName(QStringLiteral("renamed"));
        const auto [load, save] = walks();
        EXPECT_NE(load.find(name), std::string::npos) << name << ": " << load;
        EXPECT_NE(save.find(name), std::string::npos) << name << ": " << save;
        control->setObjectName(QString::fromLatin1(name));
    }
    // A control of another kind under the name is no stand-in.
    Check("chkQuickInfoHint")->setObjectName(QStringLiteral("renamed"));
    List("cbxTheme")->setObjectName(QStringLiteral("chkQuickInfoHint"));
    // The load error says it looked for a check box, so a combo box carrying the name is not
    // accepted in its place.
    EXPECT_NE(walks().first.find("check box chkQuickInfoHint"), std::string::npos);
}

TEST_F(OptionsDialog, AThemeTheListDoesNotOfferKeepsItsStoredIndex)
{
    // The list offers indexes 0 to 22, so both stored values lie past it. No row is selected, and
    // Ok leaves the stored number alone.
    for (const int stored : {23, 24}) {
        TControlPanelOptions panel;
        panel.SetThemeIndex(stored);
        Show();
        EXPECT_EQ(List("cbxTheme")->currentIndex(), -1);
        PressOk();
        EXPECT_EQ(panel.ThemeIndex(), stored);
    }
    Show();
    // A chosen row is written as its index.
    List("cbxTheme")->setCurrentIndex(3);
    PressOk();
    EXPECT_EQ(TControlPanelOptions().ThemeIndex(), 3);
}

TEST_F(OptionsDialog, EnablingFollowsTheBoxesAndTheDesktop)
{
    TOptions options;
    // Timer off, autohide on and both desktop features off, all set before the showing that reads
    // them.
    options.SetChangeOnTimer(false);
    options.SetAutohideTrayIcon(true);
    Features = {false, false};
    Show();
    EXPECT_FALSE(Child<QLineEdit>("edtFrequency")->isEnabled());
    EXPECT_FALSE(List("cbxTimeMeasure")->isEnabled());
    EXPECT_FALSE(Child<QLabel>("lblFrequency")->isEnabled());
    // Checking the box enables the frequency controls at once, without a new showing.
    Check("chkChangeOnTimer")->click();
    EXPECT_TRUE(Child<QLineEdit>("edtFrequency")->isEnabled());
    EXPECT_TRUE(List("cbxTimeMeasure")->isEnabled());

    // Only once per day can be used only while change on startup is checked.
    EXPECT_FALSE(Check("chkOnlyOncePerDay")->isEnabled());
    Check("chkChangeWallpaperOnStartup")->click();
    EXPECT_TRUE(Check("chkOnlyOncePerDay")->isEnabled());

    EXPECT_FALSE(Child<QSlider>("trbOpacity")->isEnabled());
    EXPECT_FALSE(Child<QLabel>("lblSmallestOpacity")->isEnabled());
    EXPECT_FALSE(Check("chkAutohide")->isEnabled());
    // The stored autohide value is true, yet the box shows as unchecked while it is disabled. It
    // shows as checked again once the features return.
    EXPECT_FALSE(Check("chkAutohide")->isChecked()) << "unchecked where autohide does not work";

    Dialog->hide();
    // A new showing picks up the changed features.
    Features = {true, true};
    Show();
    EXPECT_TRUE(Child<QSlider>("trbOpacity")->isEnabled());
    EXPECT_TRUE(Check("chkAutohide")->isEnabled());
    EXPECT_TRUE(Check("chkAutohide")->isChecked());
}

TEST_F(OptionsDialog, SoundListSkipsMissingAndRepeatedFilesAndLeavesActiveSoundAtTheLast)
{
    const std::string a = Sound("a.wav"), b = Sound("b.oga"), c = Sound("c.wav");
    std::string upperA = a;
    std::transform(upperA.begin(), upperA.end(), upperA.begin(), ::toupper);
    // Seven lines: a, a missing file, b, a's path in upper case, an empty line, c and a again.
    // Only a, b and c are kept, in their first order.
    WriteSoundList({a, Folder / "snd/missing.wav", b, upperA, "", c, a});
    Show();
    auto* list = Child<QListWidget>("lbxSounds");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text().toStdString(), a);
    EXPECT_EQ(list->item(1)->text().toStdString(), b);
    EXPECT_EQ(list->item(2)->text().toStdString(), c);
    // ActiveSound ends at 2, the index of the last of the three kept sounds.
    EXPECT_EQ(TOptions().ActiveSound(), 2);

    // Sounds on, nothing selected: Add only.
    EXPECT_TRUE(Child<QPushButton>("btnBrowse")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>("btnPlay")->isEnabled());
    // Selecting a row enables Play and Delete. Play sends that row's file to the fake sound
    // player.
    list->setCurrentRow(1);
    EXPECT_TRUE(Child<QPushButton>("btnPlay")->isEnabled());
    EXPECT_TRUE(Child<QPushButton>("btnDeleteSound")->isEnabled());
    Child<QPushButton>("btnPlay")->click();
    EXPECT_EQ(Fake.Sound.Played, std::vector<std::string>{b});
    // Turning sounds off disables the list and its buttons. The second click turns them back on
    // for the rest of the test.
    Check("chkEnableSound")->click();
    EXPECT_FALSE(list->isEnabled());
    EXPECT_FALSE(Child<QPushButton>("btnBrowse")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>("btnPlay")->isEnabled());
    Check("chkEnableSound")->click();

    // Add: letter case does not make a new entry; a missing file is not added.
    const std::string d = Sound("d.ogg");
    // The chooser returns three paths: a's in upper case, the new d, and a file that does not
    // exist. Only d is appended.
    Dialog->SetSoundFileChooser([&] {
        return QStringList{QString::fromStdString(upperA), QString::fromStdString(d),
                           QString::fromStdString(Folder / "snd/gone.wav")};
    });
    Child<QPushButton>("btnBrowse")->click();
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->item(3)->text().toStdString(), d);

    list->setCurrentRow(0);
    // Deleting row 0 removes a, leaving b, c and d.
    Child<QPushButton>("btnDeleteSound")->click();
    EXPECT_EQ(list->count(), 3);

    // A file that went away meanwhile is dropped when the list is saved.
    std::filesystem::remove(c);
    // c is removed from disk before Ok, so the saved file holds only b and d, each followed by CR
    // LF.
    PressOk();
    TSoundCollectionManager saved;
    saved.LoadFromFile(Folder / "sounds.slt");
    EXPECT_EQ(saved.List(), (std::vector<std::string>{b, d}));
    std::ifstream file(Folder / "sounds.slt", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), {});
    EXPECT_EQ(text, b + "\r\n" + d + "\r\n");
}

TEST_F(OptionsDialog, ALongSoundPathKeepsItsFileNameInSightAndShowsWhollyAsItsTip)
{
    // Two directory names of 60 characters each make the path far wider than the list.
    const std::string deep =
        Folder.Write("snd/" + std::string(60, 'f') + "/" + std::string(60, 'g') + "/ring.wav", "RIFF");
    WriteSoundList({deep});
    Show();
    Dialog->ShowPage(1);
    Child<QTabWidget>("pgcWallpaper")->setCurrentIndex(2);
    QCoreApplication::processEvents();
    auto* list = Child<QListWidget>("lbxSounds");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text().toStdString(), deep);
    EXPECT_EQ(list->item(0)->toolTip().toStdString(), deep);
    // The row fits the list, which shortens its text in the middle, so the
    // name at the end stays in sight with nothing to scroll.
    const QRect row = list->visualItemRect(list->item(0));
    EXPECT_GE(row.left(), 0);
    EXPECT_LE(row.right(), list->viewport()->width());
    // The row is narrower than the full text, so the shown text is cut. With middle elision, the
    // start and the file name at the end stay visible, while the tooltip keeps the whole path.
    EXPECT_LT(row.width(), list->fontMetrics().horizontalAdvance(list->item(0)->text()));
    EXPECT_EQ(list->textElideMode(), Qt::ElideMiddle);
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
}

TEST_F(OptionsDialog, TheDialogAndItsMessageAreFixedDialogs)
{
    Show();
    EXPECT_TRUE(Dialog->windowFlags() & Qt::WindowContextHelpButtonHint);
    // Shown again after a minimise, it keeps what the user has done so far.
    Dialog->ShowPage(1);
    Child<QLineEdit>("edtFrequency")->setText("3");
    test::ExpectFixedDialog(*Dialog, "Options");
    EXPECT_EQ(Dialog->CurrentPage(), 1);
    EXPECT_EQ(Child<QLineEdit>("edtFrequency")->text(), "3");
    // The frequency check's own message box, as a user meets it.
    TfrmOptions dialog([this] { return Features; });
    dialog.show();
    dialog.findChild<QLineEdit*>(QStringLiteral("edtFrequency"))->setText("abc");
    test::WithModalBox([&] { dialog.CheckFrequencyField(); },
                       [](QDialog& box) {
                           EXPECT_EQ(box.windowTitle(), "Options");
                           test::ExpectFixedDialog(box, "the frequency message");
                       });
}

TEST_F(OptionsDialog, CancelLeavesTheSoundListFileAsItWas)
{
    const std::string a = Sound("a.wav");
    WriteSoundList({a});
    Show();
    // Deleting a sound and then cancelling must leave sounds.slt alone, so the next showing reads
    // the one entry again.
    Child<QListWidget>("lbxSounds")->setCurrentRow(0);
    Child<QPushButton>("btnDeleteSound")->click();
    Child<QPushButton>("btnCancel")->click();
    Show();
    EXPECT_EQ(Child<QListWidget>("lbxSounds")->count(), 1);
}

TEST_F(OptionsDialog, ColourPickersGiveDefaultSystemAndCustomValues)
{
    TGridOptions grid;
    // A custom grid colour and a system colour for the active grid, so each picker must show both
    // kinds.
    grid.SetGridColor(0x123456);
    grid.SetActiveColor(SystemColor(13));
    // The registry holds the desktop colour as three numbers. "1 2 3" is read with the first
    // number in the low byte, giving 0x030201, and 0x0000FF is written back as "255 0 0".
    Fake.Registry.WriteValue("Control Panel\\Colors", "Background", TRegValue::FromString("1 2 3"));
    Show();
    auto* gridPicker = Child<TColorPicker>("clpGridColor");
    auto* activePicker = Child<TColorPicker>("clpActiveGridColor");
    auto* background = Child<TColorPicker>("clpBackgroundColor");
    EXPECT_EQ(gridPicker->Color(), 0x123456);
    EXPECT_EQ(activePicker->Color(), SystemColor(13));
    EXPECT_EQ(background->Color(), 0x030201);

    // Each picker entry sets the colour. Default gives DefaultGridColor, a named system entry
    // gives that system colour, and Custom asks the chooser.
    gridPicker->ChooseEntry("Default");
    EXPECT_EQ(gridPicker->Color(), DefaultGridColor);
    activePicker->ChooseEntry("Window");
    EXPECT_EQ(activePicker->Color(), SystemColor(5));
    background->SetCustomChooser([](TColor) { return std::optional<TColor>(0x0000FF); });
    background->ChooseEntry("Custom...");
    EXPECT_EQ(background->Color(), 0x0000FF);
    Fake.Journal.clear();
    PressOk();
    EXPECT_EQ(grid.GridColor(), DefaultGridColor);
    EXPECT_EQ(grid.ActiveColor(), SystemColor(5));
    // A custom background colour is written three ways: as BreakColor, as the registry's desktop
    // colour, and as one wallpaper change so the desktop shows it.
    EXPECT_EQ(TOptions().ReadIntegerOption("BreakColor", 0), 0x0000FF);
    EXPECT_EQ(Fake.Registry.ReadValue("Control Panel\\Colors", "Background")->AsString(), "255 0 0");
    EXPECT_EQ(Fake.Wallpaper.Paths.size(), 1u) << "the desktop shows the colour at once";

    // The desktop's own colour chosen again: BreakColor is written, the desktop left alone.
    Show();
    // The Desktop entry gives the desktop's current colour. It is stored as BreakColor only, while
    // the registry and the wallpaper stay as they were.
    background->ChooseEntry("Desktop");
    EXPECT_EQ(background->Color(), SystemColor(COLOR_BACKGROUND));
    const auto colours = Fake.Registry.ReadValue("Control Panel\\Colors", "Background");
    PressOk();
    EXPECT_EQ(TOptions().ReadIntegerOption("BreakColor", 0), SystemColor(COLOR_BACKGROUND));
    EXPECT_EQ(Fake.Registry.ReadValue("Control Panel\\Colors", "Background"), colours);
    EXPECT_EQ(Fake.Wallpaper.Paths.size(), 1u);

    // A cancelled colour dialog changes nothing.
    Show();
    // A chooser returning no value leaves the picker on its previous colour.
    background->SetCustomChooser([](TColor) { return std::optional<TColor>(); });
    background->ChooseEntry("Custom...");
    EXPECT_EQ(background->Color(), 0x0000FF);
}

TEST_F(OptionsDialog, FitDesktopShowsEitherFitPictureAtRandom)
{
    // The fake hands out these random values in turn. Value 0 shows the wide fit picture and 1 the
    // tall one, so four choices of index 3 show wide, tall, tall, wide.
    Fake.System.RandomValues = {0, 1, 1, 0};
    Show();
    auto* style = List("cbxWallpaperStyle");
    std::vector<int> shown;
    for (int i = 0; i < 4; ++i) {
        style->setCurrentIndex(3);
        Dialog->ShowStylePreview();
        shown.push_back(Dialog->StylePicture());
    }
    EXPECT_EQ(shown, (std::vector<int>{spFitWide, spFitTall, spFitTall, spFitWide}));
    // Each of the other style indexes shows one fixed picture.
    const std::pair<int, int> others[] = {{0, spCenter}, {1, spTile}, {2, spStretch}, {4, spAuto}};
    for (const auto& [index, picture] : others) {
        style->setCurrentIndex(index);
        Dialog->ShowStylePreview();
        EXPECT_EQ(Dialog->StylePicture(), picture);
    }
    // A stored style outside the list: no selection, no picture, the rest loads.
    TOptions().SetWallpaperStyle(9);
    TOptions().SetQuickInfo(true);
    Show();
    EXPECT_EQ(style->currentIndex(), -1);
    EXPECT_EQ(Dialog->StylePicture(), -1);
    EXPECT_TRUE(Check("chkQuickInfoHint")->isChecked());
}

TEST_F(OptionsDialog, HotKeyFieldsStoreTheWrittenFormAndAnEmptyFieldTurnsTheHotKeyOff)
{
    TOptions options;
    // Stored in lower case and in another order, it is rewritten by Ok in the field's own written
    // form, even though the field was not touched.
    options.SetHotKeyPreviousWallpaper("alt+ctrl+left");
    Show();
    // A field set to 0 is stored as empty text.
    Child<THotKeyEdit>("ehkNextWallpaper")->SetHotKey(0);
    PressOk();
    EXPECT_EQ(options.HotKeyNextWallpaper(), "");
    EXPECT_EQ(options.HotKeyPreviousWallpaper(), "Ctrl+Alt+Left");
}

TEST_F(OptionsDialog, AKeyAloneInAHotKeyFieldGetsAlt)
{
    Show();
    auto* field = Child<THotKeyEdit>("ehkOpenOptionsDialog");
    const auto press = [&](int key, Qt::KeyboardModifiers mods) {
        QKeyEvent event(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(field, &event);
    };
    // All three presses keep the low byte 0x4B and change only the high byte, so only the
    // modifiers move the value.
    press(Qt::Key_K, Qt::NoModifier);
    EXPECT_EQ(field->HotKey(), 0x804B);
    press(Qt::Key_K, Qt::ShiftModifier);
    EXPECT_EQ(field->HotKey(), 0xA04B);
    press(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(field->HotKey(), 0x404B);
    press(Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(field->HotKey(), 0x404B) << "a modifier alone changes nothing";
    // Backspace clears the hotkey to 0, and the field then shows "None".
    press(Qt::Key_Backspace, Qt::NoModifier);
    EXPECT_EQ(field->HotKey(), 0);
    EXPECT_EQ(field->text(), "None");
}

}  // namespace
}  // namespace qr
