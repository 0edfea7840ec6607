#include "platform/linux/desktop/uPlasmaBackend.h"

#include "platform/linux/desktop/uDesktopText.h"
#include "platform/linux/desktop/uScreenSizedWallpaper.h"
#include "platform/linux/desktop/uWallpaperTwin.h"
#include "platform/uQuindleError.h"

namespace qr {

namespace {

using namespace std::chrono_literals;

// The shell keeps a loaded picture by its URL: setting the URL it shows again
// loads nothing. The script therefore hands over the twin name when a desktop
// shows the picture's own name.
constexpr const char* ImageScript = R"(
var desktopsToSet = desktops();
if (desktopsToSet.length == 0)
    throw new Error("Plasma has no desktop to set");
function localPath(value) {
    value = String(value);
    if (value.indexOf("file://") == 0)
        value = value.substring(7);
    try { return decodeURIComponent(value); } catch (e) { return value; }
}
var shown = false;
for (var i = 0; i < desktopsToSet.length; ++i) {
    var d = desktopsToSet[i];
    d.currentConfigGroup = ["Wallpaper", "org.kde.image", "General"];
    if (d.wallpaperPlugin == "org.kde.image" && localPath(d.readConfig("Image")) == path)
        shown = true;
}
for (var i = 0; i < desktopsToSet.length; ++i) {
    var d = desktopsToSet[i];
    d.wallpaperPlugin = "org.kde.image";
    d.currentConfigGroup = ["Wallpaper", "org.kde.image", "General"];
    d.writeConfig("FillMode", fillMode);
    d.writeConfig("Color", colour);
    d.writeConfig("Image", shown ? twinUri : uri);
}
)";

constexpr const char* ColourScript = R"(
var desktopsToSet = desktops();
if (desktopsToSet.length == 0)
    throw new Error("Plasma has no desktop to set");
for (var i = 0; i < desktopsToSet.length; ++i) {
    var d = desktopsToSet[i];
    d.wallpaperPlugin = "org.kde.color";
    d.currentConfigGroup = ["Wallpaper", "org.kde.color", "General"];
    d.writeConfig("Color", colour);
}
)";

}  // namespace

std::string TPlasmaBackend::Script(const TWallpaperRequest& request, const std::string& twin, int fillMode)
{
    std::string script = "var colour = " + ScriptString(HexColour(request.Colour)) + ";\n";
    if (request.Path.empty())
        return script + ColourScript;
    script += "var path = " + ScriptString(request.Path) + ";\n";
    script += "var uri = " + ScriptString(FileUri(request.Path)) + ";\n";
    script += "var twinUri = " + ScriptString(FileUri(twin)) + ";\n";
    script += "var fillMode = " + std::to_string(fillMode) + ";\n";
    return script + ImageScript;
}

void TPlasmaBackend::Apply(const TWallpaperRequest& request)
{
    TWallpaperRequest handed = request;
    int fillMode = FillScaled;
    if (!request.Path.empty()) {
        TScreenSize screen;
        try {
            screen = FScreenSize();
        } catch (const EQuindleError&) {
            // Without the screen's size: placed at its own size, right on an unscaled screen.
            fillMode = request.Tiled ? FillTiled : FillCentred;
        }
        if (screen.Width > 0 && screen.Height > 0)
            handed.Path = ScreenSizedWallpaper(request, screen);
        RefreshWallpaperTwin(handed.Path);
    }
    // dbus-send takes the text after "string:" as it stands: no quoting layer.
    RunChecked(FRunner,
               {"dbus-send", "--session", "--print-reply", "--reply-timeout=15000", "--dest=org.kde.plasmashell",
                "/PlasmaShell", "org.kde.PlasmaShell.evaluateScript",
                "string:" + Script(handed, WallpaperTwinPath(handed.Path), fillMode)},
               20s);
}

}  // namespace qr
