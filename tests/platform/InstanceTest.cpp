// The instance lock and the channel between copies, across real processes.
#include <gtest/gtest.h>

#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/linux/uFlockInstanceLock.h"
#include "platform/linux/uSocketInstanceChannel.h"
#include "uTempFolder.h"

using namespace qr;
using qr::test::TTempFolder;

namespace {

// Runs body in a child process and gives its exit status.
template <class F>
pid_t Spawn(F body)
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body());
    return pid;
}

int Wait(pid_t pid)
{
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(InstanceLock, OneHolderAtATimeAndFreedWhenTheHolderEnds)
{
    TTempFolder folder;
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t holder = Spawn([&] {
        TFlockInstanceLock lock(folder.Path().string());
        const bool ok = lock.TryAcquire("Name") == TLockResult::Acquired;
        char c = 1;
        (void)!::write(ready[1], &c, 1);
        (void)!::read(done[0], &c, 1);
        return ok ? 0 : 1;  // ends without releasing: the kernel frees the lock
    });
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    TFlockInstanceLock lock(folder.Path().string());
    EXPECT_EQ(lock.TryAcquire("Name"), TLockResult::Held);
    EXPECT_EQ(lock.TryAcquire("Other"), TLockResult::Acquired) << "another name is another lock";
    lock.Release();
    (void)!::write(done[1], &c, 1);
    EXPECT_EQ(Wait(holder), 0);
    EXPECT_EQ(lock.TryAcquire("Name"), TLockResult::Acquired);
    EXPECT_EQ(TFlockInstanceLock("/nonexistent/folder").TryAcquire("Name"), TLockResult::Failed);
}

TEST(InstanceChannel, SenderWaitsUntilTheMessageIsHandled)
{
    TTempFolder folder;
    const std::string path = folder / "channel.socket";
    TSocketInstanceChannel receiver(path);
    EXPECT_FALSE(TSocketInstanceChannel(path).Send("nobody")) << "no receiver yet";
    receiver.Open();

    const pid_t sender = Spawn([&] {
        TSocketInstanceChannel channel(path);
        return channel.Send("WM_RESTORE_RUNNING_QUINDLE") && channel.Send("3030 200 0") ? 0 : 1;
    });
    std::vector<std::string> handled;
    while (handled.size() < 2) {
        pollfd p{receiver.WaitHandle(), POLLIN, 0};
        ASSERT_EQ(::poll(&p, 1, 10000), 1);
        receiver.ServePending([&](std::string_view message) { handled.emplace_back(message); });
    }
    EXPECT_EQ(Wait(sender), 0);
    EXPECT_EQ(handled, (std::vector<std::string>{"WM_RESTORE_RUNNING_QUINDLE", "3030 200 0"}));

    // A handler that fails still answers its sender.
    const pid_t second = Spawn([&] { return TSocketInstanceChannel(path).Send("boom") ? 0 : 1; });
    pollfd p{receiver.WaitHandle(), POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 10000), 1);
    EXPECT_THROW(receiver.ServePending([](std::string_view) { throw std::runtime_error("handler failed"); }),
                 std::runtime_error);
    EXPECT_EQ(Wait(second), 0);

    receiver.Close();
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(InstanceChannel, SilentOrStaleSendersDoNotBlockTheReceiver)
{
    TTempFolder folder;
    const std::string path = folder / "channel.socket";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    // A socket file left behind by a copy that was killed: bound, nobody listening.
    const int dead = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(dead, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(dead);
    EXPECT_FALSE(TSocketInstanceChannel(path).Send("x"));

    TSocketInstanceChannel receiver(path);
    receiver.Open();
    // A client that connects and says nothing costs the receiver its read time-out, no more.
    const int silent = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::connect(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    int calls = 0;
    receiver.ServePending([&](std::string_view) { ++calls; });
    EXPECT_EQ(calls, 0);
    ::close(silent);
}

}  // namespace
