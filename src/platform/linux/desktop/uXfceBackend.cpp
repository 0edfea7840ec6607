/*
 * Sets XFCE's wallpaper through xfconf-query. Apply lists the channel once and keeps the picture
 * properties. For each distinct settings prefix among them it sets the colour style, the colour
 * and the image style, then writes the picture name into each picture property. Set builds one
 * xfconf-query call per property. The name that gets written comes from WallpaperNameToHand, which
 * is told whether xfdesktop already shows this path.
 */
#include "platform/linux/desktop/uXfceBackend.h"

#include <charconv>
#include <set>
#include <vector>

#include "platform/linux/desktop/uWallpaperTwin.h"

namespace qr {

namespace {

using namespace std::chrono_literals;
// This limit applies to each xfconf-query call separately.
constexpr auto Timeout = 10s;
constexpr const char* Channel = "xfce4-desktop";

struct TProperty {
    std::string Name;
    std::string Value;
};

bool EndsWith(const std::string& text, std::string_view end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The picture properties of "xfconf-query -l -v": one "name  value" a line.
std::vector<TProperty> PictureProperties(const std::string& listing)
{
    std::vector<TProperty> found;
    std::size_t start = 0;
    // Splits the listing at newlines. A last line without a newline is still read, and start then
    // moves past the end, which ends the loop.
    while (start < listing.size()) {
        std::size_t end = listing.find('\n', start);
        if (end == std::string::npos)
            end = listing.size();
        const std::string line = listing.substr(start, end - start);
        start = end + 1;
        // The name ends at the first space or tab. A line with neither is all name and gets an
        // empty value.
        const std::size_t gap = line.find_first_of(" \t");
        const std::string name = line.substr(0, gap);
        // Keeps only picture properties, e.g. /backdrop/screen0/monitor0/workspace0/last-image;
        // every other line is skipped.
        if (!EndsWith(name, "/last-image") && !EndsWith(name, "/image-path"))
            continue;
        // The value begins after the run of blanks, so "name   /a b.png" yields "/a b.png" with
        // its inner space kept.
        const std::size_t value = gap == std::string::npos ? std::string::npos : line.find_first_not_of(" \t", gap);
        found.push_back({name, value == std::string::npos ? std::string() : line.substr(value)});
    }
    return found;
}

// A double as xfconf-query reads it, with a point whatever the locale.
std::string Decimal(double value)
{
    char text[32];
    // to_chars ignores the locale, so 0.5 becomes "0.500000" even where the locale writes a
    // decimal comma; 32 characters hold any channel value from 0 to 1.
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    return {text, result.ptr};
}

}  // namespace

void TXfceBackend::Set(const std::string& property, const TArgv& typedValues)
{
    // -n creates a property xfdesktop has not written yet; the types (-t)
    // are those of a new one and match those of an existing one.
    TArgv argv{"xfconf-query", "-c", Channel, "-p", property, "-n"};
    // typedValues supplies the -t and -s pairs that follow -n.
    argv.insert(argv.end(), typedValues.begin(), typedValues.end());
    RunChecked(FRunner, argv, Timeout);
}

void TXfceBackend::Apply(const TWallpaperRequest& request)
{
    const std::vector<TProperty> pictures =
        PictureProperties(RunChecked(FRunner, {"xfconf-query", "-c", Channel, "-l", "-v"}, Timeout));
    // With no picture property there is no prefix to set, so the error names the listing command
    // to check.
    if (pictures.empty())
        throw ECommandError("the XFCE desktop has no background settings yet (xfconf-query -c xfce4-desktop lists "
                            "no .../last-image)");
    std::string name;
    if (!request.Path.empty()) {
        // shown becomes true if any property already holds exactly this path.
        bool shown = false;
        for (const TProperty& property : pictures)
            shown = shown || property.Value == request.Path;
        // The name that WallpaperNameToHand returns, not request.Path itself, is what gets written
        // below.
        name = WallpaperNameToHand(request.Path, shown);
    }
    // An empty path selects style 0 and shows only the colour; otherwise 2 tiles the picture and 1
    // centres it.
    const std::string style = request.Path.empty() ? "0" : request.Tiled ? "2" : "1";
    // Scales a channel to the range 0 to 1: 255 gives "1.000000" and 128 gives "0.501961".
    const auto part = [](std::uint8_t channel) { return Decimal(channel / 255.0); };
    std::set<std::string> done;
    for (const TProperty& property : pictures) {
        // The prefix is the name up to its last slash, so .../workspace0/last-image and
        // .../workspace0/image-path share the prefix .../workspace0.
        const std::string prefix = property.Name.substr(0, property.Name.rfind('/'));
        // insert reports true only the first time a prefix appears, so the colour and style are
        // set once per prefix, while each picture property still gets the name.
        if (done.insert(prefix).second) {
            Set(prefix + "/color-style", {"-t", "int", "-s", "0"});
            // Four doubles (red, green, blue and alpha), with alpha fixed at 1.
            Set(prefix + "/rgba1", {"-t", "double", "-t", "double", "-t", "double", "-t", "double",
                                    "-s", part(request.Colour.R), "-s", part(request.Colour.G),
                                    "-s", part(request.Colour.B), "-s", "1.000000"});
            Set(prefix + "/image-style", {"-t", "int", "-s", style});
        }
        if (!request.Path.empty())
            Set(property.Name, {"-t", "string", "-s", name});
    }
}

}  // namespace qr
