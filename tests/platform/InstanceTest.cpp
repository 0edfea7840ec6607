// The instance lock and the channel between copies, across real processes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/linux/uFlockInstanceLock.h"
#include "platform/linux/uRuntimeFolder.h"
#include "platform/linux/uSocketInstanceChannel.h"
#include "platform/uQuindleError.h"
#include "uTempFolder.h"

using namespace qr;
using qr::test::TTempFolder;

namespace {

// Runs body in a child process and gives its exit status.
template <class F>
pid_t Spawn(F body)
{
    // The child runs body and leaves with _exit and body's result, so no exit handlers or test
    // framework teardown run in it; the parent receives the child's process id.
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body());
    return pid;
}

// A sender's view of the lock: no copy runs unless a test says so.
bool NoCopyRuns()
{
    // Passed as the channel's lock check, it answers that no copy holds the instance lock.
    return false;
}

// Default channel options with only the receiver's read time-out changed, in milliseconds.
TSocketInstanceChannel::TOptions ReadTime(int ms)
{
    TSocketInstanceChannel::TOptions options;
    options.ReadTimeoutMs = ms;
    return options;
}

// Blocks until the child ends; its exit code, or -1 when it did not exit normally, as when a
// signal killed it.
int Wait(pid_t pid)
{
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(InstanceLock, OneHolderAtATimeAndFreedWhenTheHolderEnds)
{
    TTempFolder folder;
    // ready tells the parent the child has tried the lock; done tells the child it may end.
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
    // IsHeld looks at the lock without taking it, so the check itself leaves the child's hold
    // intact.
    EXPECT_TRUE(lock.IsHeld("Name")) << "seen without taking it";
    EXPECT_EQ(lock.TryAcquire("Name"), TLockResult::Held);
    EXPECT_FALSE(lock.IsHeld("Never made"));
    EXPECT_EQ(lock.TryAcquire("Other"), TLockResult::Acquired) << "another name is another lock";
    // Our hold on "Other" is let go before the holder may end.
    lock.Release();
    (void)!::write(done[1], &c, 1);
    EXPECT_EQ(Wait(holder), 0);
    EXPECT_FALSE(lock.IsHeld("Name")) << "the holder ended";
    EXPECT_EQ(lock.TryAcquire("Name"), TLockResult::Acquired);
    EXPECT_TRUE(lock.IsHeld("Name"));
    // A folder that cannot be reached gives Failed, not Held.
    EXPECT_EQ(TFlockInstanceLock("/nonexistent/folder").TryAcquire("Name"), TLockResult::Failed);
}

TEST(InstanceChannel, SenderWaitsUntilTheMessageIsHandled)
{
    TTempFolder folder;
    const std::string path = folder / "channel.socket";
    TSocketInstanceChannel receiver(path, NoCopyRuns);
    // Without an open receiver, Send fails at once.
    EXPECT_FALSE(TSocketInstanceChannel(path, NoCopyRuns).Send("nobody")) << "no receiver yet";
    receiver.Open();

    // Each Send returns only once the receiver has handled the message, so the child exits 0 only
    // after both were served.
    const pid_t sender = Spawn([&] {
        TSocketInstanceChannel channel(path, NoCopyRuns);
        return channel.Send("WM_RESTORE_RUNNING_QUINDLE") && channel.Send("3030 200 0") ? 0 : 1;
    });
    std::vector<std::string> handled;
    // One wake-up may bring one message or both, so the loop polls the channel's handle and serves
    // until two have been handled.
    while (handled.size() < 2) {
        pollfd p{receiver.WaitHandle(), POLLIN, 0};
        ASSERT_EQ(::poll(&p, 1, 10000), 1);
        receiver.ServePending([&](std::string_view message) { handled.emplace_back(message); });
    }
    EXPECT_EQ(Wait(sender), 0);
    EXPECT_EQ(handled, (std::vector<std::string>{"WM_RESTORE_RUNNING_QUINDLE", "3030 200 0"}));

    // A handler that fails still answers its sender.
    const pid_t second = Spawn([&] { return TSocketInstanceChannel(path, NoCopyRuns).Send("boom") ? 0 : 1; });
    bool thrown = false;
    while (!thrown) {
        pollfd p{receiver.WaitHandle(), POLLIN, 0};
        ASSERT_EQ(::poll(&p, 1, 10000), 1);
        try {
            // The handler's exception comes out of ServePending, yet the second sender still gets
            // its answer and exits 0.
            receiver.ServePending([](std::string_view) { throw std::runtime_error("handler failed"); });
        } catch (const std::runtime_error&) {
            thrown = true;
        }
    }
    EXPECT_EQ(Wait(second), 0);

    // Close takes the socket file away as well.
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
    EXPECT_FALSE(TSocketInstanceChannel(path, NoCopyRuns).Send("x"));

    TSocketInstanceChannel receiver(path, NoCopyRuns);
    receiver.Open();
    // A client that connects and says nothing costs the receiver its read time-out, no more.
    const int silent = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::connect(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    int calls = 0;
    receiver.ServePending([&](std::string_view) { ++calls; });
    EXPECT_EQ(calls, 0);
    ::close(silent);
}

// The states a lock path can be found in, and where the copies then agree
// to hold their lock: exactly one of two copies gets it in every state.
TEST(InstanceFolder, EveryLockPathStateGivesOneAgreedLock)
{
    const std::string name = "QuindleReri_OneInstance32.Default";
    // Only root can give the folder or file to another user; otherwise the cases fall back to
    // states that are not ours in the same way.
    const bool root = ::geteuid() == 0;
    // UsesRuntimeFolder is true only where the private runtime folder itself is the expected
    // choice; every other state expects the fallback.
    struct TCase {
        const char* State;
        std::function<void(const std::filesystem::path& run)> Make;
        bool UsesRuntimeFolder;
    };
    namespace fs = std::filesystem;
    const std::vector<TCase> cases = {
        {"a private runtime folder", [](const fs::path&) {}, true},
        {"the lock path a folder", [&](const fs::path& run) { fs::create_directory(run / name); }, false},
        {"the lock path a symbolic link", [&](const fs::path& run) { fs::create_symlink("/dev/null", run / name); },
         false},
        {"the runtime folder not writable",
         [](const fs::path& run) { fs::permissions(run, fs::perms::owner_read | fs::perms::owner_exec); }, false},
        {"the runtime folder open to others", [](const fs::path& run) { fs::permissions(run, fs::perms::all); },
         false},
        {"the runtime folder another user's (as after su)",
         [&](const fs::path& run) {
             // As root the folder is given to another user; otherwise group read access makes it
             // no longer owner-only.
             if (root)
                 ASSERT_EQ(::chown(run.c_str(), 65534, 65534), 0);
             else
                 fs::permissions(run, fs::perms::owner_all | fs::perms::group_read);  // not ours either way
         },
         false},
        {"the lock file another user's",
         [&](const fs::path& run) {
             // Without root the file cannot change hands, so it is replaced by a folder.
             std::ofstream(run / name) << "";
             if (root)
                 ASSERT_EQ(::chown((run / name).c_str(), 65534, 65534), 0);
             else
                 fs::remove(run / name), fs::create_directory(run / name);
         },
         false},
        {"no XDG_RUNTIME_DIR", [](const fs::path&) { ::unsetenv("XDG_RUNTIME_DIR"); }, false},
    };
    // Some cases change or unset XDG_RUNTIME_DIR; the value is restored after the loop.
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedValue = saved ? saved : "";
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.State);
        // Each case starts from a fresh temp folder whose "run" folder is owner-only and named by
        // XDG_RUNTIME_DIR, before Make spoils it.
        TTempFolder folder;
        const fs::path run = folder.Path() / "run";
        fs::create_directory(run);
        fs::permissions(run, fs::perms::owner_all);
        ::setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
        c.Make(run);
        const std::string chosen = InstanceFolder(name, folder.Path().string());
        // The fallback is the given base folder plus "QuindleReri-" and the effective user id: for
        // user 1000, ".../QuindleReri-1000".
        const std::string fallback = (folder.Path() / ("QuindleReri-" + std::to_string(::geteuid()))).string();
        EXPECT_EQ(chosen, c.UsesRuntimeFolder ? run.string() : fallback);
        EXPECT_EQ(InstanceFolder(name, folder.Path().string()), chosen) << "every copy agrees";
        // Two locks built from two calls of InstanceFolder stand for two copies: the first gets
        // the lock and the second must find it held.
        TFlockInstanceLock first(chosen), second(InstanceFolder(name, folder.Path().string()));
        EXPECT_EQ(first.TryAcquire(name), TLockResult::Acquired);
        EXPECT_EQ(second.TryAcquire(name), TLockResult::Held) << "exactly one copy runs";
        // Write access is given back so the not-writable case can still be cleaned up.
        fs::permissions(run, fs::perms::owner_all);
    }
    if (saved)
        ::setenv("XDG_RUNTIME_DIR", savedValue.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
}

// A raw client connection with no protocol; the descriptor is returned even when connect fails.
int Connect(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return fd;
}

// Serves until handled holds count messages or the channel stays quiet for 10 s.
void ServeUntil(TSocketInstanceChannel& receiver, std::vector<std::string>& handled, std::size_t count)
{
    while (handled.size() < count) {
        pollfd p{receiver.WaitHandle(), POLLIN, 0};
        // A failed ASSERT leaves only ServeUntil; the caller's own checks on handled then report
        // the shortfall.
        ASSERT_EQ(::poll(&p, 1, 10000), 1) << "the channel woke up";
        receiver.ServePending([&](std::string_view message) { handled.emplace_back(message); });
    }
}

TEST(InstanceChannel, IdleAndSlowClientsDoNotDelayAnotherRequest)
{
    TTempFolder folder;
    const std::string path = folder / "channel.socket";
    // Each connection may take a minute: a receiver that waited for any of
    // them would hold the request for that long.
    TSocketInstanceChannel receiver(path, NoCopyRuns, ReadTime(60000));
    receiver.Open();
    std::vector<int> idle;
    // Four connections that send nothing and one that sends part of a line, all pending at once.
    for (int i = 0; i < 4; ++i)
        idle.push_back(Connect(path));
    const int slow = Connect(path);
    // Ten bytes with no newline, so the request is not yet complete.
    ASSERT_EQ(::send(slow, "WM_RESTORE", 10, 0), 10);  // and the rest of its line later

    const auto start = std::chrono::steady_clock::now();
    // The sender's request must be served while all five wait; 30 s is well under their 60 s read
    // time.
    const pid_t sender = Spawn([&] { return TSocketInstanceChannel(path, NoCopyRuns).Send("3029") ? 0 : 1; });
    std::vector<std::string> handled;
    ServeUntil(receiver, handled, 1);
    EXPECT_EQ(Wait(sender), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_EQ(handled, std::vector<std::string>{"3029"});
    // Five pending: the four idle connections and the slow one.
    EXPECT_EQ(receiver.PendingCount(), 5u) << "the idle and the slow one are still within their time";

    // The newline completes the slow line; the two parts arrive as one message,
    // "WM_RESTORE_RUNNING_QUINDLE".
    ASSERT_EQ(::send(slow, "_RUNNING_QUINDLE\n", 17, 0), 17);
    ServeUntil(receiver, handled, 2);
    EXPECT_EQ(handled.back(), "WM_RESTORE_RUNNING_QUINDLE");
    char reply[8] = {};
    // The slow client gets "OK\n", three bytes, once its request has been handled.
    EXPECT_EQ(::recv(slow, reply, sizeof reply, 0), 3);
    EXPECT_STREQ(reply, "OK\n");
    for (int fd : idle)
        ::close(fd);
    ::close(slow);
}

TEST(InstanceChannel, AConnectionThatRunsOutOfTimeIsClosedWithoutPolling)
{
    TTempFolder folder;
    const std::string path = folder / "channel.socket";
    // A read time-out of 100 ms, so the idle connection runs out of time quickly.
    TSocketInstanceChannel receiver(path, NoCopyRuns, ReadTime(100));
    receiver.Open();
    const int idle = Connect(path);
    std::vector<std::string> handled;
    // The channel itself wakes the loop when the time is up.
    for (int round = 0; round < 50 && (round == 0 || receiver.PendingCount() > 0); ++round) {
        pollfd p{receiver.WaitHandle(), POLLIN, 0};
        ASSERT_EQ(::poll(&p, 1, 10000), 1);
        receiver.ServePending([&](std::string_view message) { handled.emplace_back(message); });
    }
    EXPECT_EQ(receiver.PendingCount(), 0u);
    char reply[128] = {};
    ASSERT_GT(::recv(idle, reply, sizeof reply - 1, 0), 0);
    EXPECT_EQ(std::string(reply), "ERROR the request did not arrive within 1 s\n") << "told why";
    // After the error line the receiver closes, so the next read gives 0.
    EXPECT_EQ(::recv(idle, reply, 1, 0), 0) << "closed by the receiver";
    EXPECT_TRUE(handled.empty());
    ::close(idle);
}

TEST(InstanceChannel, AnotherUsersProcessIsNotHeard)
{
    TTempFolder folder;
    const std::string path = folder / "channel.socket";
    std::vector<uid_t> asked;
    TSocketInstanceChannel::TOptions options;
    // The hook records the uid that TSocketInstanceChannel::PeerUid reads for the connection, then
    // answers another user's id, so the sender is turned away.
    options.PeerUid = [&](int fd) {
        asked.push_back(TSocketInstanceChannel::PeerUid(fd));
        return ::geteuid() + 1;  // as if the sender ran as someone else
    };
    TSocketInstanceChannel receiver(path, NoCopyRuns, options);
    receiver.Open();
    const pid_t sender =
        Spawn([&] { return TSocketInstanceChannel(path, NoCopyRuns).Send("WM_CLOSE_QUINDLE") ? 0 : 1; });
    std::vector<std::string> handled;
    // Served until the peer check has been made for the sender's connection.
    while (asked.empty()) {
        pollfd p{receiver.WaitHandle(), POLLIN, 0};
        ASSERT_EQ(::poll(&p, 1, 10000), 1);
        receiver.ServePending([&](std::string_view message) { handled.emplace_back(message); });
    }
    EXPECT_EQ(Wait(sender), 1) << "the sender gets no answer";
    EXPECT_TRUE(handled.empty());
    EXPECT_EQ(asked, std::vector<uid_t>{::geteuid()}) << "the real check reads the sender's own user";
}

TEST(InstanceChannel, TheSocketIsTheOwnersOnlyWhateverTheUmask)
{
    TTempFolder folder;
    const std::string path = folder / "channel.socket";
    // With umask 0 the socket would be open to all unless the channel sets its mode itself; the
    // old umask is put back at once.
    const mode_t old = ::umask(0);
    TSocketInstanceChannel receiver(path, NoCopyRuns);
    receiver.Open();
    ::umask(old);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Many senders at once while the window is busy with each request: every
// one is answered and handled, none pushed out to make room.
TEST(InstanceChannel, ABurstOfSendersIsAnsweredWhole)
{
    TTempFolder folder;
    const std::string path = folder / "channel.socket";
    TSocketInstanceChannel receiver(path, NoCopyRuns);
    receiver.Open();
    // Each of the 200 threads sends through a channel of its own, all at the same time.
    constexpr int Senders = 200;
    std::vector<TSendResult> results(Senders);
    std::vector<std::thread> senders;
    for (int i = 0; i < Senders; ++i)
        senders.emplace_back([&, i] { results[i] = TSocketInstanceChannel(path, NoCopyRuns).Send(std::to_string(i)); });
    std::set<std::string> handled;
    while (handled.size() < Senders) {
        pollfd p{receiver.WaitHandle(), POLLIN, 0};
        ASSERT_EQ(::poll(&p, 1, 30000), 1) << handled.size() << " handled, then the channel fell silent";
        receiver.ServePending([&](std::string_view message) {
            handled.emplace(message);
            // At 2 ms per message, 200 messages keep the receiver busy for at least 400 ms while
            // the others wait.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the window's work for it
        });
    }
    for (std::thread& sender : senders)
        sender.join();
    for (int i = 0; i < Senders; ++i)
        EXPECT_TRUE(results[i]) << i << ": " << results[i].Reason;
    EXPECT_EQ(handled.size(), std::size_t(Senders));
}

// The lock, not the socket, says whether a copy runs.
TEST(InstanceChannel, NoCopyOnlyWhenTheLockIsFree)
{
    TTempFolder folder;
    const std::string path = folder / "channel.socket";
    // No socket and a free lock: Status is NoCopy.
    EXPECT_EQ(TSocketInstanceChannel(path, NoCopyRuns).Send("x").Status, TSendResult::NoCopy);

    // A copy holds the lock and opens its channel a moment later (it is starting).
    std::atomic<bool> asked = false;
    TSendResult result;
    // The sender's lock check answers that a copy holds the lock and sets asked once Send consults
    // it; Send must then wait for the channel to open instead of giving up.
    std::thread sender([&] {
        result = TSocketInstanceChannel(path, [&] {
                     asked = true;
                     return true;
                 }).Send("WM_RESTORE_RUNNING_QUINDLE");
    });
    TSocketInstanceChannel receiver(path, NoCopyRuns);
    // The receiver opens only after the sender has consulted the lock and found nobody listening.
    while (!asked)
        std::this_thread::yield();
    receiver.Open();
    std::vector<std::string> handled;
    ServeUntil(receiver, handled, 1);
    sender.join();
    EXPECT_TRUE(result) << result.Reason;
    EXPECT_EQ(handled, std::vector<std::string>{"WM_RESTORE_RUNNING_QUINDLE"});
    receiver.Close();

    // A copy that holds the lock and never listens: told, with the reason.
    TSocketInstanceChannel::TOptions soon;
    // With a 200 ms reply time-out, Send gives up on a copy that holds the lock but never opens
    // its channel, and the Reason says so.
    soon.ReplyTimeoutMs = 200;
    const TSendResult stuck = TSocketInstanceChannel(
                                  path, [] { return true; }, soon)
                                  .Send("x");
    EXPECT_EQ(stuck.Status, TSendResult::Failed);
    EXPECT_NE(stuck.Reason.find("holds the instance lock"), std::string::npos) << stuck.Reason;
}

// A sender that stopped waiting was told its request failed: the request is
// then not carried out behind its back.
TEST(InstanceChannel, ARequestWhoseSenderGaveUpIsNotCarriedOut)
{
    TTempFolder folder;
    const std::string path = folder / "channel.socket";
    TSocketInstanceChannel receiver(path, NoCopyRuns);
    receiver.Open();
    TSocketInstanceChannel::TOptions soon;
    soon.ReplyTimeoutMs = 200;
    // The receiver is open but not served within the 200 ms, so Send fails with "did not answer".
    const TSendResult result = TSocketInstanceChannel(
                                   path, [] { return true; }, soon)
                                   .Send("3029");
    EXPECT_EQ(result.Status, TSendResult::Failed);
    EXPECT_NE(result.Reason.find("did not answer"), std::string::npos) << result.Reason;
    int calls = 0;
    // Served afterwards, the abandoned request is not handed to the handler and leaves nothing
    // pending.
    receiver.ServePending([&](std::string_view) { ++calls; });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(receiver.PendingCount(), 0u);
}

// Each epoll_ctl of the channel can fail: the channel is then not opened, or
// the request it cannot watch is refused with the reason, never left unheard.
TEST(InstanceChannel, AWatchThatFailsIsToldNotIgnored)
{
    TTempFolder folder;
    const std::string path = folder / "channel.socket";
    // calls counts every epoll_ctl the channel makes; the call numbered failAt fails with ENOMEM.
    int calls = 0, failAt = 1;
    TSocketInstanceChannel::TOptions options;
    options.EpollControl = [&](int epoll, int operation, int fd, epoll_event* event) {
        if (++calls == failAt) {
            errno = ENOMEM;
            return -1;
        }
        return TSocketInstanceChannel::EpollControl(epoll, operation, fd, event);
    };
    {
        TSocketInstanceChannel receiver(path, NoCopyRuns, options);
        // Failing the first watch makes Open throw EOSError, leaving no socket file and no wait
        // handle (-1).
        EXPECT_THROW(receiver.Open(), EOSError);
        EXPECT_FALSE(std::filesystem::exists(path)) << "no socket that nobody hears";
        EXPECT_EQ(receiver.WaitHandle(), -1);
    }
    calls = 0;
    failAt = 3;  // the listening socket and the timer are watched; the first sender is not
    TSocketInstanceChannel receiver(path, NoCopyRuns, options);
    receiver.Open();
    TSendResult result;
    std::thread sender([&] { result = TSocketInstanceChannel(path, NoCopyRuns).Send("3029"); });
    int handled = 0;
    // Served until the third epoll_ctl, the one for the first sender's connection, has been tried.
    while (calls < failAt) {
        pollfd p{receiver.WaitHandle(), POLLIN, 0};
        ASSERT_EQ(::poll(&p, 1, 10000), 1);
        receiver.ServePending([&](std::string_view) { ++handled; });
    }
    sender.join();
    EXPECT_EQ(result.Status, TSendResult::Failed);
    // The sender is refused with "cannot watch" in its reason, and the handler is never called.
    EXPECT_NE(result.Reason.find("cannot watch"), std::string::npos) << result.Reason;
    EXPECT_EQ(handled, 0);

    // Watched again from the next one on.
    std::thread next([&] { result = TSocketInstanceChannel(path, NoCopyRuns).Send("3029"); });
    std::vector<std::string> served;
    ServeUntil(receiver, served, 1);
    next.join();
    EXPECT_TRUE(result) << result.Reason;
}

}  // namespace
