#pragma once
#include <memory>
#include <string>

#include "platform/uPlatform.h"

namespace qr {

// Where the settings store lives: $XDG_CONFIG_HOME/QuindleReri/registry.sqlite.
std::string SettingsStoreFile();

// The Linux services that need no toolkit: the settings store (with the Run
// key as XDG autostart), process facts, the instance lock and the channel.
// A settings store that cannot be opened at all is replaced by a private one
// in memory for this run, after a note on standard error: the program runs
// with its defaults rather than not at all.
std::unique_ptr<TPlatform> CreateLinuxPlatform();

}  // namespace qr
