// The dated names under which damaged files are kept: two keepers never pick
// one name, and an existing file is never replaced.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/uAtomicFile.h"
#include "platform/uQuindleError.h"
#include "uTempFolder.h"

using namespace qr;
using qr::test::TTempFolder;

namespace {

// Each of the three rounds writes a new damaged file at the same path and keeps it aside. The
// callback is given each candidate name in turn, and the returned string is the name that was
// finally used. Because RenameNoReplace refuses a target that already exists, a taken candidate
// fails and the next name is tried.
TEST(KeepAside, TakenNamesAreSkippedAndNothingIsReplaced)
{
    TTempFolder folder;
    const std::string file = folder / "registry.sqlite";
    std::vector<std::string> kept;
    for (int i = 0; i < 3; ++i) {
        folder.Write("registry.sqlite", "damaged " + std::to_string(i));
        kept.push_back(KeepAsideUnderDatedName(file, ".damaged-", [&](const std::string& candidate) {
            RenameNoReplace(file, candidate);
        }));
    }
    // Within one second: the stem, then "-2" and "-3".
    if (kept[1].starts_with(kept[0])) {
        // Before these checks, the prefix test skips them when a second boundary passed between
        // keeps, because the stems then differ.
        EXPECT_EQ(kept[1], kept[0] + "-2");
        EXPECT_EQ(kept[2], kept[0] + "-3");
    }
    // Each kept name still holds the content written in its own round, so no later keep replaced
    // an earlier file.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(qr::test::ReadFile(kept[static_cast<std::size_t>(i)]), "damaged " + std::to_string(i));
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(KeepAside, RenameNoReplaceRefusesAnExistingNameAndOtherErrorsStop)
{
    TTempFolder folder;
    const std::string from = folder.Write("a", "a");
    const std::string to = folder.Write("b", "b");
    // When the target exists, RenameNoReplace throws EOSError with EEXIST, and both files keep
    // their contents.
    try {
        RenameNoReplace(from, to);
        FAIL() << "replaced";
    } catch (const EOSError& e) {
        EXPECT_EQ(e.ErrorNumber(), EEXIST);
    }
    EXPECT_EQ(qr::test::ReadFile(to), "b");
    EXPECT_EQ(qr::test::ReadFile(from), "a");
    int calls = 0;
    // Renaming a missing file fails with an error other than a taken name. KeepAsideUnderDatedName
    // lets that error escape after the first try instead of trying further names.
    EXPECT_THROW(KeepAsideUnderDatedName(folder / "missing", ".bad-",
                                         [&](const std::string& candidate) {
                                             ++calls;
                                             RenameNoReplace(folder / "missing", candidate);
                                         }),
                 EOSError);
    EXPECT_EQ(calls, 1) << "only a taken name is retried";
}

}  // namespace
