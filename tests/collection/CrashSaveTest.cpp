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
    first.SaveToFile(package);

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    int seenFirst = 0, seenSecond = 0;
    for (int round = 0; round < 40; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int n = 0;; ++n)
                (n % 2 ? first : second).SaveToFile(package);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself";

        const std::string content = ReadFile(package);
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
