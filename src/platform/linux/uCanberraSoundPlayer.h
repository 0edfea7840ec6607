#pragma once
// Sounds through libcanberra (the desktop's event-sound library): a sound
// file, or the sound theme's "bell" when the file cannot be played.
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/uSoundPlayer.h"

struct ca_context;

namespace qr {

class TCanberraSoundPlayer final : public ISoundPlayer {
public:
    TCanberraSoundPlayer() = default;
    // Stops the worker; a sound still playing is cut off.
    ~TCanberraSoundPlayer() override;
    TCanberraSoundPlayer(const TCanberraSoundPlayer&) = delete;
    TCanberraSoundPlayer& operator=(const TCanberraSoundPlayer&) = delete;

    // Hands the name to the worker thread and returns: opening the sound
    // system or the file never holds up the caller. A request not yet started
    // gives way to a newer one, and a new sound replaces one still playing.
    // Nothing is reported: a machine without sound is silent.
    void PlayAsync(const std::string& fileName) override;

    // Waits until every request made so far was handed to the sound system
    // and gives libcanberra's result for the last one (0: playing), for
    // tests and diagnostics.
    int WaitIdle();

private:
    void Run();
    int Play(const std::string& fileName);  // on the worker

    std::mutex FLock;
    std::condition_variable FChanged;
    std::optional<std::string> FPending;
    bool FBusy = false;
    bool FStop = false;
    int FLastResult = 0;
    ca_context* FContext = nullptr;  // the worker's, made at its first sound
    bool FPlayed = false;            // the context has played (and is open)
    std::thread FWorker;             // started at the first request
};

}  // namespace qr
