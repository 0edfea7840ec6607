// The Run key of the store is the desktop's autostart folder.
#include <gtest/gtest.h>

#include "platform/fake/uFakeRegistryStore.h"
#include "platform/linux/uXdgAutostart.h"
#include "platform/uRunKeyStore.h"
#include "uTempFolder.h"

using namespace qr;
using qr::test::TTempFolder;

namespace {

constexpr std::string_view RunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

class RunKeyStoreTest : public ::testing::Test {
protected:
    TTempFolder Config;
    std::string Folder = Config / "autostart";
    TRunKeyStore Store{std::make_unique<TFakeRegistryStore>(), std::make_unique<TXdgAutostart>(Folder)};
};

TEST_F(RunKeyStoreTest, RunValuesAreDesktopEntriesThatReadBackAsWritten)
{
    EXPECT_TRUE(Store.KeyExists("software\\microsoft\\windows\\currentversion\\run"));
    EXPECT_FALSE(Store.ReadValue(RunKey, "qdllite"));

    const std::string exe = Config.Write("My Programs/quindle", "#!/bin/sh\n");
    Store.WriteValue(RunKey, "qdllite", TRegValue::FromString(exe));
    const std::string entry = qr::test::ReadFile(Folder + "/qdllite.desktop");
    EXPECT_NE(entry.find("[Desktop Entry]\nType=Application\n"), std::string::npos);
    EXPECT_NE(entry.find("Exec=\"" + exe + "\"\n"), std::string::npos) << "a path with a blank is one argument";
    EXPECT_EQ(Store.ReadValue(RunKey, "QDLLITE"), TRegValue::FromString(exe));

    Store.WriteValue(RunKey, "other", TRegValue::FromString("foo --bar 100%"));
    EXPECT_NE(qr::test::ReadFile(Folder + "/other.desktop").find("Exec=foo --bar 100%%\n"), std::string::npos);
    EXPECT_EQ(Store.Values(RunKey).size(), 2u);

    EXPECT_TRUE(Store.DeleteValue(RunKey, "qdllite"));
    EXPECT_FALSE(std::filesystem::exists(Folder + "/qdllite.desktop"));
    EXPECT_FALSE(Store.DeleteValue(RunKey, "qdllite"));
}

TEST_F(RunKeyStoreTest, EntriesWrittenByOthersAndHiddenOnes)
{
    Config.Write("autostart/editor.desktop", "[Desktop Entry]\nType=Application\nExec=editor --quiet\n");
    Config.Write("autostart/gone.desktop", "[Desktop Entry]\nExec=gone\nHidden=true\n");
    EXPECT_EQ(Store.ReadValue(RunKey, "editor"), TRegValue::FromString("editor --quiet"));
    EXPECT_FALSE(Store.ReadValue(RunKey, "gone")) << "a hidden entry is a deleted one";
}

TEST_F(RunKeyStoreTest, RefusesWhatCannotBeAnEntry)
{
    EXPECT_THROW(Store.WriteValue(RunKey, "x", TRegValue::FromDWord(1)), ERegistryError);
    EXPECT_THROW(Store.WriteValue(RunKey, "../escape", TRegValue::FromString("x")), ERegistryError);
    EXPECT_THROW(Store.DeleteKey(RunKey), ERegistryError);
    // Other keys pass through to the store.
    Store.WriteValue("Software\\X", "V", TRegValue::FromDWord(1));
    EXPECT_EQ(Store.ReadValue("software\\x", "v"), TRegValue::FromDWord(1));
}

}  // namespace
