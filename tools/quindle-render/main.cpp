// quindle-render: try a wallpaper style on a picture without touching the desktop.
#include <iostream>

#include "platform/linux/desktop/uProcessRunner.h"
#include "platform/linux/desktop/uXcbScreen.h"
#include "platform/linux/uLinuxSystemInfo.h"
#include "platform/uPlatform.h"
#include "tools/quindle-render/uRenderCommand.h"

int main(int argc, char** argv)
{
    try {
        // The program folder, the random source and the primary screen; the
        // settings are neither read nor written.
        auto platform = std::make_unique<qr::TPlatform>();
        platform->SystemService = std::make_unique<qr::TLinuxSystemInfo>();
        platform->ScreenService = std::make_unique<qr::TXcbScreen>(std::make_shared<qr::TProcessRunner>());
        qr::InstallPlatform(std::move(platform));
        return qr::RunRenderCommand({argv + 1, argv + argc}, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "quindle-render: " << e.what() << "\n";
        return 1;
    }
}
