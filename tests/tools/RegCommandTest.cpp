// quindle-reg: the reg command's syntax, output and errors over a store.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/fake/uFakeRegistryStore.h"
#include "tools/quindle-reg/uRegCommand.h"

using namespace qr;

namespace {

// Each test starts with its own empty store, and every Run works on it.
class RegCommandTest : public ::testing::Test {
protected:
    TFakeRegistryStore Store;
    std::string Out, Err;

    // The answers string is fed as standard input to any confirmation prompt. Each call replaces
    // Out and Err with what that run printed and returns the exit code.
    int Run(std::vector<std::string> args, const std::string& answers = "")
    {
        std::istringstream in(answers);
        std::ostringstream out, err;
        const int code = RunRegCommand(args, Store, in, out, err);
        Out = out.str();
        Err = err.str();
        return code;
    }
};

// The path carries the HKCU prefix, while the store's own calls take paths without a hive, as the
// ReadValue checks below show.
constexpr const char* Options = "HKCU\\Software\\Brackwell Software\\QuindleReri\\Options";

TEST_F(RegCommandTest, AddThenQueryShowsValuesAsTheRegCommandPrintsThem)
{
    // Without /t the value is stored as text, shown as REG_SZ by the query below, and the value's
    // spaces are kept.
    EXPECT_EQ(Run({"add", Options, "/v", "CurrentCollectionFile", "/d", "/home/u/My Pictures/a.qdl", "/f"}), 0);
    EXPECT_EQ(Out, "The operation completed successfully.\n");
    // Decimal 600 is stored as a DWord and printed in hex as 0x258.
    EXPECT_EQ(Run({"add", Options, "/v", "ChangeFrequency", "/t", "REG_DWORD", "/d", "600"}), 0);
    // The type name is matched without regard to case, and -1 is kept as its 32-bit pattern,
    // printed 0xffffffff.
    EXPECT_EQ(Run({"add", Options, "/v", "LastActiveWallpaperIndex", "/t", "reg_dword", "/d", "-1"}), 0);
    // Binary data is given and printed as the same hex digits.
    EXPECT_EQ(Run({"add", Options, "/v", "ChangeOnStartupDate", "/t", "REG_BINARY", "/d", "0000000000A4E640"}), 0);
    // An expand string is stored and shown as typed, with the %HOME% left unexpanded.
    EXPECT_EQ(Run({"add", Options, "/v", "SoundFile", "/t", "REG_EXPAND_SZ", "/d", "%HOME%/s.wav"}), 0);
    // An add with only a key creates the key.
    EXPECT_EQ(Run({"add", std::string(Options) + "\\Sub"}), 0);

    // The long hive name is accepted. The output shows a blank line, the key, its values in the
    // order they were added with four-space separators, then a blank line and each subkey's full
    // path.
    EXPECT_EQ(Run({"query", "HKEY_CURRENT_USER\\Software\\Brackwell Software\\QuindleReri\\Options"}), 0);
    EXPECT_EQ(Out,
              "\n"
              "HKEY_CURRENT_USER\\Software\\Brackwell Software\\QuindleReri\\Options\n"
              "    CurrentCollectionFile    REG_SZ    /home/u/My Pictures/a.qdl\n"
              "    ChangeFrequency    REG_DWORD    0x258\n"
              "    LastActiveWallpaperIndex    REG_DWORD    0xffffffff\n"
              "    ChangeOnStartupDate    REG_BINARY    0000000000A4E640\n"
              "    SoundFile    REG_EXPAND_SZ    %HOME%/s.wav\n"
              "\n"
              "HKEY_CURRENT_USER\\Software\\Brackwell Software\\QuindleReri\\Options\\Sub\n");

    // The key path is echoed as typed, but the value name is printed in its stored case.
    EXPECT_EQ(Run({"query", "software\\brackwell software\\quindlereri\\options", "/v", "changefrequency"}), 0);
    EXPECT_EQ(Out,
              "\n"
              "HKEY_CURRENT_USER\\software\\brackwell software\\quindlereri\\options\n"
              "    ChangeFrequency    REG_DWORD    0x258\n"
              "\n");
    // With /s the search covers subkeys and ends with a count of matches.
    EXPECT_EQ(Run({"query", "HKCU\\Software", "/v", "ChangeFrequency", "/s"}), 0);
    EXPECT_NE(Out.find("End of search: 1 match(es) found."), std::string::npos);
}

TEST_F(RegCommandTest, OverwritingAndDeletingAskUnlessForced)
{
    Run({"add", Options, "/v", "WallpaperStyle", "/t", "REG_DWORD", "/d", "2"});
    // Overwriting an existing value prompts. Answering "no" exits 1 and keeps the old value, and
    // the 0x3 data is accepted as hex.
    EXPECT_EQ(Run({"add", Options, "/v", "WallpaperStyle", "/t", "REG_DWORD", "/d", "0x3"}, "no\n"), 1);
    EXPECT_EQ(Store.ReadValue("Software\\Brackwell Software\\QuindleReri\\Options", "WallpaperStyle"),
              TRegValue::FromDWord(2));
    EXPECT_EQ(Run({"add", Options, "/v", "WallpaperStyle", "/t", "REG_DWORD", "/d", "0x3"}, "yes\n"), 0);
    EXPECT_EQ(Store.ReadValue("Software\\Brackwell Software\\QuindleReri\\Options", "WallpaperStyle"),
              TRegValue::FromDWord(3));

    // Deleting also prompts, "n" declines, and the value name matches without regard to case.
    EXPECT_EQ(Run({"delete", Options, "/v", "wallpaperstyle"}, "n\n"), 1);
    EXPECT_EQ(Run({"delete", Options, "/v", "wallpaperstyle", "/f"}), 0);
    EXPECT_FALSE(Store.ReadValue("Software\\Brackwell Software\\QuindleReri\\Options", "WallpaperStyle"));
    // Deleting a key with /f removes the key itself along with what lies under it.
    EXPECT_EQ(Run({"delete", "HKCU\\Software\\Brackwell Software", "/f"}), 0);
    EXPECT_FALSE(Store.KeyExists("Software\\Brackwell Software"));
}

TEST_F(RegCommandTest, ErrorsGoToStandardErrorWithAFailingExit)
{
    Run({"add", Options, "/v", "X", "/d", "1"});
    // Each run must fail: a missing key or value, a DWord over 32 bits or with trailing letters, a
    // non-hex binary, an unsupported type, a hive other than HKCU, an empty path part, /v without
    // a name, an unknown switch, /f on a query, an unknown verb, or no key.
    const std::vector<std::vector<std::string>> bad = {
        {"query", "HKCU\\Software\\Missing"},
        {"query", Options, "/v", "Missing"},
        {"delete", Options, "/v", "Missing", "/f"},
        {"add", Options, "/v", "N", "/t", "REG_DWORD", "/d", "4294967296"},
        {"add", Options, "/v", "N", "/t", "REG_DWORD", "/d", "12abc"},
        {"add", Options, "/v", "N", "/t", "REG_BINARY", "/d", "0G"},
        {"add", Options, "/v", "N", "/t", "REG_MULTI_SZ", "/d", "x"},
        {"add", "HKLM\\Software\\X"},
        {"add", "HKCU\\Software\\\\X"},
        {"add", Options, "/v"},
        {"add", Options, "/x"},
        {"query", Options, "/f"},
        {"frobnicate", Options},
        {"query"},
    };
    // Every failure exits 1, writes a message starting with "ERROR: " to standard error, and
    // prints nothing on standard output.
    for (const auto& args : bad) {
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        EXPECT_EQ(Run(args), 1);
        EXPECT_TRUE(Err.starts_with("ERROR: ")) << Err;
        EXPECT_EQ(Out, "");
    }
    // A store that refuses writes makes even a forced add fail in the same way.
    Store.RefuseWrites = true;
    EXPECT_EQ(Run({"add", Options, "/v", "Y", "/d", "1", "/f"}), 1);
    EXPECT_TRUE(Err.starts_with("ERROR: ")) << Err;
}

}  // namespace
