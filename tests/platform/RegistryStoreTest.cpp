// The rules every settings store keeps, checked on the SQLite store and on
// the fake that tests use in its place.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/fake/uFakeRegistryStore.h"
#include "platform/linux/uSqliteRegistryStore.h"
#include "platform/uText.h"

using namespace qr;

namespace {

using TStoreFactory = std::function<std::unique_ptr<IRegistryStore>()>;

// Each test runs once per store in the parameter list. The fixture builds a fresh store from the
// factory, so no test sees another test's keys.
class RegistryStoreTest : public ::testing::TestWithParam<std::pair<const char*, TStoreFactory>> {
protected:
    std::unique_ptr<IRegistryStore> Store = GetParam().second();
};

// The empty path is the root and exists from the start. Creating a deep key makes each missing
// parent, and lookups fold case.
TEST_P(RegistryStoreTest, KeysAreCreatedWithTheirParentsAndFoundWithoutRegardToCase)
{
    EXPECT_TRUE(Store->KeyExists(""));
    EXPECT_FALSE(Store->KeyExists("Software\\Brackwell Software"));
    Store->CreateKey("Software\\Brackwell Software\\QuindleReri\\Options");
    EXPECT_TRUE(Store->KeyExists("SOFTWARE\\brackwell software"));
    EXPECT_TRUE(Store->KeyExists("software\\Brackwell Software\\quindlereri\\OPTIONS"));
    // This adds only the new leaf under keys that already exist. SubKeys lists Quindle first even
    // though it was created second.
    Store->CreateKey("SOFTWARE\\BRACKWELL SOFTWARE\\Quindle");
    // Existing keys keep the spelling they were created with.
    EXPECT_EQ(Store->SubKeys("software\\brackwell software"), (std::vector<std::string>{"Quindle", "QuindleReri"}));
    EXPECT_EQ(Store->SubKeys(""), std::vector<std::string>{"Software"});
}

TEST_P(RegistryStoreTest, ValuesKeepTheirTypeAndDataAndNamesIgnoreCase)
{
    // The set covers each data type, an empty string, an empty byte list and the largest 32-bit
    // number, and each must read back unchanged.
    const std::vector<std::pair<std::string, TRegValue>> values = {
        {"Text", TRegValue::FromString("C:\\a b\\collect.qdl")},
        {"Empty", TRegValue::FromString("")},
        {"Expand", TRegValue::FromString("%HOME%/x", TRegDataType::ExpandString)},
        {"Number", TRegValue::FromDWord(0xFFFFFFFF)},
        {"Bytes", TRegValue{TRegDataType::Binary, {0, 1, 2, 0xFF}}},
        {"NoBytes", TRegValue{TRegDataType::Binary, {}}},
    };
    for (const auto& [name, value] : values)
        Store->WriteValue("A\\B", name, value);
    EXPECT_TRUE(Store->KeyExists("a"));
    for (const auto& [name, value] : values) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Store->ReadValue("a\\b", name), value);
        // The lowercased name must still find the value, because names are matched without regard
        // to case.
        EXPECT_EQ(Store->ReadValue("A\\B", LowerCase(name)), value);
    }
    EXPECT_EQ(Store->Values("A\\B"), values) << "values list in the order first written";

    // Overwriting by another case replaces the value, keeps its place and name.
    Store->WriteValue("A\\B", "TEXT", TRegValue::FromDWord(7));
    EXPECT_EQ(Store->Values("A\\B").front().first, "Text");
    EXPECT_EQ(Store->ReadValue("A\\B", "text"), TRegValue::FromDWord(7));
    // A missing value and a missing key both read back as nothing rather than raising an error.
    EXPECT_FALSE(Store->ReadValue("A\\B", "Missing"));
    EXPECT_FALSE(Store->ReadValue("No\\Such\\Key", "Text"));
}

TEST_P(RegistryStoreTest, DeletingValuesAndKeys)
{
    // There are three keys: a child of A\B, A\B itself, and AB. AB shares the text prefix A but is
    // not a descendant of A\B.
    Store->WriteValue("A\\B\\C", "V", TRegValue::FromDWord(1));
    Store->WriteValue("A\\B", "V", TRegValue::FromDWord(2));
    Store->WriteValue("AB", "V", TRegValue::FromDWord(3));
    // Deleting reports whether the value was there, so a second delete of the same value returns
    // false.
    EXPECT_TRUE(Store->DeleteValue("a\\b", "v"));
    EXPECT_FALSE(Store->DeleteValue("a\\b", "v"));
    // Deleting a key takes its subkeys and their values with it but leaves the parent A.
    EXPECT_TRUE(Store->DeleteKey("a\\B"));
    EXPECT_FALSE(Store->KeyExists("A\\B\\C"));
    EXPECT_FALSE(Store->ReadValue("A\\B\\C", "V"));
    EXPECT_TRUE(Store->KeyExists("A"));
    EXPECT_EQ(Store->ReadValue("AB", "V"), TRegValue::FromDWord(3)) << "a sibling with the same prefix stays";
    EXPECT_FALSE(Store->DeleteKey("A\\B"));
}

// The SQLite store opens ":memory:", which lives only as long as its connection, so each test
// starts empty. The third argument names each instance by its label, Sqlite or Fake.
INSTANTIATE_TEST_SUITE_P(
    Stores, RegistryStoreTest,
    ::testing::Values(
        std::pair<const char*, TStoreFactory>{"Sqlite", [] { return std::make_unique<TSqliteRegistryStore>(":memory:"); }},
        std::pair<const char*, TStoreFactory>{"Fake", [] { return std::make_unique<TFakeRegistryStore>(); }}),
    [](const auto& testParam) { return std::string(testParam.param.first); });

}  // namespace
