#include "platform/linux/desktop/uGSettingsBackend.h"

#include "platform/linux/desktop/uDesktopText.h"
#include "platform/linux/desktop/uWallpaperTwin.h"

namespace qr {

namespace {

using namespace std::chrono_literals;
constexpr auto Timeout = 10s;

}  // namespace

const TBackgroundSchema& GnomeBackgroundSchema()
{
    // picture-uri-dark came with GNOME 42; the style in use picks one of the two.
    static const TBackgroundSchema schema{"org.gnome.desktop.background", "picture-uri", true, "picture-uri-dark",
                                          true};
    return schema;
}

const TBackgroundSchema& CinnamonBackgroundSchema()
{
    static const TBackgroundSchema schema{"org.cinnamon.desktop.background", "picture-uri", true, nullptr, true};
    return schema;
}

const TBackgroundSchema& MateBackgroundSchema()
{
    static const TBackgroundSchema schema{"org.mate.background", "picture-filename", false, nullptr, false};
    return schema;
}

std::string TGSettingsBackend::Get(const char* key)
{
    return RunChecked(FRunner, {"gsettings", "get", FSchema.Schema, key}, Timeout);
}

void TGSettingsBackend::Set(const char* key, const std::string& value)
{
    RunChecked(FRunner, {"gsettings", "set", FSchema.Schema, key, value}, Timeout);
}

bool TGSettingsBackend::Writable(const char* key)
{
    // An unknown key (an older desktop) exits with an error: not writable.
    const TCommandResult result = FRunner.Run({"gsettings", "writable", FSchema.Schema, key}, Timeout);
    return result.ExitStatus == 0 && result.Out.rfind("true", 0) == 0;
}

void TGSettingsBackend::Apply(const TWallpaperRequest& request)
{
    auto form = [&](const std::string& path) { return FSchema.PictureIsUri ? FileUri(path) : path; };
    std::string picture;
    if (!request.Path.empty()) {
        // The shell and the file manager keep a loaded picture by its name;
        // only a changed setting makes them load it again.
        const bool shown = ParseVariantString(Get(FSchema.PictureKey)) == form(request.Path);
        picture = form(WallpaperNameToHand(request.Path, shown));
    }
    Set("color-shading-type", VariantString("solid"));
    Set("primary-color", VariantString(HexColour(request.Colour)));
    if (!request.Path.empty())
        Set("picture-options", VariantString(request.Tiled ? "wallpaper" : "centered"));
    else if (FSchema.HasNoneOption)
        Set("picture-options", VariantString("none"));
    // The picture comes last, so the desktop draws once with every value in place.
    if (FSchema.DarkKey && Writable(FSchema.DarkKey))
        Set(FSchema.DarkKey, VariantString(picture));
    Set(FSchema.PictureKey, VariantString(picture));
    // Without a settings service to take them (no dconf on the session bus),
    // gsettings drops the values and still exits with 0.
    if (ParseVariantString(Get(FSchema.PictureKey)) != picture)
        throw ECommandError(std::string("gsettings did not keep ") + FSchema.Schema + " " + FSchema.PictureKey +
                            " (is the session's settings service, dconf, reachable on the session bus?)");
}

}  // namespace qr
