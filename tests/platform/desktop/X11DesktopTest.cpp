// The root window wallpaper and the screen queries on a real X server of the
// test's own (Xvfb), read back from the server.
#include <gtest/gtest.h>

#include <xcb/randr.h>
#include <xcb/xcbext.h>

#include <bit>
#include <cstdlib>
#include <cstring>

#include "platform/linux/desktop/uWallpaperBitmap.h"
#include "platform/linux/desktop/uX11RootBackground.h"
#include "platform/linux/desktop/uXcbConnection.h"
#include "platform/linux/desktop/uXcbScreen.h"
#include "uRecordingRunner.h"
#include "uTempFolder.h"
#include "uTestBitmaps.h"
#include "uXvfb.h"

using namespace qr;
using namespace qr::test;

namespace {

const TRgb Teal{0, 128, 160};

// The root window's pixels as colours, decoded with the root visual's masks.
class TRootImage {
public:
    // Reads the whole root window once with GetImage and decodes it into Pixels, so the checks
    // hold whatever the server's depth or byte order.
    explicit TRootImage(TXcbConnection& connection)
    {
        xcb_connection_t* c = connection.Get();
        const xcb_screen_t& screen = connection.Screen();
        Width = screen.width_in_pixels;
        Height = screen.height_in_pixels;
        TXcbReply<xcb_get_image_reply_t> image(xcb_get_image_reply(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen.root, 0, 0, Width, Height, ~0u), nullptr));
        // A null reply means the server gave no image; raised rather than read.
        if (!image)
            throw EX11Error("cannot read the root window");
        const xcb_setup_t* setup = xcb_get_setup(c);
        int bytesPerPixel = 0;
        // Bytes per pixel come from the server's pixmap format for the root depth: 32 bits per
        // pixel gives 4, 16 gives 2.
        for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
            if (f.data->depth == screen.root_depth)
                bytesPerPixel = f.data->bits_per_pixel / 8;
        const xcb_visualtype_t* visual = nullptr;
        // The root visual gives the red, green and blue masks used to split each pixel.
        for (auto d = xcb_screen_allowed_depths_iterator(&screen); d.rem; xcb_depth_next(&d))
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
                if (v.data->visual_id == screen.root_visual)
                    visual = v.data;
        const std::uint8_t* data = xcb_get_image_data(image.get());
        // Each row's byte length is derived from the total image length, so any padding the server
        // adds at row ends is skipped.
        const std::size_t stride = static_cast<std::size_t>(xcb_get_image_data_length(image.get())) / Height;
        // Multi-byte pixels are assembled most significant byte first when the server says so,
        // else least significant first.
        const bool msb = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
        // Shifts the channel down and scales it to 0 to 255; for a 5-bit red mask 0xf800 the shift
        // is 11, so a raw 16 becomes 16 * 255 / 31 = 131 and 31 becomes 255.
        auto channel = [](std::uint32_t pixel, std::uint32_t mask) {
            const int shift = std::countr_zero(mask);
            return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255 / (mask >> shift));
        };
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                const std::uint8_t* p = data + stride * y + bytesPerPixel * x;
                std::uint32_t pixel = 0;
                for (int i = 0; i < bytesPerPixel; ++i)
                    pixel |= std::uint32_t(p[i]) << 8 * (msb ? bytesPerPixel - 1 - i : i);
                Pixels.push_back({channel(pixel, visual->red_mask), channel(pixel, visual->green_mask),
                                  channel(pixel, visual->blue_mask)});
            }
    }
    // Pixels are stored row after row, Width per row.
    TRgb At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }

    int Width = 0, Height = 0;
    std::vector<TRgb> Pixels;
};

// Reads one pixmap id from a root property; nullopt if the property is absent, of another type or
// not exactly one 4-byte item.
std::optional<xcb_pixmap_t> RootPixmap(TXcbConnection& connection, const char* property)
{
    xcb_connection_t* c = connection.Get();
    TXcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, connection.Screen().root, connection.Atom(property), XCB_ATOM_PIXMAP, 0, 1),
        nullptr));
    if (!reply || xcb_get_property_value_length(reply.get()) != 4)
        return std::nullopt;
    return *static_cast<const xcb_pixmap_t*>(xcb_get_property_value(reply.get()));
}

bool PixmapExists(TXcbConnection& connection, xcb_pixmap_t pixmap)
{
    xcb_connection_t* c = connection.Get();
    // GetGeometry succeeds only while the id still names a drawable, so a null reply means the
    // pixmap has been freed.
    TXcbReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, pixmap), nullptr));
    return geometry != nullptr;
}

// RandR's SetMonitor, sent as it stands: libxcb-randr 1.15 sizes this
// request from memory it never set, and the connection breaks at times.
void SetMonitor(TXcbConnection& connection, const xcb_randr_monitor_info_t& info, xcb_randr_output_t output = 0)
{
    // words[0] is left for libxcb to fill with the request header, words[1] names the root window,
    // then come the monitor info and one word per output.
    std::vector<std::uint32_t> words(2 + sizeof info / 4 + info.nOutput);  // header, window, info, outputs
    words[1] = connection.Screen().root;
    std::memcpy(&words[2], &info, sizeof info);
    // Only a monitor with outputs gets one; the LEFT call sets nOutput to 1, RIGHT to 0.
    if (info.nOutput)
        words.back() = output;
    // xcb_send_request needs two writable iovec slots before the vector it is given, so parts[0]
    // and parts[1] stay free and the request starts at parts[2].
    iovec parts[3];
    parts[2] = {words.data(), words.size() * 4};
    // One iovec, RandR's extension id, the SetMonitor opcode, and no reply expected.
    const xcb_protocol_request_t request{1, &xcb_randr_id, XCB_RANDR_SET_MONITOR, 1};
    const unsigned sequence = xcb_send_request(connection.Get(), XCB_REQUEST_CHECKED, parts + 2, &request);
    // Sent checked so that Check waits for the server's answer and raises if it refused the
    // monitor.
    connection.Check({sequence}, "setting a monitor");
}

struct TScreenKind {
    const char* Screen;
    // 8 covers a 5-bit channel, whose steps are about 8.2 apart (255 / 31).
    int Tolerance;  // a 16-bit screen keeps 5 or 6 bits of each channel
};

class X11Root : public testing::TestWithParam<TScreenKind> {
protected:
    TTempFolder Folder;
    // Declared before Connection, so on destruction the connection closes before its server stops;
    // Start resets the connection first for the same reason.
    std::unique_ptr<TXvfb> Server;
    std::unique_ptr<TXcbConnection> Connection;

    void SetUp() override
    {
        // Skips rather than fails on machines without Xvfb.
        if (!TXvfb::Installed())
            GTEST_SKIP() << "Xvfb is not installed";
        // Starts a server with the parameter's size and depth, such as 640x480x24.
        Start(GetParam().Screen);
    }
    void Start(const std::string& screen, std::vector<std::string> extra = {})
    {
        Connection.reset();
        Server = std::make_unique<TXvfb>(screen, std::move(extra));
        // An empty display name means Xvfb did not come up, and no connection is attempted.
        ASSERT_FALSE(Server->Display().empty()) << "Xvfb did not start";
        Connection = std::make_unique<TXcbConnection>(Server->Display());
    }
    // Each call makes its own TX11RootBackground on the display and drops it on return, so the
    // setter's connection is closed before the test reads the result; the pixmap tests rely on
    // this.
    void Apply(const TWallpaperRequest& request) { TX11RootBackground(Server->Display()).Apply(request); }
    std::string Bitmap(int width, int height)
    {
        return Folder.Write(std::to_string(width) + "x" + std::to_string(height) + ".bmp",
                            PatternBitmap(width, height));
    }
    void ExpectNear(TRgb actual, TRgb expected, int x, int y) const
    {
        // 0 on a 24-bit screen, so there every channel must match exactly.
        const int tolerance = GetParam().Tolerance;
        EXPECT_NEAR(actual.R, expected.R, tolerance) << "red at " << x << "," << y;
        EXPECT_NEAR(actual.G, expected.G, tolerance) << "green at " << x << "," << y;
        EXPECT_NEAR(actual.B, expected.B, tolerance) << "blue at " << x << "," << y;
    }
    // Checks every pixel of the root against expected(x, y); stops at the first wrong one.
    template <class F>
    void ExpectRoot(F expected)
    {
        const TRootImage root(*Connection);
        for (int y = 0; y < root.Height; ++y)
            for (int x = 0; x < root.Width; ++x) {
                ExpectNear(root.At(x, y), expected(x, y), x, y);
                // Stops at the first wrong pixel so a failure reports one pixel instead of up to
                // 640 x 480.
                if (HasFailure())
                    return;
            }
    }
};

TEST_P(X11Root, CentredPictureOverTheBackgroundColour)
{
    // A 10 x 6 picture, centred rather than tiled, over Teal.
    Apply({Bitmap(10, 6), false, Teal});
    ExpectRoot([](int x, int y) {
        const int px = x - 315, py = y - 237;  // (640 - 10) / 2, (480 - 6) / 2
        return px >= 0 && px < 10 && py >= 0 && py < 6 ? PatternPixel(px, py) : Teal;
    });
}

TEST_P(X11Root, TiledPictureRepeatsFromTheCorner)
{
    Apply({Bitmap(7, 5), true, Teal});
    // Tiling starts at the top-left corner, so root pixel (15, 11) shows picture pixel (15 % 7, 11
    // % 5) = (1, 1).
    ExpectRoot([](int x, int y) { return PatternPixel(x % 7, y % 5); });
}

TEST_P(X11Root, NoPictureLeavesTheColourAlone)
{
    // With an empty path the whole root is the colour.
    Apply({"", false, {200, 16, 90}});
    ExpectRoot([](int, int) { return TRgb{200, 16, 90}; });
}

TEST_P(X11Root, ThePixmapOutlivesItsConnectionAndTheNextChangeFreesIt)
{
    Apply({Bitmap(3, 3), false, Teal});
    const std::optional<xcb_pixmap_t> first = RootPixmap(*Connection, "_XROOTPMAP_ID");
    ASSERT_TRUE(first);
    // Both properties name the same pixmap.
    EXPECT_EQ(RootPixmap(*Connection, "ESETROOT_PMAP_ID"), first);
    EXPECT_TRUE(PixmapExists(*Connection, *first)) << "kept after the setter's connection closed";

    Apply({Bitmap(3, 3), true, Teal});
    const std::optional<xcb_pixmap_t> second = RootPixmap(*Connection, "_XROOTPMAP_ID");
    ASSERT_TRUE(second);
    // Each change makes a new pixmap and points both properties at it.
    EXPECT_NE(second, first);
    EXPECT_EQ(RootPixmap(*Connection, "ESETROOT_PMAP_ID"), second);
    EXPECT_FALSE(PixmapExists(*Connection, *first)) << "the previous pixmap was freed";
    EXPECT_TRUE(PixmapExists(*Connection, *second));
}

TEST_P(X11Root, APixmapAnnouncedOnlyAsTheRootPixmapIsLeftToItsOwner)
{
    // A program that keeps its own pixmap (not retained) frees it itself: it
    // must not be killed, and this test's connection stands for it.
    xcb_connection_t* c = Connection->Get();
    // Created on the test's connection, so the pixmap lives only while this connection does.
    const xcb_pixmap_t own = xcb_generate_id(c);
    xcb_create_pixmap(c, Connection->Screen().root_depth, own, Connection->Screen().root, 4, 4);
    const xcb_atom_t atom = Connection->Atom("_XROOTPMAP_ID");
    // Only _XROOTPMAP_ID is set to it; ESETROOT_PMAP_ID is left unset.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, Connection->Screen().root, atom, XCB_ATOM_PIXMAP, 32, 1, &own);
    // Syncs so the pixmap and property are on the server before Apply's separate connection looks
    // at them.
    Connection->Sync("setting up");

    Apply({Bitmap(3, 3), false, Teal});
    EXPECT_TRUE(PixmapExists(*Connection, own)) << "the owner was not killed";
    // The root still gets a new pixmap of its own.
    EXPECT_NE(RootPixmap(*Connection, "_XROOTPMAP_ID"), own);
}

TEST_P(X11Root, ABadFileLeavesTheDesktopAsItWas)
{
    Apply({Bitmap(3, 3), false, Teal});
    const std::optional<xcb_pixmap_t> before = RootPixmap(*Connection, "_XROOTPMAP_ID");
    // Starts with BM and is long enough for both headers, so it fails on a header field rather
    // than on length, with an earlier wallpaper already in place.
    const std::string bad = Folder.Write("bad.bmp", "BM not really a bitmap, but long enough for both headers to fit..");
    EXPECT_THROW(Apply({bad, false, Teal}), EWallpaperBitmapError);
    // The refusal comes before anything changes: the property still names the old pixmap and that
    // pixmap is not freed.
    EXPECT_EQ(RootPixmap(*Connection, "_XROOTPMAP_ID"), before);
    EXPECT_TRUE(PixmapExists(*Connection, *before));
}

INSTANTIATE_TEST_SUITE_P(Depths, X11Root,
                         testing::Values(TScreenKind{"640x480x24", 0}, TScreenKind{"640x480x16", 8}),
                         [](const testing::TestParamInfo<TScreenKind>& kind) {
                             return std::string(kind.param.Tolerance ? "Depth16" : "Depth24");
                         });

// A subclass instantiated only at 24 bits, for tests that need exact colours.
class X11Root24 : public X11Root {};

TEST_P(X11Root24, EveryMonitorShowsThePictureAsThePrimaryDoes)
{
    // Two monitors side by side, 400 and 240 pixels wide; the first takes
    // over the server's one output.
    xcb_connection_t* c = Connection->Get();
    const xcb_window_t root = Connection->Screen().root;
    TXcbReply<xcb_randr_query_version_reply_t> version(
        xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), nullptr));
    TXcbReply<xcb_randr_get_screen_resources_reply_t> resources(
        xcb_randr_get_screen_resources_reply(c, xcb_randr_get_screen_resources(c, root), nullptr));
    // Skips when the server lacks RandR 1.5 or has no output to give a monitor.
    if (!version || version->minor_version < 5 || !resources ||
        xcb_randr_get_screen_resources_outputs_length(resources.get()) < 1)
        GTEST_SKIP() << "this Xvfb has no RandR 1.5 monitors";
    xcb_randr_output_t output = xcb_randr_get_screen_resources_outputs(resources.get())[0];
    // The fields in order are name, primary, automatic, output count, x, y, width, height, and
    // width and height in millimetres; LEFT is primary and takes the output.
    SetMonitor(*Connection, {Connection->Atom("LEFT"), 1, 1, 1, 0, 0, 400, 480, 100, 100}, output);
    SetMonitor(*Connection, {Connection->Atom("RIGHT"), 0, 1, 0, 400, 0, 240, 480, 60, 100});

    Apply({Bitmap(10, 6), false, Teal});
    ExpectRoot([](int x, int y) {
        // (400 - 10) / 2 = 195 on the left monitor and (240 - 10) / 2 = 115 from x 400 on the
        // right; vertically (480 - 6) / 2 = 237 on both.
        const int left = x < 400 ? 195 : 400 + 115;  // each monitor's centre less half the picture
        const int px = x - left, py = y - 237;
        return px >= 0 && px < 10 && py >= 0 && py < 6 ? PatternPixel(px, py) : Teal;
    });

    Apply({Bitmap(7, 5), true, Teal});
    // Tiling restarts at each monitor's corner, so root column 400 shows picture column 0.
    ExpectRoot([](int x, int y) { return PatternPixel((x < 400 ? x : x - 400) % 7, y % 5); });
}

TEST_P(X11Root24, APictureLargerThanOneRequestGoesInBandsAndIsCroppedToTheMonitor)
{
    // 2400 x 1800 at 4 bytes a pixel is more than the 16 MiB one request
    // may hold; centred on 640 x 480, only its middle shows.
    ASSERT_LT(xcb_get_maximum_request_length(Connection->Get()) * 4u, 2400u * 1800 * 4);
    Apply({Bitmap(2400, 1800), false, Teal});
    // Centring 2400 x 1800 on 640 x 480 puts the picture's corner at (-880, -660), from (2400 -
    // 640) / 2 and (1800 - 480) / 2, so root pixel (x, y) shows picture pixel (x + 880, y + 660).
    ExpectRoot([](int x, int y) { return PatternPixel(x + 880, y + 660); });
}

TEST_P(X11Root24, PrimaryScreenSizeAndTheScreenSaver)
{
    auto runner = std::make_shared<TRecordingRunner>();
    // Answers every command as dbus-send prints a false boolean reply.
    runner->Answer = [](const TArgv&) { return Output("   boolean false\n"); };
    TXcbScreen screen(runner, Server->Display());
    EXPECT_EQ(screen.PrimaryScreenSize(), (TScreenSize{640, 480}));

    EXPECT_FALSE(screen.ScreenSaverRunning());
    // ScreenSaverRunning asks the session service through the runner as well as the X server.
    ASSERT_EQ(runner->Runs().size(), 1u) << "the session's screen saver asked as well";
    EXPECT_EQ(runner->Runs()[0],
              "dbus-send --session --print-reply=literal --reply-timeout=2000 --dest=org.freedesktop.ScreenSaver "
              "/org/freedesktop/ScreenSaver org.freedesktop.ScreenSaver.GetActive");
    // A failing dbus-send, exit status 1, leaves the X server's state to decide.
    runner->Answer = [](const TArgv&) { return TCommandResult{1, "", "Error org.freedesktop.DBus.Error.ServiceUnknown\n"}; };
    EXPECT_FALSE(screen.ScreenSaverRunning()) << "no session service: the X server's answer stands";

    // Forcing the X screen saver on changes the answer while the session service still fails, so
    // here the X server alone decides.
    xcb_force_screen_saver(Connection->Get(), XCB_SCREEN_SAVER_ACTIVE);
    Connection->Sync("starting the screen saver");
    EXPECT_TRUE(screen.ScreenSaverRunning());
    xcb_force_screen_saver(Connection->Get(), XCB_SCREEN_SAVER_RESET);
    Connection->Sync("ending the screen saver");
    EXPECT_FALSE(screen.ScreenSaverRunning());
}

INSTANTIATE_TEST_SUITE_P(Depth24, X11Root24, testing::Values(TScreenKind{"640x480x24", 0}),
                         [](const testing::TestParamInfo<TScreenKind>&) { return std::string("Depth24"); });

TEST(X11Absent, TheScreenWithoutAnXServer)
{
    auto runner = std::make_shared<TRecordingRunner>();
    // Display :65000 has no server, so every X request fails.
    TXcbScreen screen(runner, ":65000");  // no such display
    EXPECT_THROW(screen.PrimaryScreenSize(), EX11Error);
    // The background setter raises the same X error when it cannot connect, even with no picture
    // to show.
    EXPECT_THROW(TX11RootBackground(":65000").Apply({"", false, Teal}), EX11Error);

    runner->Answer = [](const TArgv&) { return Output("   boolean true\n"); };
    // Without an X server the session service's answer decides.
    EXPECT_TRUE(screen.ScreenSaverRunning()) << "the session's answer";
    runner->Answer = [](const TArgv&) { return Output("   boolean false\n"); };
    EXPECT_FALSE(screen.ScreenSaverRunning());
    runner->Answer = [](const TArgv&) { return TCommandResult{1, "", "Error org.freedesktop.DBus.Error.ServiceUnknown\n"}; };
    EXPECT_THROW(screen.ScreenSaverRunning(), EQuindleError) << "neither can be asked";
}

}  // namespace
