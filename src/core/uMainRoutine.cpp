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
    // Requests of the command line go to the running copy; none runs, or it
    // did not take the request: say so, with the reason.
    if (const TCommandLineAction action = ReadCommandLine(args); action.Kind != TCommandLineAction::Start) {
        if (action.Kind == TCommandLineAction::Help) {
            std::cout << CommandLineHelp();
            return 0;
        }
        const TSendResult sent = channel.Send(action.Message);
        if (sent)
            return 0;
        std::cerr << "quindle: " << (sent.Status == TSendResult::NoCopy ? "no running copy to ask" : sent.Reason)
                  << "\n";
        return 1;
    }
    // Only the first argument is looked at.
    bool closeDelivered = false;
    if (args.size() > 1 && UpperCase(args[1]) == "-EXIT")
        closeDelivered = bool(channel.Send(TMessage::Registered(WM_CLOSE_QUINDLE).Encode()));

    // A copy found holding the lock may end before it is asked: the test is
    // then made again, a few times at most.
    for (int attempt = 1;; ++attempt) {
        const TLockResult lock = TryOneInstance();
        if (lock == TLockResult::Acquired)
            break;
        // Without a lock, a copy that answers is the running one: never a
        // second full copy beside it. Only when none answers does this one run.
        if (lock == TLockResult::Failed && closeDelivered)
            return 0;
        const TSendResult sent = channel.Send(TMessage::Registered(WM_RESTORE_RUNNING_QUINDLE).Encode());
        // The copy asked to close may still hold the lock: this start ends all the same.
        if (sent || closeDelivered)
            return 0;
        if (lock == TLockResult::Failed)
            break;
        if (sent.Status == TSendResult::Failed || attempt == 3) {
            std::cerr << "quindle: a copy runs, but " << (sent.Reason.empty() ? "it did not answer" : sent.Reason)
                      << "\n";
            return 1;
        }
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
