#pragma once
// A command runner that runs nothing: it notes every call and answers as the
// test says.
#include <functional>
#include <string>
#include <vector>

#include "platform/linux/desktop/uCommandRunner.h"

namespace qr::test {

class TRecordingRunner final : public ICommandRunner {
public:
    // Every call in order: "run ARGS...", "start ARGS...", "end PID after MS".
    std::vector<std::string> Log;
    // The answer to a Run; may throw ECommandError as a hung helper would.
    std::function<TCommandResult(const TArgv&)> Answer = [](const TArgv&) { return TCommandResult{0, "", ""}; };
    bool RefuseStart = false;
    int NextPid = 4000;

    TCommandResult Run(const TArgv& argv, std::chrono::milliseconds) override
    {
        Log.push_back("run " + Join(argv));
        return Answer(argv);
    }
    int Start(const TArgv& argv) override
    {
        Log.push_back("start " + Join(argv));
        if (RefuseStart)
            throw ECommandError(argv[0] + " cannot be started: it is not installed");
        return NextPid++;
    }
    void EndLater(int pid, std::chrono::milliseconds delay) override
    {
        Log.push_back("end " + std::to_string(pid) + " after " + std::to_string(delay.count()));
    }

    // The Run calls only, without the "run " in front.
    std::vector<std::string> Runs() const
    {
        std::vector<std::string> runs;
        for (const std::string& entry : Log)
            if (entry.rfind("run ", 0) == 0)
                runs.push_back(entry.substr(4));
        return runs;
    }

    static std::string Join(const TArgv& argv)
    {
        std::string text;
        for (const std::string& arg : argv)
            text += (text.empty() ? "" : " ") + arg;
        return text;
    }
};

// An answer of exit status 0 with this output.
inline TCommandResult Output(std::string out) { return {0, std::move(out), ""}; }

}  // namespace qr::test
