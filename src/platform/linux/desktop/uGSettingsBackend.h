#pragma once
// The wallpaper of the GNOME family, through the gsettings program: the
// background schema of GNOME (also Unity, Budgie and Pantheon), of Cinnamon
// or of MATE.
#include "platform/linux/desktop/uCommandRunner.h"
#include "platform/linux/desktop/uDesktopBackend.h"

namespace qr {

struct TBackgroundSchema {
    const char* Schema;
    const char* PictureKey;  // the picture's URI, or (MATE) its plain path
    bool PictureIsUri;
    const char* DarkKey;     // the picture for the dark style, where the schema may have it; or null
    bool HasNoneOption;      // picture-options "none" shows the colour alone
};

const TBackgroundSchema& GnomeBackgroundSchema();
const TBackgroundSchema& CinnamonBackgroundSchema();
const TBackgroundSchema& MateBackgroundSchema();

class TGSettingsBackend final : public IDesktopBackend {
public:
    TGSettingsBackend(ICommandRunner& runner, const TBackgroundSchema& schema) : FRunner(runner), FSchema(schema) {}
    void Apply(const TWallpaperRequest& request) override;

private:
    std::string Get(const char* key);
    void Set(const char* key, const std::string& value);
    bool Writable(const char* key);

    ICommandRunner& FRunner;
    const TBackgroundSchema& FSchema;
};

}  // namespace qr
