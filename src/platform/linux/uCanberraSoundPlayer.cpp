#include "platform/linux/uCanberraSoundPlayer.h"

#include <canberra.h>
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <filesystem>
#include <system_error>

namespace qr {

namespace {

// Every sound of the program has this id, so a new one can cancel the last.
constexpr std::uint32_t ChangeSoundId = 1;

// Results that are the file's fault rather than the sound system's.
bool Unplayable(int result)
{
    switch (result) {
    case CA_ERROR_NOTFOUND:
    case CA_ERROR_CORRUPT:
    case CA_ERROR_NOTSUPPORTED:
    case CA_ERROR_INVALID:
    case CA_ERROR_IO:
    case CA_ERROR_ACCESS:
    case CA_ERROR_TOOBIG:
        return true;
    default:
        return false;
    }
}

// libcanberra loads its output driver as a module and unloads it when the
// context is destroyed, while the driver's playback threads may still be
// returning into it (the process then dies, about once in thirty runs that
// end soon after a sound). Marking the loaded driver modules as never to be
// unloaded closes that window; the threads have ended their work by then.
void KeepDriverModulesLoaded()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "/libcanberra-0.")) {
                if (void* handle = dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE))
                    dlclose(handle);
            }
            return 0;
        },
        nullptr);
}

// ALSA prints its own complaints on standard error (a machine without a sound
// card gets a dozen lines per sound) although libcanberra reports the failure
// to us anyway. Its handler is replaced by a silent one, through the library
// libcanberra's driver loads, so the program does not link ALSA itself.
void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa()
{
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NODELETE);
    if (!alsa)
        return;
    using THandler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (void* set = dlsym(alsa, "snd_lib_error_set_handler"))
        reinterpret_cast<int (*)(THandler)>(set)(IgnoreAlsaMessage);
    dlclose(alsa);
}

}  // namespace

TCanberraSoundPlayer::~TCanberraSoundPlayer()
{
    {
        const std::lock_guard lock(FLock);
        FStop = true;
    }
    FChanged.notify_all();
    if (FWorker.joinable())
        FWorker.join();
}

void TCanberraSoundPlayer::PlayAsync(const std::string& fileName)
{
    {
        const std::lock_guard lock(FLock);
        FPending = fileName;
        if (!FWorker.joinable()) {
            try {
                FWorker = std::thread([this] { Run(); });
            } catch (const std::system_error&) {
                FPending.reset();  // no thread to spare: no sound
            }
        }
    }
    FChanged.notify_all();
}

int TCanberraSoundPlayer::WaitIdle()
{
    std::unique_lock lock(FLock);
    FChanged.wait(lock, [this] { return !FPending && !FBusy; });
    return FLastResult;
}

void TCanberraSoundPlayer::Run()
{
    std::unique_lock lock(FLock);
    for (;;) {
        FChanged.wait(lock, [this] { return FStop || FPending; });
        if (FStop)
            break;
        const std::string fileName = std::move(*FPending);
        FPending.reset();
        FBusy = true;
        lock.unlock();
        const int result = Play(fileName);
        lock.lock();
        FBusy = false;
        FLastResult = result;
        FChanged.notify_all();
    }
    lock.unlock();
    if (FContext)
        ca_context_destroy(FContext);
}

int TCanberraSoundPlayer::Play(const std::string& fileName)
{
    if (!FContext) {
        QuietAlsa();
        if (const int result = ca_context_create(&FContext); result != CA_SUCCESS) {
            FContext = nullptr;
            return result;
        }
        ca_context_change_props(FContext, CA_PROP_APPLICATION_NAME, "Quindle Reri", CA_PROP_APPLICATION_ID,
                                "quindle-reri", nullptr);
    }
    if (FPlayed)
        ca_context_cancel(FContext, ChangeSoundId);
    FPlayed = true;
    // Only a regular file goes to the library, which would wait for a
    // writer on a named pipe.
    std::error_code ec;
    int result = CA_ERROR_NOTFOUND;
    if (!fileName.empty() && std::filesystem::is_regular_file(fileName, ec))
        result = ca_context_play(FContext, ChangeSoundId, CA_PROP_MEDIA_FILENAME, fileName.c_str(),
                                 CA_PROP_CANBERRA_CACHE_CONTROL, "never", nullptr);
    if (Unplayable(result))
        result = ca_context_play(FContext, ChangeSoundId, CA_PROP_EVENT_ID, "bell", CA_PROP_EVENT_DESCRIPTION,
                                 "Wallpaper changed", nullptr);
    KeepDriverModulesLoaded();
    return result;
}

}  // namespace qr
