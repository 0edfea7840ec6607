// quindle: the wallpaper changer. The composition root: the Linux platform,
// the main routine, and the user interface it drives.
#include <iostream>

#include "core/uMainRoutine.h"
#include "platform/linux/uLinuxPlatform.h"
#include "platform/linux/uQtDesktopLinks.h"
#include "platform/linux/uQtShellInfo.h"
#include "platform/linux/uX11Keyboard.h"
#include "platform/linux/uX11WindowSystem.h"
#include "ui/uQtShell.h"

// Fills the platform's services before InstallPlatform takes ownership of it, so later Platform()
// lookups, such as the shortcut text's keyboard, see them.
int main(int argc, char** argv)
{
    try {
        auto platform = qr::CreateLinuxPlatform();
        platform->ShellService = std::make_unique<qr::TQtShellInfo>();
        platform->KeyboardService = std::make_unique<qr::TX11Keyboard>("quindle-reri");
        platform->LinksService = std::make_unique<qr::TQtDesktopLinks>();
        platform->WindowSystemService = std::make_unique<qr::TX11WindowSystem>();
        qr::InstallPlatform(std::move(platform));
        // Holds every argument, including the program name at index 0.
        const std::vector<std::string> args(argv, argv + argc);
        // The shell is passed as a factory, so it is built only when RunMainRoutine calls it.
        return qr::RunMainRoutine(args, [&] { return std::make_unique<qr::TQtShell>(argc, argv); });
    } catch (const std::exception& e) {
        std::cerr << "quindle: " << e.what() << "\n";
        return 1;
    }
}
