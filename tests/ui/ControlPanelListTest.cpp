// The Control Panel's list, preview pane and status bar, and the editing
// commands, in process on the offscreen platform.
#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusBar>
#include <QToolBar>
#include <fstream>
#include <thread>

#include "platform/uDesktop.h"
#include "platform/uFailureNotes.h"
#include "platform/uPlatform.h"
#include "render/uPreviewThread.h"
#include "uControlPanelFixture.h"
#include "uFixedDialogCheck.h"
#include "ui/uPreviewPane.h"
#include "ui/uScreenCursor.h"

namespace qr::test {

namespace {

// List tests use the shared fixture as is; the helpers Open, Show, Select, SetActive, Names and
// others come from it.
class ListTest : public ControlPanelFixture {};

// Builds an uncompressed bitmap in memory, so tests can write real readable pictures of any size
// to the temporary folder.
std::string Pixels(int width, int height)
{
    // A 24-bit BMP of grey pixels.
    const int stride = (width * 3 + 3) & ~3;
    std::string bmp = "BM";
    // Appends a 32-bit value low byte first, which is the byte order of the bitmap header fields.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bmp += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    // The fields written before the pixels add up to 54 bytes, so the total size is 54 plus the
    // pixel bytes: 4 by 3 pixels give 54 + 12 × 3 = 90.
    u32(static_cast<std::uint32_t>(54 + stride * height)), u32(0), u32(54), u32(40);
    u32(static_cast<std::uint32_t>(width)), u32(static_cast<std::uint32_t>(height));
    bmp += std::string("\x01\x00\x18\x00", 4);
    for (int i = 0; i < 6; ++i)
        u32(0);
    // Every pixel byte has the same value, so the picture is a uniform grey.
    bmp += std::string(static_cast<std::size_t>(stride * height), '\x80');
    return bmp;
}

}  // namespace

// Every widget and menu a screen reader reaches must carry an accessible name; the window also
// keeps fixed sizes for the preview pane, info panel and status panels.
TEST_F(ListTest, EveryPartIsNamedForScreenReaders)
{
    Open(Letters("AB"));
    Show();
    for (const char* name :
         {"tbrMain", "pnlPreview", "pnlPreviewPaneTitle", "pnlWallpaperPreview", "imgPreview", "pnlImageInfo",
          "lblFileName", "lblFileType", "lblSizes", "lblSize", "lblChanged", "vstWallpapers", "stbMain",
          "pumWallpapers", "pumColumns", "stbMainPanel1", "stbMainPanel2"}) {
        QWidget* widget = Child<QWidget>(name);
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_FALSE(widget->accessibleName().isEmpty()) << name;
    }
    EXPECT_EQ(Window->windowTitle(), "Quindle Reri Control Panel");
    EXPECT_EQ(Window->minimumHeight(), 300);
    EXPECT_EQ(Child<QWidget>("pnlPreview")->height(), 113);
    EXPECT_EQ(Child<QWidget>("imgPreview")->size(), QSize(168, 111));
    EXPECT_EQ(Child<QWidget>("pnlPreviewPaneTitle")->width(), 128);
    EXPECT_EQ(Child<QWidget>("pnlImageInfo")->width(), 208);
    EXPECT_EQ(Child<QWidget>("stbMainPanel1")->width(), 100);
    EXPECT_EQ(Child<QWidget>("stbMainPanel2")->width(), 150);
    EXPECT_TRUE(Child<QWidget>("stbMainPanel2")->font().bold());
    EXPECT_TRUE(Child<QWidget>("lblFileName")->font().bold());
}

// With no entries there is no focused row, so the info and preview panels stay hidden and
// remove-all is off.
TEST_F(ListTest, AnEmptyCollectionShowsNoRowsNoFocusAndHiddenPanels)
{
    Open({});
    Show();
    EXPECT_EQ(Model()->rowCount(), 0);
    EXPECT_FALSE(Window->HasFocusedRow());
    EXPECT_FALSE(Child<QWidget>("pnlImageInfo")->isVisible());
    EXPECT_FALSE(Child<QWidget>("pnlWallpaperPreview")->isVisible());
    EXPECT_EQ(Total(), "Total: 0");
    EXPECT_FALSE(Window->CanRemoveAll());
    EXPECT_EQ(Window->CurrentEntryCount(), 0);
}

// A failure reported on another thread is delivered through the event loop; after processEvents it
// must show on the status bar's note label.
TEST_F(ListTest, FailuresNothingElseShowsReachTheStatusBarFromAnyThread)
{
    Open({});
    Show();
    std::thread([] { ReportFailure("Quindle.bmp cannot be written: No space left on device"); }).join();
    QCoreApplication::processEvents();
    EXPECT_EQ(Child<QLabel>("stbMainNote")->text(),
              QStringLiteral("Quindle.bmp cannot be written: No space left on device"));
    // Once the window is gone the texts go to standard error again.
    Window.reset();
    // After the window is destroyed, reporting must still work and must not touch the destroyed
    // window.
    ReportFailure("after the window");
}

// Three entries with the third as active: checks the column texts, the size formatting, the
// painted row colours, and that the first row gets the focus and fills the info panel.
TEST_F(ListTest, RowsShowTheirTextsColoursAndTheFirstRowTakesTheFocus)
{
    Open({ListEntry("/pictures/sea.jpg", 1536 * 1024), ListEntry("/home/ann/shore.png", -1),
          ListEntry("/x/three.bmp", 1023, 120, 90)},
         2);
    Show();
    ASSERT_EQ(Model()->rowCount(), 3);
    struct TRowCase {
        const char *Name, *Size, *Path;
    };
    // Sizes of 1024 bytes or more show in MB with one decimal, 1536 × 1024 bytes giving "1.5 MB";
    // smaller values show in bytes, including the negative -1.
    const TRowCase rows[] = {{"sea.jpg", "1.5 MB", "/pictures/"},
                             {"shore.png", "-1 bytes", "/home/ann/"},
                             {"three.bmp", "1023 bytes", "/x/"}};
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(Text(r, 0), rows[r].Name);
        EXPECT_EQ(Text(r, 1), rows[r].Size);
        EXPECT_EQ(Text(r, 3), rows[r].Path);
        EXPECT_FALSE(Text(r, 2).isEmpty());
    }
    // The size column header is right-aligned, matching the numbers below it.
    EXPECT_EQ(Model()->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
              Qt::AlignRight);
    // Row colours as painted: the stripe on the second row, the active entry on the third.
    List()->viewport()->repaint();
    // The model's background role is filled while painting, which is why each check follows a
    // repaint; a row with neither stripe nor active mark has no colour.
    auto background = [&](int row) { return Model()->index(row, 0).data(Qt::BackgroundRole); };
    EXPECT_FALSE(background(0).isValid());
    EXPECT_EQ(background(1).value<QColor>(), QColor(159, 209, 242));
    EXPECT_EQ(background(2).value<QColor>(), QColor(126, 230, 0));
    // Colours are read from the settings at every paint.
    TGridOptions().SetGridColor(0x0000FF);
    List()->viewport()->repaint();
    EXPECT_EQ(background(1).value<QColor>(), QColor(255, 0, 0));

    EXPECT_TRUE(Window->HasFocusedRow());
    EXPECT_EQ(List()->currentIndex().row(), 0);
    EXPECT_EQ(Label("lblFileName"), "sea.jpg");
    EXPECT_EQ(Label("lblSizes"), "Properties: 1024x768x24b");
    EXPECT_EQ(Label("lblSize"), "Size: 1.5 MB");
    EXPECT_TRUE(Label("lblChanged").startsWith("Modified: "));
    EXPECT_EQ(Total(), "Total: 3");
    EXPECT_EQ(Window->CurrentEntryCount(), 3);
}

// With no active entry, Find Active leaves selection and focus alone; once row 4 is active, F3 on
// the list selects only that row and focuses it.
TEST_F(ListTest, FindActiveSelectsTheActiveRowOrChangesNothing)
{
    Open(Letters("ABCDE"), -1);
    Show();
    Select({1, 3}, 3);
    Window->actFindActiveExecute();
    EXPECT_EQ(Window->SelectedRows(), (std::vector<int>{1, 3}));
    EXPECT_EQ(List()->currentIndex().row(), 3);
    SetActive(4);
    QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    QCoreApplication::sendEvent(List(), &f3);
    EXPECT_EQ(Window->SelectedRows(), (std::vector<int>{4}));
    EXPECT_EQ(List()->currentIndex().row(), 4);
    EXPECT_EQ(Label("lblFileName"), "E.jpg");
}

// One remove scenario: rows selected and focused, the answer to the confirmation, the active index
// before and after, the expected letters left, and whether the info panels stay visible.
struct TRemoveCase {
    const char* Name;
    std::vector<int> Selected;
    int Focused;
    bool Yes;
    std::int32_t ActiveBefore;
    const char* After;
    std::int32_t ActiveAfter;
    bool InfoShown;
};

class RemoveTest : public ControlPanelFixture, public ::testing::WithParamInterface<TRemoveCase> {};

// Removing asks exactly one question whatever the number of rows, then updates list, saved
// package, active index, panels and total together.
TEST_P(RemoveTest, RemovesTheSelectedRowsAndSavesWhenConfirmed)
{
    const TRemoveCase& c = GetParam();
    Open(Letters("ABCDE"));
    Show();
    SetActive(c.ActiveBefore);
    Select(c.Selected, c.Focused);
    Answer = c.Yes;
    Window->actRemoveExecute();
    ASSERT_EQ(Questions, QStringList{"Would you like to delete an image from the list?"});
    EXPECT_EQ(Names(), c.After);
    EXPECT_EQ(PackageNames(), c.After);
    EXPECT_EQ(Active(), c.ActiveAfter);
    EXPECT_EQ(Child<QWidget>("pnlImageInfo")->isVisible(), c.InfoShown);
    EXPECT_EQ(Child<QWidget>("pnlWallpaperPreview")->isVisible(), c.InfoShown);
    // The expected letters string has one character per row, so its length is the expected total:
    // "ACE" gives "Total: 3".
    EXPECT_EQ(Total().toStdString(), "Total: " + std::to_string(std::string(c.After).size()));
}

// Removing rows above the active entry shifts it down, e.g. 4 becomes 3 after row 1 goes; removing
// the active entry itself leaves none (-1); removing the focused row hides the panels.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveTest,
    ::testing::Values(TRemoveCase{"RowsOneAndThree", {1, 3}, 0, true, -1, "ACE", -1, true},
                      TRemoveCase{"ActiveBelowIsRenumbered", {1}, 0, true, 4, "ACDE", 3, true},
                      TRemoveCase{"ActiveEntryGoes", {2}, 0, true, 2, "ABDE", -1, true},
                      TRemoveCase{"FocusedRowGoesAndThePanelsHide", {1, 2}, 2, true, 0, "ADE", 0, false},
                      TRemoveCase{"NoChangesNothing", {1, 3}, 1, false, 3, "ABCDE", 3, true}),
    [](const ::testing::TestParamInfo<TRemoveCase>& param) { return std::string(param.param.Name); });

// After the focused row is removed the panels are hidden; a plain mouse click on another row must
// bring them back with that row's details.
TEST_F(ListTest, AClickAfterTheFocusedRowWentShowsTheClickedRow)
{
    Open(Letters("ABCDE"));
    Show();
    Select({2}, 2);
    Window->actRemoveExecute();
    ASSERT_EQ(Names(), "ABDE");
    ASSERT_FALSE(Child<QWidget>("pnlImageInfo")->isVisible());
    // A click on the row above the gap, as the mouse gives it: press and release.
    const QPoint at = List()->visualRect(Model()->index(1, 0)).center();
    // The click is sent as a press followed by a release on the viewport, since the view reacts to
    // the pair and not to the press alone.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, at, List()->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(List()->viewport(), &click);
    }
    ASSERT_EQ(List()->currentIndex().row(), 1);
    EXPECT_EQ(Window->SelectedRows(), std::vector<int>{1});
    EXPECT_TRUE(Child<QWidget>("pnlImageInfo")->isVisible());
    EXPECT_EQ(Label("lblFileName"), "B.jpg");
    EXPECT_TRUE(Child<QWidget>("pnlWallpaperPreview")->isVisible());
}

// With dialogs shown for real, both confirmations must be fixed-size boxes titled Confirm; closing
// them without an answer counts as no and removes nothing.
TEST_F(ListTest, TheConfirmationsAreFixedDialogsAndClosingThemRemovesNothing)
{
    Open(Letters("ABC"), -1, TDialogs::Shown);
    Show();
    const auto look = [](QDialog& box) {
        EXPECT_EQ(box.windowTitle(), "Confirm");
        ExpectFixedDialog(box, "Confirm");
    };
    WithModalBox([&] { Window->actRemoveExecute(); }, look);
    WithModalBox([&] { Window->actRemoveAllImagesExecute(); }, look);
    EXPECT_EQ(Names(), "ABC");
}

// A no answer keeps rows and active index; yes clears rows, package, active index, details and
// preview, and leaves no wait cursor behind.
TEST_F(ListTest, RemoveAllClearsEverythingOnYesOnly)
{
    Open(Letters("ABC"), 2);
    Show();
    Answer = false;
    Window->actRemoveAllImagesExecute();
    EXPECT_EQ(Names(), "ABC");
    EXPECT_EQ(Active(), 2);
    Answer = true;
    Window->actRemoveAllImagesExecute();
    EXPECT_EQ(Questions.back(), "Would you like to remove all images from the list?");
    EXPECT_EQ(Names(), "");
    EXPECT_EQ(PackageNames(), "");
    EXPECT_EQ(Active(), -1);
    EXPECT_EQ(Total(), "Total: 0");
    EXPECT_EQ(Label("lblFileName"), "");
    EXPECT_TRUE(Child<TPreviewImage>("imgPreview")->Picture().isNull());
    EXPECT_EQ(TScreenCursor::Depth(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// One move scenario: direction, whether it is done by keys or by the action, rows selected, active
// index before and after, the letters afterwards and the selection afterwards.
struct TMoveCase {
    const char* Name;
    bool Up;
    bool ByKeys;
    std::vector<int> Selected;
    std::int32_t ActiveBefore;
    const char* After;
    std::int32_t ActiveAfter;
    std::vector<int> SelectedAfter;
};

class MoveTest : public ControlPanelFixture, public ::testing::WithParamInterface<TMoveCase> {};

// The selection's first row is also the focused one; rows, saved package, active index and
// selection must move together.
TEST_P(MoveTest, MovesKeepRowsEntriesSelectionAndActiveIndexTogether)
{
    const TMoveCase& c = GetParam();
    Open(Letters("ABCDE"));
    Show();
    SetActive(c.ActiveBefore);
    Select(c.Selected, c.Selected.front());
    if (c.ByKeys) {
        QKeyEvent key(QEvent::KeyPress, c.Up ? Qt::Key_Up : Qt::Key_Down, Qt::ControlModifier);
        QCoreApplication::sendEvent(List(), &key);
    } else if (c.Up) {
        Window->actMoveUpExecute();
    } else {
        Window->actMoveDownExecute();
    }
    EXPECT_EQ(Names(), c.After);
    EXPECT_EQ(PackageNames(), c.After);
    EXPECT_EQ(Active(), c.ActiveAfter);
    EXPECT_EQ(Window->SelectedRows(), c.SelectedAfter);
}

// Selected rows move as a block past their neighbour: B and C moving down over D give ADBCE, and
// the active D goes from 3 to 1; a selected top row cannot move up, so only C moves, giving ACBDE.
INSTANTIATE_TEST_SUITE_P(Cases, MoveTest,
                         ::testing::Values(TMoveCase{"DownExample", false, false, {1, 2}, 3, "ADBCE", 1, {2, 3}},
                                           TMoveCase{"UpLastActiveAbove", true, false, {4}, 3, "ABCED", 4, {3}},
                                           TMoveCase{"UpLastActiveItself", true, false, {4}, 4, "ABCED", 3, {3}},
                                           TMoveCase{"UpNoActive", true, false, {4}, -1, "ABCED", -1, {3}},
                                           TMoveCase{"CtrlDownFollowsActive", false, true, {0}, 0, "BACDE", 1, {1}},
                                           TMoveCase{"CtrlUpStuckTopRow", true, true, {0, 2}, 2, "ACBDE", 1, {0, 1}}),
                         [](const ::testing::TestParamInfo<TMoveCase>& param) {
                             return std::string(param.param.Name);
                         });

// Move Up depends only on the first selected row not being row 0, and Move Down only on the last
// not being row 4; selecting both ends turns both off.
TEST_F(ListTest, MoveEnableRulesLookAtTheOuterSelectedRows)
{
    Open(Letters("ABCDE"));
    Show();
    struct TCase {
        std::vector<int> Selected;
        bool Up, Down;
    };
    for (const TCase& c : {TCase{{0, 2}, false, true}, TCase{{2, 4}, true, false}, TCase{{1, 3}, true, true},
                           TCase{{0, 4}, false, false}}) {
        Select(c.Selected, c.Selected.front());
        EXPECT_EQ(Window->CanMoveUp(), c.Up) << c.Selected.front();
        EXPECT_EQ(Window->CanMoveDown(), c.Down) << c.Selected.front();
    }
}

// Cancelled, wrong and duplicate choices: only readable files not already listed are added, the
// others are counted in the status note, and the collection is saved only when something changed.
TEST_F(ListTest, AddFilesAddsReadableFilesNamesTheOthersAndSaves)
{
    Open({});
    Show();
    const std::string a = Folder.Write("a.bmp", Pixels(4, 3));
    const std::string b = Folder.Write("b.bmp", Pixels(2, 2));
    const std::string bad = Folder.Write("bad.bmp", "BM broken");
    // Cancelled: nothing changes and nothing is written.
    const std::string before = ReadFile(Package());
    std::filesystem::remove(Package());
    Chosen = {};
    Window->actAddExecute();
    EXPECT_FALSE(std::filesystem::exists(Package()));
    std::ofstream(Package(), std::ios::binary) << before;

    // File a appears twice and bad is not a picture, so only a and b are added; the note counts
    // one unreadable file and one already in the collection.
    Chosen = {QString::fromStdString(a), QString::fromStdString(bad), QString::fromStdString(b),
              QString::fromStdString(a)};
    Window->actAddExecute();
    EXPECT_EQ(Names(), "ab");
    EXPECT_EQ(PackageNames(), "ab");
    EXPECT_EQ(Total(), "Total: 2");
    EXPECT_EQ(Child<QLabel>("stbMainNote")->text(),
              "Not added: 1 file could not be read as pictures, 1 already in the collection");
    EXPECT_TRUE(Child<QLabel>("stbMainNote")->toolTip().contains(QString::fromStdString(bad)));
    // Added to an empty collection: the first row takes the focus.
    EXPECT_EQ(List()->currentIndex().row(), 0);
    EXPECT_EQ(Label("lblSizes"), "Properties: 4x3x24b");

    // Added to a non-empty one: the selection stays; duplicates when accepted.
    Select({1}, 1);
    // With duplicates accepted, a is added a third time; the note from the earlier add is cleared.
    TOptions().SetAcceptDuplicateWallpaper(true);
    Chosen = {QString::fromStdString(a)};
    Window->actAddExecute();
    EXPECT_EQ(Names(), "aba");
    EXPECT_EQ(Window->SelectedRows(), std::vector<int>{1});
    EXPECT_EQ(Child<QLabel>("stbMainNote")->text(), "");
    EXPECT_EQ(TScreenCursor::Depth(), 0);
}

// A dropped folder adds its pictures, including those in subfolders, sorted by name, and skips
// files that are not pictures.
TEST_F(ListTest, DroppedFoldersAddTheirPicturesInNameOrder)
{
    Open(Letters("A"));
    Show();
    Folder.Write("drop/z.bmp", Pixels(1, 1));
    Folder.Write("drop/sub/m.bmp", Pixels(1, 1));
    Folder.Write("drop/notes.txt", "text");
    Window->AddPictureFiles({QString::fromStdString(Folder / "drop")});
    EXPECT_EQ(Names(), "Amz");
    EXPECT_EQ(PackageNames(), "Amz");
}

// The preview is made by a worker thread, so its size is polled: 400 by 300 scaled to the
// 111-pixel height gives 148 by 111, while 40 by 30 fits and stays as is.
TEST_F(ListTest, ThePreviewFollowsTheFocusUnlessThePaneIsOff)
{
    const std::string big = Folder.Write("big.bmp", Pixels(400, 300));
    const std::string small = Folder.Write("small.bmp", Pixels(40, 30));
    Open({ListEntry(big), ListEntry(small), ListEntry(Folder / "missing.bmp")});
    Show();
    auto* image = Child<TPreviewImage>("imgPreview");
    ASSERT_TRUE(WaitUntil([&] { return image->Picture().size() == QSize(148, 111); }));
    Select({1}, 1);
    ASSERT_TRUE(WaitUntil([&] { return image->Picture().size() == QSize(40, 30); }));
    // A missing file: an empty preview, and the window stays usable.
    Select({2}, 2);
    EXPECT_TRUE(image->Picture().isNull());
    QCoreApplication::processEvents();
    // With the preview pane off the info still shows; the worker is not asked.
    TOptions().SetPreviewPaneVisible(false);
    // The worker's request count is taken before the focus change; with the pane off it must not
    // grow, though the file name label still updates.
    const std::uint64_t requests = Window->PreviewThread()->Requested();
    Select({0}, 0);
    EXPECT_EQ(Label("lblFileName"), "big.bmp");
    EXPECT_EQ(Window->PreviewThread()->Requested(), requests);
    EXPECT_TRUE(image->Picture().isNull());
}

// Column settings are read when the list opens and written back as twelve values in a fixed order;
// the journal records each write with its key after the last backslash.
TEST_F(ListTest, ColumnSettingsLoadAndSaveTwelveValuesInOrder)
{
    TGridOptions grid;
    grid.SetSizeVisible(false);
    grid.SetNameWidth(250);
    grid.SetSizeWidth(80);
    grid.SetNamePosition(3);
    grid.SetPathPosition(0);
    Open(Letters("A"));
    QHeaderView* header = List()->header();
    EXPECT_FALSE(Window->IsColumnVisible(1));
    EXPECT_EQ(header->sectionSize(0), 250);
    EXPECT_EQ(header->visualIndex(0), 3);
    EXPECT_EQ(header->visualIndex(3), 0);
    // Showing the size column again restores its stored width of 80 rather than a default.
    Window->SetColumnVisible(1, true);
    EXPECT_EQ(header->sectionSize(1), 80);
    Window->SetColumnVisible(2, false);
    Platform.Journal.clear();
    Window->SaveListColumns();
    std::vector<std::string> names;
    for (const std::string& line : Platform.Journal) {
        const std::size_t slash = line.find_last_of('\\');
        names.push_back(line.substr(slash + 1));
    }
    const std::vector<std::string> expected = {"FileNameVisible=1", "SizeVisible=1",  "ImageFormatVisible=0",
                                               "PathVisible=1",     "NameWidth=250",  "SizeWidth=80",
                                               "TypeWidth=150",     "PathWidth=300",  "NamePosition=3",
                                               "SizePosition=1",    "TypePosition=2", "PathPosition=0"};
    ASSERT_EQ(names.size(), expected.size());
    // Only the keys and their order are compared here; the values are checked through the options
    // object afterwards.
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(names[i].substr(0, names[i].find('=')), expected[i].substr(0, expected[i].find('='))) << i;
    EXPECT_EQ(grid.NameWidth(), 250);
    EXPECT_EQ(grid.SizeWidth(), 80);
    EXPECT_FALSE(grid.ImageFormatVisible());
    EXPECT_EQ(grid.PathPosition(), 0);
    EXPECT_EQ(grid.NamePosition(), 3);
}

// A context menu event on the list's viewport must pop up the wallpapers menu; the menu is hidden
// again so it does not stay open.
TEST_F(ListTest, RightClicksOpenTheFilledMenus)
{
    Open(Letters("AB"));
    Show();
    auto* menu = Child<QMenu>("pumWallpapers");
    menu->addAction(QStringLiteral("Test"));
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), List()->viewport()->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(List()->viewport(), &event);
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
}

// Notes the screen cursor whenever a wallpaper is handed to the desktop.
class TCursorAtHandOver final : public IDesktopWallpaper {
public:
    // One shape per wallpaper handed to the desktop, recording the override cursor at that moment.
    std::vector<Qt::CursorShape> Shapes;  // Qt::ArrowCursor: no cursor over the default
    void SetDeskWallpaper(const std::string&, unsigned) override
    {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        Shapes.push_back(cursor ? cursor->shape() : Qt::ArrowCursor);
    }
};

// Each long command must show the wait cursor while handing a wallpaper to the desktop, and end
// with no override cursor even when one was already up before it started.
TEST_F(ListTest, LongCommandsShowTheHourglassAndLeaveTheArrow)
{
    const std::string a = Folder.Write("a.bmp", Pixels(4, 3));
    const std::string b = Folder.Write("b.bmp", Pixels(2, 2));
    Open({ListEntry(a), ListEntry(b)});
    Show();
    auto desktop = std::make_unique<TCursorAtHandOver>();
    TCursorAtHandOver& seen = *desktop;
    qr::Platform().WallpaperService = std::move(desktop);
    for (const char* command : {"actNextWallpaper", "actPreviousWallpaper", "actSetWallpaper", "actClearDesktop"}) {
        // Whatever cursor was up before, the command ends on the arrow.
        QGuiApplication::setOverrideCursor(QCursor(Qt::PointingHandCursor));
        const std::size_t before = seen.Shapes.size();
        Window->Action(command)->trigger();
        ASSERT_EQ(seen.Shapes.size(), before + 1) << command;
        EXPECT_EQ(seen.Shapes.back(), Qt::WaitCursor) << command;
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << command;
        // Clears whatever override cursors remain so a failure in one command does not spill into
        // the next one.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }
    EXPECT_EQ(TScreenCursor::Depth(), 0);
}

// Wait cursors nest: the inner one ending leaves the outer one up, and the arrow returns only when
// the last one goes, also when leaving through an exception.
TEST(ScreenCursorTest, TheArrowComesBackOnEveryPath)
{
    {
        TScreenCursor outer;
        {
            TScreenCursor inner;
        }
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    try {
        TScreenCursor hourglass;
        throw std::runtime_error("failed");
    } catch (const std::exception&) {
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(TScreenCursor::Depth(), 0);
}

}  // namespace qr::test
