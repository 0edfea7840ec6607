// The registry accessor: key paths, the open key, and typed reads.
#include <gtest/gtest.h>

#include "platform/fake/uFakeRegistryStore.h"
#include "platform/uRegistry.h"

using namespace qr;

namespace {

// A leading backslash makes the key absolute and drops the base, and a trailing backslash is
// dropped. A relative key is joined to the base with one backslash. A lone backslash gives the
// root, the empty path. Two backslashes in a row make an empty part, which yields nullopt.
TEST(Registry, ResolvesAbsoluteAndRelativePaths)
{
    struct TCase {
        const char* Base;
        const char* Key;
        std::optional<std::string> Expected;
    };
    const TCase cases[] = {
        {"", "\\Software\\Brackwell Software\\QuindleReri\\Options\\", "Software\\Brackwell Software\\QuindleReri\\Options"},
        {"A\\B", "\\C", "C"},
        {"A\\B", "C\\D", "A\\B\\C\\D"},
        {"", "C\\", "C"},
        {"A", "\\", ""},
        {"", "A\\\\B", std::nullopt},
        {"", "A\\\\", std::nullopt},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TRegistry::ResolvePath(c.Base, c.Key), c.Expected) << c.Base << " + " << c.Key;
}

TEST(Registry, OpensCreatesAndReadsByType)
{
    TFakeRegistryStore store;
    TRegistry registry(store);
    // Opening a missing key without create fails and leaves no key open, so writes throw until
    // some key is opened.
    EXPECT_FALSE(registry.OpenKey("\\Software\\X\\", false));
    EXPECT_FALSE(registry.HasCurrentKey());
    EXPECT_THROW(registry.WriteInteger("V", 1), ERegistryError) << "no key is open";
    ASSERT_TRUE(registry.OpenKey("\\Software\\X\\", true));
    registry.WriteInteger("I", -5);
    registry.WriteString("S", "text");
    registry.WriteExpandString("E", "%X%");
    registry.WriteFloat("F", 2.5);
    // The name is found in lowercase. Reads are typed: a name holding another type, or no value at
    // all, throws ERegistryError instead of being converted.
    EXPECT_EQ(registry.ReadInteger("i"), -5);
    EXPECT_EQ(registry.ReadString("E"), "%X%") << "expandable strings come back unexpanded";
    EXPECT_EQ(registry.ReadFloat("F"), 2.5);
    EXPECT_THROW(registry.ReadInteger("S"), ERegistryError);
    EXPECT_THROW(registry.ReadString("I"), ERegistryError);
    EXPECT_THROW(registry.ReadFloat("I"), ERegistryError);
    EXPECT_THROW(registry.ReadInteger("Missing"), ERegistryError);
    // A key without a leading backslash is resolved against the open key, giving Software\X\Sub.
    EXPECT_TRUE(registry.OpenKey("Sub", true)) << "relative to the open key";
    EXPECT_EQ(registry.CurrentPath(), "Software\\X\\Sub");
}

}  // namespace
