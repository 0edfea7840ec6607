#include "platform/linux/desktop/uPcmanfmBackend.h"

#include "platform/linux/desktop/uWallpaperTwin.h"

namespace qr {

void TPcmanfmBackend::Apply(const TWallpaperRequest& request)
{
    using namespace std::chrono_literals;
    TArgv argv{FProgram};
    std::string name;
    if (request.Path.empty()) {
        argv.push_back("--wallpaper-mode=color");
    } else {
        // The desktop's setting cannot be read back here; handing over the
        // other name than last time still makes each change one it loads.
        name = WallpaperNameToHand(request.Path, FLastName == request.Path);
        argv.push_back("--set-wallpaper=" + name);
        argv.push_back(request.Tiled ? "--wallpaper-mode=tile" : "--wallpaper-mode=center");
    }
    RunChecked(FRunner, argv, 10s);
    FLastName = name;
}

}  // namespace qr
