#include "core/uMainRoutine.h"

#include <iostream>

#include "core/uCommandLine.h"
#include "core/uMessages.h"
#include "core/uOneInstance32.h"
#include "platform/uPlatform.h"
#include "platform/uText.h"
#include "settings/uOptions.h"

namespace qr {

namespace {

// The lock is released on every way out of the routine, and only after the
// windows are destroyed: a copy started meanwhile must not read files that
// the destruction sequence is still writing.
struct TInstanceGuard {
    ~TInstanceGuard()
    {
        Platform().Channel().Close();
        ReleaseOneInstance();
    }
};

}  // namespace

int RunMainRoutine(const std::vector<std::string>& args, const TShellFactory& makeShell)
{
    IInstanceChannel& channel = Platform().Channel();
    // Requests of the command line go to the running copy; none runs: say so.
    if (const TCommandLineAction action = ReadCommandLine(args); action.Kind != TCommandLineAction::Start) {
        if (action.Kind == TCommandLineAction::Help)
            std::cout << CommandLineHelp();
        else if (!channel.Send(action.Message))
            std::cerr << "quindle: no running copy to ask\n";
        else
            return 0;
        return action.Kind == TCommandLineAction::Help ? 0 : 1;
    }
    // Only the first argument is looked at.
    if (args.size() > 1 && UpperCase(args[1]) == "-EXIT")
        channel.Send(TMessage::Registered(WM_CLOSE_QUINDLE).Encode());

    if (!IsFirstInstance()) {
        channel.Send(TMessage::Registered(WM_RESTORE_RUNNING_QUINDLE).Encode());
        return 0;
    }
    TInstanceGuard instance;
    try {
        // From here on, requests of other copies queue until the window serves them.
        channel.Open();
    } catch (const EQuindleError&) {
        // Without a channel the copy still runs; later starts just find no one to ask.
    }

    std::unique_ptr<IApplicationShell> shell = makeShell();
    shell->ShowSplash();
    shell->InitializeApplication();
    shell->CreateControlPanel();
    shell->CreateDialogs();
    shell->AttachTray();
    const bool startMinimized = TOptions().MinimizeToSystemTray();
    if (startMinimized)
        shell->MinimizeToTray();
    const int exitCode = shell->RunMessageLoop(startMinimized);
    shell->DestroyWindows();
    shell.reset();
    return exitCode;
}

}  // namespace qr
