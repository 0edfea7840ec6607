// Paths, colours and strings as the desktops' own languages read them.
#include <gtest/gtest.h>

#include "platform/linux/desktop/uDesktopText.h"

using namespace qr;

namespace {

TEST(DesktopText, FileUrisEscapeAllButUnreservedBytes)
{
    EXPECT_EQ(FileUri("/home/ann/My Pics/it's 100%~.bmp"), "file:///home/ann/My%20Pics/it%27s%20100%25~.bmp");
    EXPECT_EQ(FileUri("/tmp/caf\xc3\xa9.bmp"), "file:///tmp/caf%c3%a9.bmp");
    EXPECT_EQ(HexColour({255, 0, 17}), "#ff0011");
}

TEST(DesktopText, VariantStringsReadBackAsWritten)
{
    for (const std::string text : {"", "plain", "it's", "back\\slash", "both ' and \""})
        EXPECT_EQ(ParseVariantString(VariantString(text) + "\n"), text) << text;
    // gsettings prints a string holding a single quote in double quotes.
    EXPECT_EQ(ParseVariantString("\"it's\"\n"), "it's");
    EXPECT_EQ(ParseVariantString("@as []"), std::nullopt);
    EXPECT_EQ(ParseVariantString("'unterminated"), std::nullopt);
}

TEST(DesktopText, QtIniValuesAreUnquotedAndUnescaped)
{
    const struct {
        const char* Raw;
        const char* Text;
    } cases[] = {
        {"/home/ann/My Pics/a.bmp", "/home/ann/My Pics/a.bmp"},
        // As Qt 5 writes a name with ',', ';', '=', quote, backslash and accents.
        {"\"/tmp/\\xc9t\\xe9, x=y;z/a\\\"b\\\\c.bmp\"", "/tmp/\xc3\x89t\xc3\xa9, x=y;z/a\"b\\c.bmp"},
        {"caf\\xe9\\x31", "caf\xc3\xa9" "1"},                   // a hex digit after an escape is escaped too
        {"\\xd83d\\xde00.bmp", "\xf0\x9f\x98\x80.bmp"},       // a surrogate pair
        {"caf\xc3\xa9", "caf\xc3\xa9"},                           // UTF-8 as written with a codec
        {"  center \r", "center"},
        {"\" padded \"", " padded "},
        {"tab\\there", "tab\there"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QtIniString(c.Raw), c.Text) << c.Raw;
}

TEST(DesktopText, ScriptStringsEscapeQuotesAndControls)
{
    EXPECT_EQ(ScriptString("a\"b\\c\nd"), "\"a\\\"b\\\\c\\u000ad\"");
}

}  // namespace
