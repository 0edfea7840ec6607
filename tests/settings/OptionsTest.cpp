// The option sets: every option's name, kind and default, and the read and
// write rules of the store under them.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/fake/uFakePlatform.h"
#include "settings/uControlPanelOptions.h"
#include "settings/uOptions.h"

using namespace qr;

namespace {

// Key under which TOptions reads and writes its values; the panel set sits under Panel, and the
// grid and toolbar sets under the two subkeys built from it below.
constexpr std::string_view General = "Software\\Brackwell Software\\QuindleReri\\Options";
constexpr std::string_view Panel = "Software\\Brackwell Software\\Quindle\\Options\\ControlPanel";
const std::string Grid = std::string(Panel) + "\\WallpaperGrid";
const std::string Toolbar = std::string(Panel) + "\\Toolbar";

// Builds the stored form of a floating-point option: a Binary value of exactly eight bytes holding
// the double's bytes in memory order. Binary values of other lengths, such as the four-byte ones
// in the wrong-type cases, do not match this form.
TRegValue Float(double value)
{
    TRegValue result{TRegDataType::Binary, std::vector<std::uint8_t>(8)};
    std::memcpy(result.Data.data(), &value, 8);
    return result;
}
// The cast keeps the 32-bit pattern, so a default of -1 is stored as the unsigned DWord 0xFFFFFFFF
// and compares equal to what a property returning -1 gives through Property.
TRegValue DWord(std::int32_t value) { return TRegValue::FromDWord(static_cast<std::uint32_t>(value)); }
TRegValue Text(std::string_view value) { return TRegValue::FromString(value); }

// Reads one option through its property and gives what it returned, in the
// form the store keeps it.
struct TOptionCase {
    // Full key path without a hive prefix, matched against the fake registry by Stored.
    std::string Key;
    const char* Name;
    // Each call builds a new set object, so every read goes to the store rather than to anything
    // an earlier object kept.
    std::function<TRegValue()> Read;
    TRegValue Default;
};

// Turns a getter into a Read that reports the value in stored form. Bool becomes DWord 1 or 0,
// int32 a DWord, double an eight-byte Float, and any other type is taken as text. For example,
// EnableSound returning true gives DWord(1), which equals its listed default.
template <class TSet, class T>
std::function<TRegValue()> Property(T (TSet::*getter)())
{
    return [getter] {
        // A default-constructed set, so each option is read with no earlier object's state.
        TSet set;
        const T value = (set.*getter)();
        if constexpr (std::is_same_v<T, bool>)
            return DWord(value ? 1 : 0);
        else if constexpr (std::is_same_v<T, std::int32_t>)
            return DWord(value);
        else if constexpr (std::is_same_v<T, double>)
            return Float(value);
        else
            return Text(value);
    };
}

// Every readable option with its key and expected default. The first test walks the whole list in
// order, and the wrong-type test looks entries up by name and takes the first match.
std::vector<TOptionCase> AllOptions()
{
    // Copied to std::string because each entry's Key is a std::string.
    const std::string g(General), p(Panel);
    return {
        {g, "AcceptDuplicateWallpaper", Property(&TOptions::AcceptDuplicateWallpaper), DWord(0)},
        {g, "ActiveSound", Property(&TOptions::ActiveSound), DWord(-1)},
        {g, "AutohideTrayIcon", Property(&TOptions::AutohideTrayIcon), DWord(0)},
        {g, "ChangeFrequency", Property(&TOptions::ChangeFrequency), DWord(600)},
        {g, "ChangeOnStartupDate", Property(&TOptions::ChangeOnStartupDate), Float(0.0)},
        {g, "ChangeOnTimer", Property(&TOptions::ChangeOnTimer), DWord(1)},
        {g, "ChangeWallpaperOnStartup", Property(&TOptions::ChangeWallpaperOnStartup), DWord(0)},
        {g, "ClickAction", Property(&TOptions::ClickAction), DWord(0)},
        // The package is a working file; the sound is a shipped one.
        {g, "CurrentCollectionFile", Property(&TOptions::CurrentCollectionFile),
         Text("/home/user/.local/share/QuindleReri/collect.qdl")},
        {g, "EnableSound", Property(&TOptions::EnableSound), DWord(1)},
        {g, "FirstVer2Run", Property(&TOptions::FirstVer2Run), DWord(1)},
        {g, "HotKeyHideTrayIcon", Property(&TOptions::HotKeyHideTrayIcon), Text("Ctrl+Alt+H")},
        {g, "HotKeyNextWallpaper", Property(&TOptions::HotKeyNextWallpaper), Text("Ctrl+Alt+Right")},
        {g, "HotKeyOpenControl", Property(&TOptions::HotKeyOpenControl), Text("Ctrl+Alt+P")},
        {g, "HotKeyOpenOptionsDialog", Property(&TOptions::HotKeyOpenOptionsDialog), Text("Ctrl+Alt+O")},
        {g, "HotKeyPreviousWallpaper", Property(&TOptions::HotKeyPreviousWallpaper), Text("Ctrl+Alt+Left")},
        {g, "LastActiveWallpaperIndex", Property(&TOptions::LastActiveWallpaperIndex), DWord(-1)},
        {g, "MainToolbarVisible", Property(&TOptions::MainToolbarVisible), DWord(1)},
        {g, "MinimizeControlPanelOnClickX", Property(&TOptions::MinimizeControlPanelOnClickX), DWord(1)},
        {g, "MinimizeToSystemTray", Property(&TOptions::MinimizeToSystemTray), DWord(0)},
        {g, "OnlyOncePerDay", Property(&TOptions::OnlyOncePerDay), DWord(0)},
        {g, "PreviewPaneVisible", Property(&TOptions::PreviewPaneVisible), DWord(1)},
        {g, "QuickInfo", Property(&TOptions::QuickInfo), DWord(0)},
        {g, "ShuffleWallpaper", Property(&TOptions::ShuffleWallpaper), DWord(0)},
        {g, "SoundFile", Property(&TOptions::SoundFile), Text("/opt/quindle/sounds/default.wav")},
        {g, "StatusbarVisible", Property(&TOptions::StatusbarVisible), DWord(1)},
        {g, "ThumbnailsMode", Property(&TOptions::ThumbnailsMode), DWord(0)},
        {g, "WallpaperStyle", Property(&TOptions::WallpaperStyle), DWord(2)},
        {Grid, "ActiveColor", Property(&TGridOptions::ActiveColor), DWord(0xE67E)},
        {Grid, "GridColor", Property(&TGridOptions::GridColor), DWord(0xF2D19F)},
        {Grid, "FileNameVisible", Property(&TGridOptions::FileNameVisible), DWord(1)},
        {Grid, "NamePosition", Property(&TGridOptions::NamePosition), DWord(0)},
        {Grid, "NameWidth", Property(&TGridOptions::NameWidth), DWord(200)},
        {Grid, "SizeVisible", Property(&TGridOptions::SizeVisible), DWord(1)},
        {Grid, "SizePosition", Property(&TGridOptions::SizePosition), DWord(1)},
        {Grid, "SizeWidth", Property(&TGridOptions::SizeWidth), DWord(100)},
        {Grid, "ImageFormatVisible", Property(&TGridOptions::ImageFormatVisible), DWord(1)},
        {Grid, "TypePosition", Property(&TGridOptions::TypePosition), DWord(2)},
        {Grid, "TypeWidth", Property(&TGridOptions::TypeWidth), DWord(150)},
        {Grid, "PathVisible", Property(&TGridOptions::PathVisible), DWord(1)},
        {Grid, "PathPosition", Property(&TGridOptions::PathPosition), DWord(3)},
        {Grid, "PathWidth", Property(&TGridOptions::PathWidth), DWord(300)},
        {Toolbar, "UseCaptions", Property(&TToolbarOptions::UseCaptions), DWord(1)},
        {Toolbar, "UseSmallIcons", Property(&TToolbarOptions::UseSmallIcons), DWord(0)},
        {p, "PreviewPaneTitle", Property(&TControlPanelOptions::PreviewPaneTitle), DWord(1)},
        {p, "CollectionIndex", Property(&TControlPanelOptions::CollectionIndex), DWord(0)},
        {p, "Left", Property(&TControlPanelOptions::Left), DWord(-1)},
        {p, "Top", Property(&TControlPanelOptions::Top), DWord(-1)},
        {p, "Width", Property(&TControlPanelOptions::Width), DWord(660)},
        {p, "Height", Property(&TControlPanelOptions::Height), DWord(450)},
        {p, "Opacity", Property(&TControlPanelOptions::Opacity), DWord(255)},
        {p, "ThemeIndex", Property(&TControlPanelOptions::ThemeIndex), DWord(11)},
    };
}

// Each test gets its own fake platform. The option sets built in a test act on its Registry, as
// the checks through Stored show.
class OptionsTest : public ::testing::Test {
protected:
    OptionsTest()
    {
        // The folders are set before any option set exists. The CurrentCollectionFile and
        // SoundFile defaults in AllOptions match these folders joined with collect.qdl and
        // sounds/default.wav, and the RunAtStartup value matches Program joined with quindle.
        Fakes.Folders.Program = "/opt/quindle/";
        Fakes.Folders.Working = "/home/user/.local/share/QuindleReri/";
    }
    TFakePlatform Fakes;
    // Reads straight from the fake store, around the option classes, so it shows exactly what they
    // wrote. It returns an empty optional when the value is absent.
    std::optional<TRegValue> Stored(std::string_view key, std::string_view name)
    {
        return Fakes.Registry.ReadValue(key, name);
    }
};

// For each option on an empty store: the first read returns the default and writes it with its
// kind, and a second read then finds the stored value and still returns the default.
TEST_F(OptionsTest, FreshAccountReadsEveryDefaultAndStoresItWithItsKind)
{
    for (const TOptionCase& option : AllOptions()) {
        SCOPED_TRACE(option.Name);
        EXPECT_EQ(option.Read(), option.Default);
        // This shows the kind as well as the value, for example ChangeFrequency stored as DWord
        // 600 rather than as text.
        EXPECT_EQ(Stored(option.Key, option.Name), option.Default) << "first read writes the default";
        EXPECT_EQ(option.Read(), option.Default);
    }
    // Set-only options appear only when written.
    EXPECT_FALSE(Stored(General, "ApplicationName"));
    // The read loop above never touched these two set-only values.
    EXPECT_FALSE(Stored(General, "BreakColor"));
    TOptions options;
    options.SetApplicationName("/opt/quindle/quindle");
    // The colour is stored as the given DWord, unchanged.
    options.SetBreakColor(0x00FF8000);
    EXPECT_EQ(Stored(General, "ApplicationName"), Text("/opt/quindle/quindle"));
    EXPECT_EQ(Stored(General, "BreakColor"), DWord(0x00FF8000));
}

// A stored value of the wrong type is never converted and never replaced. The property returns the
// default, and nothing is written.
TEST_F(OptionsTest, StoredValuesAreReadByKindAndWrongTypesGiveTheDefaultAndStayStored)
{
    struct TCase {
        const char* Name;
        TRegValue Stored;
        TRegValue Expected;  // what the property returns, in stored form
    };
    // ChangeFrequency accepts only a DWord, so text "30" and a four-byte Binary both give 600.
    // ChangeOnStartupDate accepts only an eight-byte Binary. An empty string reads as empty rather
    // than as the default, and ExpandString counts as text. For ChangeOnTimer, a stored 5 or "1"
    // expects DWord(1), which matches both true and its default, so those cases show only that it
    // does not read false.
    const TCase cases[] = {
        {"ChangeFrequency", Text("30"), DWord(600)},
        {"ChangeFrequency", TRegValue{TRegDataType::Binary, {30, 0, 0, 0}}, DWord(600)},
        {"ChangeFrequency", DWord(30), DWord(30)},
        {"ChangeOnTimer", DWord(5), DWord(1)},
        {"ChangeOnTimer", DWord(0), DWord(0)},
        {"ChangeOnTimer", Text("1"), DWord(1)},
        {"ChangeOnStartupDate", TRegValue{TRegDataType::Binary, {1, 2, 3, 4}}, Float(0.0)},
        {"ChangeOnStartupDate", DWord(45000), Float(0.0)},
        {"ChangeOnStartupDate", Float(46367.0), Float(46367.0)},
        {"HotKeyNextWallpaper", Text(""), Text("")},
        {"HotKeyNextWallpaper", TRegValue::FromString("Ctrl+Alt+N", TRegDataType::ExpandString), Text("Ctrl+Alt+N")},
        {"HotKeyNextWallpaper", DWord(1), Text("Ctrl+Alt+Right")},
        {"LastActiveWallpaperIndex", DWord(-7), DWord(-7)},
    };
    const auto all = AllOptions();
    for (const TCase& c : cases) {
        // The stored type goes into the trace because the same name is stored in several cases.
        SCOPED_TRACE(std::string(c.Name) + " stored as type " + std::to_string(static_cast<int>(c.Stored.Type)));
        // The value is overwritten in place for each case before the option is read.
        Fakes.Registry.WriteValue(General, c.Name, c.Stored);
        // The name is compared as a std::string because comparing two const char* would compare
        // the pointers, not the text.
        const auto option = std::find_if(all.begin(), all.end(), [&](const auto& o) { return o.Name == std::string(c.Name); });
        // The write count is taken after the test's own write, so only writes made by the read
        // itself are counted.
        const int writes = Fakes.Registry.WriteCount;
        EXPECT_EQ(option->Read(), c.Expected);
        EXPECT_EQ(Stored(General, c.Name), c.Stored) << "the stored value is left as it is";
        // Unlike the first read of a missing value, reading a wrong-typed value writes nothing.
        EXPECT_EQ(Fakes.Registry.WriteCount, writes);
    }
}

TEST_F(OptionsTest, NamesIgnoreCaseAndSeveralObjectsStayInStep)
{
    // Key and value name are spelled in a different case from the ones TOptions uses.
    Fakes.Registry.WriteValue("SOFTWARE\\brackwell software\\QUINDLERERI\\options", "changefrequency", DWord(30));
    TOptions first;
    TOptions second;
    EXPECT_EQ(first.ChangeFrequency(), 30);
    // Values is asked with the canonical spelling and still finds the differently cased key,
    // holding one value. The read did not add a default under another spelling.
    EXPECT_EQ(Fakes.Registry.Values(General).size(), 1u) << "no second value under another case";
    // The second object sees the first one's write, because values are read from the store on each
    // call.
    first.SetChangeFrequency(45);
    // The value written by first is read back here through second.
    EXPECT_EQ(second.ChangeFrequency(), 45);
    second.SetChangeOnTimer(true);
    // A bool setter stores a DWord 1.
    EXPECT_EQ(Stored(General, "ChangeOnTimer"), DWord(1));
    // The double is stored as eight bytes and compared exactly; 46367.5 has an exact binary form.
    second.SetChangeOnStartupDate(46367.5);
    EXPECT_EQ(first.ChangeOnStartupDate(), 46367.5);
}

// With the options key denied, reads do not throw, but string options read empty instead of their
// defaults.
TEST_F(OptionsTest, KeyThatCanBeNeitherOpenedNorCreated)
{
    Fakes.Registry.DeniedKey = std::string(General);
    TOptions options;
    EXPECT_EQ(options.CurrentCollectionFile(), "") << "strings read empty";
    EXPECT_EQ(options.HotKeyNextWallpaper(), "");
    EXPECT_EQ(options.ChangeFrequency(), 600) << "other kinds read their default";
    EXPECT_TRUE(options.ChangeOnTimer());
    EXPECT_EQ(options.ChangeOnStartupDate(), 0.0);
    // Writes to the denied key throw instead.
    EXPECT_THROW(options.SetChangeFrequency(5), ERegistryError);
    // The denial applies to one key only; the panel set under its own key still reads its default.
    EXPECT_EQ(TControlPanelOptions().Width(), 660) << "other sets are unaffected";
}

TEST_F(OptionsTest, DamagedStoreReadsDefaultsAndRefusesWrites)
{
    // A broken store behaves like a denied key for these kinds: defaults on read, ERegistryError
    // on write.
    Fakes.Registry.Broken = true;
    TOptions options;
    EXPECT_EQ(options.WallpaperStyle(), 2);
    EXPECT_TRUE(options.MinimizeControlPanelOnClickX());
    EXPECT_THROW(options.SetWallpaperStyle(3), ERegistryError);
}

TEST_F(OptionsTest, RefusedWriteRaisesAndLeavesTheKeyClosed)
{
    // The key exists, so reads of stored values still work.
    TOptions options;
    // The value is written before writes are refused, so the key and this value exist for the
    // reads at the end.
    options.SetChangeFrequency(90);
    Fakes.Registry.RefuseWrites = true;
    // The subclass exposes the protected FRegistry, to check that a failed write leaves no key
    // open.
    struct TProbe : TOptions {
        bool KeyOpen() const { return FRegistry.HasCurrentKey(); }
    } probe;
    EXPECT_THROW(probe.SetShuffleWallpaper(true), ERegistryError);
    EXPECT_FALSE(probe.KeyOpen());
    // A second refused write, after the first failure, throws and closes the key in the same way.
    EXPECT_THROW(probe.SetChangeFrequency(1), ERegistryError);
    EXPECT_FALSE(probe.KeyOpen());
    // Failed writes neither changed nor hid the value stored before the refusal.
    EXPECT_EQ(probe.ChangeFrequency(), 90);
    EXPECT_EQ(probe.ShuffleWallpaper(), false) << "a missing value whose default cannot be written reads the default";
}

// Start-up registration is a value named qdllite under the Run key. Whether it exists decides
// RunAtStartup, and its content does not.
TEST_F(OptionsTest, RunAtStartup)
{
    constexpr std::string_view Run = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    TOptions options;
    EXPECT_FALSE(options.RunAtStartup());
    options.SetRunAtStartup(false);  // nothing there: nothing happens, nothing is reported
    EXPECT_FALSE(Stored(Run, "qdllite"));

    // Content that names another program still counts as registered.
    Fakes.Registry.WriteValue(Run, "qdllite", Text("/usr/bin/another-program --flag"));
    EXPECT_TRUE(options.RunAtStartup()) << "whatever the value holds";

    // Setting twice leaves one value, and it replaces the other program's content with the program
    // path.
    options.SetRunAtStartup(true);
    options.SetRunAtStartup(true);
    EXPECT_EQ(Fakes.Registry.Values(Run), (std::vector<std::pair<std::string, TRegValue>>{
                                              {"qdllite", Text("/opt/quindle/quindle")}}));
    EXPECT_TRUE(options.RunAtStartup());
    // Clearing deletes the value, so the next read reports false.
    options.SetRunAtStartup(false);
    EXPECT_FALSE(options.RunAtStartup());

    // When the Run key is denied, the read reports false and the setter swallows the failure,
    // unlike the option setters, which throw ERegistryError.
    Fakes.Registry.DeniedKey = std::string(Run);
    EXPECT_FALSE(options.RunAtStartup());
    EXPECT_NO_THROW(options.SetRunAtStartup(true));
}

}  // namespace
