// Every saved fuzz input, from the corpora and from past findings, runs again
// through the code it was found with: none may escape as anything but a clean
// decoding error, or crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/uFuzzEntry.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void ReplayTree(const fs::path& root)
{
    if (!fs::is_directory(root))
        return;
    for (const auto& dir : fs::directory_iterator(root)) {
        if (!dir.is_directory())
            continue;
        const std::string key = dir.path().filename().string();
        if (key == "qdl" || key == "wallpsl")
            continue;  // the collection's readers: replayed by the collection tests
        for (const auto& file : fs::directory_iterator(dir.path())) {
            if (!file.is_regular_file())
                continue;
            const auto bytes = ReadAll(file.path());
            SCOPED_TRACE(file.path().string());
            EXPECT_NO_THROW(qr::fuzz::RunKey(key, bytes));
        }
    }
}

}  // namespace

TEST(FuzzReplay, CorporaAndFindingsDecodeCleanly)
{
    ReplayTree(fs::path(QR_FUZZ_DIR) / "corpus");
    ReplayTree(fs::path(QR_FUZZ_DIR) / "crashes");
}
