// The same user runs a desktop on another display (a second login, a VNC
// session) while the program runs on this one: the program serves this
// display's desktop and leaves the other alone.
#include <gtest/gtest.h>

#include "e2e/uDesktop.h"
#include "uXvfb.h"

using namespace qr::test;

namespace {

class OtherDisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Desktop.WriteThreeColourPackage();
        Desktop.SetOption("MinimizeToSystemTray", 1);  // nothing covers the root window
        ASSERT_FALSE(Other.Display().empty()) << "the other display did not start";
        // pcmanfm's desktop, started as a user's session starts it there.
        Desktop.StartProgram({"env", "DISPLAY=" + Other.Display(), "pcmanfm", "--desktop"});
        ASSERT_TRUE(Desktop.WaitFor(
            [&] { return !Desktop.Shell("DISPLAY=" + Other.Display() + " xdotool search --class pcmanfm").empty(); },
            30s))
            << "pcmanfm's desktop did not come up on the other display";
    }
    std::string Shown() { return Desktop.RootPixel(960, 540); }

    // The other display outlives nothing of this desktop: it goes first, and
    // its desktop ends with it.
    TDesktop Desktop;
    TXvfb Other{"640x480x24"};
};

TEST_F(OtherDisplayTest, ThePictureGoesToThisDisplaysDesktop)
{
    Desktop.SetOption("ChangeOnTimer", 0);
    Desktop.SetOption("ChangeWallpaperOnStartup", 1);
    Desktop.SetOption("LastActiveWallpaperIndex", 0);
    Desktop.Start();
    EXPECT_TRUE(Desktop.WaitFor([&] { return Shown() == "#00FF00"; }, 20s)) << Shown();
    ASSERT_TRUE(Desktop.WaitServing());
    EXPECT_EQ(Desktop.WaitExit(Desktop.Start({"--next"})), 0);
    EXPECT_TRUE(Desktop.WaitFor([&] { return Shown() == "#0000FF"; }, 20s)) << Shown();
}

}  // namespace
