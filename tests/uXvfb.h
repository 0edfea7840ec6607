#pragma once
// An X server of the test's own: Xvfb on a display number it picks itself
// (-displayfd), ended when the object goes.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace qr::test {

class TXvfb {
public:
    // extraArguments: further Xvfb options, e.g. to leave an extension out.
    explicit TXvfb(const std::string& screen = "640x480x24", std::vector<std::string> extraArguments = {})
    {
        const std::string program = Program();
        if (program.empty())
            return;
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args{"Xvfb", "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp"};
        args.insert(args.end(), extraArguments.begin(), extraArguments.end());
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        FPid = ::fork();
        if (FPid == 0) {
            // A test program that dies takes its server with it.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            ::close(fds[0]);
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (!number.empty())
            FDisplay = ":" + number;
    }
    ~TXvfb()
    {
        if (FPid > 0) {
            ::kill(FPid, SIGTERM);
            int status;
            ::waitpid(FPid, &status, 0);
        }
    }
    TXvfb(const TXvfb&) = delete;
    TXvfb& operator=(const TXvfb&) = delete;

    static bool Installed() { return !Program().empty(); }
    // ":N" once the server takes connections; empty when it did not start.
    const std::string& Display() const { return FDisplay; }

private:
    // Xvfb's path on PATH; empty when it is not installed.
    static std::string Program()
    {
        const char* path = std::getenv("PATH");
        std::istringstream folders(path ? path : "/usr/bin:/bin");
        for (std::string folder; std::getline(folders, folder, ':');)
            if (!folder.empty() && ::access((folder + "/Xvfb").c_str(), X_OK) == 0)
                return folder + "/Xvfb";
        return {};
    }

    pid_t FPid = -1;
    std::string FDisplay;
};

}  // namespace qr::test
