// The settings store file: shared by processes, and never lost when damaged.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
#include <filesystem>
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
    // The read spells the key and the value name in other letter cases, so the test also requires
    // lookups to ignore case; each temporary store is destroyed at the end of its own statement,
    // so the value is read back through a second opening of the same file.
    EXPECT_EQ(TSqliteRegistryStore(file).ReadValue("SOFTWARE\\x", "changefrequency"), TRegValue::FromDWord(30));
}

TEST(SqliteRegistryStore, TwoProcessesWritingOneKeyAtOnceLoseNothing)
{
    TTempFolder folder;
    const std::string file = folder / "registry.sqlite";
    // The parent key exists before either child starts, so the only race left is between the two
    // children's value writes.
    TSqliteRegistryStore(file).CreateKey("Software");
    constexpr int Writes = 150;
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    pid_t children[2];
    for (int child = 0; child < 2; ++child) {
        children[child] = ::fork();
        ASSERT_GE(children[child], 0);
        if (children[child] == 0) {
            // Each child first closes its own copy of the write end: while any write end stays
            // open, the read below cannot return end of file, and the child would block for ever.
            char start;
            ::close(go[1]);
            // Both wait for the same signal, then write as fast as they can.
            const bool started = ::read(go[0], &start, 1) == 0;
            // The read returns 0 only at end of file, which is the start signal; data or an error
            // counts as one failure. The child's exit status is its failure count, so the parent
            // sees 0 only when nothing failed.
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
    // The parent has closed both ends just above, so both children's reads return end of file
    // together; each exit status must then be 0.
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    TSqliteRegistryStore store(file);
    // Each child writes names P<child>_0 to P<child>_149, so 2 × 150 = 300 distinct values must
    // all be present, with none overwritten.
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
            // 8192 bytes of 'x' carry no database header at all.
            damaged = std::string(8192, 'x');
        } else {
            {
                TSqliteRegistryStore store(file);
                // 400 values of 100 bytes each make a file larger than 8192 bytes, which the
                // assertion below requires before any damage is done.
                for (int i = 0; i < 400; ++i)
                    store.WriteValue("Software\\K" + std::to_string(i), "V", TRegValue::FromString(std::string(100, 'v')));
            }
            damaged = qr::test::ReadFile(file);
            ASSERT_GT(damaged.size(), 8192u);
            // The first 4096 bytes stay untouched; from offset 4096 and every 4096 bytes after it,
            // 200 bytes at offset +10 are overwritten with 0x5A. For example, bytes 4106 to 4305
            // are changed.
            for (std::size_t i = 4096; i < damaged.size(); i += 4096)
                damaged.replace(i + 10, 200, std::string(200, '\x5A'));
        }
        folder.Write("registry.sqlite", damaged);

        TSqliteRegistryStore store(file);
        // A non-empty set-aside path means the constructor moved the damaged file away and did not
        // try to use it.
        ASSERT_FALSE(store.SetAsideFile().empty());
        EXPECT_EQ(qr::test::ReadFile(store.SetAsideFile()), damaged) << "kept byte for byte";
        // The fresh store holds none of the values written before the damage.
        EXPECT_FALSE(store.ReadValue("Software\\K1", "V"));
        store.WriteValue("Software", "V", TRegValue::FromDWord(1));
        // A second opening reads the new value, so the fresh store is the file that now sits at
        // the original path.
        EXPECT_EQ(TSqliteRegistryStore(file).ReadValue("Software", "V"), TRegValue::FromDWord(1));
    }
}

TEST(SqliteRegistryStore, ManyProcessesMeetingOneDamagedStoreSetItAsideOnceAndLoseNoAcknowledgedWrite)
{
    constexpr int Rounds = 4;
    constexpr int Writers = 12;
    constexpr int Writes = 6;
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TTempFolder folder;
        const std::string file = folder / "registry.sqlite";
        // The same unusable file is used in every round, and it is compared byte for byte at the
        // end.
        const std::string damaged(8192, 'x');
        folder.Write("registry.sqlite", damaged);
        int go[2], acks[2];
        ASSERT_EQ(::pipe(go), 0);
        ASSERT_EQ(::pipe(acks), 0);
        std::vector<pid_t> children;
        for (int child = 0; child < Writers; ++child) {
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                ::close(go[1]);
                ::close(acks[0]);
                char start;
                (void)!::read(go[0], &start, 1);
                int failures = 0;
                try {
                    TSqliteRegistryStore store(file);
                    for (int i = 0; i < Writes; ++i) {
                        const std::string name = "W" + std::to_string(child) + "_" + std::to_string(i);
                        // The name goes into acks only after WriteValue has returned. Each line is
                        // a few bytes, under PIPE_BUF, so each line is written to the pipe
                        // atomically and lines from the twelve writers never interleave.
                        store.WriteValue("Software\\Shared", name, TRegValue::FromDWord(1));
                        // Acknowledged: the write returned.
                        const std::string line = name + "\n";
                        (void)!::write(acks[1], line.data(), line.size());
                    }
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "writer %d: %s\n", child, e.what());
                    ++failures;
                }
                ::_exit(failures);
            }
            children.push_back(pid);
        }
        ::close(go[0]);
        ::close(acks[1]);
        ::close(go[1]);  // all start at once
        // The parent has closed its own write end of acks, so the read loop ends only when every
        // child has exited or closed its copy.
        std::string acknowledged;
        char buffer[4096];
        for (ssize_t n; (n = ::read(acks[0], buffer, sizeof buffer)) > 0;)
            acknowledged.append(buffer, static_cast<std::size_t>(n));
        ::close(acks[0]);
        for (pid_t child : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        TSqliteRegistryStore store(file);
        std::size_t count = 0;
        // Each line of acknowledged is one value name. Every name that was reported as written
        // must still be readable from the store that survived the setting aside.
        for (std::size_t at = 0, end; (end = acknowledged.find('\n', at)) != std::string::npos; at = end + 1, ++count)
            EXPECT_TRUE(store.ReadValue("Software\\Shared", acknowledged.substr(at, end - at)))
                << acknowledged.substr(at, end - at) << " was acknowledged and is lost";
        // 12 writers × 6 writes = 72 lines, so every write was acknowledged and none failed
        // silently.
        EXPECT_EQ(count, std::size_t{Writers * Writes});
        int aside = 0;
        for (const auto& item : std::filesystem::directory_iterator(folder.Path())) {
            const std::string name = item.path().filename().string();
            // Files named -wal and -shm that sit beside a set-aside file are not counted; only the
            // main file is checked.
            if (name.starts_with("registry.sqlite.damaged-") && !name.ends_with("-wal") && !name.ends_with("-shm")) {
                ++aside;
                EXPECT_EQ(qr::test::ReadFile(item.path().string()), damaged) << "only the damaged file goes aside";
            }
        }
        // Exactly one file is set aside although twelve processes met the damage.
        EXPECT_EQ(aside, 1);
    }
}

TEST(SqliteRegistryStore, UnusableLocationRaises)
{
    TTempFolder folder;
    // When the folder of the file does not exist, the constructor throws rather than creating that
    // folder.
    EXPECT_THROW(TSqliteRegistryStore(folder / "missing-folder/registry.sqlite"), ERegistryError);
}

}  // namespace
