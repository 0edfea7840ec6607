// Line-oriented text files: every line end, the bounds on what is read, and
// whole-file replacement that never leaves a partial file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/uQuindleError.h"
#include "platform/uTextFile.h"
#include "uTempFolder.h"

using namespace qr;
using Lines = std::vector<std::string>;

namespace {

std::span<const std::uint8_t> Bytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(TextFile, SplitsAtEveryLineEnd)
{
    struct TCase {
        std::string Text;
        Lines Expected;
    };
    const TCase cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\n\r\nb\n", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"\n", {""}},
        {"\r\r\n", {"", ""}},
        {std::string("a\nb\0c\nd", 7), {"a", "b"}},
        {"\xEF\xBB\xBF/x\r\n", {"/x"}},
        {"/caf\xC3\xA9.wav\n\xFF\xFE", {"/caf\xC3\xA9.wav", "\xFF\xFE"}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(SplitTextLines(Bytes(c.Text)), c.Expected) << testing::PrintToString(c.Text);
}

TEST(TextFile, DropsOverlongLinesAndStopsAtTheLineLimit)
{
    const TTextLimits limits{.MaxBytes = 100, .MaxLineLength = 3, .MaxLines = 3};
    EXPECT_EQ(SplitTextLines(Bytes("abcd\nabc\r\n\nx\ny"), limits), (Lines{"abc", "", "x"}));
}

TEST(TextFile, ReadsWholeLinesWithinTheByteLimit)
{
    test::TTempFolder folder;
    const TTextLimits limits{.MaxBytes = 6};
    // Cut in the middle of a line: that line is not read at all.
    EXPECT_EQ(ReadTextLines(folder.Write("cut", "ab\r\ncdefg\r\n"), limits), Lines{"ab"});
    // Exactly at the limit without a line end: the file is whole, so the last line counts.
    EXPECT_EQ(ReadTextLines(folder.Write("whole", "ab\ncde"), limits), (Lines{"ab", "cde"}));
    // A first line longer than the limit gives nothing.
    EXPECT_EQ(ReadTextLines(folder.Write("long", "abcdefghij\nk"), limits), Lines{});
}

TEST(TextFile, ReadingRefusesWhatIsNotARegularFile)
{
    test::TTempFolder folder;
    const std::string fifo = folder / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_THROW(ReadTextLines(fifo), EOSError) << "a named pipe without a writer must not hang";
    EXPECT_THROW(ReadTextLines(folder / "missing"), EOSError);
    EXPECT_THROW(ReadTextLines(folder.Path().string()), EOSError);
}

TEST(TextFile, WritesEveryLineWithCrLfAndReplacesTheFile)
{
    test::TTempFolder folder;
    const std::string file = folder.Write("list", "old content that is longer than the new one\r\n");
    WriteTextLines(file, {"/a b/c.wav", "", "/d"});
    EXPECT_EQ(test::ReadFile(file), "/a b/c.wav\r\n\r\n/d\r\n");
    WriteTextLines(file, {});
    EXPECT_EQ(test::ReadFile(file), "");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1) << "no temporary file left";
}

TEST(TextFile, AFailedWriteLeavesNothingBehind)
{
    test::TTempFolder folder;
    EXPECT_THROW(WriteTextLines(folder / "missing/list", {"x"}), EOSError);
    // A folder in the way: the new text cannot take its place.
    std::filesystem::create_directory(folder / "taken");
    folder.Write("taken/inside", "kept");
    EXPECT_THROW(WriteTextLines(folder / "taken", {"x"}), EOSError);
    EXPECT_EQ(test::ReadFile(folder / "taken/inside"), "kept");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1) << "no temporary file left";
}

}  // namespace
