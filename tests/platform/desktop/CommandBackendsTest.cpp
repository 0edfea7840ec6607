// The desktops reached through their helper programs: the commands each
// backend runs, and every refusal raised.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include "platform/linux/desktop/uDesktopText.h"
#include "platform/linux/desktop/uGSettingsBackend.h"
#include "platform/linux/desktop/uPcmanfmBackend.h"
#include "platform/linux/desktop/uPcmanfmQtBackend.h"
#include "platform/linux/desktop/uPlasmaBackend.h"
#include "platform/linux/desktop/uScreenSizedWallpaper.h"
#include "platform/linux/desktop/uSwayBackend.h"
#include "platform/linux/desktop/uWallpaperBitmap.h"
#include "platform/linux/desktop/uWallpaperTwin.h"
#include "platform/linux/desktop/uXfceBackend.h"
#include "uRecordingRunner.h"
#include "uTempFolder.h"
#include "uTestBitmaps.h"

using namespace qr;
using namespace qr::test;
using Lines = std::vector<std::string>;

namespace {

// 0, 128, 160 in hexadecimal is 00, 80, a0, which is where the '#0080a0' in the expected commands
// comes from.
const TRgb Teal{0, 128, 160};

class CommandBackend : public testing::Test {
protected:
    TTempFolder Folder;
    // A name with a blank and a quote, as a program folder may have.
    std::string Picture = Folder.Write("My Pic's/Quindle.bmp", PatternBitmap(2, 2));
    // The twin path is derived from Picture alone. The tests compare inodes later, which shows
    // that once it has been handed over, the twin is a hard link to the picture.
    std::string Twin = WallpaperTwinPath(Picture);
    TRecordingRunner Runner;

    // A request is a path, a tiled flag and a background colour; an empty path asks for the colour
    // alone.
    TWallpaperRequest Centred() const { return {Picture, false, Teal}; }
    TWallpaperRequest Tiled() const { return {Picture, true, Teal}; }
    TWallpaperRequest Empty() const { return {"", false, Teal}; }

    // The result of stat is ignored, so a path that does not exist gives 0 from the zeroed struct,
    // and an inode comparison with it fails.
    static ino_t Inode(const std::string& path)
    {
        struct stat st{};
        ::stat(path.c_str(), &st);
        return st.st_ino;
    }
};

// --- GNOME family ---------------------------------------------------------

class GSettings : public CommandBackend {
protected:
    // Returned wrapped as a variant string by every "gsettings get" call, so a backend that reads
    // back what it set sees this value.
    std::string ShownUri;  // what "gsettings get" answers
    bool DarkKey = true;
    // When false, set calls still succeed but change nothing, so a later get still returns the old
    // ShownUri.
    bool Keeps = true;     // the settings service takes what is set (without it gsettings still exits with 0)

    void SetUp() override
    {
        // argv[1] is the gsettings verb; for a set, argv[3] is the key and argv[4] the quoted
        // value.
        Runner.Answer = [this](const TArgv& argv) {
            if (argv[1] == "get")
                return Output(VariantString(ShownUri) + "\n");
            if (argv[1] == "writable")
                return DarkKey ? Output("true\n") : TCommandResult{1, "", "No such key “picture-uri-dark”\n"};
            // Only the main picture keys change what get returns; picture-uri-dark does not.
            // value() throws if the handed value is not a parsable variant string.
            if (Keeps && (argv[3] == "picture-uri" || argv[3] == "picture-filename"))
                ShownUri = ParseVariantString(argv[4]).value();
            return Output("");
        };
    }
    std::string Uri(const std::string& path) const { return VariantString(FileUri(path)); }
    // The last value set, as its command.
    std::string LastSet() const
    {
        // The search runs from the newest run back; rfind(prefix, 0) == 0 is a test that the run
        // starts with the prefix.
        const Lines runs = Runner.Runs();
        const auto last = std::find_if(runs.rbegin(), runs.rend(),
                                       [](const std::string& run) { return run.rfind("gsettings set ", 0) == 0; });
        return last == runs.rend() ? std::string() : *last;
    }
};

TEST_F(GSettings, GnomeCentredSetsColourPlacementThenBothPictures)
{
    // The order expected: read what is shown, set colour shading, colour and placement, ask
    // whether the dark key is writable, set the dark picture and then the main one, and finally
    // read it back.
    TGSettingsBackend(Runner, GnomeBackgroundSchema()).Apply(Centred());
    const std::string s = "gsettings set org.gnome.desktop.background ";
    EXPECT_EQ(Runner.Runs(), (Lines{"gsettings get org.gnome.desktop.background picture-uri",
                                    s + "color-shading-type 'solid'", s + "primary-color '#0080a0'",
                                    s + "picture-options 'centered'",
                                    "gsettings writable org.gnome.desktop.background picture-uri-dark",
                                    s + "picture-uri-dark " + Uri(Picture), s + "picture-uri " + Uri(Picture),
                                    "gsettings get org.gnome.desktop.background picture-uri"}));
    // In the URI, the blank in the folder name becomes %20 and the quote becomes %27.
    EXPECT_NE(Uri(Picture).find("My%20Pic%27s/Quindle.bmp"), std::string::npos);
}

TEST_F(GSettings, TiledOnADesktopWithoutTheDarkKey)
{
    DarkKey = false;
    TGSettingsBackend(Runner, GnomeBackgroundSchema()).Apply(Tiled());
    const Lines runs = Runner.Runs();
    // Index 3 is the placement, after the first get, the shading and the colour; the tiled request
    // sets 'wallpaper'.
    EXPECT_EQ(runs.at(3), "gsettings set org.gnome.desktop.background picture-options 'wallpaper'");
    EXPECT_EQ(LastSet(), "gsettings set org.gnome.desktop.background picture-uri " + Uri(Picture));
    for (const std::string& run : runs)
        EXPECT_EQ(run.find("set org.gnome.desktop.background picture-uri-dark"), std::string::npos) << run;
}

TEST_F(GSettings, TheSameFileShownAlreadyIsHandedUnderItsTwinName)
{
    // The picture's own URI is already what is shown, so the backend hands its twin name instead.
    ShownUri = FileUri(Picture);
    TGSettingsBackend(Runner, GnomeBackgroundSchema()).Apply(Centred());
    EXPECT_EQ(LastSet(), "gsettings set org.gnome.desktop.background picture-uri " + Uri(Twin));
    // Equal inodes show that the twin is a hard link; a copy would have an inode of its own.
    EXPECT_EQ(Inode(Twin), Inode(Picture)) << "a hard link, not a copy";
    // Shown under the twin now: the next change hands the file's own name.
    ShownUri = FileUri(Twin);
    // Runs() is built from Log, so clearing Log starts a fresh record for the next call.
    Runner.Log.clear();
    TGSettingsBackend(Runner, GnomeBackgroundSchema()).Apply(Centred());
    EXPECT_EQ(LastSet(), "gsettings set org.gnome.desktop.background picture-uri " + Uri(Picture));
}

TEST_F(GSettings, NoPictureShowsTheColourAlone)
{
    // With no picture there is no first get; placement is 'none' and both picture keys are set to
    // an empty string.
    TGSettingsBackend(Runner, GnomeBackgroundSchema()).Apply(Empty());
    const std::string s = "gsettings set org.gnome.desktop.background ";
    EXPECT_EQ(Runner.Runs(), (Lines{s + "color-shading-type 'solid'", s + "primary-color '#0080a0'",
                                    s + "picture-options 'none'",
                                    "gsettings writable org.gnome.desktop.background picture-uri-dark",
                                    s + "picture-uri-dark ''", s + "picture-uri ''",
                                    "gsettings get org.gnome.desktop.background picture-uri"}));
}

TEST_F(GSettings, CinnamonAndMateUseTheirSchemas)
{
    // Six runs: get, shading, colour, placement, picture-uri and the read back. The writable query
    // and the dark key seen for GNOME are absent.
    TGSettingsBackend(Runner, CinnamonBackgroundSchema()).Apply(Tiled());
    EXPECT_EQ(LastSet(), "gsettings set org.cinnamon.desktop.background picture-uri " + Uri(Picture));
    EXPECT_EQ(Runner.Runs().size(), 6u) << "no dark key asked for";

    Runner.Log.clear();
    // A different file is shown, so the picture's own name is handed, not its twin.
    ShownUri = "/elsewhere.png";
    TGSettingsBackend(Runner, MateBackgroundSchema()).Apply(Centred());
    // MATE's key is picture-filename, which holds a plain path rather than a file URI.
    EXPECT_EQ(Runner.Runs().front(), "gsettings get org.mate.background picture-filename");
    EXPECT_EQ(LastSet(), "gsettings set org.mate.background picture-filename " + VariantString(Picture));
    // Inside the variant string, the quote in the folder name is escaped with a backslash.
    EXPECT_NE(LastSet().find("My Pic\\'s/Quindle.bmp"), std::string::npos) << "a plain, quoted path";
    EXPECT_EQ(Runner.Runs().back(), "gsettings get org.mate.background picture-filename") << "read back";

    Runner.Log.clear();
    TGSettingsBackend(Runner, MateBackgroundSchema()).Apply(Empty());
    EXPECT_EQ(LastSet(), "gsettings set org.mate.background picture-filename ''");
    // For colour alone MATE gets an empty picture-filename and no placement setting at all.
    for (const std::string& run : Runner.Runs())
        EXPECT_EQ(run.find("picture-options"), std::string::npos) << "MATE has no 'none' placement";
}

TEST_F(GSettings, ARefusedSettingIsRaised)
{
    // Every set fails, while every get answers an empty string.
    Runner.Answer = [](const TArgv& argv) {
        return argv[1] == "set" ? TCommandResult{1, "", "The key is not writable\n"} : Output("''\n");
    };
    try {
        TGSettingsBackend(Runner, GnomeBackgroundSchema()).Apply(Centred());
        FAIL() << "no error raised";
    } catch (const ECommandError& e) {
        // The message carries the tool, its exit status and its stderr with the trailing newline
        // removed.
        EXPECT_STREQ(e.what(), "gsettings failed (exit status 1): The key is not writable");
    }
}

TEST_F(GSettings, AValueTheSettingsServiceDidNotKeepIsRaised)
{
    // With no dconf on the session bus, gsettings drops every value and exits with 0.
    Keeps = false;
    // With Keeps false, ShownUri stays at this default, so the read back after setting does not
    // match the handed picture.
    ShownUri = "file:///usr/share/backgrounds/default.png";
    try {
        TGSettingsBackend(Runner, GnomeBackgroundSchema()).Apply(Centred());
        FAIL() << "no error raised";
    } catch (const ECommandError& e) {
        EXPECT_NE(std::string(e.what()).find("gsettings did not keep org.gnome.desktop.background picture-uri"),
                  std::string::npos)
            << e.what();
    }
}

// --- KDE Plasma -----------------------------------------------------------

TEST_F(CommandBackend, PlasmaSendsOneScriptForEveryDesktop)
{
    // The screen is 2 × 2, the same size as the 2 × 2 picture, so the picture is handed as it is
    // and filled scaled.
    TPlasmaBackend(Runner, [] { return TScreenSize{2, 2}; }).Apply(Centred());
    ASSERT_EQ(Runner.Runs().size(), 1u);
    const std::string prefix = "dbus-send --session --print-reply --reply-timeout=15000 --dest=org.kde.plasmashell "
                               "/PlasmaShell org.kde.PlasmaShell.evaluateScript string:";
    // The whole script travels as a single string argument of one dbus-send call.
    ASSERT_EQ(Runner.Runs()[0].rfind(prefix, 0), 0u);
    const std::string script = Runner.Runs()[0].substr(prefix.size());
    // Script is static, so the expected text can be built from the same request, the twin path and
    // FillScaled.
    EXPECT_EQ(script, TPlasmaBackend::Script(Centred(), Twin, TPlasmaBackend::FillScaled))
        << "a picture of the screen's size is handed as it is";
    // PlacedByPlasma below counts fill modes 0, 1 and 2 as fitted to the screen.
    EXPECT_NE(script.find("var fillMode = 2;"), std::string::npos);
    EXPECT_NE(script.find("var colour = \"#0080a0\";"), std::string::npos);
    // Both URIs are written into the script, so the script itself can pick between them.
    EXPECT_NE(script.find("var uri = " + ScriptString(FileUri(Picture))), std::string::npos);
    EXPECT_NE(script.find("var twinUri = " + ScriptString(FileUri(Twin))), std::string::npos);
    EXPECT_NE(script.find("d.wallpaperPlugin = \"org.kde.image\""), std::string::npos);
    // The twin must exist on disk before the script runs, since the script may hand it over.
    EXPECT_EQ(Inode(Twin), Inode(Picture)) << "the twin the script may hand over exists";

    // A request with no picture switches each desktop to the colour plugin and names no image
    // plugin.
    const std::string colourOnly = TPlasmaBackend::Script(Empty(), "", TPlasmaBackend::FillScaled);
    EXPECT_NE(colourOnly.find("d.wallpaperPlugin = \"org.kde.color\""), std::string::npos);
    EXPECT_EQ(colourOnly.find("org.kde.image"), std::string::npos);
}

// Plasma's shell as far as placing goes: where a desktop puts the handed
// bitmap, in device pixels, on a screen of that size scaled by scale. Pad and
// Tile place it at its own size in logical pixels; the fitting modes fit it
// to the screen.
struct TPlasmaPlacement {
    // Set to whichever of the picture or its screen-sized copy the script names as uri; it stays
    // empty when neither is named.
    std::string File;    // the bitmap handed over
    int DrawnWidth = 0;  // in device pixels, for the bitmap's width
    int DrawnHeight = 0;
};
// Finds the file named in "var uri = " and reads the digits after "var fillMode = ", which is 15
// characters long. Modes 0, 1 and 2 draw at the screen's size; any other mode draws at the
// bitmap's size times scale. For example, a 16 × 12 bitmap in mode 6 at scale 2 comes out 32 × 24.
TPlasmaPlacement PlacedByPlasma(const std::string& script, const std::string& picture, TScreenSize screen, int scale)
{
    TPlasmaPlacement placed;
    // The screen-sized path is checked second, so if both paths appear in the script, it wins.
    for (const std::string& file : {picture, ScreenSizedWallpaperPath(picture)})
        if (script.find("var uri = " + ScriptString(FileUri(file))) != std::string::npos)
            placed.File = file;
    const std::size_t at = script.find("var fillMode = ");
    // A script without a named file or a fill mode leaves both drawn sizes at 0.
    if (placed.File.empty() || at == std::string::npos)
        return placed;
    const int fillMode = std::atoi(script.c_str() + at + 15);
    const TWallpaperBitmap bitmap(placed.File);
    const bool fitted = fillMode == 0 || fillMode == 1 || fillMode == 2;
    placed.DrawnWidth = fitted ? screen.Width : bitmap.Width() * scale;
    placed.DrawnHeight = fitted ? screen.Height : bitmap.Height() * scale;
    return placed;
}

// On a screen scaled by 2 (Plasma 6, Plasma's Wayland session,
// PLASMA_USE_QT_SCALING) each bitmap pixel must still be one device pixel,
// whatever the style made of the picture.
TEST_F(CommandBackend, PlasmaShowsEveryPictureAtOneBitmapPixelPerDevicePixelOnAScaledScreen)
{
    const TScreenSize screen{160, 120};
    const struct {
        const char* Style;
        int Width, Height;
        bool Tiled;
    } cases[] = {
        {"stretched to the screen", 160, 120, false},
        {"centred", 16, 12, false},
        {"larger than the screen, centred", 200, 150, false},
        {"tiled", 7, 5, true},
    };
    for (const auto& c : cases) {
        Runner.Log.clear();
        // Each case writes the same file name anew, so the backend always sees a picture under one
        // path.
        const std::string picture = Folder.Write("Quindle.bmp", PatternBitmap(c.Width, c.Height));
        TPlasmaBackend(Runner, [&] { return screen; }).Apply({picture, c.Tiled, Teal});
        ASSERT_EQ(Runner.Runs().size(), 1u) << c.Style;
        // Scale 2: a bitmap drawn at its own size would come out 2 × 160 = 320 device pixels wide,
        // not 160.
        const TPlasmaPlacement placed = PlacedByPlasma(Runner.Runs()[0], picture, screen, 2);
        ASSERT_FALSE(placed.File.empty()) << c.Style;
        const TWallpaperBitmap shown(placed.File);
        // Together, these four checks pass only when the handed bitmap has the screen's size and
        // is drawn fitted; then each bitmap pixel falls on exactly one device pixel.
        EXPECT_EQ(placed.DrawnWidth, shown.Width()) << c.Style;
        EXPECT_EQ(placed.DrawnHeight, shown.Height()) << c.Style;
        ASSERT_EQ(shown.Width(), screen.Width) << c.Style;
        ASSERT_EQ(shown.Height(), screen.Height) << c.Style;
        // What the screen shows, pixel for pixel: the picture where the style puts it, the colour around.
        const auto pixel = [&](int x, int y) {
            // Three bytes per pixel, stored blue, green, red, so red is read from p[2].
            const std::uint8_t* p = shown.Row(y) + 3 * x;
            return TRgb{p[2], p[1], p[0]};
        };
        // The picture is centred: 16 × 12 gives left 72 and top 54. A 200 × 150 picture gives left
        // -20 and top -15, so screen x 0 shows picture column 20.
        const int left = (screen.Width - c.Width) / 2, top = (screen.Height - c.Height) / 2;
        // Every 7th row and 5th column is sampled rather than every pixel.
        for (int y = 0; y < screen.Height; y += 7)
            for (int x = 0; x < screen.Width; x += 5) {
                TRgb expected = Teal;
                // Tiles repeat from the top left corner: with a 7 × 5 tile, screen point (12, 7)
                // shows pattern pixel (5, 2).
                if (c.Tiled)
                    expected = PatternPixel(x % c.Width, y % c.Height);
                else if (x >= left && x < left + c.Width && y >= top && y < top + c.Height)
                    expected = PatternPixel(x - left, y - top);
                ASSERT_EQ(pixel(x, y), expected) << c.Style << " at " << x << "," << y;
            }
    }
}

TEST_F(CommandBackend, PlasmaWithoutTheScreensSizePlacesThePictureAtItsOwnSize)
{
    // Finding the screen size throws, so no screen-sized bitmap can be made.
    TPlasmaBackend plasma(Runner, []() -> TScreenSize { throw EOSError("no display", ENOENT); });
    plasma.Apply(Tiled());
    plasma.Apply(Centred());
    ASSERT_EQ(Runner.Runs().size(), 2u);
    // PlacedByPlasma treats neither 3 nor 6 as a fitted mode, so the picture is drawn at its own
    // size. The second script still names the original picture.
    EXPECT_NE(Runner.Runs()[0].find("var fillMode = 3;"), std::string::npos);
    EXPECT_NE(Runner.Runs()[1].find("var fillMode = 6;"), std::string::npos);
    EXPECT_NE(Runner.Runs()[1].find(ScriptString(FileUri(Picture))), std::string::npos);
}

TEST_F(CommandBackend, PlasmaScriptErrorIsRaised)
{
    Runner.Answer = [](const TArgv&) {
        return TCommandResult{1, "", "Error org.freedesktop.DBus.Error.Failed: Widgets are locked\n"};
    };
    try {
        TPlasmaBackend(Runner, [] { return TScreenSize{2, 2}; }).Apply(Centred());
        FAIL() << "no error raised";
    } catch (const ECommandError& e) {
        // The D-Bus error printed on stderr becomes the text of the raised error.
        EXPECT_STREQ(e.what(), "dbus-send failed (exit status 1): Error org.freedesktop.DBus.Error.Failed: "
                               "Widgets are locked");
    }
}

// --- XFCE -----------------------------------------------------------------

class Xfce : public CommandBackend {
protected:
    // The text that "xfconf-query -l -v" prints: a property path, blanks, then its value.
    std::string Listing;
    void SetUp() override
    {
        Listing = "/backdrop/screen0/monitorVirtual1/workspace0/color-style   0\n"
                  "/backdrop/screen0/monitorVirtual1/workspace0/last-image    /usr/share/backgrounds/a.png\n"
                  "/backdrop/screen0/monitorVirtual1/workspace1/last-image    " + Picture + "\n"
                  "/backdrop/single-workspace-mode                            true\n";
        // Only the listing command has five arguments; every other call answers with empty output.
        Runner.Answer = [this](const TArgv& argv) { return Output(argv.size() == 5 ? Listing : ""); };
    }
    // The three settings written for each backdrop: colour style, the colour as four doubles, and
    // the image style. 128 / 255 = 0.501961 and 160 / 255 = 0.627451.
    static Lines SettingsOf(const std::string& prefix, const std::string& style)
    {
        const std::string q = "xfconf-query -c xfce4-desktop -p " + prefix;
        return {q + "/color-style -n -t int -s 0",
                q + "/rgba1 -n -t double -t double -t double -t double -s 0.000000 -s 0.501961 -s 0.627451 -s 1.000000",
                q + "/image-style -n -t int -s " + style};
    }
};

// The backdrop prefixes come from the last-image lines; the color-style and single-workspace-mode
// lines add none of their own.
TEST_F(Xfce, EveryMonitorAndWorkspaceGetsPictureStyleAndColour)
{
    TXfceBackend(Runner).Apply(Tiled());
    const std::string w0 = "/backdrop/screen0/monitorVirtual1/workspace0";
    const std::string w1 = "/backdrop/screen0/monitorVirtual1/workspace1";
    // One workspace shows the file already: the twin is handed everywhere.
    Lines expected{"xfconf-query -c xfce4-desktop -l -v"};
    for (const std::string& prefix : {w0, w1}) {
        for (const std::string& line : SettingsOf(prefix, "2"))
            expected.push_back(line);
        // Workspace1 already shows the picture, so the twin is handed to every workspace.
        expected.push_back("xfconf-query -c xfce4-desktop -p " + prefix + "/last-image -n -t string -s " + Twin);
    }
    EXPECT_EQ(Runner.Runs(), expected);
}

TEST_F(Xfce, OlderImagePathSettingsCentredAndNoPicture)
{
    // Only an image-path property is listed, so the backend writes to that property instead of
    // last-image.
    Listing = "/backdrop/screen0/monitor0/image-path  /old.png\n";
    TXfceBackend(Runner).Apply(Centred());
    // Index 3 is image-style, after the listing, the colour style and the colour; the centred
    // request sets it to 1.
    EXPECT_EQ(Runner.Runs().at(3), "xfconf-query -c xfce4-desktop -p /backdrop/screen0/monitor0/image-style -n -t int -s 1");
    // /old.png is what is shown, so the picture's own path is handed.
    EXPECT_EQ(Runner.Runs().back(),
              "xfconf-query -c xfce4-desktop -p /backdrop/screen0/monitor0/image-path -n -t string -s " + Picture);

    Runner.Log.clear();
    TXfceBackend(Runner).Apply(Empty());
    Lines expected{"xfconf-query -c xfce4-desktop -l -v"};
    for (const std::string& line : SettingsOf("/backdrop/screen0/monitor0", "0"))
        expected.push_back(line);
    // With no picture, only the three style settings are run, with image style 0.
    EXPECT_EQ(Runner.Runs(), expected) << "no picture: style none, the picture setting left as it is";
}

TEST_F(Xfce, NoBackdropSettingsOrARefusalIsRaised)
{
    // A listing with no /backdrop property gives the backend nowhere to write.
    Listing = "/desktop-icons/style  2\n";
    EXPECT_THROW(TXfceBackend(Runner).Apply(Centred()), ECommandError);

    // Here the listing is usable, but every setting is refused.
    Runner.Answer = [](const TArgv& argv) {
        if (argv.size() == 5)
            return Output("/backdrop/screen0/monitor0/workspace0/last-image  /a.png\n");
        return TCommandResult{1, "", "Property does not exist\n"};
    };
    EXPECT_THROW(TXfceBackend(Runner).Apply(Centred()), ECommandError);
}

// --- LXDE -----------------------------------------------------------------

TEST_F(CommandBackend, PcmanfmHandsTheFileAndModeAlternatingNames)
{
    TPcmanfmBackend lxde(Runner, "pcmanfm");
    lxde.Apply(Centred());
    lxde.Apply(Tiled());
    lxde.Apply(Empty());
    lxde.Apply(Centred());
    // Centred hands the picture and tiled its twin; colour alone sends only the mode, and the
    // centred request after it hands the picture's own path again.
    EXPECT_EQ(Runner.Runs(), (Lines{"pcmanfm --set-wallpaper=" + Picture + " --wallpaper-mode=center",
                                    "pcmanfm --set-wallpaper=" + Twin + " --wallpaper-mode=tile",
                                    "pcmanfm --wallpaper-mode=color",
                                    "pcmanfm --set-wallpaper=" + Picture + " --wallpaper-mode=center"}));

    Runner.Log.clear();
    Runner.Answer = [](const TArgv&) { return TCommandResult{2, "", "cannot connect to the desktop\n"}; };
    EXPECT_THROW(TPcmanfmBackend(Runner, "pcmanfm").Apply(Tiled()), ECommandError);
    // The refused command was still run once before the error was raised.
    EXPECT_EQ(Runner.Runs(), (Lines{"pcmanfm --set-wallpaper=" + Picture + " --wallpaper-mode=tile"}));
}

// --- LXQt -----------------------------------------------------------------

// pcmanfm-qt as it acts: a name or mode that differs from its saved settings
// is a change, which it saves; the saved mode itself never changes.
class PcmanfmQt : public CommandBackend {
protected:
    TPcmanfmQtSettings Saved{4321, "/usr/share/lxqt/wallpapers/a.png", "stretch", "saved 1"};
    // Starts at 1 to match the "saved 1" stamp, so each later save stamps "saved 2", "saved 3" and
    // so on.
    int Saves = 1;
    // Saves only later (SaveSettings), after its command has returned.
    bool SavesLate = false;
    // Kept in the fixture's folder, so each new backend made by Make() reads what the earlier ones
    // left in it.
    std::string StateFile = Folder / "pcmanfm-qt.state";

    void SetUp() override
    {
        // The fake takes a differing name into Saved and counts a differing mode as a change, with
        // "color" read as "none". Saved.Mode itself is never changed.
        Runner.Answer = [this](const TArgv& argv) {
            bool changed = false;
            for (const std::string& arg : argv) {
                // An argument without '=' gives find npos + 1 = 0, so value is the whole argument,
                // which matches neither prefix below.
                const std::string value = arg.substr(arg.find('=') + 1);
                if (arg.rfind("--set-wallpaper=", 0) == 0 && value != Saved.Wallpaper) {
                    Saved.Wallpaper = value;
                    changed = true;
                }
                if (arg.rfind("--wallpaper-mode=", 0) == 0)
                    changed = changed || (value == "color" ? "none" : value) != Saved.Mode;
            }
            // With SavesLate, a change updates Saved.Wallpaper but not the stamp; the test calls
            // SaveSettings itself.
            if (changed && !SavesLate)
                SaveSettings();
            return Output("");
        };
    }
    void SaveSettings() { Saved.Stamp = "saved " + std::to_string(++Saves); }
    TPcmanfmQtBackend Make()
    {
        // The settings are read anew on each call, so the backend sees every change the test makes
        // to Saved.
        return TPcmanfmQtBackend(Runner, [this] { return Saved; }, StateFile);
    }
};

TEST_F(PcmanfmQt, HandsTheNameItsSettingsDoNotHold)
{
    // The desktop already shows Picture under its own name, so the first request hands the twin.
    Saved.Wallpaper = Picture;  // from an earlier run of the program
    TPcmanfmQtBackend lxqt = Make();
    lxqt.Apply(Centred());
    lxqt.Apply(Tiled());
    lxqt.Apply(Empty());
    EXPECT_EQ(Runner.Runs(), (Lines{"pcmanfm-qt --set-wallpaper=" + Twin + " --wallpaper-mode=center",
                                    "pcmanfm-qt --set-wallpaper=" + Picture + " --wallpaper-mode=tile",
                                    "pcmanfm-qt --wallpaper-mode=color"}));
    // The twin was created as a hard link of the picture.
    EXPECT_EQ(Inode(Twin), Inode(Picture));

    // The same backend that has just worked raises a refused command.
    Runner.Answer = [](const TArgv&) { return TCommandResult{1, "", "cannot connect to the desktop\n"}; };
    EXPECT_THROW(lxqt.Apply(Centred()), ECommandError);
}

TEST_F(PcmanfmQt, TheSavedModeItCannotReturnToIsRaised)
{
    // Centred is the saved mode, so the first two requests show it and nothing is raised.
    Saved.Mode = "center";
    Make().Apply(Centred());
    Make().Apply(Centred());  // the saved mode shows: nothing to raise
    // The mode changes to tile, but the fake keeps "center" as its saved mode.
    Make().Apply(Tiled());
    // Each Make() stands for a new run of the program: the state file tells.
    try {
        // A new backend reads from the state file that tile was handed, so a return to center is
        // known to be impossible and is raised.
        Make().Apply(Centred());
        FAIL() << "no error raised";
    } catch (const ECommandError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("pcmanfm-qt keeps the wallpaper mode \"tile\": from the command line "
                                              "it cannot return to \"center\"", 0), 0u) << e.what();
    }
    // The raised request still ran its command, with the twin name, since the previous request
    // handed Picture.
    EXPECT_EQ(Runner.Runs().back(), "pcmanfm-qt --set-wallpaper=" + Twin + " --wallpaper-mode=center")
        << "the picture itself is handed all the same";
    // Still raised on the next run, because the state file keeps what was learned.
    EXPECT_THROW(Make().Apply(Centred()), ECommandError);
    Make().Apply(Empty());  // another mode again can be set

    // Its own preferences saved with another picture (the saved mode shows
    // again), or a new pcmanfm-qt: nothing is known to be stuck.
    Make().Apply(Tiled());
    // A save with another picture changes the stamp, so the earlier knowledge no longer holds and
    // Centred passes.
    Saved.Wallpaper = "/usr/share/lxqt/wallpapers/b.png";
    SaveSettings();
    Make().Apply(Centred());
    Make().Apply(Tiled());
    // A different process id is a new pcmanfm-qt, which also clears what was known.
    Saved.Pid = 5555;
    Make().Apply(Centred());

    // Colour alone is the mode pcmanfm-qt calls none.
    Saved.Mode = "none";
    SaveSettings();
    Make().Apply(Centred());
    EXPECT_THROW(Make().Apply(Empty()), ECommandError);
}

// A fresh profile saves the mode "none"; pcmanfm-qt saves the handed name
// only after its command has returned. Its desktop, moved to "center", cannot
// be cleared from the command line: that is raised, never passed over.
TEST_F(PcmanfmQt, ClearingADesktopThatCannotReturnToNoneIsRaisedThoughItSavesLate)
{
    // A fresh profile: no picture, mode none, and a stamp of its own.
    Saved = {4321, "", "none", "fresh"};
    SavesLate = true;
    Make().Apply(Centred());
    // The late save stamps the name, as pcmanfm-qt does after its command has returned.
    SaveSettings();  // its own save of the name it was handed
    try {
        Make().Apply(Empty());
        FAIL() << "no error raised";
    } catch (const ECommandError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("pcmanfm-qt keeps the wallpaper mode \"center\": from the command line "
                                              "it cannot return to \"color\"",
                                              0),
                  0u)
            << e.what();
    }
    // After a further change and save, colour alone is still refused.
    Make().Apply(Tiled());
    SaveSettings();
    EXPECT_THROW(Make().Apply(Empty()), ECommandError) << "still known after the next change";
}

TEST(PcmanfmQtSettings, ReadFromTheProfileThatDesktopUses)
{
    TTempFolder folder;
    const std::string home = folder / "config", system = folder / "xdg";
    // The first folder does not exist, so the settings come from the second.
    const std::vector<std::string> dirs{folder / "none", system};
    folder.Write("xdg/pcmanfm-qt/lxqt/settings.conf",
                 "[Desktop]\nWallpaperMode=stretch\nWallpaper=/usr/share/lxqt/wallpapers/waves-logo.png\n");
    const TArgv desktop{"pcmanfm-qt", "--desktop", "--profile=lxqt"};

    // No folder of the user's yet: the system's.
    TPcmanfmQtSettings settings = ReadPcmanfmQtSettings(desktop, home, dirs);
    EXPECT_EQ(settings.Mode, "stretch");
    EXPECT_EQ(settings.Wallpaper, "/usr/share/lxqt/wallpapers/waves-logo.png");

    // The [System] and [Window] sections are ignored and CRLF line ends are accepted. The quoted
    // Wallpaper value has \xc9 and \xe9 escapes, which come back as the UTF-8 bytes C3 89 and C3
    // A9.
    folder.Write("config/pcmanfm-qt/lxqt/settings.conf",
                 "[System]\nWallpaper=/not/this\n\n[Desktop]\r\nBgColor=#000000\r\n"
                 "Wallpaper=\"/home/ann/\\xc9t\\xe9, x/W.bmp\"\r\nWallpaperMode=center\r\n\n[Window]\nWallpaperMode=tile\n");
    // The profile can be given as --profile=lxqt, as --profile lxqt, or as -p lxqt placed before
    // --desktop.
    for (const TArgv& args : {desktop, TArgv{"pcmanfm-qt", "--desktop", "--profile", "lxqt"},
                              TArgv{"pcmanfm-qt", "-p", "lxqt", "--desktop"}}) {
        settings = ReadPcmanfmQtSettings(args, home, dirs);
        EXPECT_EQ(settings.Mode, "center") << args.back();
        EXPECT_EQ(settings.Wallpaper, "/home/ann/\xc3\x89t\xc3\xa9, x/W.bmp") << args.back();
    }
    const std::string stamp = settings.Stamp;
    EXPECT_FALSE(stamp.empty());
    folder.Write("config/pcmanfm-qt/lxqt/settings.conf", "[Desktop]\nWallpaperMode=tile\n");
    // Rewriting the file gives a different stamp, even though its folder and name stay the same.
    EXPECT_NE(ReadPcmanfmQtSettings(desktop, home, dirs).Stamp, stamp) << "saved anew";

    // The default profile, with no settings anywhere: pcmanfm-qt's own defaults.
    settings = ReadPcmanfmQtSettings({"pcmanfm-qt", "--desktop"}, home, dirs);
    EXPECT_EQ(settings.Mode, "none");
    EXPECT_EQ(settings.Wallpaper, "");
    EXPECT_EQ(settings.Stamp, "");
}

// --- sway and wlroots -----------------------------------------------------

class Sway : public CommandBackend {
protected:
    // The liveness check passed to the backend reports a process id as a running swaybg only when
    // it is in this list.
    std::vector<int> Swaybgs;  // process ids that are swaybg
    std::vector<long> Pauses;
    // Shared by every backend from Make(), so a later backend finds the id of the swaybg an
    // earlier one started.
    std::string PidFile = Folder / "swaybg.pid";

    // sway takes a name with blanks, not one with quotes.
    void SetUp() override { Picture = Folder.Write("Sway Pictures/Quindle.bmp", PatternBitmap(2, 2)); }

    // With ipc true, the backend also runs swaymsg after starting swaybg; with false, it only
    // starts swaybg.
    TSwayBackend Make(bool ipc)
    {
        // The pause is recorded in Runner.Log, so its place among the commands can be checked.
        return TSwayBackend(
            Runner, ipc, PidFile,
            [this](int pid) { return std::find(Swaybgs.begin(), Swaybgs.end(), pid) != Swaybgs.end(); },
            [this](std::chrono::milliseconds pause) {
                Pauses.push_back(pause.count());
                Runner.Log.push_back("pause");
            });
    }
};

TEST_F(Sway, ABridgingSwaybgShowsWhileSwayReplacesItsOwn)
{
    // The bridging swaybg starts first, the backend pauses, swaymsg sets sway's own background,
    // and the bridge, recorded as id 4000, is ended after 2000.
    Make(true).Apply(Centred());
    EXPECT_EQ(Runner.Log, (Lines{"start swaybg -o * -c #0080a0 -i " + Picture + " -m center", "pause",
                                 "run swaymsg output * bg \"" + Picture + "\" center #0080a0",
                                 "end 4000 after 2000"}));
    Runner.Log.clear();
    Make(true).Apply(Empty());
    // The runner is shared by both calls, so the second bridge is recorded as 4001.
    EXPECT_EQ(Runner.Log, (Lines{"start swaybg -o * -c #0080a0 -m solid_color", "pause",
                                 "run swaymsg output * bg #0080a0 solid_color", "end 4001 after 2000"}));
    EXPECT_EQ(TSwayBackend::SwayCommand(Tiled()), "output * bg \"" + Picture + "\" tile #0080a0");
}

TEST_F(Sway, RefusalsEndTheBridgeAndAreRaised)
{
    Runner.Answer = [](const TArgv&) { return TCommandResult{2, "", "Error: Invalid output\n"}; };
    EXPECT_THROW(Make(true).Apply(Centred()), ECommandError);
    // When swaymsg is refused, the bridge is ended after 0 instead of 2000.
    EXPECT_EQ(Runner.Log.back(), "end 4000 after 0");

    // A name sway would expand or split is refused before anything runs.
    Runner.Log.clear();
    // Names containing $, ;, a double or a single quote, * or a backtick are refused with
    // EQuindleError, and the empty log shows that no command ran.
    for (const char* name : {"/a/$HOME.bmp", "/a/b;exit.bmp", "/a/\"q\".bmp", "/a/it's.bmp", "/a/*.bmp", "/a/`x`.bmp"})
        EXPECT_THROW(Make(true).Apply({name, false, Teal}), EQuindleError) << name;
    EXPECT_TRUE(Runner.Log.empty());

    // Without swaybg to bridge, sway's command still serves.
    Runner.RefuseStart = true;
    Runner.Answer = [](const TArgv&) { return Output("[ { \"success\": true } ]"); };
    Make(true).Apply(Centred());
    EXPECT_EQ(Runner.Log.back(), "run swaymsg output * bg \"" + Picture + "\" center #0080a0");
}

TEST_F(Sway, OnOtherCompositorsEachSwaybgOfOursReplacesTheLastOne)
{
    Make(false).Apply(Centred());
    // Without sway's command, only swaybg is started: no pause, no swaymsg and no end.
    EXPECT_EQ(Runner.Log, (Lines{"start swaybg -o * -c #0080a0 -i " + Picture + " -m center"}));
    // Id 4000, which the previous backend kept in PidFile, now counts as a live swaybg.
    Swaybgs = {4000};
    Runner.Log.clear();
    Make(false).Apply(Tiled());  // a new backend, as after a restart of the program: the file tells
    // The new swaybg starts before the old one, found through the file, is ended.
    EXPECT_EQ(Runner.Log, (Lines{"start swaybg -o * -c #0080a0 -i " + Picture + " -m tile", "end 4000 after 2000"}));
    // A kept id that is no longer a swaybg (ids are reused) is left alone.
    Swaybgs.clear();
    Runner.Log.clear();
    Make(false).Apply(Empty());
    // The id kept from the last start is not in Swaybgs, so no end is recorded.
    EXPECT_EQ(Runner.Log, (Lines{"start swaybg -o * -c #0080a0 -m solid_color"}));
    EXPECT_TRUE(Pauses.empty()) << "the replaced one ends later; nothing waits here";

    Runner.RefuseStart = true;
    // On other compositors swaybg is the only way to show anything, so a refused start is raised.
    EXPECT_THROW(Make(false).Apply(Centred()), ECommandError);
}

// --- a hung helper -----------------------------------------------------

TEST_F(CommandBackend, AHelperThatTimesOutIsRaisedByEveryBackend)
{
    // Every command throws at once, as a command runner does when a helper is stopped after its
    // time limit.
    Runner.Answer = [](const TArgv& argv) -> TCommandResult {
        throw ECommandError(argv[0] + " did not finish within 10 s and was stopped");
    };
    TGSettingsBackend gnome(Runner, GnomeBackgroundSchema());
    TPlasmaBackend plasma(Runner, [] { return TScreenSize{4, 4}; });
    TXfceBackend xfce(Runner);
    TPcmanfmBackend lxde(Runner, "pcmanfm");
    TPcmanfmQtBackend lxqt(Runner, [] { return TPcmanfmQtSettings{}; }, Folder / "state");
    // Each of the five backends listed must let the error through rather than swallow it.
    for (IDesktopBackend* backend : std::initializer_list<IDesktopBackend*>{&gnome, &plasma, &xfce, &lxde, &lxqt})
        EXPECT_THROW(backend->Apply(Centred()), ECommandError);
}

}  // namespace
