// The helper programs run as real child processes.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/linux/desktop/uProcessRunner.h"

using namespace qr;
using namespace std::chrono_literals;

namespace {

// Waits (without polling) until process pid, not a child of ours, has ended.
bool EndsWithin(int pid, std::chrono::milliseconds limit)
{
    // pidfd_open works for any process, not just children, so the test can wait on a detached
    // program it could not waitpid.
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0)
        return true;  // gone already
    pollfd p{fd, POLLIN, 0};
    // The pidfd becomes readable when the process ends; poll returns 1 then, and 0 once limit
    // milliseconds pass.
    const bool ended = ::poll(&p, 1, static_cast<int>(limit.count())) == 1;
    ::close(fd);
    return ended;
}

TEST(ProcessRunner, GivesExitStatusAndBothOutputs)
{
    TProcessRunner runner;
    // Standard output and standard error are kept apart, and the exit status is the shell's own 3.
    const TCommandResult result = runner.Run({"sh", "-c", "echo out; echo err >&2; exit 3"}, 10s);
    EXPECT_EQ(result.ExitStatus, 3);
    EXPECT_EQ(result.Out, "out\n");
    EXPECT_EQ(result.Err, "err\n");

    // Arguments pass as they are: no shell splits or expands them.
    const TCommandResult args = runner.Run({"printf", "[%s]", "a b", "$HOME", "'q'"}, 10s);
    EXPECT_EQ(args.Out, "[a b][$HOME]['q']");
    EXPECT_EQ(runner.Run({"cat"}, 10s).Out, "") << "standard input is empty, not the test's";
}

TEST(ProcessRunner, RunCheckedRaisesARefusalWithItsFirstErrorLine)
{
    TProcessRunner runner;
    // On success RunChecked returns standard output.
    EXPECT_EQ(RunChecked(runner, {"echo", "fine"}, 10s), "fine\n");
    try {
        RunChecked(runner, {"sh", "-c", "echo 'first problem' >&2; echo second >&2; exit 4"}, 10s);
        FAIL() << "no error raised";
    } catch (const ECommandError& e) {
        // The message is built from argv[0], the exit status and only the first line of standard
        // error.
        EXPECT_STREQ(e.what(), "sh failed (exit status 4): first problem");
    }
    // A helper ended by a signal, with no exit status, is also a refusal.
    EXPECT_THROW(RunChecked(runner, {"sh", "-c", "kill -TERM $$"}, 10s), ECommandError);
}

TEST(ProcessRunner, AMissingProgramIsRaised)
{
    TProcessRunner runner;
    EXPECT_THROW(runner.Run({"no-such-helper-program"}, 10s), ECommandError);
    EXPECT_THROW(runner.Start({"no-such-helper-program"}), ECommandError);
    // An empty argument list raises as a missing program does, without running anything.
    EXPECT_THROW(runner.Run({}, 10s), ECommandError);
    EXPECT_EQ(FindOnPath("no-such-helper-program"), "");
    // FindOnPath returns the found path, which ends in the program's name, and "" when the program
    // is not found.
    EXPECT_EQ(FindOnPath("sh").back(), 'h');
}

TEST(ProcessRunner, AHungHelperIsStoppedAtTheTimeOut)
{
    TProcessRunner runner;
    try {
        // exec makes sleep take over the shell's process, so stopping that one process ends the
        // hang.
        runner.Run({"sh", "-c", "echo $$; exec sleep 60"}, 300ms);
        FAIL() << "no error raised";
    } catch (const ECommandError& e) {
        // The message gives 1 s for a 300 ms limit.
        EXPECT_STREQ(e.what(), "sh did not finish within 1 s and was stopped");
    }
}

TEST(ProcessRunner, AHelperThatLeavesAChildHoldingItsOutputIsDoneWhenItEnds)
{
    TProcessRunner runner;
    // Were the end of the output awaited, the sleeping child would hold the
    // call until the time-out.
    const TCommandResult result = runner.Run({"sh", "-c", "sleep 60 & echo $!"}, 5s);
    EXPECT_EQ(result.ExitStatus, 0);
    const int sleeper = std::stoi(result.Out);
    ASSERT_GT(sleeper, 0);
    ::kill(sleeper, SIGKILL);
}

TEST(ProcessRunner, AStartedProgramOutlivesTheCallAndEndsWhenAsked)
{
    TProcessRunner runner;
    const int pid = runner.Start({"sleep", "60"});
    ASSERT_GT(pid, 0);
    EXPECT_FALSE(EndsWithin(pid, 200ms)) << "it runs on, detached";
    // Asks for the program to be ended after 100 ms; up to 10 s is then allowed for it to go.
    runner.EndLater(pid, 100ms);
    EXPECT_TRUE(EndsWithin(pid, 10s));
}

}  // namespace
