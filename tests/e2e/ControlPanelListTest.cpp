// The Control Panel's list as a user sees it on a real X desktop: the rows of
// a package, read through the accessibility tree; the stripes; a double click
// that sets the wallpaper; Remove answered with Yes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "e2e/uDesktop.h"

using namespace qr::test;

namespace {

struct TCell {
    std::string Text;
    int X = 0, Y = 0, Width = 0, Height = 0;
};

class ControlPanelListE2eTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string folder = Desktop.ProgramFolder();
        std::ofstream package(folder + "/collect.qdl", std::ios::binary);
        package << "*Three\r\n";
        for (const auto& [name, colour, size] : Pictures) {
            Desktop.Shell("convert -size 64x48 xc:'" + std::string(colour) + "' " + folder + "/" + name);
            package << folder << "/" << name << "|" << size << "|64|48|24|0|\r\n";
        }
        package.close();
        Desktop.SetOption("FirstVer2Run", 0);
        Desktop.SetOption("ChangeOnTimer", 0);
        // The accessibility tree lives on a session bus of this desktop.
        const std::string bus = "unix:path=" + Desktop.ProgramFolder() + "/../runtime/bus";
        Desktop.StartProgram({"dbus-daemon", "--session", "--nofork", "--address=" + bus});
        ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
        ::setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
        Desktop.WaitFor([&] { return std::ifstream(Desktop.ProgramFolder() + "/../runtime/bus").good(); }, 10s);
    }
    void TearDown() override
    {
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        ::unsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    }

    // The list's cells, [row][column].
    std::vector<std::vector<TCell>> Cells()
    {
        std::vector<std::vector<TCell>> cells;
        std::istringstream out(Desktop.Shell("/usr/bin/python3 -W ignore " QR_FIXTURES_DIR "/../e2e/list_cells.py"));
        std::string line;
        while (std::getline(out, line)) {
            std::vector<std::string> f;
            std::istringstream fields(line);
            for (std::string field; std::getline(fields, field, '|');)
                f.push_back(field);
            if (f.size() != 7)
                continue;
            const std::size_t row = std::stoul(f[0]);
            cells.resize(std::max(cells.size(), row + 1));
            cells[row].push_back({f[2], std::stoi(f[3]), std::stoi(f[4]), std::stoi(f[5]), std::stoi(f[6])});
        }
        return cells;
    }
    // The colour at the left edge of a cell, clear of its text.
    std::string Background(const TCell& cell) { return Desktop.RootPixel(cell.X + 3, cell.Y + cell.Height / 2); }
    void Click(const TCell& cell, int repeat)
    {
        Desktop.Shell("xdotool mousemove " + std::to_string(cell.X + 20) + " " +
                      std::to_string(cell.Y + cell.Height / 2) + " click --repeat " + std::to_string(repeat) +
                      " --delay 80 1");
    }
    std::string Package() { return Desktop.Shell("cat " + Desktop.ProgramFolder() + "/collect.qdl"); }

    TDesktop Desktop;
    static constexpr std::tuple<const char*, const char*, int> Pictures[] = {
        {"red.bmp", "#FF0000", 500}, {"green.jpg", "#00FF00", 2048}, {"blue.png", "#0000FF", 3145728}};
};

TEST_F(ControlPanelListE2eTest, RowsStripesDoubleClickAndRemove)
{
    Desktop.Start();
    ASSERT_TRUE(Desktop.WaitWindows(TDesktop::ControlPanelTitle, 1));
    auto cells = Cells();
    ASSERT_EQ(cells.size(), 3u);
    const std::string folder = Desktop.ProgramFolder() + "/";
    const std::vector<std::vector<std::string>> expected = {{"red.bmp", "500 bytes", "Windows BMP image", folder},
                                                            {"green.jpg", "2.0 KB", "JPEG image", folder},
                                                            {"blue.png", "3.0 MB", "PNG image", folder}};
    for (std::size_t r = 0; r < 3; ++r) {
        ASSERT_EQ(cells[r].size(), 4u);
        for (std::size_t c = 0; c < 4; ++c)
            EXPECT_EQ(cells[r][c].Text, expected[r][c]) << r << "," << c;
    }
    // The second row is striped with GridColor; the third keeps the list's white.
    EXPECT_EQ(Background(cells[1][1]), "#9FD1F2");
    EXPECT_EQ(Background(cells[2][1]), "#FFFFFF");

    // A double click on the third row: its picture on the desktop, and the
    // row in ActiveColor once the selection has moved on.
    Click(cells[2][0], 2);
    EXPECT_TRUE(Desktop.WaitFor([&] { return Desktop.RootPixel(1900, 1000) == "#0000FF"; }, 20s))
        << Desktop.RootPixel(1900, 1000);
    Click(cells[0][0], 1);
    EXPECT_TRUE(Desktop.WaitFor([&] { return Background(cells[2][1]) == "#7EE600"; }, 10s)) << Background(cells[2][1]);

    // Remove the selected first row, answering Yes: the package loses it.
    const std::string window = Desktop.Windows(TDesktop::ControlPanelTitle).front();
    Desktop.Keys(window, "Delete");
    EXPECT_TRUE(Desktop.WaitWindows("Confirm", 1, 10s));
    Desktop.Shell("xdotool key --clearmodifiers Return");
    EXPECT_TRUE(Desktop.WaitFor([&] { return Package().find("red.bmp") == std::string::npos; }, 10s)) << Package();
    EXPECT_NE(Package().find("green.jpg"), std::string::npos);
    EXPECT_NE(Package().find("blue.png"), std::string::npos);
    cells = Cells();
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0][0].Text, "green.jpg");
}

}  // namespace
