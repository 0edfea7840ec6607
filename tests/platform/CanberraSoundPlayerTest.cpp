// The Linux sound player. Each case runs in a child process of its own with
// its own HOME, since the sound library reads its configuration once per
// process: a HOME whose .asoundrc makes the default device a null sink plays
// silently; without it this machine may have no sound device at all.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/linux/uCanberraSoundPlayer.h"
#include "uTempFolder.h"

using namespace qr;

namespace {

// A tenth of a second of a quiet tone: PCM 16-bit, 44.1 kHz, mono.
std::string WavBytes()
{
    const std::uint32_t samples = 4410;
    const auto le = [](std::uint32_t value, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i)
            out += static_cast<char>((value >> (8 * i)) & 0xFF);
        return out;
    };
    std::string wav = "RIFF" + le(36 + samples * 2, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) +
                      le(44100, 4) + le(88200, 4) + le(2, 2) + le(16, 2) + "data" + le(samples * 2, 4);
    for (std::uint32_t i = 0; i < samples; ++i)
        wav += le(static_cast<std::uint16_t>((i / 50) % 2 ? 500 : -500), 2);
    return wav;
}

class CanberraSoundPlayer : public testing::Test {
protected:
    CanberraSoundPlayer() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    // In the child: HOME is the test folder, the library uses ALSA (so a
    // sound server of the machine running the tests stays out of it).
    void UseHome(bool nullDevice)
    {
        if (nullDevice)
            Home.Write(".asoundrc", "pcm.!default { type null }\nctl.!default { type hw card 0 }\n");
        ::setenv("HOME", Home.Path().c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (Home / ".cache").c_str(), 1);
        ::setenv("CANBERRA_DRIVER", "alsa", 1);
    }

    test::TTempFolder Home;
};

TEST_F(CanberraSoundPlayer, PlaysFilesAndFallsBackToTheThemeSound)
{
    const std::string sound = Home.Write("chime.wav", WavBytes());
    const std::string notSound = Home.Write("text.wav", "not a sound");
    const std::string folder = Home.Path().string();
    for (const std::string& name : {sound, notSound, std::string(), Home / "missing.wav", folder}) {
        EXPECT_EXIT(
            {
                UseHome(true);
                int result = 0;
                {
                    TCanberraSoundPlayer player;
                    player.PlayAsync(name);
                    result = player.WaitIdle();
                }
                std::exit(result == 0 ? 0 : 1);
            },
            testing::ExitedWithCode(0), "")
            << "'" << name << "' plays (the file, or the theme's bell)";
    }
}

TEST_F(CanberraSoundPlayer, SoundsInQuickSuccessionAndAnEndWhilePlaying)
{
    const std::string sound = Home.Write("chime.wav", WavBytes());
    EXPECT_EXIT(
        {
            UseHome(true);
            int result = 0;
            {
                TCanberraSoundPlayer player;
                for (int i = 0; i < 20; ++i) {
                    player.PlayAsync(sound);
                    if (i % 5 == 0)
                        result |= player.WaitIdle();
                }
                result |= player.WaitIdle();
            }  // and is destroyed while the last one plays
            std::exit(result == 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(CanberraSoundPlayer, WithoutASoundDeviceNothingIsReported)
{
    const std::string sound = Home.Write("chime.wav", WavBytes());
    EXPECT_EXIT(
        {
            UseHome(false);
            // No device at all, whatever the machine has.
            Home.Write(".asoundrc", "pcm.!default { type hw card 99 }\n");
            {
                TCanberraSoundPlayer player;
                player.PlayAsync(sound);
                player.PlayAsync("");
                player.WaitIdle();
                player.PlayAsync(sound);
            }  // destroyed with a request perhaps still waiting
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
