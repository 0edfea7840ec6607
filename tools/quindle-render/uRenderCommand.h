#pragma once
// quindle-render: renders a picture exactly as the wallpaper applier does for
// a style and a screen size (or as the preview does for a box) and writes the
// result as a BMP, without touching the desktop or the settings.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/uDesktop.h"

namespace qr {

struct TRenderRequest {
    std::optional<TScreenSize> Screen;  // none: the primary screen's
    std::optional<int> Style;           // 0 to 4; none: 2 (Stretch), the option's default
    std::optional<TScreenSize> Box;     // the preview's box instead of a style
    bool Help = false;                  // --help: the usage text, nothing rendered
    std::string Input;
    std::string Output;
};

// Parses args (without the program name); raises EQuindleError with a usage
// message when they are wrong. With --help the other arguments are not checked.
TRenderRequest ParseRenderArgs(const std::vector<std::string>& args);

// Runs the request against the installed platform's screen. Prints the
// effective style and the written size on out (or, for --help, the usage text);
// errors go to err. Returns the exit code: 0 done, 1 failed.
int RunRenderCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace qr
