#include "platform/linux/desktop/uPlasmaBackend.h"

#include "platform/linux/desktop/uDesktopText.h"
#include "platform/linux/desktop/uWallpaperTwin.h"

namespace qr {

namespace {

using namespace std::chrono_literals;

// The image wallpaper's FillMode takes the values of Qt Quick's
// Image.fillMode: 3 Tile, 6 Pad (the picture at its own size, centred).
constexpr int FillTiled = 3;
constexpr int FillCentred = 6;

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

std::string TPlasmaBackend::Script(const TWallpaperRequest& request, const std::string& twin)
{
    std::string script = "var colour = " + ScriptString(HexColour(request.Colour)) + ";\n";
    if (request.Path.empty())
        return script + ColourScript;
    script += "var path = " + ScriptString(request.Path) + ";\n";
    script += "var uri = " + ScriptString(FileUri(request.Path)) + ";\n";
    script += "var twinUri = " + ScriptString(FileUri(twin)) + ";\n";
    script += "var fillMode = " + std::to_string(request.Tiled ? FillTiled : FillCentred) + ";\n";
    return script + ImageScript;
}

void TPlasmaBackend::Apply(const TWallpaperRequest& request)
{
    if (!request.Path.empty())
        RefreshWallpaperTwin(request.Path);
    // dbus-send takes the text after "string:" as it stands: no quoting layer.
    RunChecked(FRunner,
               {"dbus-send", "--session", "--print-reply", "--reply-timeout=15000", "--dest=org.kde.plasmashell",
                "/PlasmaShell", "org.kde.PlasmaShell.evaluateScript",
                "string:" + Script(request, WallpaperTwinPath(request.Path))},
               20s);
}

}  // namespace qr
