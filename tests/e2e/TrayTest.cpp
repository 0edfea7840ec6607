// The tray icon, the global hotkeys and the window's placement and opacity,
// on a virtual X desktop with an XEmbed tray (trayer).
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <array>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <thread>

#include "e2e/uDesktop.h"

using namespace qr::test;

namespace {

// Both SetPanelOption and PanelOption read and write this key.
constexpr const char* PanelKey = "HKCU\\Software\\Brackwell Software\\Quindle\\Options\\ControlPanel";

// The first key code that types sym.
xcb_keycode_t KeyCode(xcb_connection_t* connection, xcb_keysym_t sym)
{
    // The setup reply gives the server's range of key codes, min_keycode to max_keycode.
    const xcb_setup_t* setup = xcb_get_setup(connection);
    // The range is inclusive at both ends: with codes 8 to 255, count is 248.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    // A single request fetches the mapping for the whole range.
    xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, static_cast<std::uint8_t>(count)),
        nullptr);
    // A failed reply returns 0; callers read 0 as "no key types it".
    if (!mapping)
        return 0;
    // The keysyms come laid out keysyms_per_keycode to a key code, in key code order.
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping);
    xcb_keycode_t found = 0;
    // Stops at the first match, so the lowest key code wins. With 7 keysyms a code, index 15 is
    // code min_keycode + 2.
    for (int i = 0; i < count * mapping->keysyms_per_keycode && !found; ++i)
        if (syms[i] == sym)
            found = static_cast<xcb_keycode_t>(setup->min_keycode + i / mapping->keysyms_per_keycode);
    // The reply is allocated by xcb and has to be released with free.
    std::free(mapping);
    return found;
}

// Each test starts the program with a desktop whose tray is trayer (XEmbed) and talks to it
// through shell tools and the options store.
class TrayTest : public ::testing::Test {
protected:
    // A collection of three one-colour pictures; the first-start steps done;
    // only the tray icon at start; no timed changes.
    void SetUp() override
    {
        Desktop.WriteThreeColourPackage();
        Desktop.SetOption("MinimizeToSystemTray", 1);
        Desktop.SetOption("ChangeOnTimer", 0);
    }

    void SetPanelOption(const std::string& name, std::int32_t value)
    {
        // With /f, reg add overwrites a value that already exists, without asking.
        Desktop.Reg({"add", PanelKey, "/v", name, "/t", "REG_DWORD", "/d", std::to_string(value), "/f"});
    }
    std::string PanelOption(const std::string& name)
    {
        // Each line of reg's output is read as "name type data". Only a line whose first word is
        // the value's name counts.
        std::istringstream out(Desktop.Reg({"query", PanelKey, "/v", name}));
        for (std::string line; std::getline(out, line);) {
            std::istringstream words(line);
            std::string valueName, type, data;
            if (words >> valueName >> type >> data && valueName == name)
                return data;
        }
        // An empty string means the value was not found or the query gave no matching line.
        return {};
    }

    // The middle of our icon in the tray, once it has embedded; {-1, -1} when it has not.
    std::pair<int, int> WaitForIcon()
    {
        std::pair<int, int> at{-1, -1};
        Desktop.WaitFor(
            [&] {
                // The whole window tree is read again on every poll, because the icon's window may
                // appear or move at any time.
                std::istringstream tree(Desktop.Shell("xwininfo -root -tree"));
                for (std::string line; std::getline(tree, line);) {
                    // Only lines that carry the program's class and name pair count.
                    if (line.find("(\"quindle\" \"Quindle Reri\")") == std::string::npos)
                        continue;
                    // Past ")  " xwininfo prints "WxH+x+y  +ax+ay": the position relative to the
                    // parent first, then the absolute one.
                    int w = 0, h = 0, x = 0, y = 0, ax = 0, ay = 0;
                    const std::size_t size = line.find(")  ");
                    if (size == std::string::npos ||
                        std::sscanf(line.c_str() + size + 3, "%dx%d+%d+%d +%d+%d", &w, &h, &x, &y, &ax, &ay) != 6)
                        continue;
                    // The icon: small, and inside the tray at the bottom right.
                    if (w <= 32 && h <= 32 && w > 1 && ay > 1000) {
                        // The middle comes from the absolute corner. A 22x22 icon at +1850+1058
                        // gives 1861,1069.
                        at = {ax + w / 2, ay + h / 2};
                        return true;
                    }
                }
                // False makes WaitFor poll again, until it gives up at 20 s.
                return false;
            },
            20s);
        // The icon shows from the first moments; its clicks count once the start is over.
        if (at.first != -1 && !Desktop.WaitServing())
            at = {-1, -1};
        // Callers check first for -1 to tell "not embedded, or not serving" from a real position.
        return at;
    }

    void Click(std::pair<int, int> at, int button)
    {
        // xdotool's button numbers: 1 is the left button, 3 the right.
        Desktop.Shell("xdotool mousemove " + std::to_string(at.first) + " " + std::to_string(at.second) + " click " +
                      std::to_string(button));
    }

    // The middle of the 1920x1080 screen that the frame test expects.
    std::string Shown() { return Desktop.RootPixel(960, 540); }

    // The quick information on, and a change every ten minutes to count down to.
    void QuickInfoWithTenMinutes()
    {
        // The quick information appears in the icon's tool tip and in its hover balloon.
        Desktop.SetOption("QuickInfo", 1);
        // The timer is turned on, overriding the ChangeOnTimer 0 of SetUp.
        Desktop.SetOption("ChangeOnTimer", 1);
        // The frequency is in seconds (three minutes are stored as 0xb4 = 180), so 600 is ten
        // minutes.
        Desktop.SetOption("ChangeFrequency", 600);
    }

    bool IconEmbedded()
    {
        // The check also needs the 22x22 size, so the icon's window listed at any other size
        // counts as not embedded.
        return Desktop.Shell("xwininfo -root -tree").find("\"Quindle Reri\": (\"quindle\" \"Quindle Reri\")  22x22") !=
               std::string::npos;
    }

    // Moves the pointer onto the icon until shown() holds: again, should the
    // tray still have been placing the icon the first time.
    void HoverIcon(std::pair<int, int> icon, const std::function<bool()>& shown)
    {
        // The outer wait goes on for up to 20 s. Each try gives the expected effect 2 s after the
        // pointer lands on the icon.
        Desktop.WaitFor(
            [&] {
                // The pointer first goes to 400,400, so each try is a fresh entry onto the icon
                // and not a pointer that never left it.
                Desktop.Shell("xdotool mousemove 400 400 sleep 0.2 mousemove " + std::to_string(icon.first) + " " +
                              std::to_string(icon.second));
                return Desktop.WaitFor(shown, 2s);
            },
            20s);
    }

    // The window manager's frame round the window, from the window's own
    // corner and the frame's extents: {left, top, width, height}; all -1
    // when the window manager has not framed it.
    std::array<int, 4> Frame(const std::string& window)
    {
        // All -1 when xwininfo or the frame extents property cannot be read.
        std::array<int, 4> frame{-1, -1, -1, -1};
        const std::string info = Desktop.Shell("xwininfo -id " + window);
        // _NET_FRAME_EXTENTS lists left, right, top, bottom, the order the sscanf below reads them
        // in.
        const std::string extents = Desktop.Shell("xprop -id " + window + " _NET_FRAME_EXTENTS");
        int x = 0, y = 0, w = 0, h = 0, left = 0, right = 0, top = 0, bottom = 0;
        const auto number = [&](const char* label, int& value) {
            const std::size_t at = info.find(label);
            return at != std::string::npos && std::sscanf(info.c_str() + at + std::strlen(label), "%d", &value) == 1;
        };
        if (number("Absolute upper-left X:", x) && number("Absolute upper-left Y:", y) && number("Width:", w) &&
            number("Height:", h) && extents.find(" = ") != std::string::npos &&
            std::sscanf(extents.c_str() + extents.find(" = ") + 3, "%d, %d, %d, %d", &left, &right, &top, &bottom) == 4)
            frame = {x - left, y - top, w + left + right, h + top + bottom};
        return frame;
    }

    // A request line straight into the running copy's channel, as another process sends it.
    void Send(const std::string& line)
    {
        // The same socket name that StartupTest waits for, here under the runtime directory from
        // the environment.
        const std::string socket =
            std::string(std::getenv("XDG_RUNTIME_DIR")) + "/QuindleReri_OneInstance32.Default.socket";
        // After sending, python waits for up to 8 bytes of reply, so Send returns only after the
        // copy has answered or closed the connection.
        Desktop.Shell("python3 -c \"import socket; s = socket.socket(socket.AF_UNIX); s.connect('" + socket +
                      "'); s.sendall(b'" + line + "\\n'); s.recv(8)\"");
    }

    TDesktop Desktop;
};

TEST_F(TrayTest, ClickActionOneShowsTheWindowAtItsStoredPlaceAndASecondClickHidesIt)
{
    // ClickAction 1 makes a left click on the icon show the window, and a second left click hide
    // it.
    Desktop.SetOption("ClickAction", 1);
    SetPanelOption("Left", 300);
    SetPanelOption("Top", 200);
    SetPanelOption("Width", 700);
    SetPanelOption("Height", 480);
    const pid_t pid = Desktop.Start();
    const auto icon = WaitForIcon();
    ASSERT_NE(icon.first, -1) << "the icon did not embed in the tray";
    // MinimizeToSystemTray 1 from SetUp: the start shows only the icon.
    EXPECT_TRUE(Desktop.Windows(TDesktop::ControlPanelTitle).empty());

    Click(icon, 1);
    ASSERT_TRUE(Desktop.WaitWindows(TDesktop::ControlPanelTitle, 1));
    const std::string window = Desktop.Windows(TDesktop::ControlPanelTitle).at(0);
    const std::string geometry = Desktop.Shell("xdotool getwindowgeometry " + window);
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(std::sscanf(geometry.c_str() + geometry.find("Position:"), "Position: %d,%d", &x, &y), 2) << geometry;
    ASSERT_EQ(std::sscanf(geometry.c_str() + geometry.find("Geometry:"), "Geometry: %dx%d", &w, &h), 2) << geometry;
    // The client size must equal the stored 700 x 480 exactly.
    EXPECT_EQ(w, 700);
    EXPECT_EQ(h, 480);
    // The frame's corner is the stored place: the window itself lies within its frame.
    EXPECT_TRUE(x >= 300 && x <= 310 && y >= 200 && y <= 250) << geometry;

    // The pause keeps the next click from joining the first into a double click.
    std::this_thread::sleep_for(800ms);
    Click(icon, 1);
    EXPECT_TRUE(Desktop.WaitWindows(TDesktop::ControlPanelTitle, 0));
    EXPECT_TRUE(Desktop.Running(pid));

    // Shown again (past the double-click time: a double click is no click)
    // and closed: the place stored is the one it was shown at.
    std::this_thread::sleep_for(800ms);
    Click(icon, 1);
    ASSERT_TRUE(Desktop.WaitWindows(TDesktop::ControlPanelTitle, 1));
    Desktop.CloseButton(Desktop.Windows(TDesktop::ControlPanelTitle).at(0));
    ASSERT_TRUE(Desktop.WaitWindows(TDesktop::ControlPanelTitle, 0));
    // 0x12c = 300, 0xc8 = 200, 0x2bc = 700, 0x1e0 = 480: the stored values come back unchanged,
    // since the window was never moved.
    EXPECT_EQ(PanelOption("Left"), "0x12c");
    EXPECT_EQ(PanelOption("Top"), "0xc8");
    EXPECT_EQ(PanelOption("Width"), "0x2bc");
    EXPECT_EQ(PanelOption("Height"), "0x1e0");
}

TEST_F(TrayTest, EveryWayOfShowingTheWindowPutsItsFrameAtTheStoredCorner)
{
    // The window shows at the start this time, so the start is the first way checked.
    Desktop.SetOption("MinimizeToSystemTray", 0);
    Desktop.SetOption("ClickAction", 1);
    SetPanelOption("Left", 100);
    SetPanelOption("Top", 200);
    SetPanelOption("Width", 700);
    SetPanelOption("Height", 480);
    // The last frame read, kept outside the lambda so that failure messages can print it.
    std::array<int, 4> frame{};
    // The frame's corner once the window manager has framed the window.
    const auto framedAt = [&](int left, int top) {
        // The wait for the window may time out; the empty check below then gives false.
        Desktop.WaitWindows(TDesktop::ControlPanelTitle, 1);
        const auto windows = Desktop.Windows(TDesktop::ControlPanelTitle);
        // The frame's corner is polled, because the window manager may frame or move the window
        // after it is mapped.
        return !windows.empty() && Desktop.WaitFor(
                                       [&] {
                                           frame = Frame(windows.front());
                                           return frame[0] == left && frame[1] == top;
                                       },
                                       10s);
    };
    const pid_t first = Desktop.Start();
    EXPECT_TRUE(framedAt(100, 200)) << "at the start: " << frame[0] << "," << frame[1];
    const std::string window = Desktop.Windows(TDesktop::ControlPanelTitle).at(0);
    // Two more than the stored 700: the stored width is the window's own, and the frame adds its
    // left and right extents.
    EXPECT_EQ(frame[2], 702);
    // This moves the window by hand, to a place that no stored value gives.
    Desktop.Shell("xdotool windowmove " + window + " 150 120");
    EXPECT_TRUE(framedAt(150, 120)) << "moved: " << frame[0] << "," << frame[1];

    // Closed into the tray, which stores the placement, and shown by the icon.
    const auto icon = WaitForIcon();
    ASSERT_NE(icon.first, -1);
    // The close button hides the window into the tray here and does not end the program.
    Desktop.CloseButton(window);
    ASSERT_TRUE(Desktop.WaitWindows(TDesktop::ControlPanelTitle, 0));
    Click(icon, 1);
    EXPECT_TRUE(framedAt(150, 120)) << "shown by the tray: " << frame[0] << "," << frame[1];

    // Minimised again and ended there: the frame's corner is what is stored.
    Desktop.Shell("xdotool windowminimize " + window);
    ASSERT_TRUE(Desktop.WaitWindows(TDesktop::ControlPanelTitle, 0));
    // A second copy started with the exit switch ends the first; the frame it had is what gets
    // stored.
    Desktop.Shell(Desktop.Quindle() + " -exit");
    ASSERT_EQ(Desktop.WaitExit(first), 0);
    // 0x96 = 150 and 0x78 = 120: the place the window was moved to.
    EXPECT_EQ(PanelOption("Left"), "0x96");
    EXPECT_EQ(PanelOption("Top"), "0x78");

    // The next start, and a second start's request to show it.
    Desktop.Start();
    EXPECT_TRUE(framedAt(150, 120)) << "started again: " << frame[0] << "," << frame[1];
    ASSERT_TRUE(Desktop.WaitServing());
    // Ctrl+Alt+P hides the shown window, so the second start below has something to show.
    Desktop.Shell("xdotool key ctrl+alt+p");
    ASSERT_TRUE(Desktop.WaitWindows(TDesktop::ControlPanelTitle, 0));
    // A start with no switch brings the running copy's window up.
    Desktop.Shell(Desktop.Quindle());
    EXPECT_TRUE(framedAt(150, 120)) << "shown by a second start: " << frame[0] << "," << frame[1];
}

TEST_F(TrayTest, AStoredSizeLargerThanTheFreeAreaKeepsTheWholeFrameInIt)
{
    Desktop.SetOption("MinimizeToSystemTray", 0);
    // 2400 x 1300 is larger than the 1920 x 1080 screen.
    SetPanelOption("Left", 100);
    SetPanelOption("Top", 50);
    SetPanelOption("Width", 2400);
    SetPanelOption("Height", 1300);
    // The free area is the whole screen: trayer reserves no edge here.
    Desktop.Start();
    ASSERT_TRUE(Desktop.WaitWindows(TDesktop::ControlPanelTitle, 1));
    const std::string window = Desktop.Windows(TDesktop::ControlPanelTitle).at(0);
    std::array<int, 4> frame{};
    EXPECT_TRUE(Desktop.WaitFor(
        [&] {
            frame = Frame(window);
            // The whole frame, borders included, is fitted to the screen: corner 0,0 and size 1920
            // x 1080.
            return frame == std::array<int, 4>{0, 0, 1920, 1080};
        },
        10s))
        << frame[0] << "," << frame[1] << " " << frame[2] << "x" << frame[3];
}

TEST_F(TrayTest, AStartThatStaysInTheTrayStoresNoPlacement)
{
    const pid_t pid = Desktop.Start();
    ASSERT_NE(WaitForIcon().first, -1);
    Desktop.Shell(Desktop.Quindle() + " -exit");
    EXPECT_EQ(Desktop.WaitExit(pid), 0);
    // Nothing was ever shown, so the stored corner reads 0xffffffff, a 32-bit value with every bit
    // set.
    EXPECT_EQ(PanelOption("Left"), "0xffffffff");
    EXPECT_EQ(PanelOption("Top"), "0xffffffff");
}

TEST_F(TrayTest, TheRightButtonOpensTheTrayMenuWhoseExitEndsTheProgram)
{
    const pid_t pid = Desktop.Start();
    const auto icon = WaitForIcon();
    ASSERT_NE(icon.first, -1);
    Click(icon, 3);
    ASSERT_TRUE(Desktop.WaitWindows("Tray menu", 1));
    // The screenshot is kept in gtest's temporary directory and checks nothing.
    Desktop.Shell("import -window root " + std::string(::testing::TempDir()) + "tray-menu.png");
    // E&xit, by its access key.
    Desktop.Shell("xdotool key x");
    EXPECT_EQ(Desktop.WaitExit(pid), 0);
}

TEST_F(TrayTest, GlobalHotKeysChangeTheWallpaperAndToggleTheWindowAndTheIcon)
{
    // Index 0 is red. Right moves to green, then to blue, Left back to green, then to red.
    Desktop.SetOption("LastActiveWallpaperIndex", 0);
    Desktop.Start();
    ASSERT_NE(WaitForIcon().first, -1);
    Desktop.Shell("xdotool key ctrl+alt+Right");
    EXPECT_TRUE(Desktop.WaitFor([&] { return Shown() == "#00FF00"; }, 20s)) << Shown();
    Desktop.Shell("xdotool key ctrl+alt+Right");
    EXPECT_TRUE(Desktop.WaitFor([&] { return Shown() == "#0000FF"; }, 20s)) << Shown();
    Desktop.Shell("xdotool key ctrl+alt+Left");
    EXPECT_TRUE(Desktop.WaitFor([&] { return Shown() == "#00FF00"; }, 20s)) << Shown();
    // NumLock on makes no difference.
    Desktop.Shell("xdotool key Num_Lock ctrl+alt+Left Num_Lock");
    // Still two steps back from blue: a Num_Lock press in between does not stop the combination
    // from working.
    EXPECT_TRUE(Desktop.WaitFor([&] { return Shown() == "#FF0000"; }, 20s)) << Shown();

    // Ctrl+Alt+P toggles the window: the first press shows it, the second hides it.
    Desktop.Shell("xdotool key ctrl+alt+p");
    EXPECT_TRUE(Desktop.WaitWindows(TDesktop::ControlPanelTitle, 1));
    Desktop.Shell("xdotool key ctrl+alt+p");
    EXPECT_TRUE(Desktop.WaitWindows(TDesktop::ControlPanelTitle, 0));
}

TEST_F(TrayTest, ACombinationAnotherClientHoldsIsLeftToItWhileTheOtherFourWork)
{
    // Another program holds Ctrl+Alt+Right first.
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    // The other client connects to the same display that xcb_connect takes from DISPLAY.
    ASSERT_FALSE(xcb_connection_has_error(other));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    // 0 means no key code types the keysym, which would make the grab below meaningless.
    const xcb_keycode_t right = KeyCode(other, 0xFF53);  // XK_Right
    ASSERT_NE(right, 0);
    // Control plus Mod1 is the Ctrl+Alt combination, grabbed on the root window before the program
    // starts.
    xcb_generic_error_t* error =
        xcb_request_check(other, xcb_grab_key_checked(other, 1, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, right,
                                                      XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    // No error: the other client now holds the combination.
    ASSERT_EQ(error, nullptr);

    // Index 1 is green. Right would move to blue and Left to red, which the checks below tell
    // apart.
    Desktop.SetOption("LastActiveWallpaperIndex", 1);
    Desktop.Start();
    ASSERT_NE(WaitForIcon().first, -1);
    Desktop.Shell("xdotool key ctrl+alt+Right");
    std::this_thread::sleep_for(1500ms);
    // A fixed wait and not a poll, since the check is that nothing happens.
    EXPECT_NE(Shown(), "#0000FF") << "the press went to the other program";
    Desktop.Shell("xdotool key ctrl+alt+Left");
    EXPECT_TRUE(Desktop.WaitFor([&] { return Shown() == "#FF0000"; }, 20s)) << Shown();
    Desktop.Shell("xdotool key ctrl+alt+p");
    EXPECT_TRUE(Desktop.WaitWindows(TDesktop::ControlPanelTitle, 1));
    Desktop.Shell("xdotool key ctrl+alt+p");
    EXPECT_TRUE(Desktop.WaitWindows(TDesktop::ControlPanelTitle, 0));
    // Ctrl+Alt+H hides the icon; a second press brings it back.
    Desktop.Shell("xdotool key ctrl+alt+h");
    EXPECT_TRUE(Desktop.WaitFor([&] { return !IconEmbedded(); }, 10s));
    Desktop.Shell("xdotool key ctrl+alt+h");
    EXPECT_NE(WaitForIcon().first, -1) << "the icon is back";
    // Closing the connection releases the other client's grab.
    xcb_disconnect(other);
}

TEST_F(TrayTest, AfterTheKeyboardLayoutChangesTheHotKeysAreTheKeysThatNowTypeThem)
{
    Desktop.Start();
    ASSERT_NE(WaitForIcon().first, -1);
    // Dvorak: P moves to the key that typed R.
    int code = -1;
    // The exit code of setxkbmap is written into code.
    Desktop.Shell("setxkbmap -layout us -variant dvorak", &code);
    ASSERT_EQ(code, 0) << "the layout could not be changed";
    // The mapping's events reached the program before these requests did;
    // two answered requests mean its loop has gone round past them.
    ASSERT_TRUE(Desktop.WaitServing() && Desktop.WaitServing());
    // On the new layout xdotool presses the key that now types P, and the program has to have
    // grabbed that key.
    Desktop.Shell("xdotool key ctrl+alt+p");
    EXPECT_TRUE(Desktop.WaitWindows(TDesktop::ControlPanelTitle, 1)) << "Ctrl+Alt+P on the new layout";
    Desktop.Shell("setxkbmap -layout us");
    ASSERT_TRUE(Desktop.WaitServing() && Desktop.WaitServing());
    Desktop.Shell("xdotool key ctrl+alt+p");
    EXPECT_TRUE(Desktop.WaitWindows(TDesktop::ControlPanelTitle, 0)) << "and back on the old one";
}

TEST_F(TrayTest, AHiddenIconComesBackAsSoonAsThePointerRestsOnTheTray)
{
    Desktop.Start();
    ASSERT_NE(WaitForIcon().first, -1);
    // The pointer leaves the tray first, so the hidden icon is not brought back at once.
    Desktop.Shell("xdotool mousemove 400 400 key ctrl+alt+h");
    ASSERT_TRUE(Desktop.WaitFor([&] { return !IconEmbedded(); }, 10s));
    // Onto trayer's panel (192 x 24 at the bottom right): at once, not at the
    // tray timer's next tick 20 s on.
    Desktop.Shell("xdotool mousemove 1800 1068");
    // Five seconds is well short of the tray timer's 20 s tick.
    EXPECT_TRUE(Desktop.WaitFor([&] { return IconEmbedded(); }, 5s)) << "the icon did not come back";
}

TEST_F(TrayTest, WhileTheOptionsDialogIsOpenTheHotKeysDoNothing)
{
    Desktop.SetOption("LastActiveWallpaperIndex", 0);
    // ClickAction 0: the left click opens the Options dialog, as the wait below shows.
    Desktop.SetOption("ClickAction", 0);
    Desktop.Start();
    const auto icon = WaitForIcon();
    ASSERT_NE(icon.first, -1);
    Click(icon, 1);
    ASSERT_TRUE(Desktop.WaitWindows("Options", 1));
    Desktop.Shell("xdotool key ctrl+alt+Right");
    std::this_thread::sleep_for(1500ms);
    // From index 0, a press that worked would have shown green.
    EXPECT_NE(Shown(), "#00FF00") << "no change while the hotkeys are edited";
    // Cancel: the hotkeys work again, and the program is back in the tray.
    Desktop.KeysToWindow(Desktop.Windows("Options").at(0), "Escape");
    ASSERT_TRUE(Desktop.WaitWindows("Options", 0));
    // Closing the dialog leaves no Control Panel behind.
    EXPECT_TRUE(Desktop.Windows(TDesktop::ControlPanelTitle).empty());
    Desktop.Shell("xdotool key ctrl+alt+Right");
    EXPECT_TRUE(Desktop.WaitFor([&] { return Shown() == "#00FF00"; }, 20s)) << Shown();
}

TEST_F(TrayTest, OnAStatusNotifierHostTheToolTipKeepsTheRemainingTimeAndActivatingIsTheLeftClick)
{
    // The host is started before the program, so the item registers with it instead of the XEmbed
    // tray.
    ASSERT_TRUE(Desktop.StartStatusNotifierHost()) << "the StatusNotifierItem host did not come up";
    QuickInfoWithTenMinutes();
    Desktop.SetOption("ClickAction", 1);
    Desktop.Start();
    ASSERT_TRUE(Desktop.WaitServing());
    std::string item;
    // StatusNotifierItem returns the bus name the item registered with; that name is the
    // destination of every call below.
    ASSERT_TRUE(Desktop.WaitFor([&] { return !(item = Desktop.StatusNotifierItem()).empty(); }, 20s))
        << "the icon did not register with the host";
    // The tool tip's text, without the reply's header (its serial numbers change).
    const auto toolTip = [&] {
        const std::string reply = Desktop.Shell("dbus-send --session --print-reply --dest=" + item +
                                                " /StatusNotifierItem org.freedesktop.DBus.Properties.Get "
                                                "string:org.kde.StatusNotifierItem string:ToolTip");
        // The text runs from "Quick info" to the next quote in dbus-send's output; empty when it
        // is absent.
        const std::size_t start = reply.find("Quick info");
        return start == std::string::npos ? std::string() : reply.substr(start, reply.find('"', start) - start);
    };
    // The host shows the tool tip by itself: it holds the quick information,
    // and keeps counting down.
    const std::string first = toolTip();
    // rfind with position 0 matches only at the start, so this is a prefix check. A few seconds
    // into the ten minutes, the whole minutes left read 9.
    EXPECT_EQ(first.rfind("Quick info\nRemaining time: 9 min", 0), 0u) << first;
    // The tool tip's text must change within 10 s, without any pointer over the icon.
    EXPECT_TRUE(Desktop.WaitFor([&] { return toolTip() != first; }, 10s)) << "the tool tip stood still";

    // The host's activation is the left click: ClickAction 1 shows the window.
    EXPECT_TRUE(Desktop.Windows(TDesktop::ControlPanelTitle).empty());
    // Activate with x and y 0, sent as a method call without waiting for a reply.
    Desktop.Shell("dbus-send --session --type=method_call --dest=" + item +
                  " /StatusNotifierItem org.kde.StatusNotifierItem.Activate int32:0 int32:0");
    EXPECT_TRUE(Desktop.WaitWindows(TDesktop::ControlPanelTitle, 1));
}

TEST_F(TrayTest, WithQuickInformationOffTheItemHasTheProgramsNameAsItsTitleAndNoToolTip)
{
    ASSERT_TRUE(Desktop.StartStatusNotifierHost()) << "the StatusNotifierItem host did not come up";
    Desktop.SetOption("QuickInfo", 0);
    Desktop.Start();
    ASSERT_TRUE(Desktop.WaitServing());
    std::string item;
    ASSERT_TRUE(Desktop.WaitFor([&] { return !(item = Desktop.StatusNotifierItem()).empty(); }, 20s));
    const auto property = [&](const std::string& name) {
        return Desktop.Shell("dbus-send --session --print-reply --dest=" + item +
                             " /StatusNotifierItem org.freedesktop.DBus.Properties.Get "
                             "string:org.kde.StatusNotifierItem string:" + name);
    };
    // dbus-send prints a string property as string "…".
    EXPECT_NE(property("Title").find("string \"Quindle Reri\""), std::string::npos) << property("Title");
    // (icon name, icon pixmaps, title, text): both texts empty.
    const std::string toolTip = property("ToolTip");
    // Neither the icon name nor the quick information may appear in the tool tip.
    EXPECT_EQ(toolTip.find("quindle"), std::string::npos) << toolTip;
    EXPECT_EQ(toolTip.find("Quick info"), std::string::npos) << toolTip;
}

TEST_F(TrayTest, ThePointerOnTheIconShowsQuickInfoWithTheRemainingTime)
{
    QuickInfoWithTenMinutes();
    Desktop.Start();
    const auto icon = WaitForIcon();
    ASSERT_NE(icon.first, -1);
    std::string name;
    HoverIcon(icon, [&] {
        // Only visible windows whose name begins with "Quick info" count; head keeps the first.
        const std::string id = Desktop.Shell("xdotool search --onlyvisible --name '^Quick info' | head -1");
        name = id.empty() ? std::string() : Desktop.Shell("xdotool getwindowname " + id);
        return !name.empty();
    });
    // The trailing space after "min" means more text follows the minutes.
    EXPECT_EQ(name.rfind("Quick info - Remaining time: 9 min ", 0), 0u) << name;
    Desktop.Shell("import -window root " + std::string(::testing::TempDir()) + "quick-info.png");
    // Leaving the icon takes it away.
    Desktop.Shell("xdotool mousemove 400 400");
    // The balloon is expected to go once the pointer has left the icon.
    EXPECT_TRUE(Desktop.WaitFor(
        [&] { return Desktop.Shell("xdotool search --onlyvisible --name '^Quick info'").empty(); }, 10s));
}

TEST_F(TrayTest, WhereANotificationServiceRunsTheQuickInfoIsANotificationClosedOnLeaving)
{
    // The notification service and the program meet on this session bus.
    ASSERT_TRUE(Desktop.StartSessionBus());
    const std::string log = Desktop.ProgramFolder() + "/../notifications.log";
    // The log is read whole on every call; a missing file gives an empty string.
    const auto logged = [&] {
        std::ifstream in(log);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    Desktop.StartProgram({"/usr/bin/python3", QR_FIXTURES_DIR "/../e2e/notifications.py", log});
    // "ready" in the log means the service is up before the program starts, so the program finds
    // it.
    ASSERT_TRUE(Desktop.WaitFor([&] { return logged().find("ready") != std::string::npos; }, 20s));
    QuickInfoWithTenMinutes();
    Desktop.Start();
    const auto icon = WaitForIcon();
    ASSERT_NE(icon.first, -1);
    HoverIcon(icon, [&] { return logged().find("Notify|") != std::string::npos; });
    EXPECT_NE(logged().find("Notify|Quick info|Remaining time: 9 min"), std::string::npos) << logged();
    // The last field, 10000, is the timeout in milliseconds.
    EXPECT_NE(logged().find("|10000\n"), std::string::npos) << "shown for 10 s: " << logged();
    EXPECT_TRUE(Desktop.Shell("xdotool search --onlyvisible --name '^Quick info'").empty()) << "no balloon of our own";
    // Leaving before the service has answered: the notification still goes.
    Desktop.Shell("xdotool mousemove 400 400");
    // Close must be logged even though the pointer left right after the Notify.
    EXPECT_TRUE(Desktop.WaitFor([&] { return logged().find("Close|") != std::string::npos; }, 10s)) << logged();
}

TEST_F(TrayTest, TheOpacityPreviewSetsTheWindowsOpacityAndItsEndPutsTheStoredOneBack)
{
    // Without a compositor the opacity has no visible effect, so the test does not go on without
    // one.
    ASSERT_TRUE(Desktop.StartCompositor());
    Desktop.SetOption("MinimizeToSystemTray", 0);
    Desktop.Start();
    ASSERT_TRUE(Desktop.WaitWindows(TDesktop::ControlPanelTitle, 1));
    const std::string window = Desktop.Windows(TDesktop::ControlPanelTitle).at(0);
    const auto opacity = [&] { return Desktop.Shell("xprop -id " + window + " _NET_WM_WINDOW_OPACITY"); };
    // 0xFFFFFFFF / 255 = 16843009, and 120 × 16843009 = 2021161080, the value waited for below.
    Send("3030 120 0");
    // 120 of 255, as a fraction of 0xFFFFFFFF.
    EXPECT_TRUE(Desktop.WaitFor([&] { return opacity().find("= 2021161080") != std::string::npos; }, 10s)) << opacity();
    // The stored opacity, 255: opaque again (no property, or the full value).
    Send("3031 0 0");
    // xprop prints "not found" when the window has no such property.
    EXPECT_TRUE(Desktop.WaitFor(
        [&] {
            return opacity().find("not found") != std::string::npos ||
                   opacity().find("= 4294967295") != std::string::npos;
        },
        10s))
        << opacity();
}

}  // namespace

namespace {

// A desktop without any tray at first: the window stays reachable.
class NoTrayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Desktop.WriteThreeColourPackage();
        Desktop.SetOption("MinimizeToSystemTray", 0);
        Desktop.SetOption("ChangeOnTimer", 0);
    }
    // Both properties in one call: WM_STATE tells Normal from Iconic, and _NET_WM_STATE lists
    // flags such as SKIP_TASKBAR.
    std::string State(const std::string& window)
    {
        return Desktop.Shell("xprop -id " + window + " WM_STATE _NET_WM_STATE");
    }
    TDesktop Desktop{false};
};

TEST_F(NoTrayTest, MinimisingKeepsTheWindowOnTheTaskbarUntilATrayAppearsAndTakesItIn)
{
    Desktop.Start();
    ASSERT_TRUE(Desktop.WaitWindows(TDesktop::ControlPanelTitle, 1));
    const std::string window = Desktop.Windows(TDesktop::ControlPanelTitle).at(0);
    ASSERT_TRUE(Desktop.WaitServing());
    // Without a tray, the window must not be taken off the taskbar.
    EXPECT_EQ(State(window).find("SKIP_TASKBAR"), std::string::npos) << "an ordinary window: " << State(window);

    // With no tray, minimising must not withdraw the window.
    Desktop.Shell("xdotool windowminimize " + window);
    // Iconic on the taskbar, not withdrawn.
    EXPECT_TRUE(Desktop.WaitFor([&] { return State(window).find("Iconic") != std::string::npos; }, 10s))
        << State(window);
    EXPECT_EQ(State(window).find("SKIP_TASKBAR"), std::string::npos) << State(window);

    // A tray comes: the icon embeds, and the minimised window goes into the tray.
    Desktop.StartTray();
    // The icon embeds in a tray that started after the program.
    EXPECT_NE(Desktop.TrayIcon().first, -1) << "the icon did not embed in the tray that came";
    // No longer Iconic: the minimised window was taken into the tray.
    EXPECT_TRUE(Desktop.WaitFor([&] { return State(window).find("Iconic") == std::string::npos; }, 10s))
        << State(window);
    EXPECT_TRUE(Desktop.Windows(TDesktop::ControlPanelTitle).empty());
}

TEST_F(NoTrayTest, TheFirstCloseSaysThatTheProgramKeepsRunningAndHowToReachIt)
{
    const pid_t pid = Desktop.Start();
    ASSERT_TRUE(Desktop.WaitWindows(TDesktop::ControlPanelTitle, 1));
    ASSERT_TRUE(Desktop.WaitServing());
    Desktop.CloseButton(Desktop.Windows(TDesktop::ControlPanelTitle).at(0));
    ASSERT_TRUE(Desktop.WaitWindows(TDesktop::ControlPanelTitle, 0));
    std::string note;
    EXPECT_TRUE(Desktop.WaitFor(
        [&] {
            // getwindowname is chained to the search result and prints the note's title.
            note = Desktop.Shell("xdotool search --onlyvisible --name '^Quindle Reri is still running' getwindowname");
            return !note.empty();
        },
        10s));
    // The title has to say how to reach the program again.
    EXPECT_NE(note.find("start Quindle Reri again or press Ctrl+Alt+P."), std::string::npos) << note;
    Desktop.Shell("import -window root " + std::string(::testing::TempDir()) + "still-running.png");
    EXPECT_TRUE(Desktop.Running(pid));
    // Started again, the running copy shows its window.
    Desktop.Shell(Desktop.Quindle());
    EXPECT_TRUE(Desktop.WaitWindows(TDesktop::ControlPanelTitle, 1));
}

}  // namespace
