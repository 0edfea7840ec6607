// The real program rotating real wallpapers on a virtual X desktop: the root
// window shows the pictures of the collection in turn.
#include <gtest/gtest.h>

#include <fstream>

#include "e2e/uDesktop.h"

using namespace qr::test;

namespace {

class RotationTest : public ::testing::Test {
protected:
    // A collection of three one-colour pictures, the only one of the package
    // file; the first-start steps are taken as done, so no samples join it.
    void SetUp() override
    {
        Desktop.WriteThreeColourPackage();
        Desktop.SetOption("MinimizeToSystemTray", 1);  // nothing covers the root window
    }

    // The colour in the middle of the screen.
    std::string Shown() { return Desktop.RootPixel(960, 540); }

    TDesktop Desktop;
    static constexpr const auto& Pictures = TDesktop::ThreeColours;
};

TEST_F(RotationTest, TimedChangesShowThePicturesInListOrder)
{
    // Two seconds leave room for a slow look at the screen on a busy machine.
    Desktop.SetOption("ChangeFrequency", 2);
    const pid_t pid = Desktop.Start();
    // Looked at once the start is over and the splash is gone.
    ASSERT_TRUE(Desktop.WaitServing());
    // The colours seen, each once per run of it.
    std::vector<std::string> seen;
    Desktop.WaitFor(
        [&] {
            const std::string colour = Shown();
            if (colour.size() == 7 && colour != "#000000" && (seen.empty() || seen.back() != colour))
                seen.push_back(colour);
            return seen.size() >= 5;
        },
        45s);
    ASSERT_GE(seen.size(), 5u) << ::testing::PrintToString(seen);
    const std::vector<std::string> order{"#FF0000", "#00FF00", "#0000FF"};
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], order[i % 3]) << ::testing::PrintToString(seen);
    EXPECT_TRUE(Desktop.Running(pid));
    EXPECT_NE(Desktop.Shell("xprop -root _XROOTPMAP_ID"), "");
}

TEST_F(RotationTest, ChangeOnStartupAppliesTheNextPictureAtOnceAndStoresIt)
{
    Desktop.SetOption("ChangeOnTimer", 0);
    Desktop.SetOption("ChangeWallpaperOnStartup", 1);
    Desktop.SetOption("LastActiveWallpaperIndex", 0);
    Desktop.Start();
    EXPECT_TRUE(Desktop.WaitFor([&] { return Shown() == "#00FF00"; }, 20s)) << Shown();
    EXPECT_TRUE(Desktop.WaitFor([&] { return Desktop.Option("LastActiveWallpaperIndex") == "0x1"; }, 20s));
    // No timer: it stays.
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(Shown(), "#00FF00");
}

}  // namespace
