// The hotkey registrar over a recording hotkey component, and the rules that
// register the five hotkey options and dispatch their presses.
#include <gtest/gtest.h>

#include "platform/fake/uFakePlatform.h"
#include "settings/uHotKeyMgr.h"
#include "settings/uOptions.h"

using namespace qr;

namespace {

class HotKeyMgrTest : public ::testing::Test {
protected:
    // The members are built in the order they are declared, so Component binds to the fake just
    // created for Manager. Declaring Component before Manager would bind it to a different fake,
    // or to none.
    HotKeyMgrTest() : Manager(Fakes.Keyboard.CreateHotKeys()), Component(*Fakes.Keyboard.Latest()) {}

    void Apply()
    {
        // Each press is dispatched against the current Options and Commands, so a test can change
        // options after Apply.
        ApplyHotKeyOptions(&Manager, Options, [this](TShortCut pressed) { HotKeyPressed(pressed, Options, Commands); });
    }

    TFakePlatform Fakes;
    TOptions Options;
    THotKeyMgr Manager;
    TFakeHotKeys& Component;
    std::vector<std::string> Ran;
    // Each command records its name, so a test can check which commands ran and in what order.
    THotKeyCommands Commands{[this] { Ran.push_back("next"); }, [this] { Ran.push_back("previous"); },
                             [this] { Ran.push_back("options"); }, [this] { Ran.push_back("control"); },
                             [this] { Ran.push_back("tray"); }};
};

TEST_F(HotKeyMgrTest, AFreshAccountRegistersTheFiveDefaultsInOrderAndStoresThem)
{
    Apply();
    // The five options are grabbed in the fixed order next, previous, options, control, tray.
    EXPECT_EQ(Component.Calls, (std::vector<std::string>{"Grab 0xC027", "Grab 0xC025", "Grab 0xC04F", "Grab 0xC050",
                                                         "Grab 0xC048"}));
    // Applying also stores each default text in the options key.
    EXPECT_EQ(Fakes.Registry.ReadValue("Software\\Brackwell Software\\QuindleReri\\Options", "HotKeyOpenControl")->AsString(),
              "Ctrl+Alt+P");
    // Each default combination runs its own command and no other.
    for (const auto& [value, command] : std::vector<std::pair<TShortCut, std::string>>{
             {0xC027, "next"}, {0xC025, "previous"}, {0xC04F, "options"}, {0xC050, "control"}, {0xC048, "tray"}}) {
        Ran.clear();
        Component.Press(value);
        EXPECT_EQ(Ran, std::vector<std::string>{command});
    }
}

TEST_F(HotKeyMgrTest, EachCombinationIsRegisteredForWhatItDoes)
{
    Apply();
    std::vector<std::string> actions;
    for (const THotKeyComponent::TRegistration& registration : Component.Registered())
        actions.push_back(registration.Action.Id + "|" + registration.Action.Description);
    EXPECT_EQ(actions, (std::vector<std::string>{"NextWallpaper|Next wallpaper", "PreviousWallpaper|Previous wallpaper",
                                                 "OpenOptionsDialog|Open Options dialog",
                                                 "OpenControl|Open/Close Control Panel",
                                                 "HideTrayIcon|Show/Hide tray icon"}));
}

TEST_F(HotKeyMgrTest, AnEmptyOptionRegistersNothingForItsCommand)
{
    Options.SetHotKeyOpenControl("");
    Apply();
    // Four registrations: the empty option is skipped.
    EXPECT_EQ(Component.Registered().size(), 4u);
    Component.Press(0xC050);
    EXPECT_TRUE(Ran.empty());
    // In the menu, the empty option becomes shortcut 0.
    EXPECT_EQ(MenuShortCuts(Options).ControlPanel, 0);
}

TEST_F(HotKeyMgrTest, ATextHeldByTwoOptionsRunsBothCommandsInOrderAndIsRegisteredOnce)
{
    Options.SetHotKeyNextWallpaper("Ctrl+Alt+N");
    Options.SetHotKeyPreviousWallpaper("Ctrl+Alt+N");
    Apply();
    // The second registration of the same combination is refused.
    EXPECT_EQ(Component.Registered().size(), 4u);
    Component.Press(0xC04E);
    // Both commands run, in option order, for the one registration.
    EXPECT_EQ(Ran, (std::vector<std::string>{"next", "previous"}));
}

TEST_F(HotKeyMgrTest, ACombinationHeldByAnotherProgramIsRefusedAndTheOthersStillWork)
{
    // The fake refuses to grab any value in Taken.
    Component.Taken = {0xC027};
    Apply();
    ASSERT_EQ(Component.Registered().size(), 4u);
    EXPECT_NE(Component.Registered().front().ShortCut, 0xC027);
    Component.Press(0xC027);  // another program's press never reaches us
    Component.Press(0xC025);
    EXPECT_EQ(Ran, std::vector<std::string>{"previous"});
}

TEST_F(HotKeyMgrTest, ATextNotInWrittenFormRegistersButItsPressMatchesNothing)
{
    Options.SetHotKeyPreviousWallpaper("alt+ctrl+left");
    Apply();
    // A differently written text still grabs the same value as the default, but no command runs
    // because presses are matched against the stored texts exactly.
    EXPECT_EQ(Component.Calls[1], "Grab 0xC025");
    Component.Press(0xC025);
    EXPECT_TRUE(Ran.empty());
}

TEST_F(HotKeyMgrTest, AnUnreadableTextIsPassedAsNothingAndNeverMatches)
{
    Options.SetHotKeyNextWallpaper("Hyper+X");
    Apply();
    // The unreadable text is grabbed as 0, and that grab does not register, leaving four.
    EXPECT_EQ(Component.Calls[0], "Grab 0x0000");
    EXPECT_EQ(Component.Registered().size(), 4u);
    Component.Press(0);
    EXPECT_TRUE(Ran.empty());
}

TEST_F(HotKeyMgrTest, ApplyingAgainReleasesEverythingLastFirstAndPicksUpNewTexts)
{
    Apply();
    Component.Calls.clear();
    Options.SetHotKeyNextWallpaper("Ctrl+Alt+N");
    Apply();
    // Releases go in reverse registration order, and then all five are grabbed again with the new
    // text first.
    const std::vector<std::string> expected{"Ungrab 0xC048", "Ungrab 0xC050", "Ungrab 0xC04F", "Ungrab 0xC025",
                                            "Ungrab 0xC027", "Grab 0xC04E",   "Grab 0xC025",   "Grab 0xC04F",
                                            "Grab 0xC050",   "Grab 0xC048"};
    EXPECT_EQ(Component.Calls, expected);
}

TEST_F(HotKeyMgrTest, UnregisteredHotKeysDoNothingAndTheRegistrarReleasesAllWhenItEnds)
{
    Apply();
    Manager.UnregisterAllHotKeys();
    EXPECT_TRUE(Component.Registered().empty());
    Component.Press(0xC027);
    EXPECT_TRUE(Ran.empty());

    auto own = std::make_unique<THotKeyMgr>(Fakes.Keyboard.CreateHotKeys());
    own->RegisterHotKeyText("Ctrl+Alt+Right");
    own->RegisterHotKeyText("Ctrl+Alt+Left");
    // Clearing the journal leaves only the releases done by the destructor, which run
    // last-registered first.
    Fakes.Keyboard.Journal.clear();
    own.reset();
    EXPECT_EQ(Fakes.Keyboard.Journal, (std::vector<std::string>{"Ungrab 0xC025", "Ungrab 0xC027"}));
}

TEST_F(HotKeyMgrTest, ComparisonsAreExactAndAnUnnamedKeyMatchesNoEmptyOption)
{
    Options.SetHotKeyHideTrayIcon("");
    // The lowercase text differs from the text for the pressed value, so nothing runs.
    Options.SetHotKeyOpenControl("Ctrl+Alt+p");
    Apply();
    Component.Press(0xC050);
    EXPECT_TRUE(Ran.empty());
    // A press whose key has no name must not run the command without a hotkey.
    HotKeyPressed(0xC0FF, Options, Commands);
    EXPECT_TRUE(Ran.empty());
}

TEST_F(HotKeyMgrTest, MenuShortCutsComeFromTheFourMenuOptions)
{
    // The caret form is read for the options-dialog shortcut; the other three keep their defaults.
    Options.SetHotKeyOpenOptionsDialog("^O");
    const TMenuShortCuts shortCuts = MenuShortCuts(Options);
    EXPECT_EQ(shortCuts.NextWallpaper, 0xC027);
    EXPECT_EQ(shortCuts.PreviousWallpaper, 0xC025);
    EXPECT_EQ(shortCuts.ControlPanel, 0xC050);
    EXPECT_EQ(shortCuts.ShowOptionsDialog, 0x404F);
}

}  // namespace
