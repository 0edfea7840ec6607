/*
 * Test fixture that builds a Control Panel window over the fake platform, rooted in a temporary
 * program folder. Open writes a package with one collection of the given entries and stores the
 * active index in the options. It then creates the window and, by default, routes its list dialogs
 * to the fixture's Chosen and Answer fields, recording each question. The accessors read the list
 * model, labels and rotation state, all through Window, so Open must run first. Names and
 * PackageNames reduce rows and stored entries to their first letters so tests can compare orders
 * as short strings.
 */
#pragma once
// A Control Panel created as the program creates it, over the fake platform,
// with a package of our own in a fresh program folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QTreeView>
#include <chrono>
#include <functional>
#include <memory>

#include "collection/uCollectionList.h"
#include "core/uWallpaperRotation.h"
#include "platform/fake/uFakePlatform.h"
#include "settings/uControlPanelOptions.h"
#include "settings/uOptions.h"
#include "uTempFolder.h"
#include "uWaitUntil.h"
#include "ui/uWallpaperListModel.h"
#include "ui/ufrmControlPanel.h"

namespace qr::test {

// Builds one list entry. Callers usually vary only the file name; the fixed bit count and
// modification value keep the entries otherwise alike.
inline TImageData ListEntry(std::string fileName, std::int32_t fileSize = 1000, std::int32_t width = 1024,
                            std::int32_t height = 768)
{
    TImageData entry;
    entry.FileName = std::move(fileName);
    entry.FileSize = fileSize;
    entry.Width = width;
    entry.Height = height;
    entry.BitCount = 24;
    entry.Modified = 38732.5;
    return entry;
}

class ControlPanelFixture : public ::testing::Test {
protected:
    ControlPanelFixture()
    {
        // The fake platform's folders point at the temporary folder, with a trailing slash, and
        // its executable lies inside it, so the program folder is the same folder Package() names.
        Platform.Folders.Use(Folder.Path().string() + "/");
        Platform.System.Executable = Folder / "quindle";
        // Turns off the first-run flag and the wallpaper change on startup before any window
        // exists.
        TOptions options;
        options.SetFirstVer2Run(false);
        options.SetChangeWallpaperOnStartup(false);
    }
    // Destroys the window explicitly before the remaining members are torn down.
    ~ControlPanelFixture() override { Window.reset(); }

    std::string Package() const { return Folder / "collect.qdl"; }

    // Who answers the editing commands' dialogs: the test (Chosen, Answer) or the user.
    enum class TDialogs { Answered, Shown };
    // Writes the package with one collection of these entries and opens the window.
    void Open(const std::vector<TImageData>& entries, std::int32_t activeIndex = -1,
              TDialogs dialogs = TDialogs::Answered)
    {
        TCollectionList list;
        auto collection = std::make_unique<TWallpaperCollection>("Default");
        for (const TImageData& entry : entries)
            collection->Images.Add(std::make_unique<TImageData>(entry));
        list.Add(collection);
        list.SaveToFile(Package());
        // The active index is stored before the window is created, so it is already in place when
        // FormCreate runs.
        TOptions().SetLastActiveWallpaperIndex(activeIndex);
        Window = std::make_unique<TfrmControlPanel>();
        Window->FormCreate();
        // With Answered, picking files returns Chosen, and each question is logged in Questions
        // and answered with Answer. Both are read when the dialog would open, so a test may change
        // them after Open. With Shown, the window keeps its own dialogs.
        if (dialogs == TDialogs::Answered)
            Window->SetListDialogs({[this] { return Chosen; },
                                    [this](const QString& question) {
                                        Questions << question;
                                        return Answer;
                                    }});
    }
    void Show()
    {
        Window->show();
        // Handles the events queued by showing before the test checks anything.
        QCoreApplication::processEvents();
    }

    template <class T>
    T* Child(const char* name) const
    {
        return Window->findChild<T*>(QString::fromLatin1(name));
    }
    QTreeView* List() const { return Child<QTreeView>("vstWallpapers"); }
    TWallpaperListModel* Model() const { return static_cast<TWallpaperListModel*>(List()->model()); }
    QString Text(int row, int column) const { return Model()->index(row, column).data().toString(); }
    QString Label(const char* name) const { return Child<QLabel>(name)->text(); }
    QString Total() const { return Child<QLabel>("stbMainPanel1")->text(); }
    std::int32_t Active() const { return Window->Rotation()->ActiveIndex; }
    void SetActive(std::int32_t index) const { Window->Rotation()->ActiveIndex = index; }
    // Row names in display order; each row's Index checked against its position.
    std::string Names() const
    {
        std::string names;
        for (int r = 0; r < Model()->rowCount(); ++r) {
            // Each row's IndexRole must equal its display position; a mismatch is reported, but
            // the names are still collected.
            EXPECT_EQ(Model()->index(r, 0).data(TWallpaperListModel::IndexRole).toInt(), r);
            // Takes the first character of column 0, so entries named by single letters spell out
            // the order: a.jpg, b.jpg, c.jpg give "abc".
            names += Text(r, 0).left(1).toStdString();
        }
        return names;
    }
    // Entry file names of the package on disk, by their first letter.
    std::string PackageNames() const
    {
        TCollectionList list;
        list.LoadFromFile(Package());
        std::string names;
        const TWallpaperCollection& c = list.Items(0);
        for (int i = 0; i < c.Images.Count(); ++i) {
            const std::string& f = c.Images.Items(i).FileName;
            // Takes the character after the last slash. With no slash, find_last_of gives npos,
            // and npos + 1 wraps to 0, so the first character is taken.
            names += f.substr(f.find_last_of('/') + 1, 1);
        }
        return names;
    }
    void Select(const std::vector<int>& rows, int focused)
    {
        QItemSelectionModel* selection = List()->selectionModel();
        // As the keys do: the selection first, then the focus (a click focuses first).
        selection->clearSelection();
        for (int r : rows)
            selection->select(Model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // NoUpdate moves the focus without changing the selection just made.
        selection->setCurrentIndex(Model()->index(focused, 0), QItemSelectionModel::NoUpdate);
    }
    std::vector<TImageData> Letters(std::string_view letters) const
    {
        std::vector<TImageData> entries;
        for (char c : letters)
            entries.push_back(ListEntry("/pictures/" + std::string(1, c) + ".jpg"));
        return entries;
    }

    TTempFolder Folder;
    TFakePlatform Platform;
    std::unique_ptr<TfrmControlPanel> Window;
    QStringList Chosen;
    QStringList Questions;
    bool Answer = true;
};

}  // namespace qr::test
