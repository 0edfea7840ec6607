#pragma once
#include <string>

namespace qr {

// The per-user folder for the instance lock and channel: $XDG_RUNTIME_DIR, or
// else a private folder /tmp/QuindleReri-<uid> (created 0700, refused when it
// is not the user's own). Raises EOSError when neither can be had.
std::string RuntimeFolder();

// $XDG_CONFIG_HOME, or else $HOME/.config.
std::string ConfigHome();

}  // namespace qr
