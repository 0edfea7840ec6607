#pragma once
// The wallpaper of LXQt and LXDE, whose desktops pcmanfm-qt and pcmanfm draw:
// their --set-wallpaper and --wallpaper-mode options hand the picture to the
// running desktop. Their command line has no background colour: the
// desktop's own colour shows around the picture.
#include "platform/linux/desktop/uCommandRunner.h"
#include "platform/linux/desktop/uDesktopBackend.h"

namespace qr {

class TPcmanfmBackend final : public IDesktopBackend {
public:
    // program: "pcmanfm-qt" or "pcmanfm".
    TPcmanfmBackend(ICommandRunner& runner, std::string program) : FRunner(runner), FProgram(std::move(program)) {}
    void Apply(const TWallpaperRequest& request) override;

private:
    ICommandRunner& FRunner;
    std::string FProgram;
    std::string FLastName;  // the name last handed over, to hand the other one next
};

}  // namespace qr
