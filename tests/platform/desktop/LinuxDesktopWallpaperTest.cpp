// The set-wallpaper service: the settings it reads, the backend it picks and
// the refusals it raises.
#include <gtest/gtest.h>

#include "platform/fake/uFakeRegistryStore.h"
#include "platform/linux/desktop/uLinuxDesktopWallpaper.h"
#include "platform/linux/desktop/uXcbConnection.h"
#include "platform/linux/uLinuxPlatform.h"
#include "platform/uFailureNotes.h"
#include "uEnvironmentValue.h"
#include "uTempFolder.h"
#include "uTestBitmaps.h"

using namespace qr;
using namespace qr::test;

namespace {

// A backend that notes what it was asked to show.
class TNotingBackend final : public IDesktopBackend {
public:
    // Keeps a reference, so the vector passed in must outlive the backend; the fixture's Requests
    // does.
    explicit TNotingBackend(std::vector<TWallpaperRequest>& requests) : FRequests(requests) {}
    // Records a copy of each request instead of touching any desktop, so tests can read back the
    // path, tiling and colour the service chose.
    void Apply(const TWallpaperRequest& request) override { FRequests.push_back(request); }

private:
    std::vector<TWallpaperRequest>& FRequests;
};

class LinuxDesktopWallpaper : public testing::Test {
protected:
    TFakeRegistryStore Store;
    TTempFolder Folder;
    // Declared after Folder so the folder exists when this initialiser writes the 2 x 2 bitmap
    // into it; members are built in declaration order.
    std::string Picture = Folder.Write("Quindle.bmp", PatternBitmap(2, 2));
    TDesktopSession Session;
    std::vector<TWallpaperRequest> Requests;
    std::vector<TDesktopBackendKind> Made;
    // The session lambda returns a copy of Session each time the service asks, so a test may
    // change Session after construction, as the Weston test does. The factory notes each backend
    // kind it is asked for in Made, which shows whether the service makes one backend or one per
    // call.
    TLinuxDesktopWallpaper Service{Store, [this] { return Session; },
                                   [this](TDesktopBackendKind kind) {
                                       Made.push_back(kind);
                                       return std::make_unique<TNotingBackend>(Requests);
                                   }};

    void SetUp() override
    {
        // An X11 session with DISPLAY set, which the first test shows is served by the X11Root
        // backend.
        Session.SessionType = "x11";
        Session.X11Display = true;
    }
    void WriteText(const char* key, const char* name, const char* text)
    {
        Store.WriteValue(key, name, TRegValue::FromString(text));
    }
};

TEST_F(LinuxDesktopWallpaper, HandsThePlacementAndColourOfTheSettingsToTheSessionsBackend)
{
    // The settings are read at each call: after TileWallpaper changes to "0", the second call
    // reports Tiled false.
    WriteText("Control Panel\\Desktop", "TileWallpaper", "1");
    WriteText("Control Panel\\Colors", "Background", "58 110 165");
    Service.SetDeskWallpaper(Picture, 0);
    WriteText("Control Panel\\Desktop", "TileWallpaper", "0");
    // An empty path asks to remove the picture; the request still reaches the backend, with Path
    // empty.
    Service.SetDeskWallpaper("", 0);
    ASSERT_EQ(Requests.size(), 2u);
    EXPECT_EQ(Requests[0].Path, Picture);
    EXPECT_TRUE(Requests[0].Tiled);
    EXPECT_EQ(Requests[0].Colour, (TRgb{58, 110, 165}));
    EXPECT_EQ(Requests[1].Path, "");
    EXPECT_FALSE(Requests[1].Tiled);
    EXPECT_EQ(Made, std::vector<TDesktopBackendKind>{TDesktopBackendKind::X11Root}) << "one backend, kept";
}

// Where no colour is stored the desktop shows a fresh account's, the colour
// the Options dialog shows for it (StoredDesktopBackground is the one reading).
TEST_F(LinuxDesktopWallpaper, SettingsAbsentOrMalformedMeanCentredOnTheFreshAccountsColour)
{
    constexpr TRgb Fresh{58, 110, 165};
    // TileWallpaper counts as tiled for " 1 " but not for "2", "" or "yes"; Background must be
    // exactly three whitespace-separated numbers from 0 to 255, tabs included, so "1 2", "1 2 3
    // 4", "0 0 256" and "red" fall back to Fresh while "0 0 0" stays black.
    const struct {
        const char* Tile;
        const char* Colour;
        bool Tiled;
        TRgb Expected;
    } cases[] = {
        {nullptr, nullptr, false, Fresh}, {"2", "1 2", false, Fresh},   {" 1 ", "1 2 3 4", true, Fresh},
        {"", "0 0 256", false, Fresh},    {"yes", "red", false, Fresh}, {"0", "  255\t0 7 ", false, {255, 0, 7}},
        {"0", "0 0 0", false, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        // Deleting the parent key removes both Desktop and Colors, so every case starts with both
        // values absent and nullptr in the table really means absent.
        Store.DeleteKey("Control Panel");
        if (c.Tile)
            WriteText("Control Panel\\Desktop", "TileWallpaper", c.Tile);
        if (c.Colour)
            WriteText("Control Panel\\Colors", "Background", c.Colour);
        // ReadRequest is static and reads the store directly, so the settings rules are checked
        // without a session or a backend.
        const TWallpaperRequest request = TLinuxDesktopWallpaper::ReadRequest(Store, Picture);
        EXPECT_EQ(request.Tiled, c.Tiled) << (c.Tile ? c.Tile : "absent");
        EXPECT_EQ(request.Colour, c.Expected) << (c.Colour ? c.Colour : "absent");
    }
    Store.WriteValue("Control Panel\\Desktop", "TileWallpaper", TRegValue::FromDWord(1));
    EXPECT_TRUE(TLinuxDesktopWallpaper::ReadRequest(Store, Picture).Tiled) << "a number 1 also means tiled";
    Store.WriteValue("Control Panel\\Colors", "Background", TRegValue::FromDWord(0));
    EXPECT_EQ(TLinuxDesktopWallpaper::ReadRequest(Store, Picture).Colour, Fresh) << "a number is no colour text";
    // With the store failing, ReadRequest still returns the defaults instead of raising.
    Store.Broken = true;
    EXPECT_FALSE(TLinuxDesktopWallpaper::ReadRequest(Store, Picture).Tiled) << "a broken store: the defaults";
    EXPECT_EQ(TLinuxDesktopWallpaper::ReadRequest(Store, Picture).Colour, Fresh);
}

TEST_F(LinuxDesktopWallpaper, ASessionNoBackendServesIsRaisedNamingIt)
{
    // Starts from an empty session so nothing is left from SetUp's X11 settings; only Wayland
    // remains, which no backend here serves.
    Session = {};
    Session.CurrentDesktops = {"Weston"};
    Session.SessionType = "wayland";
    Session.WaylandDisplay = true;
    try {
        Service.SetDeskWallpaper(Picture, 0);
        FAIL() << "no error raised";
    } catch (const EDesktopError& e) {
        // The message lists each environment value the choice was made from, so a user can see
        // which desktop was detected.
        EXPECT_EQ(std::string(e.what()),
                  "no way to set the wallpaper on this desktop: XDG_CURRENT_DESKTOP=Weston, XDG_SESSION_TYPE=wayland, "
                  "WAYLAND_DISPLAY set, no DISPLAY, helpers found: none");
    }
    // The refusal comes before any backend is applied.
    EXPECT_TRUE(Requests.empty());
}

TEST_F(LinuxDesktopWallpaper, AFileTheDesktopCouldNotReadIsRaised)
{
    // Neither a missing file nor a folder reaches a backend; both raise EOSError.
    EXPECT_THROW(Service.SetDeskWallpaper(Folder / "missing.bmp", 0), EOSError);
    EXPECT_THROW(Service.SetDeskWallpaper(Folder.Path().string(), 0), EOSError) << "a folder";
    EXPECT_TRUE(Requests.empty());
}

// What the desktop refuses is told where the user looks (the Control
// Panel's status bar, standard error), and still raised to the caller.
TEST_F(LinuxDesktopWallpaper, ARefusalIsToldAndRaised)
{
    std::vector<std::string> told;
    // Captures what the service tells the user; reset to empty below so later tests do not write
    // into this local vector.
    SetFailureSink([&](const std::string& text) { told.push_back(text); });
    // A second service whose factory makes a backend that always refuses, throwing ECommandError
    // with text as a helper would report it.
    TLinuxDesktopWallpaper refusing{Store, [this] { return Session; },
                                    [](TDesktopBackendKind) {
                                        class TRefusing final : public IDesktopBackend {
                                            void Apply(const TWallpaperRequest&) override
                                            {
                                                throw ECommandError("pcmanfm-qt keeps the wallpaper mode \"center\"");
                                            }
                                        };
                                        return std::make_unique<TRefusing>();
                                    }};
    EXPECT_THROW(refusing.SetDeskWallpaper("", 0), ECommandError);
    EXPECT_THROW(refusing.SetDeskWallpaper(Picture, 0), ECommandError);
    SetFailureSink({});
    // Each told line starts with what was attempted, removing for an empty path and showing for a
    // picture, followed by the backend's own message.
    EXPECT_EQ(told,
              (std::vector<std::string>{
                  "the wallpaper cannot be removed from the desktop: pcmanfm-qt keeps the wallpaper mode \"center\"",
                  "the wallpaper cannot be shown on the desktop: pcmanfm-qt keeps the wallpaper mode \"center\""}));
}

TEST(LinuxPlatform, InstallsTheDesktopServicesWithoutNeedingADisplay)
{
    TTempFolder folder;
    // Config and runtime directories point into the temp folder and both display variables are
    // unset, so creation runs with no X or Wayland server to reach.
    TEnvironmentValue config("XDG_CONFIG_HOME", (folder / "config").c_str());
    TEnvironmentValue runtime("XDG_RUNTIME_DIR", folder.Path().c_str());
    TEnvironmentValue display("DISPLAY", nullptr);
    TEnvironmentValue wayland("WAYLAND_DISPLAY", nullptr);
    // Creating the platform already installs both services; nothing here connects to a display.
    const std::unique_ptr<TPlatform> platform = CreateLinuxPlatform(TStoreUse::Change);
    ASSERT_TRUE(platform->ScreenService);
    ASSERT_TRUE(platform->WallpaperService);
    try {
        // The screen service reaches for the X server only when asked, and then raises EX11Error
        // naming the unset DISPLAY.
        platform->Screen().PrimaryScreenSize();
        FAIL() << "no error raised";
    } catch (const EX11Error& e) {
        EXPECT_STREQ(e.what(), "no X server: DISPLAY is not set");
    }
}

}  // namespace
