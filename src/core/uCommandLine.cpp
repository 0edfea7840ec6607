/*
 * Maps command-line switches to messages for the running copy through one fixed table.
 * ReadCommandLine looks only at the first argument, and CommandLineHelp builds its listing from
 * the same table, so the help always lists exactly the switches that are recognised.
 */
#include "core/uCommandLine.h"

#include <array>

#include "core/uMessages.h"

namespace qr {

namespace {

struct TRequestSwitch {
    std::string_view Switch;
    std::string_view Message;
    std::string_view Help;
};

// Switches are matched exactly, letter case included.
constexpr std::array<TRequestSwitch, 5> RequestSwitches{{
    {"--next", QR_NEXT_WALLPAPER, "change to the next wallpaper"},
    {"--previous", QR_PREVIOUS_WALLPAPER, "change to the previous wallpaper"},
    {"--options", QR_OPTIONS, "open the Options dialog"},
    {"--control-panel", QR_CONTROL_PANEL, "show the Control Panel, or hide it into the tray"},
    {"--clear-desktop", QR_CLEAR_DESKTOP, "remove the wallpaper from the desktop"},
}};

}  // namespace

TCommandLineAction ReadCommandLine(const std::vector<std::string>& args)
{
    // Only the first argument is looked at.
    if (args.size() < 2)
        return {};
    if (args[1] == "--help" || args[1] == "-h")
        return {TCommandLineAction::Help, {}};
    for (const TRequestSwitch& request : RequestSwitches)
        if (args[1] == request.Switch)
            return {TCommandLineAction::Request, std::string(request.Message)};
    // Any other first argument, "-exit" among them, leaves the ordinary start to the main routine.
    return {};
}

std::string CommandLineHelp()
{
    std::string text =
        "Usage: quindle [REQUEST]\n"
        "A desktop wallpaper changer. Without a request it starts, or shows the\n"
        "Control Panel of the copy that runs already.\n\n"
        "Requests to the running copy (bind them to keys in your desktop's keyboard\n"
        "settings where global hotkeys are not available):\n";
    for (const TRequestSwitch& request : RequestSwitches) {
        std::string line = "  " + std::string(request.Switch);
        // Pads each switch to 22 columns so the help texts line up; "  --next" (8 characters) gets
        // 14 spaces.
        line.resize(22, ' ');
        text += line + std::string(request.Help) + "\n";
    }
    // These two lines are written by hand, aligned to the same column as the table's lines.
    text +=
        "  -exit               end the running copy (any letter case)\n"
        "  --help              show this text\n";
    return text;
}

}  // namespace qr
