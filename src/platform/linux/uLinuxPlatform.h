#pragma once
#include <iosfwd>
#include <memory>
#include <string>

#include "platform/uPlatform.h"

namespace qr {

class TSqliteRegistryStore;

// Where the settings store lives: $XDG_CONFIG_HOME/QuindleReri/registry.sqlite.
std::string SettingsStoreFile();

// Who opens the settings store, which decides what its failures do:
// - Program: it always opens; a store that cannot be written (or opened) is
//   read as far as it can be and changes are kept in memory, the cause said
//   once on notes;
// - Change (a tool that writes): failures raise ERegistryError, so that no
//   change is reported as made;
// - Query (a tool that only reads): as Change, and the file is never
//   created, changed or set aside.
// A file that is not a store of ours is set aside (except by Query), said on notes.
enum class TStoreUse { Program, Change, Query };
std::unique_ptr<TSqliteRegistryStore> OpenSettingsStore(const std::string& file, TStoreUse use, std::ostream& notes,
                                                        int busyTimeoutMs = 5000);

// The Linux services that need no toolkit: the settings store (with the Run
// key as XDG autostart), process facts, the instance lock and the channel,
// the screen, the set-wallpaper service and the sound player.
// The settings store is opened as use says (OpenSettingsStore), with its
// notes on standard error.
std::unique_ptr<TPlatform> CreateLinuxPlatform(TStoreUse use = TStoreUse::Program);

}  // namespace qr
