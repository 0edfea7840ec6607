// Where the program's files go: the rule that tells whether a program folder
// is the user's own, the choice of layout, and the Linux service that settles
// both folders (the install's data folder, the per-user folder made private
// and seeded once from the program folder).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>

#include <filesystem>
#include <sstream>

#include "platform/linux/uLinuxProgramFolders.h"
#include "platform/uFolderLayout.h"
#include "uChildProcess.h"
#include "uTempFolder.h"

using namespace qr;
using namespace qr::test;

namespace {

namespace fs = std::filesystem;

TEST(FolderLayout, WhetherAProgramFolderIsTheUsersOwn)
{
    const TFolderFacts mine{true, true, true}, shared{true, false, true}, readOnly{true, true, false},
        missing{false, false, false};
    struct TCase {
        const char* What;
        const char* Folder;
        TFolderFacts Facts;
        const char* Home;
        bool Own;
    };
    // The table pins the rule. A writable folder inside the home counts even with its second flag
    // clear. Outside the home, all three flags count but a clear second flag does not. A clear
    // third flag, or a missing folder, never counts. Folders under /usr or /opt do not count even
    // with every flag set. Prefixes match whole path parts: /optical is not under /opt,
    // /home/alfred is not inside /home/al, and a home of / contains nothing.
    const TCase cases[] = {
        {"a copied folder in the home", "/home/al/quindle/", mine, "/home/al", true},
        {"make install PREFIX=$HOME/.local", "/home/al/.local/share/quindle-reri/", mine, "/home/al", true},
        {"a build tree of the user's", "/work/quindle/build/bin/", mine, "/home/al", true},
        {"another's folder inside the home, writable", "/home/al/shared/", shared, "/home/al", true},
        {"a folder everybody may write", "/srv/quindle/", shared, "/home/al", false},
        {"the user's folder made read-only", "/home/al/quindle/", readOnly, "/home/al", false},
        {"a folder that is not there", "/home/al/gone/", missing, "/home/al", false},
        {"the package's install", "/usr/share/quindle-reri/", mine, "/root", false},
        {"an install under /usr/local", "/usr/local/share/quindle-reri/", mine, "/root", false},
        {"an install under /opt", "/opt/quindle/", mine, "/home/al", false},
        {"/usr itself", "/usr", mine, "/", false},
        {"a name that only begins like /opt", "/optical/quindle/", mine, "/home/al", true},
        {"a home of / takes in nothing", "/srv/quindle/", shared, "/", false},
        {"a folder beside the home", "/home/alfred/quindle/", shared, "/home/al", false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(IsUsersOwnFolder(c.Folder, c.Facts, c.Home), c.Own) << c.What;
}

// Only the pair (false, true) gives the program-folder layout. A true first argument gives
// PerUser, and so does a false second argument.
TEST(FolderLayout, AnExistingPerUserFolderAlwaysWins)
{
    EXPECT_EQ(ChooseWorkingLayout(false, true), TWorkingLayout::ProgramFolder);
    EXPECT_EQ(ChooseWorkingLayout(false, false), TWorkingLayout::PerUser);
    EXPECT_EQ(ChooseWorkingLayout(true, true), TWorkingLayout::PerUser);
    EXPECT_EQ(ChooseWorkingLayout(true, false), TWorkingLayout::PerUser);
}

// A true third argument picks the data folder and a false one the program folder. Either way the
// answer ends in one slash, which is added when missing, as with /home/al/quindle.
TEST(FolderLayout, TheShippedPartsAreInTheInstallsDataFolderWhenThereIsOne)
{
    EXPECT_EQ(ShippedPartsFolder("/usr/bin/", "/usr/share/quindle-reri", true), "/usr/share/quindle-reri/");
    EXPECT_EQ(ShippedPartsFolder("/home/al/quindle/", "/home/al/share/quindle-reri", false), "/home/al/quindle/");
    EXPECT_EQ(ShippedPartsFolder("/home/al/quindle", "", false), "/home/al/quindle/");
}

// A program folder with every working file, a home and a data home, in one
// temporary folder that an unprivileged child can reach.
class LinuxProgramFolders : public ::testing::Test {
protected:
    // Mode 0755 on the root lets a child running as another user walk into it. Without the others'
    // search bit, nothing below the root could be reached.
    LinuxProgramFolders()
    {
        fs::permissions(Root.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
        // Each working file's content names where it came from, so a later read shows whether a
        // file is a copy of the program folder's.
        for (const char* name : {"collect.qdl", "sounds.slt", "efsnd.slt", "wallp.sl", "Quindle.bmp"})
            Root.Write(std::string("program/") + name, std::string("the program folder's ") + name);
        fs::create_directories(Root / "home/.local/share");
        Places.ExecutableFolder = Root / "program/";
        // This path is relative and is resolved against the executable folder; the install test
        // shows prefix/bin leading to the share folder beside it.
        Places.InstalledData = "../share/quindle-reri";
        Places.Home = Root / "home";
        Places.DataHome = Root / "home/.local/share";
    }

    // The two answers of a fresh service in a child; elsewhere, the program
    // folder is one the child may not write (nobody's, when the test is root).
    std::pair<std::string, std::string> Ask(bool elsewhere)
    {
        // Each ask runs in its own child, so each builds a fresh service, as a separate start of
        // the program would. The parent reads the two lines back in the order printed, and a
        // nonzero status fails the test along with the child's output.
        const TChildSetup setup{elsewhere, 0};
        if (elsewhere)
            MakeElsewhere();
        const TOutcome outcome = RunChild(setup, [this] {
            TLinuxProgramFolders folders(Places);
            std::printf("%s\n%s\n", folders.ProgramFolder().c_str(), folders.WorkingFolder().c_str());
            // The flush writes both lines out before the child finishes.
            std::fflush(stdout);
            return 0;
        });
        EXPECT_EQ(outcome.Status, 0) << outcome.Output;
        std::istringstream lines(outcome.Output);
        std::pair<std::string, std::string> answer;
        std::getline(lines, answer.first);
        std::getline(lines, answer.second);
        return answer;
    }
    void MakeElsewhere()
    {
        // The program folder becomes 0555, so the child cannot write it. The home chain goes
        // through GiveToChild with the same setup the child uses, so the child can make its
        // per-user folder under the data home.
        fs::permissions(Root / "program", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        for (const std::string& folder : {Root / "home", Root / "home/.local", Root / "home/.local/share"})
            GiveToChild(folder, TChildSetup{true, 0});
    }
    // The trailing slash matches the form of the service's answers, so the strings compare equal.
    std::string PerUser() const { return Root / "home/.local/share/QuindleReri/"; }

    TTempFolder Root;
    TLinuxProgramFolders::TPlaces Places;
};

// Without a share folder beside prefix/bin, the program folder is the bin folder itself. Once that
// share folder exists, the relative InstalledData resolves to it.
TEST_F(LinuxProgramFolders, AnInstallFindsItsDataFolderFromItsPrograms)
{
    Places.ExecutableFolder = Root / "prefix/bin";
    fs::create_directories(Places.ExecutableFolder);
    EXPECT_EQ(Ask(false).first, Root / "prefix/bin/") << "no data folder: the programs' own";
    fs::create_directories(Root / "prefix/share/quindle-reri");
    EXPECT_EQ(Ask(false).first, Root / "prefix/share/quindle-reri/");
}

// Ask(false) leaves the program folder writable and owned by the runner. It is therefore the
// user's own, and it also serves as the working folder.
TEST_F(LinuxProgramFolders, AProgramFolderOfTheUsersOwnKeepsTheWorkingFiles)
{
    const auto [program, working] = Ask(false);
    EXPECT_EQ(program, Root / "program/");
    EXPECT_EQ(working, program);
    EXPECT_FALSE(fs::exists(PerUser())) << "no per-user folder is made";
}

// The per-user folder is chosen even though the program folder qualifies, and since it already
// exists it is left empty.
TEST_F(LinuxProgramFolders, AnExistingPerUserFolderWinsOverTheUsersOwnProgramFolder)
{
    fs::create_directories(PerUser());
    EXPECT_EQ(Ask(false).second, PerUser());
    EXPECT_TRUE(fs::is_empty(PerUser())) << "an existing folder is never seeded";
}

TEST_F(LinuxProgramFolders, ElsewhereAPrivatePerUserFolderIsSeededOnceAndNeverTheReverse)
{
    const auto [program, working] = Ask(true);
    EXPECT_EQ(program, Root / "program/");
    ASSERT_EQ(working, PerUser());
    struct stat st {};
    ASSERT_EQ(::stat(working.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    // When the test runs as root, the child runs as Nobody, so that user must own the folder.
    EXPECT_EQ(st.st_uid, ::geteuid() == 0 ? Nobody : ::geteuid());
    for (const char* name : {"collect.qdl", "sounds.slt", "efsnd.slt", "wallp.sl"}) {
        EXPECT_EQ(ReadFile(working + name), std::string("the program folder's ") + name);
        ASSERT_EQ(::stat((working + name).c_str(), &st), 0);
        // The 077 mask checks only the group and other bits, so the owner's bits may be whatever
        // the copy gave.
        EXPECT_EQ(st.st_mode & 077, 0u) << name << " is private";
    }
    EXPECT_FALSE(fs::exists(working + "Quindle.bmp")) << "the next change writes the bitmap anew";
    for (const auto& item : fs::directory_iterator(Root / "home/.local/share"))
        EXPECT_EQ(item.path().filename(), "QuindleReri") << "no half-made folder is left";

    // Later starts keep the per-user files: the program folder's are never
    // copied again, and never written.
    fs::permissions(Root / "program", fs::perms::owner_all, fs::perm_options::add);
    // The owner's write bit was added back just before, so this write succeeds. Ask(true) then
    // runs MakeElsewhere again, which removes the write bits before the child starts.
    Root.Write("program/collect.qdl", "changed later");
    EXPECT_EQ(Ask(true).second, PerUser());
    EXPECT_EQ(ReadFile(working + "collect.qdl"), "the program folder's collect.qdl");
    EXPECT_EQ(ReadFile(Root / "program/sounds.slt"), "the program folder's sounds.slt");
}

// Four forked children start the service at the same moment. Each child exits 0 only if it got the
// per-user folder and read sounds.slt with its full seeded content.
TEST_F(LinuxProgramFolders, StartsAtOnceAgreeOnOneWholeFolder)
{
    MakeElsewhere();
    // The children wait at a gate that opens for all of them at once.
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < 4; ++i) {
        const pid_t pid = ::fork();
        // Each child first closes its own copy of the write end. Otherwise that copy would keep
        // the pipe open, and its read would never see end of file.
        if (pid == 0) {
            ::close(gate[1]);
            EnterChild(TChildSetup{true, 0});
            char byte = 0;
            // The read returns 0 at end of file once every write end is closed. Only a read
            // interrupted by a signal is retried.
            while (::read(gate[0], &byte, 1) < 0 && errno == EINTR) {
            }
            TLinuxProgramFolders folders(Places);
            const std::string working = folders.WorkingFolder();
            const bool whole = ReadFile(working + "sounds.slt") == "the program folder's sounds.slt";
            // _Exit ends the forked child without running exit handlers or flushing the parent's
            // inherited stdio buffers.
            std::_Exit(working == PerUser() && whole ? 0 : 1);
        }
        children.push_back(pid);
    }
    ::close(gate[0]);
    ::close(gate[1]);
    // The parent has closed the last write end, so all four children were released together. Each
    // is reaped here and must have exited 0.
    for (const pid_t pid : children) {
        int status = -1;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "each finds the folder whole";
    }
    // The folder left behind holds the program folder's copy of collect.qdl.
    EXPECT_EQ(ReadFile(PerUser() + "collect.qdl"), "the program folder's collect.qdl");
    for (const auto& item : fs::directory_iterator(Root / "home/.local/share"))
        EXPECT_EQ(item.path().filename(), "QuindleReri") << "the losers' copies are gone";
}

}  // namespace
