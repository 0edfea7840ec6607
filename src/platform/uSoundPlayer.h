#pragma once
// Playing the change sounds.
#include <string>

namespace qr {

class ISoundPlayer {
public:
    virtual ~ISoundPlayer() = default;
    // Starts playing the sound file and returns at once. An empty or
    // unplayable name plays the desktop's default event sound instead.
    virtual void PlayAsync(const std::string& fileName) = 0;
};

}  // namespace qr
