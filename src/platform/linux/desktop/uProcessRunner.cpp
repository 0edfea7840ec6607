#include "platform/linux/desktop/uProcessRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/uFd.h"

extern char** environ;

namespace qr {

namespace {

using TClock = std::chrono::steady_clock;

// Output kept from one helper; the rest is read and dropped so that a
// talkative helper neither blocks on a full pipe nor fills the memory.
constexpr std::size_t OutputLimit = 1 << 20;


struct TPipe {
    TFd Read, Write;
};

TPipe MakePipe(const std::string& program)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw ECommandError(program + " cannot be started: " + std::strerror(errno));
    return {TFd(fds[0]), TFd(fds[1])};
}

// The argument vector as execve wants it; the strings stay in argv.
std::vector<char*> CArgs(const TArgv& argv)
{
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    return args;
}

std::string RequireProgram(const TArgv& argv)
{
    if (argv.empty() || argv[0].empty())
        throw ECommandError("no program to run");
    std::string program = FindOnPath(argv[0]);
    if (program.empty())
        throw ECommandError(argv[0] + " cannot be started: it is not installed (not found on PATH)");
    return program;
}

// Reads what the pipe holds now; false at its end.
bool Drain(int fd, std::string& into)
{
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            const std::size_t room = OutputLimit - std::min(OutputLimit, into.size());
            into.append(buffer, std::min(room, static_cast<std::size_t>(n)));
            continue;
        }
        if (n == 0)
            return false;
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

int OpenPidFd(pid_t pid)
{
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    errno = ENOSYS;
    return -1;
#endif
}

int ExitStatusOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

void Reap(pid_t pid, int& status)
{
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// Writes all of value to fd from a forked child (only async-signal-safe calls).
template <class T>
void WriteValue(int fd, const T& value)
{
    (void)!::write(fd, &value, sizeof value);
}

template <class T>
bool ReadValue(int fd, T& value)
{
    ssize_t n;
    do {
        n = ::read(fd, &value, sizeof value);
    } while (n < 0 && errno == EINTR);
    return n == static_cast<ssize_t>(sizeof value);
}

}  // namespace

std::string FindOnPath(const std::string& name)
{
    auto executable = [](const std::string& path) {
        struct stat st;
        return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
    };
    if (name.empty())
        return {};
    if (name.find('/') != std::string::npos)
        return executable(name) ? name : std::string();
    const char* env = std::getenv("PATH");
    const std::string path = env && *env ? env : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find(':', start);
        std::string folder = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (folder.empty())
            folder = ".";
        const std::string candidate = folder + "/" + name;
        if (executable(candidate))
            return candidate;
        if (end == std::string::npos)
            return {};
        start = end + 1;
    }
}

TCommandResult TProcessRunner::Run(const TArgv& argv, std::chrono::milliseconds timeout)
{
    const std::string program = RequireProgram(argv);
    TPipe out = MakePipe(argv[0]);
    TPipe err = MakePipe(argv[0]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.Write.Get(), 1);
    posix_spawn_file_actions_adddup2(&actions, err.Write.Get(), 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> args = CArgs(argv);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0)
        throw ECommandError(argv[0] + " cannot be started: " + std::strerror(spawned));
    out.Write.Reset();
    err.Write.Reset();
    ::fcntl(out.Read.Get(), F_SETFL, O_NONBLOCK);
    ::fcntl(err.Read.Get(), F_SETFL, O_NONBLOCK);

    // The child's end is seen through a pidfd, so that a helper whose own
    // child keeps the pipes open does not hold this call up; without pidfds
    // (kernels before 5.3) the pipes' end stands for the child's.
    TFd pidFd(OpenPidFd(pid));
    TCommandResult result;
    bool outOpen = true, errOpen = true, exited = false;
    const TClock::time_point deadline = TClock::now() + timeout;
    while (!exited && (outOpen || errOpen || pidFd.Get() >= 0)) {
        pollfd fds[3] = {{outOpen ? out.Read.Get() : -1, POLLIN, 0},
                         {errOpen ? err.Read.Get() : -1, POLLIN, 0},
                         {pidFd.Get(), POLLIN, 0}};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now());
        const int ready = left.count() > 0 ? ::poll(fds, 3, static_cast<int>(left.count()) + 1) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            ::kill(pid, SIGKILL);
            int status = 0;
            Reap(pid, status);
            throw ECommandError(argv[0] + " did not finish within " +
                                std::to_string((timeout.count() + 999) / 1000) + " s and was stopped");
        }
        if (fds[0].revents)
            outOpen = Drain(out.Read.Get(), result.Out);
        if (fds[1].revents)
            errOpen = Drain(err.Read.Get(), result.Err);
        if (fds[2].revents)
            exited = true;
    }
    if (exited) {
        // What the child wrote before it ended is in the pipes already.
        if (outOpen)
            Drain(out.Read.Get(), result.Out);
        if (errOpen)
            Drain(err.Read.Get(), result.Err);
    }
    int status = 0;
    Reap(pid, status);
    result.ExitStatus = ExitStatusOf(status);
    return result;
}

int TProcessRunner::Start(const TArgv& argv)
{
    // Everything the children need is made before the fork: after it only
    // async-signal-safe calls are allowed, as other threads may hold locks.
    const std::string program = RequireProgram(argv);
    std::vector<char*> args = CArgs(argv);
    TPipe pidPipe = MakePipe(argv[0]);
    TPipe errorPipe = MakePipe(argv[0]);
    const pid_t child = ::fork();
    if (child < 0)
        throw ECommandError(argv[0] + " cannot be started: " + std::strerror(errno));
    if (child == 0) {
        // The middle child ends at once, so the program is adopted by init
        // (or the session's subreaper) and never left a zombie of ours.
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            ::execve(program.c_str(), args.data(), environ);
            const int error = errno;
            WriteValue(errorPipe.Write.Get(), error);
            ::_exit(127);
        }
        WriteValue(pidPipe.Write.Get(), grandchild);
        ::_exit(0);
    }
    pidPipe.Write.Reset();
    errorPipe.Write.Reset();
    int status = 0;
    Reap(child, status);
    pid_t started = -1;
    if (!ReadValue(pidPipe.Read.Get(), started) || started <= 0)
        throw ECommandError(argv[0] + " cannot be started: the process could not be made");
    int error = 0;
    if (ReadValue(errorPipe.Read.Get(), error))  // the pipe closes unread when execve succeeds
        throw ECommandError(argv[0] + " cannot be started: " + std::strerror(error));
    return started;
}

void TProcessRunner::EndLater(int pid, std::chrono::milliseconds delay)
{
    if (pid <= 0)
        return;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(delay);
    const timespec wait{static_cast<time_t>(seconds.count()),
                        static_cast<long>(std::chrono::nanoseconds(delay - seconds).count())};
    const pid_t child = ::fork();
    if (child < 0)
        throw ECommandError("cannot wait to end process " + std::to_string(pid) + ": " + std::strerror(errno));
    if (child == 0) {
        if (::fork() == 0) {
            // The waiting copy keeps none of the program's files (its
            // instance lock among them) open while it waits.
#ifdef SYS_close_range
            ::syscall(SYS_close_range, 0U, ~0U, 0U);
#endif
            timespec left = wait;
            while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
            }
            ::kill(pid, SIGTERM);
        }
        ::_exit(0);
    }
    int status = 0;
    Reap(child, status);
}

}  // namespace qr
