// A save killed at any moment leaves the package file whole: the old content
// or the new, never a mixture or a truncated file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <thread>

#include "collection/CollectionTestSupport.h"
#include "platform/uAtomicFile.h"
#include "platform/uFileBytes.h"

namespace qr::test {
namespace {

void Fill(TCollectionList& list, const std::string& name, int entries)
{
    TWallpaperCollection& collection = AddCollection(list, name);
    for (int i = 0; i < entries; ++i)
        collection.Images.Add(std::make_unique<TImageData>(
            Entry("/home/user/Pictures/" + name + "/picture " + std::to_string(i) + ".jpg", 100000 + i, 1920, 1080,
                  24, 38732.4375 + i)));
}

TEST(CrashSaveTest, AKilledSaveLeavesTheOldOrTheNewFileWhole)
{
    TTempFolder folder;
    const std::string package = folder / "collect.qdl";
    TCollectionList first, second;
    Fill(first, "First", 20000);
    Fill(second, "Second", 20000);
    const std::string firstText = first.WriteText(), secondText = second.WriteText();

    // Kills land anywhere within a save: up to one save's time after the
    // child reported one or two finished saves.
    const auto started = std::chrono::steady_clock::now();
    first.SaveToFile(package);
    const auto saveTime = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    int seenFirst = 0, seenSecond = 0;
    for (int round = 0; round < 32; ++round) {
        int saved[2];
        ASSERT_EQ(::pipe(saved), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(saved[0]);
            for (int n = 0;; ++n) {
                (n % 2 ? first : second).SaveToFile(package);
                if (::write(saved[1], "s", 1) != 1)
                    ::_exit(1);
            }
        }
        ::close(saved[1]);
        char done[2];
        const ssize_t want = 1 + static_cast<ssize_t>(random() % 2);
        ssize_t got = 0;
        while (got < want) {
            const ssize_t n = ::read(saved[0], done, static_cast<std::size_t>(want - got));
            ASSERT_GT(n, 0) << "the saving child ended";
            got += n;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % (saveTime.count() + 1)));
        ::kill(child, SIGKILL);
        ::close(saved[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself";

        const qr::TFileBytes file(package);
        const std::string_view content(reinterpret_cast<const char*>(file.Bytes().data()), file.Bytes().size());
        ASSERT_TRUE(content == firstText || content == secondText)
            << "round " << round << ": " << content.size() << " bytes";
        (content == firstText ? seenFirst : seenSecond)++;
        TCollectionList read;
        read.LoadFromFile(package);
        ASSERT_FALSE(read.LastRead().Damaged());
        ASSERT_EQ(read.Items(0).Images.Count(), 20000);
    }
    // Both contents were there at some kill: the saves ran while killed.
    EXPECT_GT(seenFirst, 0);
    EXPECT_GT(seenSecond, 0);
    // What the killed saves left beside it goes at the next start.
    RemoveLeftoverTemporaries(package);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

}  // namespace
}  // namespace qr::test
