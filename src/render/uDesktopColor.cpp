/*
 * Formats, parses and stores the desktop background colour, packed as a 0x00BBGGRR integer and
 * stored as an "R G B" text. ApplyDesktopColor compares with the desktop's own reading and writes
 * the store. It then hands the current wallpaper back to the desktop so the colour shows.
 */
#include "render/uDesktopColor.h"

#include <sstream>
#include <string>

#include "platform/uDesktopBackground.h"
#include "platform/uPlatform.h"
#include "platform/uRegistry.h"
#include "platform/uText.h"
#include "render/uWallpaperChanger.h"

namespace qr {

namespace {

// Gives an empty string, without raising, when the key will not open, the value is absent, or the
// value is not a string type.
std::string StoredString(const char* key, const char* name)
{
    TRegistry registry;
    if (!registry.OpenKey(key, false))
        return {};
    const auto value = registry.FindValue(name);
    if (!value || (value->Type != TRegDataType::String && value->Type != TRegDataType::ExpandString))
        return {};
    return value->AsString();
}

}  // namespace

std::string DesktopColorText(std::int32_t color)
{
    // Red comes from the low byte first: 0x00A56E3A gives "58 110 165".
    return std::to_string(color & 0xFF) + ' ' + std::to_string((color >> 8) & 0xFF) + ' ' +
           std::to_string((color >> 16) & 0xFF);
}

std::optional<std::int32_t> ParseDesktopColorText(std::string_view text)
{
    const auto rgb = ParseRgbText(text);
    if (!rgb)
        return std::nullopt;
    return (*rgb)[0] | ((*rgb)[1] << 8) | ((*rgb)[2] << 16);
}

std::int32_t CurrentDesktopColor()
{
    // The desktop's own reading: what this says is what it shows.
    const TDesktopRgb rgb = StoredDesktopBackground(Platform().Registry());
    return rgb[0] | (rgb[1] << 8) | (rgb[2] << 16);
}

bool ApplyDesktopColor(std::int32_t color)
{
    // The top byte is dropped first, so a colour that differs only there counts as the current one
    // and returns false.
    color &= 0xFFFFFF;
    if (color == CurrentDesktopColor())
        return false;
    {
        TRegistry registry;
        if (!registry.OpenKey(DesktopColorsKey, true))
            throw ERegistryError(std::string("cannot open ") + DesktopColorsKey);
        registry.WriteString("Background", DesktopColorText(color));
    }
    try {
        Platform().Wallpaper().SetDeskWallpaper(StoredString(DesktopKey, "Wallpaper"), TWallpaperChanger::GetUpdateFlags());
    } catch (const EQuindleError&) {
        // The colour is stored: the desktop takes it with the next wallpaper.
    }
    return true;
}

}  // namespace qr
