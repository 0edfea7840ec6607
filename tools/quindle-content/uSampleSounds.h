#pragma once
// The seven change sounds, synthesised: short chimes and tones as 16-bit PCM
// WAV files, 44.1 kHz, mono, each under a second.
#include <string>

namespace qr::content {

// Writes default.wav and sound1.wav ... sound6.wav into folder; false when a
// file cannot be written.
bool WriteSampleSounds(const std::string& folder);

}  // namespace qr::content
