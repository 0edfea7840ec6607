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
    bool closeDelivered = false;
    if (args.size() > 1 && UpperCase(args[1]) == "-EXIT")
        closeDelivered = channel.Send(TMessage::Registered(WM_CLOSE_QUINDLE).Encode());

    switch (TryOneInstance()) {
    case TLockResult::Held:
        channel.Send(TMessage::Registered(WM_RESTORE_RUNNING_QUINDLE).Encode());
        return 0;
    case TLockResult::Failed:
        // Without a lock, a copy that answers is the running one: never a
        // second full copy beside it. Only when none answers does this one run.
        if (closeDelivered || channel.Send(TMessage::Registered(WM_RESTORE_RUNNING_QUINDLE).Encode()))
            return 0;
        break;
    case TLockResult::Acquired:
        break;
    }
    TInstanceGuard instance;
    // Made first: from here on a stop signal ends the program in order.
    std::unique_ptr<IApplicationShell> shell = makeShell();
    try {
        // From here on, requests of other copies queue until the window serves them.
        channel.Open();
    } catch (const EQuindleError&) {
        // Without a channel the copy still runs; later starts just find no one to ask.
    }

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
