#pragma once
#include <memory>
#include <string>

#include "platform/uPlatform.h"

namespace qr {

// Where the settings store lives: $XDG_CONFIG_HOME/QuindleReri/registry.sqlite.
std::string SettingsStoreFile();

// The Linux services that need no toolkit: the settings store (with the Run
// key as XDG autostart), process facts, the instance lock and the channel,
// the screen, the set-wallpaper service and the sound player.
// A settings store that cannot be opened at all is, for the program, replaced
// by a private one in memory for this run, after a note on standard error: it
// runs with its defaults rather than not at all. Tools that must not report a
// change as made pass keepOnly = true and get the ERegistryError instead.
std::unique_ptr<TPlatform> CreateLinuxPlatform(bool keepOnly = false);

}  // namespace qr
