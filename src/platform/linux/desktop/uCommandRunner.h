#pragma once
// Running the desktop's helper programs (gsettings, dbus-send, xfconf-query,
// swaymsg, ...): an argument vector in, the exit status and the output back.
// No shell is involved, so no argument needs quoting.
#include <chrono>
#include <string>
#include <vector>

#include "platform/uQuindleError.h"

namespace qr {

using TArgv = std::vector<std::string>;

struct TCommandResult {
    int ExitStatus = -1;  // the program's exit code; -1 when a signal ended it
    std::string Out;
    std::string Err;
};

// A helper that could not be started, did not finish in time, or refused.
class ECommandError : public EQuindleError {
public:
    using EQuindleError::EQuindleError;
};

class ICommandRunner {
public:
    virtual ~ICommandRunner() = default;
    // Runs argv[0] (looked up on PATH) with the rest as its arguments, with
    // standard input empty, and waits for it at most timeout: a helper that
    // hangs is killed and ECommandError raised. Also raises when the program
    // cannot be started. A non-zero exit is returned, not raised.
    virtual TCommandResult Run(const TArgv& argv, std::chrono::milliseconds timeout) = 0;
    // Starts argv detached from this process (own session, standard streams
    // on /dev/null), to outlive it; returns its process id. Raises
    // ECommandError when it cannot be started.
    virtual int Start(const TArgv& argv) = 0;
    // Asks the process pid to end (SIGTERM) once delay has passed, without
    // waiting here.
    virtual void EndLater(int pid, std::chrono::milliseconds delay) = 0;
};

// Run, then raise ECommandError naming the program and quoting its first line
// of error output when it exits with a status other than 0. Gives its output.
std::string RunChecked(ICommandRunner& runner, const TArgv& argv, std::chrono::milliseconds timeout);

}  // namespace qr
