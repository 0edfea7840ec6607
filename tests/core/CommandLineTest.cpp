// The command line's requests: each goes to the running copy as its
// message, and a start without a running copy says so and ends.
#include <gtest/gtest.h>

#include "core/uCommandLine.h"
#include "core/uMainRoutine.h"
#include "core/uMessages.h"
#include "platform/fake/uFakePlatform.h"

using namespace qr;

namespace {

// Runs the main routine with a shell factory that only sets *shellMade and returns no shell, so a
// test can tell whether the routine ever asked for a window.
int RunQuindle(std::vector<std::string> args, bool* shellMade)
{
    return RunMainRoutine(args, [shellMade]() -> std::unique_ptr<IApplicationShell> {
        *shellMade = true;
        return nullptr;
    });
}

TEST(CommandLineTest, EachRequestReachesTheRunningCopyAsItsMessage)
{
    const std::pair<const char*, std::string_view> cases[] = {{"--next", QR_NEXT_WALLPAPER},
                                                             {"--previous", QR_PREVIOUS_WALLPAPER},
                                                             {"--options", QR_OPTIONS},
                                                             {"--control-panel", QR_CONTROL_PANEL},
                                                             {"--clear-desktop", QR_CLEAR_DESKTOP}};
    // Each option gets fresh fakes, so nothing sent or locked in one case carries into the next.
    for (const auto& [option, message] : cases) {
        TFakePlatform fakes;
        std::vector<std::string> received;
        // Setting a receiver makes a running copy answer; each line it is given is kept in order
        // for the check below.
        fakes.Channel.Receiver = [&](std::string_view line) { received.emplace_back(line); };
        bool shellMade = false;
        EXPECT_EQ(RunQuindle({"quindle", option}, &shellMade), 0) << option;
        EXPECT_EQ(received, std::vector<std::string>{std::string(message)}) << option;
        EXPECT_FALSE(shellMade) << "no window for a request";
        // The running copy reads the line back as the same request.
        ASSERT_TRUE(TMessage::Decode(received.at(0)).has_value());
        EXPECT_TRUE(TMessage::Decode(received.at(0))->Is(message));
    }
}

TEST(CommandLineTest, ARequestWithoutARunningCopyFailsWithoutStarting)
{
    TFakePlatform fakes;
    bool shellMade = false;
    // No receiver is set, so nothing answers the request: the run returns 1 and never asks for a
    // shell.
    EXPECT_EQ(RunQuindle({"quindle", "--next"}, &shellMade), 1);
    EXPECT_FALSE(shellMade);
    EXPECT_TRUE(fakes.Locks->Holders.empty()) << "the lock was never taken";
}

TEST(CommandLineTest, HelpListsEveryRequestAndOnlyTheFirstArgumentCounts)
{
    const std::string help = CommandLineHelp();
    for (const char* option : {"--next", "--previous", "--options", "--control-panel", "--clear-desktop", "-exit"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    EXPECT_EQ(ReadCommandLine({"quindle", "--help"}).Kind, TCommandLineAction::Help);
    // Only the first argument is read: "-x" is no request, so the "--next" after it is ignored and
    // the program starts normally.
    EXPECT_EQ(ReadCommandLine({"quindle", "-x", "--next"}).Kind, TCommandLineAction::Start);
    // Request options match only in their exact case, so "--NEXT" is no request and the program
    // starts.
    EXPECT_EQ(ReadCommandLine({"quindle", "--NEXT"}).Kind, TCommandLineAction::Start);
    EXPECT_EQ(ReadCommandLine({"quindle"}).Kind, TCommandLineAction::Start);
}

}  // namespace
