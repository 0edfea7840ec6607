#pragma once
// The command line's requests to the running copy: the commands that a
// desktop's own key bindings can give where global hotkeys cannot be had.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qr {

// What a command line asks for before the ordinary start.
struct TCommandLineAction {
    enum TKind { Start, Help, Request } Kind = Start;
    std::string Message;  // a Request's message to the running copy
};
TCommandLineAction ReadCommandLine(const std::vector<std::string>& args);
// The text of "quindle --help".
std::string CommandLineHelp();

}  // namespace qr
