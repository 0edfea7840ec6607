/*
 * Plays the next sound of the working folder's list after a change, and writes the default sound
 * lists on the first version 2 run. Both find their list files through WorkingFile. The playing
 * path checks the screen saver and the options before it loads the list.
 */
#include "render/uChangeSound.h"

#include "platform/uPlatform.h"
#include "platform/uText.h"
#include "platform/uTextFile.h"
#include "render/uSoundCollectionManager.h"
#include "settings/uOptions.h"

namespace qr {

namespace {

bool ScreenSaverRunning()
{
    // Not knowing counts as no screen saver.
    try {
        return Platform().Screen().ScreenSaverRunning();
    } catch (const EQuindleError&) {
        return false;
    }
}

std::string WorkingFile(std::string_view name)
{
    // The name is appended directly, so the working folder has to end with its separator for the
    // result to lie inside it.
    return Platform().Folders().WorkingFolder() + std::string(name);
}

}  // namespace

void PlayChangeSound()
{
    const bool saverRunning = ScreenSaverRunning();
    TOptions options;
    if (!options.EnableSound() || Trim(options.SoundFile()).empty() || saverRunning)
        return;
    TSoundCollectionManager sounds;
    sounds.LoadFromFile(WorkingFile(TSoundCollectionManager::SoundListName));
    Platform().Sound().PlayAsync(sounds.NextSound());
}

std::vector<std::string> DefaultSoundList()
{
    static constexpr const char* Names[] = {"default.wav", "sound1.wav", "sound2.wav", "sound3.wav",
                                            "sound4.wav",  "sound5.wav", "sound6.wav"};
    std::vector<std::string> list;
    // For example, this gives ProgramFolder() + "sounds/default.wav" for the first name.
    for (const char* name : Names)
        list.push_back(Platform().Folders().ProgramFolder() + "sounds/" + name);
    return list;
}

void WriteDefaultSoundLists()
{
    if (!TOptions().FirstVer2Run())
        return;
    const std::vector<std::string> list = DefaultSoundList();
    // The effect list is written first, so if that write throws, sounds.slt is left as it was.
    WriteTextLines(WorkingFile(TSoundCollectionManager::EffectSoundListName), list);
    WriteTextLines(WorkingFile(TSoundCollectionManager::SoundListName), list);
}

}  // namespace qr
