// The sound after a change: when it plays, what it plays and how the position
// moves; and the default lists of the first start.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "platform/fake/uFakePlatform.h"
#include "platform/uQuindleError.h"
#include "render/uChangeSound.h"
#include "render/uSoundCollectionManager.h"
#include "settings/uOptions.h"
#include "uTempFolder.h"

using namespace qr;
using Lines = std::vector<std::string>;

namespace {

// The fake platform's program folder is a fresh folder holding three sounds.
class ChangeSound : public testing::Test {
protected:
    // Points the fake platform's folders at the temporary folder, trailing slash included, and
    // writes three files whose content is only RIFF; Sound keeps their full paths, so indexes 0, 1
    // and 2 are a.wav, b.wav and c.wav.
    ChangeSound()
    {
        FakePlatform.Folders.Use(Folder.Path().string() + "/");
        for (const char* name : {"a.wav", "b.wav", "c.wav"})
            Sound.push_back(Folder.Write(name, "RIFF"));
    }
    // Every line, the last one too, ends in CRLF; an empty list gives an empty file rather than no
    // file.
    void WriteList(const Lines& lines)
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        Folder.Write("sounds.slt", text);
    }

    TFakePlatform FakePlatform;
    test::TTempFolder Folder;
    Lines Sound;
};

TEST_F(ChangeSound, PlaysOnlyWhenSoundsAreOnAndNoScreenSaverShows)
{
    struct TCase {
        const char* What;
        bool Enabled;
        std::optional<std::string> SoundFile;  // none: the default
        bool SaverRunning;
        bool ScreenUnknown;  // the screen saver question raises
        std::int32_t Stored;
        std::optional<int> Played;  // index played and stored; none: silence, ActiveSound unchanged
    };
    // With three sounds the position moves on by one and wraps: stored -1 plays 0, stored 0 plays
    // 1, stored 2 plays 0. A blank or empty SoundFile silences the change, yet one naming a
    // missing file still plays (stored 1 plays 2).
    const TCase cases[] = {
        {"defaults", true, std::nullopt, false, false, -1, 0},
        {"the position moves on", true, std::nullopt, false, false, 0, 1},
        {"after the last the first", true, std::nullopt, false, false, 2, 0},
        {"sounds off", false, std::nullopt, false, false, 1, std::nullopt},
        {"SoundFile blank", true, " \t \r\n", false, false, 1, std::nullopt},
        {"SoundFile empty", true, "", false, false, 1, std::nullopt},
        {"SoundFile names nothing that exists", true, "/nowhere/x.wav", false, false, 1, 2},
        {"screen saver running", true, std::nullopt, true, false, 1, std::nullopt},
        {"screen saver unknown", true, std::nullopt, false, true, 1, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // Each case gets its own fake platform, pointed at the same folder, and a freshly written
        // list, so what it records starts empty.
        TFakePlatform fake;
        fake.Folders.Use(Folder.Path().string() + "/");
        WriteList(Sound);
        TOptions options;
        options.SetEnableSound(c.Enabled);
        if (c.SoundFile)
            options.WriteStringOption("SoundFile", *c.SoundFile);
        options.SetActiveSound(c.Stored);
        fake.Screen.SaverRunning = c.SaverRunning;
        // Without a screen service the screen saver question raises; the case expects the sound to
        // play anyway.
        if (c.ScreenUnknown)
            Platform().ScreenService.reset();

        PlayChangeSound();

        EXPECT_EQ(fake.Sound.Played, c.Played ? Lines{Sound[*c.Played]} : Lines{});
        // A fresh TOptions reads what was stored: the played index, or the stored one untouched
        // when nothing played.
        EXPECT_EQ(TOptions().ActiveSound(), c.Played ? *c.Played : c.Stored);
    }
}

TEST_F(ChangeSound, WithoutPlayableNamesThePlatformPlaysItsDefault)
{
    struct TCase {
        const char* What;
        std::optional<Lines> List;  // none: no list file
    };
    const TCase cases[] = {
        {"no list file", std::nullopt},
        {"an empty list file", Lines{}},
        {"only deleted files and blank lines", Lines{Folder / "gone.wav", "", "  "}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        std::filesystem::remove(Folder / "sounds.slt");
        if (c.List)
            WriteList(*c.List);
        TOptions().SetActiveSound(1);
        FakePlatform.Sound.Played.clear();
        PlayChangeSound();
        // Every case asks the platform to play the empty path and leaves the stored position 1 as
        // it was.
        EXPECT_EQ(FakePlatform.Sound.Played, Lines{""});
        EXPECT_EQ(TOptions().ActiveSound(), 1);
    }
}

TEST_F(ChangeSound, TheListIsReadAfreshAtEveryChange)
{
    WriteList({Sound[0], Sound[1]});
    PlayChangeSound();
    // The position is kept but the list is not: after Sound[0] at position 0, the new list is read
    // and its position 1, Sound[1], plays.
    WriteList({Sound[2], Sound[1]});
    PlayChangeSound();
    EXPECT_EQ(FakePlatform.Sound.Played, (Lines{Sound[0], Sound[1]}));
    std::filesystem::remove(Sound[0]);
    WriteList({Sound[0], Sound[2]});
    PlayChangeSound();
    EXPECT_EQ(FakePlatform.Sound.Played.back(), Sound[2]) << "a deleted file never reaches the player";
}

TEST_F(ChangeSound, AnUnreadableListIsAnErrorForTheCaller)
{
    std::filesystem::create_directory(Folder / "sounds.slt");
    PlayChangeSound();
    EXPECT_EQ(FakePlatform.Sound.Played, Lines{""}) << "a folder is no list file";
    FakePlatform.Sound.Played.clear();
    std::filesystem::remove(Folder / "sounds.slt");
    // A named pipe under the list's name is not treated like a folder: the read raises EOSError
    // and nothing plays.
    ASSERT_EQ(::mkfifo((Folder / "sounds.slt").c_str(), 0600), 0);
    EXPECT_THROW(PlayChangeSound(), EOSError);
    EXPECT_TRUE(FakePlatform.Sound.Played.empty());
}

TEST_F(ChangeSound, DefaultListsAreWrittenOnTheFirstStartOnly)
{
    const std::string folder = FakePlatform.Folders.Program;
    std::string expected;
    // Seven names under the program folder's sounds/ folder, default.wav first, each ended by
    // CRLF; the older list written next is overwritten.
    for (const char* name : {"default", "sound1", "sound2", "sound3", "sound4", "sound5", "sound6"})
        expected += folder + "sounds/" + name + ".wav\r\n";
    Folder.Write("sounds.slt", "older list\r\n");

    WriteDefaultSoundLists();
    EXPECT_EQ(test::ReadFile(folder + "efsnd.slt"), expected);
    EXPECT_EQ(test::ReadFile(folder + "sounds.slt"), expected);
    EXPECT_TRUE(TOptions().FirstVer2Run()) << "clearing it belongs to the first-start sequence";

    // None of the seven files exists here: the lists load empty.
    TSoundCollectionManager manager;
    manager.LoadFromFile(folder + "sounds.slt");
    EXPECT_EQ(manager.Count(), 0);

    // With the first-start flag cleared, a second call writes nothing: the edited list stays and
    // the removed efsnd.slt is not made again.
    TOptions().SetFirstVer2Run(false);
    Folder.Write("sounds.slt", "edited\r\n");
    std::filesystem::remove(folder + "efsnd.slt");
    WriteDefaultSoundLists();
    EXPECT_EQ(test::ReadFile(folder + "sounds.slt"), "edited\r\n");
    EXPECT_FALSE(std::filesystem::exists(folder + "efsnd.slt"));
}

TEST_F(ChangeSound, DefaultListsNameTheShippedSoundsInOrder)
{
    const Lines list = DefaultSoundList();
    ASSERT_EQ(list.size(), 7u);
    EXPECT_EQ(list.front(), FakePlatform.Folders.Program + "sounds/default.wav");
    EXPECT_EQ(list.back(), FakePlatform.Folders.Program + "sounds/sound6.wav");
}

// A program folder that is not the user's: the lists are the user's working
// files, and they name the sounds where they are shipped.
TEST_F(ChangeSound, TheListsAreWorkingFilesThatNameTheShippedSounds)
{
    // The lists still go to the temporary folder but name sounds under the other program folder,
    // and SoundFile becomes its default.wav.
    FakePlatform.Folders.Program = "/usr/share/quindle-reri/";
    WriteDefaultSoundLists();
    const std::string list = test::ReadFile(Folder / "sounds.slt");
    EXPECT_TRUE(list.starts_with("/usr/share/quindle-reri/sounds/default.wav\r\n")) << list;
    EXPECT_EQ(test::ReadFile(Folder / "efsnd.slt"), list);
    EXPECT_EQ(TOptions().SoundFile(), "/usr/share/quindle-reri/sounds/default.wav");

    // Playback follows the user's working list, not the shipped names.
    WriteList({Sound[1]});
    PlayChangeSound();
    EXPECT_EQ(FakePlatform.Sound.Played, Lines{Sound[1]});
}

TEST_F(ChangeSound, AFailedWriteOfTheDefaultListsReachesTheCaller)
{
    // The folders point at a folder that does not exist, so writing the lists fails.
    FakePlatform.Folders.Use(Folder / "missing/");
    EXPECT_THROW(WriteDefaultSoundLists(), EOSError);
}

}  // namespace
