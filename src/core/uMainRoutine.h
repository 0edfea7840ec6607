#pragma once
// The program's main routine: the command line, the single-instance test,
// and the start, run and end of the windows, in their order.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qr {

// What the main routine needs of the user interface, step by step.
class IApplicationShell {
public:
    virtual ~IApplicationShell() = default;
    // Shows the splash window and paints it at once.
    virtual void ShowSplash() = 0;
    // Initialises the application object (its title becomes empty).
    virtual void InitializeApplication() = 0;
    // Creates the Control Panel window; its whole creation sequence runs here.
    virtual void CreateControlPanel() = 0;
    // Creates the other long-lived windows, hidden.
    virtual void CreateDialogs() = 0;
    // Attaches the tray icon's click handler and menu.
    virtual void AttachTray() = 0;
    // Minimises the application and hides the Control Panel: only the tray icon stays.
    virtual void MinimizeToTray() = 0;
    // Runs the message loop, showing the Control Panel as it starts unless
    // startMinimized; returns the exit code when the loop ends.
    virtual int RunMessageLoop(bool startMinimized) = 0;
    // Destroys the windows (the Control Panel's destruction sequence runs).
    virtual void DestroyWindows() = 0;
};

using TShellFactory = std::function<std::unique_ptr<IApplicationShell>()>;

// args: the command line, args[0] being the program. The shell is made only
// when this process is the first copy, so a second start needs no display.
int RunMainRoutine(const std::vector<std::string>& args, const TShellFactory& makeShell);

}  // namespace qr
