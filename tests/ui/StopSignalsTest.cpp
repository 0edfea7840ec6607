// Stop signals become an event on the window's thread; their watcher's end
// hands the signals back and closes its pipe.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>

#include "uControlPanelFixture.h"
#include "ui/uStopSignals.h"

namespace qr {
namespace {

TEST(StopSignals, ASignalIsAStopOnTheWindowsThreadAndTheEndClosesThePipeAndGivesTheSignalsBack)
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before {};
    ASSERT_EQ(::sigaction(SIGHUP, &ignore, &before), 0);

    int stops = 0;
    auto watcher = std::make_unique<TStopSignals>([&] { ++stops; });
    const int readEnd = watcher->ReadEnd();
    const int writeEnd = watcher->WriteEnd();
    ASSERT_GE(readEnd, 0);
    ASSERT_GE(writeEnd, 0);
    ::raise(SIGHUP);
    EXPECT_TRUE(test::WaitUntil([&] { return stops == 1; }));

    watcher.reset();
    for (const int end : {readEnd, writeEnd}) {
        errno = 0;
        EXPECT_EQ(::fcntl(end, F_GETFD), -1) << "pipe end " << end << " still open";
        EXPECT_EQ(errno, EBADF);
    }
    struct sigaction after {};
    ASSERT_EQ(::sigaction(SIGHUP, &before, &after), 0);
    EXPECT_EQ(after.sa_handler, SIG_IGN) << "the handler before it is back";
}

}  // namespace
}  // namespace qr
