#pragma once
// The helper programs run as child processes: posix_spawn with pipes for the
// output, and one poll over the pipes and a pidfd of the child until it ends
// or the time-out passes.
#include "platform/linux/desktop/uCommandRunner.h"

namespace qr {

class TProcessRunner final : public ICommandRunner {
public:
    TCommandResult Run(const TArgv& argv, std::chrono::milliseconds timeout) override;
    int Start(const TArgv& argv) override;
    void EndLater(int pid, std::chrono::milliseconds delay) override;
};

// The full path of an executable program of that name on PATH (a name with a
// slash stands for itself); empty when there is none.
std::string FindOnPath(const std::string& name);

}  // namespace qr
