// Opening the settings store when something is wrong with it: only a file that
// is not a store of ours is set aside; every other failure names its cause,
// quindle-reg refuses it with exit status 1 (a query never renames anything),
// and the program still starts on what it can read, keeping changes in memory.
//
// The tests run as root in CI, where file permissions do not hold. Each case
// that depends on them runs its store users in a child process that first
// gives up root for an unprivileged user (nobody), so the permissions apply
// whoever runs the test; the open-file limit is set in the child as prlimit
// would set it.
#include <gtest/gtest.h>

#include <grp.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <random>
#include <sstream>

#include "platform/linux/uLinuxPlatform.h"
#include "platform/linux/uSqliteRegistryStore.h"
#include "uChildProcess.h"
#include "uTempFolder.h"

using namespace qr;
using namespace qr::test;

namespace {

namespace fs = std::filesystem;

constexpr const char* Key = "Software\\Brackwell Software\\QuindleReri\\Options";
// quindle-reg itself, with its store in configHome.
TOutcome RunReg(const TChildSetup& setup, const std::string& configHome, std::vector<std::string> args)
{
    return RunChild(setup, [&] {
        ::setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
        const std::string program = std::string(QR_BIN_DIR) + "/quindle-reg";
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        return 127;
    });
}

int Count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

std::vector<std::string> SetAsideFiles(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(folder))
        if (const std::string name = item.path().filename().string();
            name.starts_with("registry.sqlite.damaged-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
            names.push_back(name);
    return names;
}

// Another process holding the store's write lock until it is released.
class TWriteLockHolder {
public:
    explicit TWriteLockHolder(const std::string& file)
    {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(FRelease), 0);
        FPid = ::fork();
        if (FPid == 0) {
            ::close(FRelease[1]);
            sqlite3* db = nullptr;
            const bool held = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
                              sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
            char c = held ? 1 : 0;
            (void)!::write(ready[1], &c, 1);
            (void)!::read(FRelease[0], &c, 1);
            std::_Exit(0);
        }
        char c = 0;
        EXPECT_EQ(::read(ready[0], &c, 1), 1);
        EXPECT_EQ(c, 1) << "the write lock is held";
        ::close(ready[0]);
        ::close(ready[1]);
        ::close(FRelease[0]);
    }
    ~TWriteLockHolder()
    {
        ::close(FRelease[1]);
        ::waitpid(FPid, nullptr, 0);
    }

private:
    int FRelease[2];
    pid_t FPid = -1;
};

// The store folder of one case: a healthy store holding Old = 1.
struct TStoreFolder {
    TTempFolder Home;
    fs::path Folder = Home.Path() / "QuindleReri";
    std::string File = (Folder / "registry.sqlite").string();

    TStoreFolder()
    {
        fs::permissions(Home.Path(), fs::perms::all);  // reachable by the unprivileged child
        fs::create_directories(Folder);
        TSqliteRegistryStore(File).WriteValue(Key, "Old", TRegValue::FromDWord(1));
        fs::remove(File + ".lock");
    }
};

// The -wal file of another store of ours, left as a killed process leaves it.
std::string ForeignWal(const fs::path& folder)
{
    const std::string other = (folder / "other.sqlite").string();
    const pid_t pid = ::fork();
    if (pid == 0) {
        TSqliteRegistryStore store(other);
        store.WriteValue(Key, "Old", TRegValue::FromDWord(666));
        std::_Exit(0);  // no close: the -wal file stays
    }
    ::waitpid(pid, nullptr, 0);
    return qr::test::ReadFile(other + "-wal");
}

// A query that may read the value or refuse naming the cause.
constexpr int EitherStatus = -2;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif

struct TCase {
    const char* Name;
    const char* StandsFor;
    TChildSetup Setup;
    std::function<void(TStoreFolder&)> Prepare;
    bool SetAside;           // the file is kept aside and a fresh store started
    const char* Cause;       // named by quindle-reg and by the program's note
    int AddStatus;           // quindle-reg add
    int QueryStatus;         // quindle-reg query of Old
    bool ProgramReadsOld;    // the program sees the stored settings
};

const TChildSetup Plain{};
const TChildSetup AsOtherUser{true, 0};

std::vector<TCase> Cases()
{
    return {
        {"healthy", "the ordinary case", Plain, [](TStoreFolder&) {}, false, "", 0, 0, true},
        // A query reads the file alone where the limit leaves room for it
        // (not under the sanitizers, whose runtime needs descriptors too).
        {"open-file limit", "prlimit --nofile=5", TChildSetup{false, 5}, [](TStoreFolder&) {}, false,
         "Too many open files", 1, EitherStatus, true},
        {"another owner", "a store of another user, mode 0600", AsOtherUser,
         [](TStoreFolder& s) {
             fs::permissions(s.Folder, fs::perms::all);
             fs::permissions(s.File, fs::perms::owner_read | fs::perms::owner_write);
             if (::geteuid() != 0)
                 fs::permissions(s.File, fs::perms::none);  // not root: unreadable stands for foreign
         },
         false, "Permission denied", 1, 1, false},
        {"read-only file", "a store file the user cannot write", AsOtherUser,
         [](TStoreFolder& s) {
             fs::permissions(s.Folder, fs::perms::all);
             GiveToChild(s.File, AsOtherUser);
             fs::permissions(s.File, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         false, "readonly", 1, 0, true},
        {"read-only folder", "a store in a folder the user cannot write", AsOtherUser,
         [](TStoreFolder& s) {
             GiveToChild(s.File, AsOtherUser);
             GiveToChild(s.Folder, AsOtherUser);
             fs::permissions(s.Folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
         },
         false, "Permission denied", 1, 0, true},
        {"held write lock", "another process writing past the busy time-out", Plain, [](TStoreFolder&) {}, false,
         "another process holds its write lock", 1, 0, true},
        {"foreign tables", "a valid database of another program", Plain,
         [](TStoreFolder& s) {
             fs::remove(s.File);
             sqlite3* db = nullptr;
             sqlite3_open(s.File.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES(1)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         true, "tables of another program", 0, 1, false},
        {"foreign -wal", "the -wal file of another store beside ours", Plain,
         [](TStoreFolder& s) { s.Home.Write("QuindleReri/registry.sqlite-wal", ForeignWal(s.Home.Path())); }, true,
         "-wal file belongs to another database", 0, 1, false},
        {"truncated", "a store cut short by a full disk or a copy", Plain,
         [](TStoreFolder& s) {
             {
                 TSqliteRegistryStore store(s.File);
                 for (int i = 0; i < 300; ++i)
                     store.WriteValue("Software\\K" + std::to_string(i), "V",
                                      TRegValue::FromString(std::string(200, 'v')));
             }
             fs::resize_file(s.File, fs::file_size(s.File) / 2 + 100);
         },
         true, "it is damaged", 0, 1, false},
        {"random bytes", "a file that is no database at all", Plain,
         [](TStoreFolder& s) {
             std::mt19937 random(7);
             std::string bytes(8192, '\0');
             for (char& c : bytes)
                 c = static_cast<char>(random());
             s.Home.Write("QuindleReri/registry.sqlite", bytes);
         },
         true, "not a database", 0, 1, false},
    };
}

class SettingsStoreOpening : public ::testing::TestWithParam<TCase> {};

TEST_P(SettingsStoreOpening, QuindleRegNamesTheCauseAndOnlyAStoreNotOursIsSetAside)
{
    const TCase& c = GetParam();
    SCOPED_TRACE(std::string(c.Name) + ": " + c.StandsFor);
    TStoreFolder store;
    c.Prepare(store);
    const std::string before = qr::test::ReadFile(store.File);
    std::optional<TWriteLockHolder> holder;
    if (std::string_view(c.Name) == "held write lock")
        holder.emplace(store.File);

    const std::string home = store.Home.Path().string();
    const TOutcome query = RunReg(c.Setup, home, {"query", std::string("HKCU\\") + Key, "/v", "Old"});
    if (c.QueryStatus != EitherStatus) {
        EXPECT_EQ(query.Status, c.QueryStatus) << query.Output;
    }
    if (c.QueryStatus == EitherStatus && Sanitized) {
        // The sanitizers' own checks fail without descriptors; only the file is judged.
    } else if (query.Status == 0) {
        EXPECT_NE(query.Output.find("0x1"), std::string::npos) << query.Output;
    } else {
        EXPECT_NE(query.Output.find(c.Cause), std::string::npos) << query.Output;
    }
    EXPECT_TRUE(SetAsideFiles(store.Folder).empty()) << "a query never renames anything";
    EXPECT_EQ(qr::test::ReadFile(store.File), before);

    const TOutcome add =
        RunReg(c.Setup, home, {"add", std::string("HKCU\\") + Key, "/v", "New", "/t", "REG_DWORD", "/d", "2", "/f"});
    EXPECT_EQ(add.Status, c.AddStatus) << add.Output;
    EXPECT_NE(add.Output.find(c.Cause), std::string::npos) << add.Output;
    EXPECT_EQ(SetAsideFiles(store.Folder).size(), c.SetAside ? 1u : 0u) << add.Output;
    if (c.SetAside) {
        const std::string aside = (store.Folder / SetAsideFiles(store.Folder).front()).string();
        EXPECT_EQ(qr::test::ReadFile(aside), before) << "kept byte for byte";
        EXPECT_EQ(RunReg(c.Setup, home, {"query", std::string("HKCU\\") + Key, "/v", "New"}).Status, 0)
            << "the fresh store holds the change";
    }
}

TEST_P(SettingsStoreOpening, TheProgramStartsOnWhatItCanReadAndSaysTheCauseOnce)
{
    const TCase& c = GetParam();
    SCOPED_TRACE(std::string(c.Name) + ": " + c.StandsFor);
    TStoreFolder store;
    c.Prepare(store);
    std::optional<TWriteLockHolder> holder;
    if (std::string_view(c.Name) == "held write lock")
        holder.emplace(store.File);

    const TOutcome run = RunChild(c.Setup, [&] {
        std::ostringstream notes;
        try {
            const auto settings = OpenSettingsStore(store.File, TStoreUse::Program, notes, 200);
            const std::optional<TRegValue> old = settings->ReadValue(Key, "Old");
            // The start writes several settings; each is kept, one note in all.
            for (int i = 0; i < 3; ++i)
                settings->WriteValue(Key, "New", TRegValue::FromDWord(2 + static_cast<std::uint32_t>(i)));
            std::printf("old=%d new=%d memory=%d\n", old ? static_cast<int>(old->AsDWord()) : -1,
                        static_cast<int>(settings->ReadValue(Key, "New")->AsDWord()), settings->InMemory() ? 1 : 0);
        } catch (const std::exception& e) {
            std::printf("failed: %s\n", e.what());
        }
        std::printf("%s", notes.str().c_str());
        std::fflush(stdout);
        return 0;
    });
    EXPECT_EQ(run.Status, 0);
    const bool failing = std::string_view(c.Cause).size() > 0 && !c.SetAside;
    EXPECT_NE(run.Output.find(std::string("old=") + (c.ProgramReadsOld ? "1" : "-1") + " new=4 memory=" +
                              (failing ? "1" : "0")),
              std::string::npos)
        << run.Output;
    EXPECT_EQ(Count(run.Output, "will not be kept"), failing ? 1 : 0) << run.Output;
    EXPECT_EQ(Count(run.Output, "was not usable"), c.SetAside ? 1 : 0) << run.Output;
    if (*c.Cause) {
        EXPECT_EQ(Count(run.Output, c.Cause), 1) << run.Output;
    }
    EXPECT_EQ(SetAsideFiles(store.Folder).size(), c.SetAside ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsStoreOpening, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<TCase>& param) {
                             std::string name;
                             for (const char ch : std::string(param.param.Name))
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

TEST(SettingsStoreOpening, ANewStoreFolderIsTheUsersAlone)
{
    TTempFolder home;
    const fs::path config = home.Path() / "config";
    std::ostringstream notes;
    OpenSettingsStore((config / "QuindleReri/registry.sqlite").string(), TStoreUse::Program, notes);
    for (const fs::path& folder : {config, config / "QuindleReri"})
        EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all) << folder;
}

}  // namespace
