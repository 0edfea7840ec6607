// Requests of the command line to the running copy, as a desktop's key
// bindings send them: all of a burst carried out, and each one's effect on
// the screen.
#include <gtest/gtest.h>

#include <fstream>

#include "e2e/uDesktop.h"

using namespace qr::test;

namespace {

class RequestsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Desktop.SetOption("MinimizeToSystemTray", 1);  // nothing covers the root window
        Desktop.SetOption("ChangeOnTimer", 0);
        Desktop.SetOption("ChangeWallpaperOnStartup", 0);
    }
    std::string Shown() { return Desktop.RootPixel(960, 540); }

    TDesktop Desktop;
};

TEST_F(RequestsTest, ABurstOfRequestsIsAnsweredAndCarriedOutWhole)
{
    // The three pictures listed 15 times: each "next" moves the index by one,
    // so the index tells how many were carried out.
    Desktop.WriteThreeColourPackage();
    std::ofstream package(Desktop.ProgramFolder() + "/collect.qdl", std::ios::binary | std::ios::app);
    for (int round = 1; round < 15; ++round)
        for (const auto& [name, colour] : TDesktop::ThreeColours)
            package << Desktop.ProgramFolder() << "/" << name << ".bmp|9270|64|48|24|0|\r\n";
    package.close();
    Desktop.SetOption("LastActiveWallpaperIndex", 0);
    Desktop.Start();
    ASSERT_TRUE(Desktop.WaitServing());

    constexpr int Requests = 40;
    std::vector<pid_t> senders;
    for (int i = 0; i < Requests; ++i)
        senders.push_back(Desktop.Start({"--next"}));
    int answered = 0;
    for (pid_t sender : senders)
        answered += Desktop.WaitExit(sender, 180s) == 0 ? 1 : 0;
    EXPECT_EQ(answered, Requests) << "every request answered";
    EXPECT_TRUE(Desktop.WaitFor([&] { return Desktop.Option("LastActiveWallpaperIndex") == "0x28"; }, 120s))
        << "every request carried out: " << Desktop.Option("LastActiveWallpaperIndex");
}

// On a fresh account no colour is stored: the desktop shows the colour the
// Options dialog shows for it, 58 110 165, and nothing is written.
TEST_F(RequestsTest, OnAFreshAccountClearDesktopShowsTheColourTheOptionsDialogShows)
{
    Desktop.Start();
    ASSERT_TRUE(Desktop.WaitServing());
    EXPECT_EQ(Desktop.WaitExit(Desktop.Start({"--clear-desktop"})), 0);
    EXPECT_TRUE(Desktop.WaitFor([&] { return Shown() == "#3A6EA5"; }, 20s)) << Shown();
    int code = 0;
    Desktop.Reg({"query", "HKCU\\Control Panel\\Colors", "/v", "Background"}, &code);
    EXPECT_NE(code, 0) << "no colour written";
}

}  // namespace
