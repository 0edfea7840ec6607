// The settings store file: shared by processes, and never lost when damaged.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/linux/uSqliteRegistryStore.h"
#include "uTempFolder.h"

using namespace qr;
using qr::test::TTempFolder;

namespace {

TEST(SqliteRegistryStore, KeepsValuesAcrossOpenings)
{
    TTempFolder folder;
    const std::string file = folder / "registry.sqlite";
    TSqliteRegistryStore(file).WriteValue("Software\\X", "ChangeFrequency", TRegValue::FromDWord(30));
    EXPECT_EQ(TSqliteRegistryStore(file).ReadValue("SOFTWARE\\x", "changefrequency"), TRegValue::FromDWord(30));
}

TEST(SqliteRegistryStore, TwoProcessesWritingOneKeyAtOnceLoseNothing)
{
    TTempFolder folder;
    const std::string file = folder / "registry.sqlite";
    TSqliteRegistryStore(file).CreateKey("Software");
    constexpr int Writes = 150;
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    pid_t children[2];
    for (int child = 0; child < 2; ++child) {
        children[child] = ::fork();
        ASSERT_GE(children[child], 0);
        if (children[child] == 0) {
            char start;
            ::close(go[1]);
            // Both wait for the same signal, then write as fast as they can.
            const bool started = ::read(go[0], &start, 1) == 0;
            int failures = started ? 0 : 1;
            try {
                TSqliteRegistryStore store(file);
                for (int i = 0; i < Writes; ++i)
                    store.WriteValue("Software\\Shared", "P" + std::to_string(child) + "_" + std::to_string(i),
                                     TRegValue::FromDWord(static_cast<std::uint32_t>(i)));
            } catch (...) {
                ++failures;
            }
            ::_exit(failures);
        }
    }
    ::close(go[0]);
    ::close(go[1]);  // end of file: both start
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    TSqliteRegistryStore store(file);
    EXPECT_EQ(store.Values("Software\\Shared").size(), 2u * Writes);
    for (int child = 0; child < 2; ++child)
        for (int i = 0; i < Writes; ++i)
            ASSERT_EQ(store.ReadValue("Software\\Shared", "P" + std::to_string(child) + "_" + std::to_string(i)),
                      TRegValue::FromDWord(static_cast<std::uint32_t>(i)));
}

TEST(SqliteRegistryStore, DamagedFileIsKeptAsideAndAFreshStoreStarts)
{
    // A file that is not a database at all, and a database with its pages
    // overwritten in the middle.
    for (const bool garbage : {true, false}) {
        SCOPED_TRACE(garbage ? "not a database" : "corrupted pages");
        TTempFolder folder;
        const std::string file = folder / "registry.sqlite";
        std::string damaged;
        if (garbage) {
            damaged = std::string(8192, 'x');
        } else {
            {
                TSqliteRegistryStore store(file);
                for (int i = 0; i < 400; ++i)
                    store.WriteValue("Software\\K" + std::to_string(i), "V", TRegValue::FromString(std::string(100, 'v')));
            }
            damaged = qr::test::ReadFile(file);
            ASSERT_GT(damaged.size(), 8192u);
            for (std::size_t i = 4096; i < damaged.size(); i += 4096)
                damaged.replace(i + 10, 200, std::string(200, '\x5A'));
        }
        folder.Write("registry.sqlite", damaged);

        TSqliteRegistryStore store(file);
        ASSERT_FALSE(store.SetAsideFile().empty());
        EXPECT_EQ(qr::test::ReadFile(store.SetAsideFile()), damaged) << "kept byte for byte";
        EXPECT_FALSE(store.ReadValue("Software\\K1", "V"));
        store.WriteValue("Software", "V", TRegValue::FromDWord(1));
        EXPECT_EQ(TSqliteRegistryStore(file).ReadValue("Software", "V"), TRegValue::FromDWord(1));
    }
}

TEST(SqliteRegistryStore, UnusableLocationRaises)
{
    TTempFolder folder;
    EXPECT_THROW(TSqliteRegistryStore(folder / "missing-folder/registry.sqlite"), ERegistryError);
}

}  // namespace
