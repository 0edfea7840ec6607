// The real program on a real (virtual) desktop: start, single instance, the
// exit switch, closing, and stopping.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>

#include "e2e/uDesktop.h"

using namespace qr::test;

namespace {

// Every lookup of the Control Panel goes by this window title.
constexpr const char* Panel = TDesktop::ControlPanelTitle;

// Each test gets its own TDesktop member, built before the test body and destroyed after it. No
// copy of the program or desktop state is shared between tests.
class StartupTest : public ::testing::Test {
protected:
    TDesktop Desktop;

    // Starts the first copy and waits for its Control Panel.
    pid_t StartFirst()
    {
        // The pid is returned even when the panel never showed. The EXPECT only records the
        // failure, so callers go on with a copy that may not be up.
        const pid_t pid = Desktop.Start();
        EXPECT_TRUE(Desktop.WaitWindows(Panel, 1)) << "the Control Panel did not appear";
        return pid;
    }
    // at(0) throws std::out_of_range when no window has the title, and gtest reports the uncaught
    // exception as a failure of the test.
    void CloseButton() { Desktop.CloseButton(Desktop.Windows(Panel).at(0)); }
};

TEST_F(StartupTest, FirstStartShowsTheControlPanelAndStoresTheOptionsItRead)
{
    const pid_t first = StartFirst();
    EXPECT_TRUE(Desktop.Running(first));
    // The stored name must equal the program path the fixture starts from.
    EXPECT_EQ(Desktop.Option("ApplicationName"), Desktop.Quindle());
    // Option gives back the stored value as hex text, so a stored zero reads "0x0".
    EXPECT_EQ(Desktop.Option("MinimizeToSystemTray"), "0x0");
    EXPECT_TRUE(Desktop.WaitWindows("Splash", 0)) << "the splash goes when the Control Panel shows";
}

TEST_F(StartupTest, SecondStartBringsTheRunningCopyUpAndEndsWithoutAWindow)
{
    const pid_t first = StartFirst();
    CloseButton();  // into the tray: MinimizeControlPanelOnClickX is on by default
    ASSERT_TRUE(Desktop.WaitWindows(Panel, 0));
    ASSERT_TRUE(Desktop.Running(first));

    const pid_t second = Desktop.Start();
    // The second start is expected to hand its request over and end with code 0.
    EXPECT_EQ(Desktop.WaitExit(second), 0);
    EXPECT_TRUE(Desktop.WaitWindows(Panel, 1)) << "the running copy shows its Control Panel";
    EXPECT_TRUE(Desktop.Running(first));
    // xdotool search prints nothing when the pid owns no window, so any output means the second
    // start opened a window of its own.
    EXPECT_EQ(Desktop.Shell("xdotool search --pid " + std::to_string(second)), "") << "no window of its own";
}

TEST_F(StartupTest, ExitSwitchInAnyCaseEndsTheRunningCopyForReal)
{
    // Each round starts a new first copy, so it relies on the previous round's copy having ended
    // through the switch.
    for (const char* exitSwitch : {"-exit", "-ExIt"}) {
        SCOPED_TRACE(exitSwitch);
        const pid_t first = StartFirst();
        // Closing is set to minimise here, so an exit that only hid the window would fail the
        // WaitExit below.
        Desktop.SetOption("MinimizeControlPanelOnClickX", 1);
        // Written again when the copy ends.
        Desktop.Reg({"delete", "HKCU\\Software\\Brackwell Software\\QuindleReri\\Options", "/v",
                     "LastActiveWallpaperIndex", "/f"});
        const pid_t closer = Desktop.Start({exitSwitch});
        EXPECT_EQ(Desktop.WaitExit(first), 0) << "the running copy ends";
        EXPECT_EQ(Desktop.WaitExit(closer), 0);
        // The value was deleted before the switch was sent, so finding it again proves the ending
        // copy wrote it. Read as hex text, a 32-bit value with every bit set is 0xffffffff.
        EXPECT_EQ(Desktop.Option("LastActiveWallpaperIndex"), "0xffffffff");
    }
}

TEST_F(StartupTest, ExitSwitchAsSecondArgumentIsIgnored)
{
    const pid_t first = StartFirst();
    CloseButton();
    ASSERT_TRUE(Desktop.WaitWindows(Panel, 0));
    // -EXIT sits behind another switch here and must not count as the exit switch.
    const pid_t second = Desktop.Start({"-minimized", "-EXIT"});
    EXPECT_EQ(Desktop.WaitExit(second), 0);
    EXPECT_TRUE(Desktop.WaitWindows(Panel, 1)) << "an ordinary second start: the running copy is shown";
    EXPECT_TRUE(Desktop.Running(first));
}

TEST_F(StartupTest, CloseButtonHidesOrEndsAsTheOptionSays)
{
    const pid_t first = StartFirst();
    CloseButton();
    EXPECT_TRUE(Desktop.WaitWindows(Panel, 0));
    // WaitExit gives -1 when the process has not ended within the wait, so here the copy has to
    // outlive the one second.
    EXPECT_EQ(Desktop.WaitExit(first, 1s), -1) << "still running in the tray";

    // The option changes in the store while the first copy runs, and the next close must follow
    // the new value.
    Desktop.SetOption("MinimizeControlPanelOnClickX", 0);
    // The second start's own exit code is not checked: only its effect on the running copy
    // matters.
    Desktop.WaitExit(Desktop.Start());  // shows it again
    ASSERT_TRUE(Desktop.WaitWindows(Panel, 1));
    CloseButton();
    // With the option now off, the close button ends the copy instead of hiding it.
    EXPECT_EQ(Desktop.WaitExit(first), 0);
}

TEST_F(StartupTest, AltF4IsTheExitCommandEvenWhenClosingMinimizes)
{
    const pid_t first = StartFirst();
    Desktop.KeysToWindow(Desktop.Windows(Panel).at(0), "alt+F4");
    EXPECT_EQ(Desktop.WaitExit(first), 0);
}

TEST_F(StartupTest, StartMinimizedLeavesOnlyTheTrayUntilAskedToShow)
{
    Desktop.SetOption("MinimizeToSystemTray", 1);
    const pid_t first = Desktop.Start();
    // The copy is up once it stores what it read at creation.
    ASSERT_EQ(Desktop.WaitExit(first, 3s), -1);
    EXPECT_TRUE(Desktop.Windows(Panel).empty());
    EXPECT_TRUE(Desktop.Windows("Splash").empty());
    // A second start shows the hidden copy and ends with code 0 itself.
    EXPECT_EQ(Desktop.WaitExit(Desktop.Start()), 0);
    EXPECT_TRUE(Desktop.WaitWindows(Panel, 1));
}

TEST_F(StartupTest, StopSignalDuringTheStartEndsTheProgramInOrderOnceItRuns)
{
    Desktop.Reg({"delete", "HKCU\\Software\\Brackwell Software\\QuindleReri\\Options", "/v",
                 "LastActiveWallpaperIndex", "/f"});
    // The request socket appears as the copy begins its start, before the
    // splash and the Control Panel.
    const std::filesystem::path socket = std::filesystem::path(Desktop.ProgramFolder()).parent_path() /
                                         "runtime" / "QuindleReri_OneInstance32.Default.socket";
    const pid_t first = Desktop.Start();
    // The copy is signalled only once its socket exists, which puts the signal inside the start
    // and before any window.
    ASSERT_TRUE(Desktop.WaitFor([&] { return std::filesystem::exists(socket); }, 20s));
    ::kill(first, SIGTERM);
    // A process killed by the signal would not end with code 0, so code 0 shows the signal was
    // handled.
    EXPECT_EQ(Desktop.WaitExit(first), 0) << "not killed by the signal";
    EXPECT_EQ(Desktop.Option("LastActiveWallpaperIndex"), "0xffffffff") << "the destruction sequence ran";
}

TEST_F(StartupTest, TwentyCopiesStartedAtOnceLeaveExactlyOne)
{
    // All twenty are launched without waiting on any, so they race for the single instance.
    std::vector<pid_t> copies;
    for (int i = 0; i < 20; ++i)
        copies.push_back(Desktop.Start());
    // Nineteen end; one stays.
    std::vector<pid_t> running = copies;
    Desktop.WaitFor([&] {
        // A zero wait only polls: every pid that has already ended is dropped from the list, and
        // pids still running are kept.
        std::erase_if(running, [&](pid_t pid) { return Desktop.WaitExit(pid, 0ms) != -1; });
        return running.size() <= 1;
    }, 30s);
    // When two copies survive, the list never shrinks to one, the wait runs its full 30 s, and
    // this check fails.
    EXPECT_EQ(running.size(), 1u);
    EXPECT_TRUE(Desktop.WaitWindows(Panel, 1));
}

TEST_F(StartupTest, StopSignalEndsTheProgramLikeTheExitCommand)
{
    const pid_t first = StartFirst();
    Desktop.Reg({"delete", "HKCU\\Software\\Brackwell Software\\QuindleReri\\Options", "/v",
                 "LastActiveWallpaperIndex", "/f"});
    ::kill(first, SIGTERM);
    EXPECT_EQ(Desktop.WaitExit(first), 0);
    EXPECT_EQ(Desktop.Option("LastActiveWallpaperIndex"), "0xffffffff") << "the destruction sequence ran";
}

}  // namespace
