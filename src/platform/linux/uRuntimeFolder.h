#pragma once
#include <string>

namespace qr {

// The per-user folder for the instance lock and channel: $XDG_RUNTIME_DIR when
// it is a private folder of this user (a directory owned by the user, with
// full access for the owner and none for others), or else a private folder
// "<tmpBase>/QuindleReri-<uid>" (created 0700, refused when it is not such a
// folder). Raises EOSError when neither can be had.
std::string RuntimeFolder(const std::string& tmpBase = "/tmp");

// The folder whose lock file lockName every copy of this user agrees on: the
// first of the two above in which lockName is absent or a regular file of the
// user (not a folder, a link or another user's file). Empty when there is none.
std::string InstanceFolder(const std::string& lockName, const std::string& tmpBase = "/tmp");

// $XDG_CONFIG_HOME, or else $HOME/.config.
std::string ConfigHome();

}  // namespace qr
