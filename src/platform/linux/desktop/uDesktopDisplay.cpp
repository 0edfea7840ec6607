/*
 * Works out the X display and Wayland socket a process shows on, from "NAME=value" entries and a
 * command line, and compares two such places. Because DisplayPlaceOf takes plain strings, it
 * serves both this process (OwnDisplayPlace builds entries with getenv) and other processes, whose
 * entries ReadProcStrings reads from /proc.
 */
#include "platform/linux/desktop/uDesktopDisplay.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace qr {

namespace {

// Only a whole non-negative decimal passes: "5" gives 5, while "", "5x", "-1" and a value past
// int's range give nothing.
std::optional<int> Number(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

// The first matching entry wins. An entry "NAME=" and an absent name both give the empty string.
std::string Variable(const std::vector<std::string>& environment, std::string_view name)
{
    for (const std::string& entry : environment)
        if (entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 && entry[name.size()] == '=')
            return entry.substr(name.size() + 1);
    return {};
}

// The value of --display / -display (as "--display X" or "--display=X").
std::string DisplayArgument(const std::vector<std::string>& args)
{
    // Index 1 skips argv[0]. A --display that is the last argument, with no value after it, is
    // passed over.
    for (std::size_t i = 1; i < args.size(); ++i)
        for (const std::string option : {"--display", "-display"}) {
            if (args[i] == option && i + 1 < args.size())
                return args[i + 1];
            if (args[i].rfind(option + "=", 0) == 0)
                return args[i].substr(option.size() + 1);
        }
    return {};
}

// A full path is kept as it is. "wayland-0" with runtime folder "/run/user/1000" becomes
// "/run/user/1000/wayland-0", and with no runtime folder the result is empty.
std::string WaylandSocket(const std::string& name, const std::string& runtimeFolder)
{
    if (name.empty() || name.front() == '/')
        return name;
    return runtimeFolder.empty() ? std::string() : runtimeFolder + "/" + name;
}

}  // namespace

std::optional<TXDisplay> ParseXDisplay(std::string_view name)
{
    // The last colon splits host from number, so "host:5.1" gives host "host", number 5, screen 1.
    const std::size_t colon = name.rfind(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    TXDisplay display;
    display.Host = std::string(name.substr(0, colon));
    if (display.Host == "unix")
        display.Host.clear();
    std::string_view rest = name.substr(colon + 1);
    const std::size_t dot = rest.find('.');
    const auto number = Number(rest.substr(0, dot));
    if (!number)
        return std::nullopt;
    display.Number = *number;
    if (dot != std::string_view::npos) {
        const auto screen = Number(rest.substr(dot + 1));
        if (!screen)
            return std::nullopt;
        display.Screen = *screen;
    }
    return display;
}

TDisplayPlace DisplayPlaceOf(const std::vector<std::string>& environment, const std::vector<std::string>& args)
{
    TDisplayPlace place;
    std::string x11 = DisplayArgument(args);
    if (x11.empty())
        x11 = Variable(environment, "DISPLAY");
    place.X11 = ParseXDisplay(x11);
    place.Wayland = WaylandSocket(Variable(environment, "WAYLAND_DISPLAY"), Variable(environment, "XDG_RUNTIME_DIR"));
    return place;
}

TDisplayPlace OwnDisplayPlace()
{
    std::vector<std::string> environment;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"})
        if (const char* value = std::getenv(name))
            environment.push_back(std::string(name) + "=" + value);
    return DisplayPlaceOf(environment, {});
}

bool SameDisplay(const TDisplayPlace& a, const TDisplayPlace& b)
{
    // An X match needs both names parsed and equal in host, number and screen. An empty Wayland
    // path never matches.
    return (a.X11 && b.X11 && *a.X11 == *b.X11) || (!a.Wayland.empty() && a.Wayland == b.Wayland);
}

std::vector<std::string> ReadProcStrings(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened reads as empty and gives no strings. The final NUL closes the
    // last string without adding an empty one: "a\0b\0" gives "a" and "b".
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::string> strings;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\0', start);
        strings.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return strings;
}

}  // namespace qr
