// The main routine's order of steps and its single-instance rules.
#include <gtest/gtest.h>

#include "core/uMainRoutine.h"
#include "core/uMessages.h"
#include "core/uOneInstance32.h"
#include "platform/fake/uFakePlatform.h"
#include "settings/uOptions.h"

using namespace qr;

namespace {

// Writes one log entry per step the main routine calls, so a test can check the whole order of
// steps against a single list.
class TRecordingShell final : public IApplicationShell {
public:
    explicit TRecordingShell(std::vector<std::string>& log, const TFakePlatform& fakes) : FLog(log), FFakes(fakes) {}
    void ShowSplash() override { FLog.push_back("splash"); }
    void InitializeApplication() override { FLog.push_back("init"); }
    void CreateControlPanel() override { FLog.push_back("panel"); }
    void CreateDialogs() override { FLog.push_back("dialogs"); }
    void AttachTray() override { FLog.push_back("tray"); }
    void MinimizeToTray() override { FLog.push_back("minimize"); }
    int RunMessageLoop(bool startMinimized) override
    {
        FLog.push_back(startMinimized ? "loop minimized" : "loop shown");
        // An unusual code, so a run that returns 3 shows that the message loop's result became the
        // routine's result.
        return 3;
    }
    void DestroyWindows() override
    {
        // Read at the moment of destruction: a holder still listed shows that the windows go
        // before the lock is released.
        const bool locked = !FFakes.Locks->Holders.empty();
        FLog.push_back(locked ? "destroy while locked" : "destroy after unlock");
    }

private:
    std::vector<std::string>& FLog;
    const TFakePlatform& FFakes;
};

class MainRoutineTest : public ::testing::Test {
protected:
    TFakePlatform Fakes;
    std::vector<std::string> Log;

    int Run(std::vector<std::string> args)
    {
        // The factory logs "shell" when it is called, so an empty log means the routine never
        // asked for a shell.
        return RunMainRoutine(args, [this] {
            Log.push_back("shell");
            return std::make_unique<TRecordingShell>(Log, Fakes);
        });
    }
    // Another process of the same desktop holding the lock.
    TFakeInstanceLock Other{Fakes.Locks};
};

TEST_F(MainRoutineTest, FirstStartRunsEveryStepInOrderAndReleasesTheLockLast)
{
    EXPECT_EQ(Run({"quindle"}), 3);
    EXPECT_EQ(Log, (std::vector<std::string>{"shell", "splash", "init", "panel", "dialogs", "tray", "loop shown",
                                             "destroy while locked"}));
    EXPECT_TRUE(Fakes.Channel.Sent.empty());
    EXPECT_FALSE(Fakes.Channel.Opened) << "closed again at the end";
    EXPECT_TRUE(Fakes.Locks->Holders.empty()) << "released at the end";
}

TEST_F(MainRoutineTest, StartMinimizedLeavesOnlyTheTray)
{
    TOptions().SetMinimizeToSystemTray(true);
    Run({"quindle"});
    // With the option set, the log holds shell, splash, init, panel, dialogs and tray at positions
    // 0 to 5, then minimize at 6 and the minimized loop at 7.
    EXPECT_EQ(Log[6], "minimize");
    EXPECT_EQ(Log[7], "loop minimized");
}

TEST_F(MainRoutineTest, SecondStartAsksTheRunningCopyAndEndsWithoutAWindow)
{
    ASSERT_EQ(Other.TryAcquire(std::string(OneInstanceName)), TLockResult::Acquired);
    std::vector<std::string> running;
    Fakes.Channel.Receiver = [&](std::string_view message) { running.emplace_back(message); };
    // "whatever" is no request, so the second start only sends the restore message and returns 0.
    EXPECT_EQ(Run({"quindle", "whatever"}), 0);
    EXPECT_TRUE(Log.empty()) << "no shell, no window";
    EXPECT_EQ(running, std::vector<std::string>{"WM_RESTORE_RUNNING_QUINDLE"});
    EXPECT_TRUE(Fakes.Registry.Values("Software\\Brackwell Software\\QuindleReri\\Options").empty())
        << "nothing read or written";
}

// The copy that held the lock ended before it could be asked: this start
// is the first copy now. One that runs and does not take the request is
// told, never taken for none.
TEST_F(MainRoutineTest, ACopyThatEndedMeanwhileLeavesTheStartToRunAndOneThatFailsIsTold)
{
    ASSERT_EQ(Other.TryAcquire(std::string(OneInstanceName)), TLockResult::Acquired);
    // The answer frees the lock before reporting that no copy answered, so the routine finds the
    // lock free, runs the whole start and returns the loop's 3.
    Fakes.Channel.Answer = [&](std::string_view) {
        Other.Release();
        return TSendResult{TSendResult::NoCopy, "no running copy"};
    };
    EXPECT_EQ(Run({"quindle"}), 3);
    EXPECT_EQ(Log.front(), "shell");

    Log.clear();
    ASSERT_EQ(Other.TryAcquire(std::string(OneInstanceName)), TLockResult::Acquired);
    Fakes.Channel.Answer = nullptr;  // held, and nobody answers
    testing::internal::CaptureStderr();
    // The lock is still held, so a missing answer is an error: the reason is printed after the
    // program name and the run returns 1 without a shell.
    EXPECT_EQ(Run({"quindle"}), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "quindle: a copy runs, but the running copy does not answer\n");
    EXPECT_TRUE(Log.empty());
}

TEST_F(MainRoutineTest, ARequestThatFailsSaysWhyAndOnlyNoCopyIsNoCopy)
{
    testing::internal::CaptureStderr();
    // No copy holds the lock and none answers, so the request fails with 1 and the fixed no-copy
    // message.
    EXPECT_EQ(Run({"quindle", "--next"}), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "quindle: no running copy to ask\n");

    // A Failed result, unlike NoCopy, has its own text printed as given after the prefix.
    Fakes.Channel.Answer = [](std::string_view) {
        return TSendResult{TSendResult::Failed, "the running copy did not answer within 30 s"};
    };
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run({"quindle", "--next"}), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "quindle: the running copy did not answer within 30 s\n");
    EXPECT_TRUE(Log.empty()) << "a request never starts a copy";
}

TEST_F(MainRoutineTest, ExitSwitchIsTheFirstArgumentInAnyCase)
{
    ASSERT_EQ(Other.TryAcquire(std::string(OneInstanceName)), TLockResult::Acquired);
    // The switch matches in any case, so each spelling sends the close request first.
    for (const char* exitSwitch : {"-EXIT", "-exit", "-Exit"}) {
        Fakes.Channel.Sent.clear();
        Run({"quindle", exitSwitch});
        // The close request, then the ordinary test: the closing copy still holds the lock.
        EXPECT_EQ(Fakes.Channel.Sent, (std::vector<std::string>{"WM_CLOSE_QUINDLE", "WM_RESTORE_RUNNING_QUINDLE"}));
    }
    Fakes.Channel.Sent.clear();
    // "-EXIT" as the second argument is not read, so only the ordinary restore message goes out.
    Run({"quindle", "-minimized", "-EXIT"});
    EXPECT_EQ(Fakes.Channel.Sent, std::vector<std::string>{"WM_RESTORE_RUNNING_QUINDLE"}) << "second argument ignored";
}

TEST_F(MainRoutineTest, ExitWithNoCopyRunningStartsNormally)
{
    // The close request finds no copy and the lock is free, so the routine goes on to a full
    // start.
    Run({"quindle", "-exit"});
    EXPECT_EQ(Fakes.Channel.Sent, std::vector<std::string>{"WM_CLOSE_QUINDLE"});
    EXPECT_EQ(Log.front(), "shell");
}

TEST_F(MainRoutineTest, LockThatCannotBeTestedCountsAsFirstInstanceWhenNoCopyAnswers)
{
    // Every lock attempt fails; the routine still asks a running copy first and, since no receiver
    // answers, starts as the first copy.
    Fakes.Locks->Fail = true;
    Run({"quindle"});
    EXPECT_EQ(Log.front(), "shell");
    EXPECT_EQ(Fakes.Channel.Sent, std::vector<std::string>{"WM_RESTORE_RUNNING_QUINDLE"}) << "asked first";
}

TEST_F(MainRoutineTest, WithoutALockACopyThatAnswersIsTheOnlyOneAndExitReturns)
{
    // The lock cannot be had (its path a folder everywhere, say), and a copy runs.
    Fakes.Locks->Fail = true;
    std::vector<std::string> running;
    Fakes.Channel.Receiver = [&](std::string_view message) { running.emplace_back(message); };
    EXPECT_EQ(Run({"quindle"}), 0);
    EXPECT_TRUE(Log.empty()) << "no second full copy";
    EXPECT_EQ(running, std::vector<std::string>{"WM_RESTORE_RUNNING_QUINDLE"});

    running.clear();
    // With the lock failing and a copy answering, -exit sends only the close request; the restore
    // message that follows it when the lock is held does not go out.
    EXPECT_EQ(Run({"quindle", "-exit"}), 0);
    EXPECT_TRUE(Log.empty()) << "-exit closes the running copy and returns";
    EXPECT_EQ(running, std::vector<std::string>{"WM_CLOSE_QUINDLE"});
}

TEST(Messages, EncodeAndDecode)
{
    struct TCase {
        const char* Line;
        std::optional<TMessage> Expected;
    };
    // Names match in any case, and a number may carry up to two whole-number parameters; an
    // unknown name, a non-numeric or third parameter, 0 and an empty line all fail to decode.
    const TCase cases[] = {
        {"WM_CLOSE_QUINDLE", TMessage::Registered(WM_CLOSE_QUINDLE)},
        {"wm_restore_running_quindle", TMessage::Registered(WM_RESTORE_RUNNING_QUINDLE)},
        {"3028", TMessage::Numbered(QM_SETSELECTEDASWALLPAPER)},
        {"3030 180", TMessage::Numbered(QM_PREVIEWOPACITY, 180)},
        {"3030 -1 7", TMessage::Numbered(QM_PREVIEWOPACITY, -1, 7)},
        {"WM_OTHER", std::nullopt},
        {"3030 x", std::nullopt},
        {"3030 1 2 3", std::nullopt},
        {"0", std::nullopt},
        {"", std::nullopt},
    };
    for (const TCase& c : cases) {
        const auto decoded = TMessage::Decode(c.Line);
        ASSERT_EQ(decoded.has_value(), c.Expected.has_value()) << c.Line;
        if (decoded) {
            EXPECT_EQ(decoded->Name, c.Expected->Name) << c.Line;
            EXPECT_EQ(decoded->Number, c.Expected->Number) << c.Line;
            EXPECT_EQ(decoded->WParam, c.Expected->WParam) << c.Line;
            EXPECT_EQ(decoded->LParam, c.Expected->LParam) << c.Line;
            // Encoding a decoded message and decoding that line again must give the same line.
            EXPECT_EQ(TMessage::Decode(decoded->Encode())->Encode(), decoded->Encode());
        }
    }
}

}  // namespace
