// Several writers of bitmaps into one folder, each cleaning up what killed
// writes left there: no writer ever loses its own temporary file.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/uAtomicFile.h"
#include "render/uBmpWriter.h"
#include "uTempFolder.h"

namespace qr {
namespace {

using test::TTempFolder;

TBitmap SmallBitmap()
{
    TBitmap bitmap;
    bitmap.SetSize(8, 8);
    return bitmap;
}

std::size_t FilesIn(const TTempFolder& folder)
{
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(folder.Path()), std::filesystem::directory_iterator()));
}

// Clears the hook however the test ends.
struct THookScope {
    explicit THookScope(std::function<void(const std::string&)> hook) { SetTemporaryNamedHook(std::move(hook)); }
    ~THookScope() { SetTemporaryNamedHook(nullptr); }
};

// Another writer's clean-up runs at the worst moment: the instant the
// temporary first has its name in the folder. It must see a file in use.
TEST(BmpWriterTest, ACleanUpTheMomentATemporaryIsNamedLeavesIt)
{
    TTempFolder folder;
    const std::string folderPath = folder.Path().string() + "/";
    int removed = 0;
    std::vector<std::string> named;
    const THookScope hook([&](const std::string& path) {
        named.push_back(path);
        removed += RemoveLeftoverBitmapTemporaries(folderPath);
    });
    ASSERT_NO_THROW(SaveBitmapToFile(SmallBitmap(), folder / "out.bmp"));
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(std::filesystem::file_size(folder / "out.bmp"), BmpHeaderSize + 8 * 24u);
    EXPECT_EQ(FilesIn(folder), 1u);
}

// The same for the text files written whole (collections, sound lists).
TEST(AtomicFileTest, ACleanUpTheMomentATemporaryIsNamedLeavesIt)
{
    TTempFolder folder;
    const std::string file = folder.Write("list.txt", "old");
    int removed = 0;
    std::vector<std::string> named;
    const THookScope hook([&](const std::string& path) {
        named.push_back(path);
        removed += RemoveLeftoverTemporaries(file);
    });
    ASSERT_NO_THROW(WriteFileAtomically(file, "new"));
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(test::ReadFile(file), "new");
    EXPECT_EQ(FilesIn(folder), 1u);
}

// What killed writes leave is still removed: a temporary whose writer is gone.
TEST(AtomicFileTest, ATemporaryWhoseWriterIsGoneIsALeftover)
{
    TTempFolder folder;
    const std::string file = folder.Write("list.txt", "old");
    std::string left;
    {
        const TLockedTemporary temporary =
            CreateLockedTemporary(folder.Path().string() + "/", ".list.txt.tmp-", 8, 0644, "cannot create");
        left = temporary.Path;
        EXPECT_EQ(RemoveLeftoverTemporaries(file), 0);
    }
    ASSERT_TRUE(std::filesystem::exists(left));
    EXPECT_EQ(RemoveLeftoverTemporaries(file), 1);
    EXPECT_FALSE(std::filesystem::exists(left));
}

// Where a file system has no unnamed files, the temporary is made under
// another name and renamed once locked: locked as soon as it has its own name,
// and nothing else is left behind.
TEST(AtomicFileTest, ATemporaryMadeByRenameIsLockedWhenNamed)
{
    TTempFolder folder;
    const std::string folderPath = folder.Path().string() + "/";
    int removed = 0;
    const THookScope hook([&](const std::string&) { removed += RemoveUnlockedLeftovers(folderPath, ".t-", 6); });
    {
        const TLockedTemporary temporary = CreateLockedTemporaryByRename(folderPath, ".t-", 6, 0644, "cannot create");
        EXPECT_EQ(removed, 0);
        EXPECT_EQ(std::filesystem::path(temporary.Path).filename().string().size(), 9u);
        EXPECT_EQ(FilesIn(folder), 1u);
    }
    EXPECT_EQ(RemoveUnlockedLeftovers(folderPath, ".t-", 6), 1);
    EXPECT_EQ(FilesIn(folder), 0u);
}

// Writers at once into one folder, each cleaning up before it writes.
TEST(BmpWriterTest, ConcurrentWritersIntoOneFolderAllSucceed)
{
    TTempFolder folder;
    constexpr int Writers = 6, Each = 50;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < Writers; ++w)
        threads.emplace_back([&, w] {
            const TBitmap bitmap = SmallBitmap();
            for (int i = 0; i < Each; ++i) {
                try {
                    SaveBitmapToFile(bitmap, folder / ("out" + std::to_string(w * Each + i) + ".bmp"));
                } catch (const std::exception& e) {
                    ++failures;
                    ADD_FAILURE() << e.what();
                }
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(FilesIn(folder), std::size_t{Writers * Each});
}

}  // namespace
}  // namespace qr
