// Every saved fuzz input of the collection's readers, from the corpora and
// from past findings, runs again through the code it was found with.
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/uCollectionFuzzEntry.h"
#include "uTempFolder.h"

namespace fs = std::filesystem;

namespace {

void Replay(const std::string& key, void (*run)(std::span<const std::uint8_t>))
{
    for (const char* tree : {"corpus", "crashes"}) {
        const fs::path folder = fs::path(QR_FUZZ_DIR) / tree / key;
        if (!fs::is_directory(folder))
            continue;
        for (const auto& file : fs::directory_iterator(folder)) {
            const std::string bytes = qr::test::ReadFile(file.path().string());
            SCOPED_TRACE(file.path().string());
            EXPECT_NO_THROW(run({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}));
        }
    }
}

}  // namespace

TEST(CollectionFuzzReplay, PackagesReadBackWhole) { Replay("qdl", qr::fuzz::RunPackage); }

TEST(CollectionFuzzReplay, LegacyListsGiveCleanPaths) { Replay("wallpsl", qr::fuzz::RunLegacyList); }
