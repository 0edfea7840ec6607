#pragma once
// The sound after a wallpaper change, and the sound lists written at the first
// start. Both work on the lists in the working folder and the general options.
#include <string>
#include <vector>

namespace qr {

// Plays the next sound of the working folder's sound list and moves the
// ActiveSound option on, unless EnableSound is off, SoundFile is blank or a
// screen saver is showing. A missing or empty list still asks the platform to
// play (the empty name: its default sound). Raises EOSError when the list
// exists but cannot be read, ERegistryError when the position cannot be stored.
void PlayChangeSound();

// While FirstVer2Run is on, writes the default list to the working folder's
// "efsnd.slt", then to its "sounds.slt".
// FirstVer2Run is left as it is. Raises EOSError when a file cannot be written.
void WriteDefaultSoundLists();

// The seven sounds shipped in the program folder's sounds/ folder, full paths,
// whether or not the files exist.
std::vector<std::string> DefaultSoundList();

}  // namespace qr
