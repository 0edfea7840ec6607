// The Options dialog in the real program on a virtual X desktop: a new
// frequency is stored and the rotation follows it at once; a previewed
// opacity does not outlive a dialog closed without Ok.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <thread>
#include <utility>

#include "e2e/uDesktop.h"

using namespace qr::test;

namespace {

class OptionsDialogTest : public ::testing::Test {
protected:
    static constexpr const char* Options = "Options";

    // Three one-colour pictures; the Control Panel shown at start unless a test says otherwise.
    void SetUp() override
    {
        Desktop.WriteThreeColourPackage();
        Desktop.SetOption("MinimizeToSystemTray", 0);
    }

    std::string Panel()
    {
        EXPECT_TRUE(Desktop.WaitWindows(TDesktop::ControlPanelTitle, 1));
        // Keys and clicks count once the start is over.
        EXPECT_TRUE(Desktop.WaitServing());
        const auto windows = Desktop.Windows(TDesktop::ControlPanelTitle);
        return windows.empty() ? std::string() : windows.front();
    }

    // Opens the dialog from the Control Panel's Image menu ("&Options...").
    std::string OpenOptions(const std::string& panel)
    {
        // A press lost while the window takes the focus (a busy machine) is
        // made again, from a closed menu.
        for (int attempt = 0; attempt < 3 && Desktop.Windows(Options).empty(); ++attempt) {
            Desktop.Keys(panel, attempt == 0 ? "alt+i o" : "Escape Escape alt+i o");
            Desktop.WaitWindows(Options, 1, 5s);
        }
        EXPECT_EQ(Desktop.Windows(Options).size(), 1u) << "no Options dialog";
        const auto windows = Desktop.Windows(Options);
        return windows.empty() ? std::string() : windows.front();
    }

    // The window's opacity property as xprop shows it; empty when it has none (opaque).
    std::string Opacity(const std::string& window)
    {
        const std::string out = Desktop.Shell("xprop -id " + window + " _NET_WM_WINDOW_OPACITY");
        const auto at = out.find(" = ");
        return at == std::string::npos ? std::string() : out.substr(at + 3, out.find('\n') - at - 3);
    }

    // A point of the desktop that the Control Panel and the dialog, centred, leave free.
    std::string Shown() { return Desktop.RootPixel(100, 100); }

    TDesktop Desktop;
    static constexpr const auto& Pictures = TDesktop::ThreeColours;
};

TEST_F(OptionsDialogTest, ThreeMinutesFromTheTrayMenuAreStoredAndTheRotationFollowsAtOnce)
{
    Desktop.SetOption("ChangeFrequency", 2);
    Desktop.SetOption("MinimizeToSystemTray", 1);
    Desktop.Start();
    const auto icon = Desktop.TrayIcon();
    ASSERT_NE(icon.first, -1) << "the icon did not embed in the tray";
    // The rotation runs: the picture changes every two seconds.
    std::string first;
    ASSERT_TRUE(Desktop.WaitFor([&] { return (first = Shown()).size() == 7 && first != "#000000"; }, 20s));
    ASSERT_TRUE(Desktop.WaitFor([&] { return Shown() != first; }, 10s)) << "no rotation before";

    // The tray menu's "&Options...".
    // Again, should the tray still have been placing the icon the first time.
    for (int attempt = 0; attempt < 3 && Desktop.Windows("Tray menu").empty(); ++attempt) {
        const auto at = attempt == 0 ? icon : Desktop.TrayIcon();
        Desktop.Shell("xdotool key Escape mousemove " + std::to_string(at.first) + " " + std::to_string(at.second) +
                      " click 3");
        Desktop.WaitWindows("Tray menu", 1, 5s);
    }
    ASSERT_EQ(Desktop.Windows("Tray menu").size(), 1u);
    Desktop.Shell("xdotool key o");
    ASSERT_TRUE(Desktop.WaitWindows(Options, 1)) << "no Options dialog";
    ASSERT_TRUE(Desktop.WaitServing()) << "the dialog's loop does not run";
    const std::string dialog = Desktop.Windows(Options).at(0);
    Desktop.Click(dialog, 46, 117);   // the menu strip's "Wallpaper"
    Desktop.Click(dialog, 238, 129);  // "Change every:", showing 2 Seconds
    // The unit list is chosen from the keyboard, closed: a list popping up
    // late on a busy machine would take the keys meant for the dialog.
    Desktop.Keys(dialog, "ctrl+a 3 Tab Home Down");  // "Minutes"
    Desktop.Keys(dialog, "Return");                  // Ok, the default button
    ASSERT_TRUE(Desktop.WaitWindows(Options, 0)) << "the dialog did not close";
    EXPECT_TRUE(Desktop.WaitFor([&] { return Desktop.Option("ChangeFrequency") == "0xb4"; }, 10s))
        << Desktop.Option("ChangeFrequency");

    // The timer was set up again with 180 s: for the next seconds nothing
    // changes, once a change begun before Ok (a busy machine) has landed.
    std::string after = Shown();
    Desktop.WaitFor(
        [&] {
            std::this_thread::sleep_for(1s);
            const std::string now = Shown();
            return std::exchange(after, now) == now;
        },
        10s);
    std::this_thread::sleep_for(5s);
    EXPECT_EQ(Shown(), after);
    // Back in the tray, with the hotkeys registered again.
    EXPECT_TRUE(Desktop.Windows(TDesktop::ControlPanelTitle).empty());
    Desktop.Shell("xdotool key ctrl+alt+Right");
    EXPECT_TRUE(Desktop.WaitFor([&] { return Shown() != after; }, 10s)) << "the next-wallpaper hotkey";
}

TEST_F(OptionsDialogTest, TheFixedDialogAsksForNoMinimiseOrMaximiseAndComesBackAsItWasWhenMinimised)
{
    Desktop.Start();
    const std::string panel = Panel();
    ASSERT_FALSE(panel.empty());
    const std::string dialog = OpenOptions(panel);
    ASSERT_FALSE(dialog.empty());
    // What the dialog asks of the window manager: flags, functions, decorations.
    const std::string hints = Desktop.Shell("xprop -id " + dialog + " _MOTIF_WM_HINTS");
    unsigned flags = 0, functions = 0, decorations = 0;
    ASSERT_EQ(
        std::sscanf(hints.c_str(), "_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = %x, %x, %x", &flags, &functions, &decorations),
        3)
        << hints;
    EXPECT_EQ(functions & (0x8u | 0x10u), 0u) << "minimise or maximise asked for: " << hints;
    EXPECT_NE(functions & 0x20u, 0u) << "no close: " << hints;
    EXPECT_EQ(decorations & (0x20u | 0x40u), 0u) << "minimise or maximise button asked for: " << hints;
    // openbox takes the fixed size: neither resized nor maximised.
    const std::string actions = Desktop.Shell("xprop -id " + dialog + " _NET_WM_ALLOWED_ACTIONS");
    EXPECT_EQ(actions.find("MAXIMIZE"), std::string::npos) << actions;
    EXPECT_EQ(actions.find("RESIZE"), std::string::npos) << actions;

    // Three minutes typed on the "Wallpaper" page; then openbox, which offers
    // minimising any dialog, minimises it.
    Desktop.Click(dialog, 46, 117);   // the menu strip's "Wallpaper"
    Desktop.Click(dialog, 238, 129);  // "Change every:", showing 10 Minutes
    Desktop.Keys(dialog, "ctrl+a 3");
    const auto state = [&] { return Desktop.Shell("xprop -id " + dialog + " WM_STATE"); };
    Desktop.Shell("xdotool windowminimize " + dialog);
    // Back at once, with what was typed: Ok stores it.
    EXPECT_TRUE(Desktop.WaitFor([&] { return state().find("Normal") != std::string::npos; }, 10s)) << state();
    ASSERT_TRUE(Desktop.WaitWindows(Options, 1));
    Desktop.Keys(dialog, "Return");  // Ok, the default button
    ASSERT_TRUE(Desktop.WaitWindows(Options, 0)) << "the dialog did not close";
    EXPECT_TRUE(Desktop.WaitFor([&] { return Desktop.Option("ChangeFrequency") == "0xb4"; }, 10s))
        << Desktop.Option("ChangeFrequency");
}

TEST_F(OptionsDialogTest, APreviewedOpacityGoesWithCancelAndWithTheFramesCloseButton)
{
    ASSERT_TRUE(Desktop.StartCompositor()) << "no compositing manager";
    Desktop.Start();
    const std::string panel = Panel();
    ASSERT_FALSE(panel.empty());
    EXPECT_EQ(Opacity(panel), "");

    for (const bool byFrame : {false, true}) {
        const std::string dialog = OpenOptions(panel);
        ASSERT_FALSE(dialog.empty());
        Desktop.Click(dialog, 208, 53);   // tab "Control Panel"
        Desktop.Click(dialog, 418, 254);  // the opacity slider's handle
        Desktop.Keys(dialog, "Home");     // the smallest opacity, 100
        EXPECT_TRUE(Desktop.WaitFor([&] { return Opacity(panel) == "1684300900"; }, 10s))
            << "preview: " << Opacity(panel);
        if (byFrame)
            Desktop.CloseButton(dialog);
        else
            Desktop.Keys(dialog, "Escape");
        ASSERT_TRUE(Desktop.WaitWindows(Options, 0));
        EXPECT_TRUE(Desktop.WaitFor([&] { return Opacity(panel).empty() || Opacity(panel) == "4294967295"; }, 10s))
            << (byFrame ? "frame: " : "cancel: ") << Opacity(panel);
        EXPECT_EQ(
            Desktop
                .Reg({"query", "HKCU\\Software\\Brackwell Software\\Quindle\\Options\\ControlPanel", "/v", "Opacity"})
                .find("0x64"),
            std::string::npos)
            << "nothing stored";
    }
}

}  // namespace
