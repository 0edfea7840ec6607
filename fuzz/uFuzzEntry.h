#pragma once
// What one fuzz input exercises. Shared by the libFuzzer targets and by the
// test that replays their corpora and past findings.
#include <string_view>

#include "render/formats/uImageFormat.h"

namespace qr::fuzz {

// The content test, the header reader and the decoder of the format with this
// registry key. A clean EImageError is an expected outcome; anything else
// escapes and is a finding.
void RunFormat(std::string_view key, TBytes data);

// Content identification over the whole registry, then the claimed format's
// header reader: what reading the facts of an unknown file does.
void RunIdentify(TBytes data);

// A sound list file read into a sound list: whatever the bytes, the reading
// ends within its bounds and the list holds no line break and no name twice.
void RunSoundList(TBytes data);

// What the target of this key runs: "identify", "slt", or a format's key.
void RunKey(std::string_view key, TBytes data);

}  // namespace qr::fuzz
