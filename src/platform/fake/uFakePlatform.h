#pragma once
// Installs a platform of fakes for the life of the object and gives the test
// typed access to each. The previous platform comes back afterwards.
#include <memory>

#include "platform/fake/uFakeKeyboard.h"
#include "platform/fake/uFakeProgramFolders.h"
#include "platform/fake/uFakeRegistryStore.h"
#include "platform/fake/uFakeServices.h"
#include "platform/uPlatform.h"

namespace qr {

class TFakePlatform {
public:
    TFakePlatform();
    ~TFakePlatform();
    TFakePlatform(const TFakePlatform&) = delete;
    TFakePlatform& operator=(const TFakePlatform&) = delete;

    TFakeRegistryStore& Registry;
    TFakeSystemInfo& System;
    TFakeProgramFolders& Folders;
    TFakeInstanceLock& Lock;
    TFakeInstanceChannel& Channel;
    TFakeScreen& Screen;
    TFakeDesktopWallpaper& Wallpaper;
    TFakeShellInfo& Shell;
    TFakeSoundPlayer& Sound;
    TFakeKeyboard& Keyboard;
    TFakeWindowSystem& WindowSystem;
    std::shared_ptr<TFakeLockTable> Locks;
    // Registry writes, set-wallpaper calls and sounds, in the order they happened.
    std::vector<std::string>& Journal;

private:
    TFakePlatform(std::unique_ptr<TPlatform> platform, std::shared_ptr<TFakeLockTable> locks,
                  std::unique_ptr<std::vector<std::string>> journal);
    std::unique_ptr<std::vector<std::string>> FJournal;
    std::unique_ptr<TPlatform> FPrevious;
};

}  // namespace qr
