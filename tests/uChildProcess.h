#pragma once
// A child process for tests whose outcome depends on who runs them: it may
// give up root for an unprivileged user (nobody), so file permissions hold
// whoever runs the test, and may run with a lower open-file limit.
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace qr::test {

constexpr uid_t Nobody = 65534;

// Who a child runs as: this user, or nobody when this user is root and the
// case needs permissions to hold; and its open-file limit.
struct TChildSetup {
    bool Unprivileged = false;
    int OpenFileLimit = 0;  // 0: unchanged
};

inline void EnterChild(const TChildSetup& setup)
{
    if (setup.Unprivileged && ::geteuid() == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
            ::_exit(120);
    }
    if (setup.OpenFileLimit > 0) {
        const rlimit limit{static_cast<rlim_t>(setup.OpenFileLimit), static_cast<rlim_t>(setup.OpenFileLimit)};
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
            ::_exit(121);
    }
}

// Makes a file or folder belong to the user a case's children run as.
inline void GiveToChild(const std::filesystem::path& path, const TChildSetup& setup)
{
    if (setup.Unprivileged && ::geteuid() == 0) {
        ASSERT_EQ(::chown(path.c_str(), Nobody, Nobody), 0);
    }
}

struct TOutcome {
    int Status = -1;
    std::string Output;  // standard output and error together
};

// Runs body in a child set up as asked; what it prints comes back.
inline TOutcome RunChild(const TChildSetup& setup, const std::function<int()>& body)
{
    int out[2];
    if (::pipe(out) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        for (int fd = 3; fd < 1024; ++fd)
            ::close(fd);
        EnterChild(setup);
        std::_Exit(body());
    }
    ::close(out[1]);
    TOutcome outcome;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        outcome.Output.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    outcome.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

}  // namespace qr::test
