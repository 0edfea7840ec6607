// The sound list: which names it keeps, its file, and the stepping through it
// with the ActiveSound option.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <filesystem>

#include "platform/fake/uFakePlatform.h"
#include "platform/uQuindleError.h"
#include "render/uSoundCollectionManager.h"
#include "settings/uOptions.h"
#include "uTempFolder.h"

using namespace qr;
using Lines = std::vector<std::string>;

namespace {

// Each test starts with a temporary folder holding a.wav, b.wav and c.wav, whose full paths are in
// Sound in that order.
class SoundList : public testing::Test {
protected:
    // The body runs after every member is built, so Folder exists when the files are written; each
    // file holds only the four bytes "RIFF".
    SoundList()
    {
        for (const char* name : {"a.wav", "b.wav", "c.wav"})
            Sound.push_back(Folder.Write(name, "RIFF"));
    }
    // A list file made of the lines, each followed by eol (the last one too unless lastEol is false).
    std::string ListFile(const Lines& lines, std::string_view eol = "\r\n", bool lastEol = true)
    {
        // E.g. lines {A, B} with "\n" and lastEol false give "A\nB"; with the defaults they give
        // "A\r\nB\r\n".
        std::string text;
        for (std::size_t i = 0; i < lines.size(); ++i)
            text += lines[i] + (i + 1 < lines.size() || lastEol ? std::string(eol) : "");
        // Always the same name, so each call replaces the previous list file.
        return Folder.Write("list.slt", text);
    }
    // A fresh manager each time, so the result holds only what this one file yields.
    Lines Loaded(const std::string& file)
    {
        TSoundCollectionManager manager;
        manager.LoadFromFile(file);
        return manager.List();
    }

    // Declared first, so the fake platform is built before the folder and files and outlives them.
    TFakePlatform FakePlatform;
    test::TTempFolder Folder;
    Lines Sound;
};

TEST_F(SoundList, KeepsExistingFilesOnceInFileOrder)
{
    const std::string A = Sound[0], B = Sound[1], C = Sound[2];
    // Differs from a.wav only in case: on a case-sensitive file system it is a separate existing
    // file, and the list keeps whichever of the two spellings it meets first.
    const std::string upperA = Folder.Write("A.WAV", "RIFF");
    // A folder with a sound file's name, which the list must drop.
    std::filesystem::create_directory(Folder / "folder.wav");
    EXPECT_EQ(Loaded(ListFile({C, A, B})), (Lines{C, A, B})) << "never sorted";
    EXPECT_EQ(Loaded(ListFile({A, upperA, B, A})), (Lines{A, B})) << "the first spelling wins";
    EXPECT_EQ(Loaded(ListFile({upperA, A})), (Lines{upperA}));
    EXPECT_EQ(Loaded(ListFile({A, B}, "\n", false))[1], B) << "a last line without a line end counts";
    EXPECT_EQ(Loaded(ListFile({A, B}, "\r"))[1], B);
    // Empty and blank lines, a name that was never created and the folder are all dropped, leaving
    // only A and B in file order.
    EXPECT_EQ(Loaded(ListFile({"", A, "   ", Folder / "deleted.wav", Folder / "folder.wav", "", B, ""})),
              (Lines{A, B}));
    // Neither name is trimmed, so neither names an existing file and both are dropped.
    EXPECT_EQ(Loaded(ListFile({" " + A, A + " "})), Lines{}) << "names are taken as they stand";
    // A missing list file yields an empty list rather than an error, unlike the pipe in
    // ABrokenListFileIsAnError.
    EXPECT_EQ(Loaded(Folder / "missing.slt"), Lines{});
    EXPECT_EQ(Loaded(Folder.Path().string()), Lines{}) << "a folder is no list file";
}

TEST_F(SoundList, LoadingMergesIntoTheList)
{
    TSoundCollectionManager manager;
    manager.AddSound(Sound[1]);
    manager.LoadFromFile(ListFile({Sound[0], Sound[1]}));
    // Loading appends after what the manager already held, and Sound[1], already present, is not
    // added a second time.
    EXPECT_EQ(manager.List(), (Lines{Sound[1], Sound[0]}));
    manager.Clear();
    EXPECT_EQ(manager.Count(), 0);
    manager.AddSound(Sound[1]);
    EXPECT_EQ(manager.Count(), 1) << "Clear forgets the names it held";
}

TEST_F(SoundList, AddSoundRefusesWhatCannotBeAKeptSoundFile)
{
    // A named pipe exists but is not a regular file, so AddSound must not keep it.
    const std::string fifo = Folder / "pipe.wav";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A name holding a line break could not be saved one name per line, so it is refused even
    // though the file exists.
    const std::string broken = Folder / "x\r\ny.wav";
    Folder.Write("x\r\ny.wav", "RIFF");
    std::filesystem::create_symlink(Sound[0], Folder / "link.wav");
    TSoundCollectionManager manager;
    // The empty name and the relative "a.wav" are refused too; only the link survives.
    for (const std::string& name : {std::string(), fifo, broken, Folder / "link.wav", std::string("a.wav")})
        manager.AddSound(name);
    EXPECT_EQ(manager.List(), Lines{Folder / "link.wav"}) << "a link to a sound file is a sound file";
}

TEST_F(SoundList, ABrokenListFileIsAnError)
{
    const std::string fifo = Folder / "pipe.slt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    TSoundCollectionManager manager;
    EXPECT_THROW(manager.LoadFromFile(fifo), EOSError);
}

TEST_F(SoundList, HugeAndDamagedFilesAreReadWithinBounds)
{
    // A 6 MB line and a binary tail: the names before them survive, nothing after the bound is read.
    std::string text = Sound[0] + "\n" + std::string(6 << 20, 'x') + "\n" + Sound[1] + "\n";
    for (int i = 0; i < 256; ++i)
        text += static_cast<char>(i);
    // Only Sound[0] survives: reading stops at the bound inside the long line, so Sound[1] and the
    // binary tail after it are never seen.
    EXPECT_EQ(Loaded(Folder.Write("huge.slt", text)), Lines{Sound[0]});
    // 100000 lines naming one file: kept once.
    std::string many;
    for (int i = 0; i < 100000; ++i)
        many += Sound[i % 2] + "\r\n";
    // The lines alternate Sound[0] and Sound[1]; repeats are dropped, leaving each once in the
    // order first met.
    EXPECT_EQ(Loaded(Folder.Write("many.slt", many)), (Lines{Sound[0], Sound[1]}));
}

TEST_F(SoundList, SavesOneNamePerLineAndReadsItBack)
{
    TSoundCollectionManager manager;
    const std::string file = Folder / "out.slt";
    manager.SaveToFile(file);
    EXPECT_EQ(test::ReadFile(file), "") << "an empty list is an empty file";
    for (const std::string& name : {Sound[2], Sound[0]})
        manager.AddSound(name);
    manager.SaveToFile(file);
    // Each name goes out followed by CRLF, the last one too.
    EXPECT_EQ(test::ReadFile(file), Sound[2] + "\r\n" + Sound[0] + "\r\n");
    EXPECT_EQ(Loaded(file), manager.List());
    // Saving into a folder that does not exist raises EOSError.
    EXPECT_THROW(manager.SaveToFile(Folder / "missing/out.slt"), EOSError);
}

TEST_F(SoundList, NextSoundStepsAndWraps)
{
    struct TCase {
        int Count;
        std::int32_t Stored;
        // E.g. {3, 2, 0}: the stored index is the last one, so the next step wraps to the first;
        // {3, 5, 0}: an index beyond the list also restarts at the first.
        std::int32_t Next;  // index played and stored; -2: nothing played, nothing stored
    };
    const TCase cases[] = {
        {3, -1, 0}, {3, 0, 1}, {3, 1, 2}, {3, 2, 0},
        {3, 5, 0},        // the list shrank below the stored index
        {3, INT_MAX, 0},  // no overflow
        {3, -7, 0},       // an outside edit below -1: never read outside the list
        {3, INT_MIN, 0},
        {1, -1, 0}, {1, 0, 0},
        {0, 4, -2},       // an empty list changes nothing
    };
    // The stored index lives in the options, not in the manager, so each case sets it before
    // stepping a manager it has just filled.
    for (const TCase& c : cases) {
        TSoundCollectionManager manager;
        for (int i = 0; i < c.Count; ++i)
            manager.AddSound(Sound[i]);
        TOptions().SetActiveSound(c.Stored);
        SCOPED_TRACE(testing::Message() << c.Count << " sounds, stored " << c.Stored);
        EXPECT_EQ(manager.NextSound(), c.Next < 0 ? std::string() : Sound[c.Next]);
        // For the empty list the stored value must come back unchanged, e.g. 4 stays 4.
        EXPECT_EQ(TSoundCollectionManager::GetActiveSound(), c.Next < 0 ? c.Stored : c.Next);
    }
}

TEST_F(SoundList, SuccessiveChangesCycleThroughTheList)
{
    TSoundCollectionManager manager;
    manager.LoadFromFile(ListFile(Sound));
    Lines played;
    for (int i = 0; i < 5; ++i)
        played.push_back(manager.NextSound());
    EXPECT_EQ(played, (Lines{Sound[0], Sound[1], Sound[2], Sound[0], Sound[1]}));
}

TEST_F(SoundList, FirstSoundRestartsEvenAnEmptyList)
{
    TSoundCollectionManager manager;
    // FirstSound on an empty list returns an empty name, yet still sets the active index to 0.
    TSoundCollectionManager::SetActiveSound(2);
    EXPECT_EQ(manager.FirstSound(), "");
    EXPECT_EQ(TSoundCollectionManager::GetActiveSound(), 0);

    // Listing the names as the Options dialog does leaves the last one
    // active, so the next change plays the first.
    manager.LoadFromFile(ListFile(Sound));
    // FirstSound plays index 0 and each NextSound moves on by one, so after Count names the active
    // index is Count − 1 = 2.
    Lines shown{manager.FirstSound()};
    for (int i = 1; i < manager.Count(); ++i)
        shown.push_back(manager.NextSound());
    EXPECT_EQ(shown, Sound);
    EXPECT_EQ(TSoundCollectionManager::GetActiveSound(), 2);
    EXPECT_EQ(manager.NextSound(), Sound[0]);
}

}  // namespace
