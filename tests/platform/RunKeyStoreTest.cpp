// The Run key of the store is the desktop's autostart folder.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/fake/uFakeRegistryStore.h"
#include "platform/linux/uXdgAutostart.h"
#include "platform/uRunKeyStore.h"
#include "uTempFolder.h"

using namespace qr;
using qr::test::TTempFolder;

namespace {

// Values under this key become files in the autostart folder. The tests below show that other keys
// pass through to the wrapped store.
constexpr std::string_view RunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// What desktop-file-validate says of a file (errors, warnings and hints alike), with its exit status.
std::string Validate(const std::string& file)
{
    // The file name is wrapped in single quotes for the shell, and stderr is merged into the
    // output. The echo appends the exit status, so a file with no findings yields exactly "exit
    // 0\n".
    const std::string command = "desktop-file-validate '" + file + "' 2>&1; echo \"exit $?\"";
    std::string said;
    // If popen fails, the answer is empty and matches no expected text.
    if (FILE* out = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, out))
            said += buffer;
        ::pclose(out);
    }
    return said;
}

// The lines of an entry that set a key.
int KeyLines(const std::string& entry, std::string_view key)
{
    // Only matches at the start of the entry or just after a newline count, so GenericName= is not
    // counted for Name. The index moves one past each match to find the next.
    int count = 0;
    for (std::size_t at = 0; (at = entry.find(std::string(key) + "=", at)) != std::string::npos; ++at)
        count += at == 0 || entry[at - 1] == '\n';
    return count;
}

class RunKeyStoreTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order: Folder needs Config, and Store needs Folder.
    TTempFolder Config;
    std::string Folder = Config / "autostart";
    TRunKeyStore Store{std::make_unique<TFakeRegistryStore>(), std::make_unique<TXdgAutostart>(Folder)};
};

TEST_F(RunKeyStoreTest, RunValuesAreDesktopEntriesThatReadBackAsWritten)
{
    // The Run key exists before anything is written, and its path is matched without regard to
    // case.
    EXPECT_TRUE(Store.KeyExists("software\\microsoft\\windows\\currentversion\\run"));
    EXPECT_FALSE(Store.ReadValue(RunKey, "qdllite"));

    const std::string exe = Config.Write("My Programs/quindle", "#!/bin/sh\n");
    // Writing a Run value creates a .desktop file named after the value. The path in Exec is
    // quoted, and reading gives back the plain path by a name in any case.
    Store.WriteValue(RunKey, "qdllite", TRegValue::FromString(exe));
    const std::string entry = qr::test::ReadFile(Folder + "/qdllite.desktop");
    EXPECT_NE(entry.find("[Desktop Entry]\nType=Application\n"), std::string::npos);
    EXPECT_NE(entry.find("Exec=\"" + exe + "\"\n"), std::string::npos) << "a path with a blank is one argument";
    EXPECT_EQ(Store.ReadValue(RunKey, "QDLLITE"), TRegValue::FromString(exe));

    // The percent sign is written doubled because desktop entries reserve % for field codes.
    Store.WriteValue(RunKey, "other", TRegValue::FromString("foo --bar 100%"));
    EXPECT_NE(qr::test::ReadFile(Folder + "/other.desktop").find("Exec=foo --bar 100%%\n"), std::string::npos);
    EXPECT_EQ(Store.Values(RunKey).size(), 2u);

    // Deleting removes the file, so a second delete finds nothing and returns false.
    EXPECT_TRUE(Store.DeleteValue(RunKey, "qdllite"));
    EXPECT_FALSE(std::filesystem::exists(Folder + "/qdllite.desktop"));
    EXPECT_FALSE(Store.DeleteValue(RunKey, "qdllite"));
}

TEST_F(RunKeyStoreTest, TheProgramsEntryCarriesItsNameAndStartsAfterTheTray)
{
    const std::string exe = Config.Write("My Programs/quindle", "#!/bin/sh\n");
    // Only the qdllite value gets the fixed Name, the icon and the tray-wait keys checked below.
    Store.WriteValue(RunKey, "qdllite", TRegValue::FromString(exe));
    const std::string entry = qr::test::ReadFile(Folder + "/qdllite.desktop");
    // Session settings list the entry by its Name.
    EXPECT_NE(entry.find("\nName=Quindle Reri\n"), std::string::npos) << entry;
    // KeyLines makes sure the fixed name replaces the Name line instead of being added beside
    // another one.
    EXPECT_EQ(KeyLines(entry, "Name"), 1) << entry;
    EXPECT_NE(entry.find("\nIcon=quindle-reri\n"), std::string::npos) << entry;
    // Desktops that know these keys start it once their tray can take its icon.
    EXPECT_NE(entry.find("\nX-LXQt-Need-Tray=true\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nX-KDE-autostart-after=panel\n"), std::string::npos) << entry;
    // Only the presence of the delay key is checked; its value is not pinned.
    EXPECT_NE(entry.find("\nX-GNOME-Autostart-Delay="), std::string::npos) << entry;
    EXPECT_EQ(Store.ReadValue(RunKey, "qdllite"), TRegValue::FromString(exe));

    // Any other Run value is named by its value name, as before.
    Store.WriteValue(RunKey, "other", TRegValue::FromString("foo"));
    const std::string other = qr::test::ReadFile(Folder + "/other.desktop");
    EXPECT_NE(other.find("\nName=other\n"), std::string::npos) << other;
    EXPECT_EQ(other.find("X-LXQt-Need-Tray"), std::string::npos) << other;
}

TEST_F(RunKeyStoreTest, AnEntryOfTheEarlierFormIsReadAndRewritten)
{
    const std::string exe = Config.Write("My Programs/quindle", "#!/bin/sh\n");
    // The earlier form named the entry after the value and carried the value again in its own
    // line.
    Config.Write("autostart/qdllite.desktop", "[Desktop Entry]\nType=Application\nName=qdllite\nExec=\"" + exe +
                                                  "\"\nTerminal=false\nX-GNOME-Autostart-enabled=true\n"
                                                  "X-QuindleReri-RunValue=" +
                                                  exe + "\n");
    EXPECT_EQ(Store.ReadValue(RunKey, "qdllite"), TRegValue::FromString(exe));

    Store.WriteValue(RunKey, "qdllite", TRegValue::FromString(exe));
    const std::string entry = qr::test::ReadFile(Folder + "/qdllite.desktop");
    // Rewriting replaces the old Name instead of adding a second one, and keeps the run-value line
    // exactly once.
    EXPECT_EQ(KeyLines(entry, "Name"), 1) << entry;
    EXPECT_EQ(entry.find("Name=qdllite"), std::string::npos) << entry;
    EXPECT_EQ(KeyLines(entry, "X-QuindleReri-RunValue"), 1) << entry;
    EXPECT_EQ(Store.ReadValue(RunKey, "qdllite"), TRegValue::FromString(exe));
    // No second entry appears for the same value.
    EXPECT_EQ(Store.Values(RunKey).size(), 1u);
}

// desktop-file-validate (desktop-file-utils) has nothing to say, not even a
// hint, of the shipped entry or of the entries the program writes.
TEST_F(RunKeyStoreTest, DesktopEntriesPassTheValidator)
{
    // The shipped entry is found relative to QR_FUZZ_DIR, which the build supplies.
    const std::string shipped = std::string(QR_FUZZ_DIR) + "/../resources/quindle-reri.desktop";
    ASSERT_TRUE(std::filesystem::is_regular_file(shipped)) << shipped;
    EXPECT_EQ(Validate(shipped), "exit 0\n");

    // A percent sign, a blank and double quotes in the path put the quoting and escaping of Exec
    // to the validator.
    const std::string exe = Config.Write("My Programs/100% \"quindle\"", "#!/bin/sh\n");
    Store.WriteValue(RunKey, "qdllite", TRegValue::FromString(exe));
    EXPECT_EQ(Validate(Folder + "/qdllite.desktop"), "exit 0\n") << qr::test::ReadFile(Folder + "/qdllite.desktop");
    Store.WriteValue(RunKey, "other", TRegValue::FromString("foo --bar 100%"));
    EXPECT_EQ(Validate(Folder + "/other.desktop"), "exit 0\n") << qr::test::ReadFile(Folder + "/other.desktop");
}

TEST_F(RunKeyStoreTest, EntriesWrittenByOthersAndHiddenOnes)
{
    // An entry with no Name and no run-value line still reads back as its Exec line. Hidden=true
    // makes the other entry read as absent.
    Config.Write("autostart/editor.desktop", "[Desktop Entry]\nType=Application\nExec=editor --quiet\n");
    Config.Write("autostart/gone.desktop", "[Desktop Entry]\nExec=gone\nHidden=true\n");
    EXPECT_EQ(Store.ReadValue(RunKey, "editor"), TRegValue::FromString("editor --quiet"));
    EXPECT_FALSE(Store.ReadValue(RunKey, "gone")) << "a hidden entry is a deleted one";
}

TEST_F(RunKeyStoreTest, RefusesWhatCannotBeAnEntry)
{
    // Only strings can be Run values, so a DWORD throws. A name with .. and a slash is refused
    // because it would name a file outside the folder, and the Run key itself cannot be deleted.
    EXPECT_THROW(Store.WriteValue(RunKey, "x", TRegValue::FromDWord(1)), ERegistryError);
    EXPECT_THROW(Store.WriteValue(RunKey, "../escape", TRegValue::FromString("x")), ERegistryError);
    EXPECT_THROW(Store.DeleteKey(RunKey), ERegistryError);
    // Other keys pass through to the store.
    Store.WriteValue("Software\\X", "V", TRegValue::FromDWord(1));
    // The wrapped store still matches these keys and names without regard to case.
    EXPECT_EQ(Store.ReadValue("software\\x", "v"), TRegValue::FromDWord(1));
}

}  // namespace
