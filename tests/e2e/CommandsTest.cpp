// The Control Panel's commands on a real (virtual) desktop: the menus as the
// accessibility tree reads them, F1, and a theme chosen from the View menu.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "e2e/uDesktop.h"

using namespace qr::test;

namespace {

constexpr const char* Panel = TDesktop::ControlPanelTitle;

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

// The program runs with a session bus (for the accessibility tree) and a
// link handler that writes down every address it is asked to open.
class CommandsTest : public ::testing::Test {
protected:
    CommandsTest()
    {
        const std::vector<std::string> bus =
            Lines(Desktop.Shell("dbus-daemon --session --fork --print-address=1 --print-pid=1"));
        if (bus.size() == 2) {
            ::setenv("DBUS_SESSION_BUS_ADDRESS", bus[0].c_str(), 1);
            FBusPid = static_cast<pid_t>(std::stol(bus[1]));
        }
        ::setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
        const std::string bin = Desktop.ProgramFolder() + "/../fakebin";
        std::filesystem::create_directories(bin);
        LinksFile = bin + "/links.txt";
        std::ofstream(bin + "/xdg-open") << "#!/bin/sh\necho \"$1\" >> '" << LinksFile << "'\n";
        std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
        FPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        ::setenv("PATH", (bin + ":" + FPath).c_str(), 1);
    }
    ~CommandsTest() override
    {
        ::setenv("PATH", FPath.c_str(), 1);
        ::unsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        if (FBusPid > 0)
            ::kill(FBusPid, SIGTERM);
    }

    std::string Window()
    {
        EXPECT_TRUE(Desktop.WaitWindows(Panel, 1)) << "the Control Panel did not appear";
        // Keys and clicks count once the start is over.
        EXPECT_TRUE(Desktop.WaitServing());
        const auto windows = Desktop.Windows(Panel);
        return windows.empty() ? std::string() : windows[0];
    }
    std::vector<std::string> Links()
    {
        std::ifstream in(LinksFile);
        std::stringstream text;
        text << in.rdbuf();
        return Lines(text.str());
    }
    // The colour of a point of the window, as ImageMagick writes it.
    std::string Pixel(const std::string& window, int x, int y)
    {
        const std::string out = Desktop.Shell("import -window " + window + " -crop 1x1+" + std::to_string(x) + "+" +
                                              std::to_string(y) + " txt:- | tail -n 1");
        const auto hash = out.find('#');
        return hash == std::string::npos ? std::string() : out.substr(hash, 7);
    }
    void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

    TDesktop Desktop;
    std::string LinksFile;

private:
    std::string FPath;
    pid_t FBusPid = -1;
};

TEST_F(CommandsTest, MenusReadBackThroughTheAccessibilityTreeAsTheTablesSay)
{
    Desktop.Start();
    const std::string window = Window();
    ASSERT_FALSE(window.empty());
    int code = -1;
    const std::string out =
        Desktop.Shell("timeout 150 /usr/bin/python3 " QR_FIXTURES_DIR "/../e2e/read_menus.py 'Quindle Reri'", &code);
    ASSERT_EQ(code, 0) << out;
    // Enabled states depend on the list; captions, order, access keys, shortcuts and ticks do not.
    std::vector<std::string> items;
    for (std::string line : Lines(out)) {
        if (const auto at = line.find("|disabled"); at != std::string::npos)
            line.erase(at, 9);
        items.push_back(line);
    }
    std::vector<std::string> expected{
        "0|menu item|Image", "1|menu item|Add Files...|Ins", "1|menu item|Remove|Del", "1|menu item|Move Up|Ctrl+Up",
        "1|menu item|Move Down|Ctrl+Down", "1|separator|", "1|menu item|Remove All|Alt+m", "1|separator|",
        "1|menu item|Options...|Alt+O", "1|separator|", "1|menu item|Exit|Alt+F4",
        "0|menu item|Wallpaper", "1|menu item|Change on Startup|Alt+g", "1|menu item|Shuffle|Alt+h", "1|separator|",
        "1|menu item|Center|Alt+C", "1|menu item|Tile|Alt+T", "1|menu item|Stretch|checked|Alt+r",
        "1|menu item|Fit Desktop|Alt+F", "1|menu item|Auto|Alt+A", "1|separator|", "1|menu item|Clear Desktop|Alt+l",
        "1|menu item|Find Active Wallpaper|F3", "1|separator|"};
    // The hotkeys show beside Next and Previous once the menu has opened.
    for (const std::string& line : items)
        if (line.starts_with("1|menu item|Next Wallpaper") || line.starts_with("1|menu item|Previous Wallpaper"))
            expected.push_back(line);
    expected.insert(expected.end(), {"1|separator|", "1|menu item|Set as Desktop Wallpaper|Ctrl+Enter",
                                     "0|menu item|View", "1|menu item|Theme|Alt+T"});
    for (const char* theme : {"Athen", "Dream", "Eos", "Monai", "Nexos 2", "Nexos 3", "Nexos 4", "Nexos 5", "Nexos X",
                              "Office 11 Adaptive", "Office 11 XP", "Office C|checked", "Office K", "Office XP",
                              "Sentimo X", "Tristan", "Tristan 2", "Xito", "Default", "Aluminum", "Relifer",
                              "Stripes", "Roma", "Whidbey", "Zezio"})
        expected.push_back(std::string("2|menu item|") + theme);
    expected.insert(expected.end(),
                    {"1|menu item|Toolbar|Alt+T", "2|menu item|Text|checked|Alt+T", "2|menu item|Small Icons|Alt+S",
                     "2|separator|", "2|menu item|Visible|checked|Alt+V", "1|menu item|Columns|Alt+C",
                     "2|menu item|Name|checked|Alt+N", "2|menu item|Size|checked|Alt+S",
                     "2|menu item|Type|checked|Alt+T", "2|menu item|Path|checked|Alt+P",
                     "1|menu item|Preview Pane|Alt+P", "2|menu item|Title|checked|Alt+T", "2|separator|",
                     "2|menu item|Visible|checked|Alt+V", "1|menu item|Status Bar|checked|Alt+S",
                     "0|menu item|Help", "1|menu item|Help|F1", "1|menu item|Support|Alt+S",
                     "2|menu item|Request Support Online|Alt+O", "2|menu item|Request Support via E-mail|Alt+E",
                     "2|separator|", "2|menu item|Anonymous Feedback|Alt+A",
                     "1|menu item|Brackwell Software on the Web|Alt+W", "2|menu item|Home Page|Alt+H",
                     "2|menu item|Contact via E-mail|Alt+E", "1|menu item|Tell a Friend/Colleague|Alt+T",
                     "1|separator|", "1|menu item|About|Alt+A"});
    EXPECT_EQ(items, expected);
}

TEST_F(CommandsTest, FirstStartAndF1AskForTopic522)
{
    Desktop.Start();
    const std::string window = Window();
    ASSERT_FALSE(window.empty());
    // The first start asks for the contents once, the help being installed.
    ASSERT_TRUE(Desktop.WaitFor([&] { return Links().size() == 1; }, 20s));
    const std::string contents = "file://" + Desktop.ProgramFolder() + "/help/index.html";
    EXPECT_EQ(Links()[0], contents);
    // A key pressed while the window is still taking the focus may go nowhere
    // on a busy machine: press again until one arrives.
    bool asked = false;
    for (int attempt = 0; attempt < 5 && !asked; ++attempt) {
        Desktop.Keys(window, "F1");
        asked = Desktop.WaitFor([&] { return Links().size() >= 2; }, 4s);
    }
    ASSERT_TRUE(asked);
    for (std::size_t i = 1; i < Links().size(); ++i)
        EXPECT_EQ(Links()[i], contents);
}

TEST_F(CommandsTest, ChoosingZezioStoresItsIndexAndChangesTheLookAtOnce)
{
    Desktop.Start();
    const std::string window = Window();
    ASSERT_FALSE(window.empty());
    Pause(500);
    // A point of the menu bar right of its menus.
    const std::string before = Pixel(window, 500, 8);
    ASSERT_FALSE(before.empty());
    const std::string key = "HKCU\\Software\\Brackwell Software\\Quindle\\Options\\ControlPanel";
    const auto stored = [&] { return Desktop.Reg({"query", key, "/v", "ThemeIndex"}).find("0x18") != std::string::npos; };
    // View > Theme, then from the first theme round to the last, "Zezio". The
    // keys after the first go to the open menu as they are (activating the
    // window would close it); a busy machine may need a second try.
    for (int attempt = 0; attempt < 3 && !stored(); ++attempt) {
        Desktop.Shell("xdotool key Escape Escape Escape");
        Desktop.Keys(window, "alt+v");
        Pause(1000);
        for (const char* k : {"Right", "Up", "Return"}) {
            Desktop.Shell(std::string("xdotool key ") + k);
            Pause(700);
        }
        Desktop.WaitFor(stored, 5s);
    }
    EXPECT_TRUE(stored()) << Desktop.Reg({"query", key, "/v", "ThemeIndex"});
    std::string after;
    EXPECT_TRUE(Desktop.WaitFor([&] { return (after = Pixel(window, 500, 8)) != before && !after.empty(); }, 10s))
        << before;
}

}  // namespace
