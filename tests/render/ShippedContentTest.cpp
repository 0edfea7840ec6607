// What the build puts in the program folder beside the programs: the sample
// pictures decode, the change sounds are sane WAV files, and the default
// sound list names exactly the shipped sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/fake/uFakePlatform.h"
#include "render/uChangeSound.h"
#include "render/uImageLoader.h"
#include "render/uSoundCollectionManager.h"
#include "uTempFolder.h"

using namespace qr;

namespace {

// The program folder with a trailing slash, so file names can be appended directly; every shipped
// file checked here is looked up beneath it.
const std::string ProgramFolder = std::string(QR_BIN_DIR) + "/";

TEST(ShippedContent, TheSamplePicturesDecode)
{
    const char* names[] = {"800voyBorged.jpg", "aston3-600.jpg", "car1.jpg",        "car2.jpg",
                           "cartoon1.jpg",     "cartoon2.jpg",   "flower.jpg",      "flower2.jpg",
                           "jedi.jpg",         "mercedes.jpg",   "nature1.jpg",     "parrot.jpg",
                           "rose.jpg",         "ship_in_sea.jpg", "terminator3.jpg", "sla_mercedes.jpg",
                           "z8-bmw-2.jpg"};
    // Holds the raw bytes of each picture; equal files would collapse into one entry, so the size
    // check below catches the same picture shipped under two names.
    std::set<std::string> contents;
    std::set<std::pair<int, int>> sizes;
    for (const char* name : names) {
        const std::string file = ProgramFolder + "collection/" + name;
        SCOPED_TRACE(file);
        TBitmap bitmap;
        ASSERT_NO_THROW(TImageLoader().LoadFromFile(bitmap, file));
        ASSERT_FALSE(bitmap.Empty());
        sizes.insert({bitmap.Width(), bitmap.Height()});
        // The bytes are read only after the decode succeeded, so a file that does not load stops
        // this picture before it is counted.
        contents.insert(test::ReadFile(file));
    }
    EXPECT_EQ(contents.size(), std::size(names)) << "every picture is its own";
    // Each of these four sizes must occur among the decoded pictures; the set proves only that at
    // least one picture has it, not how many do.
    for (const auto& size : {std::pair{800, 600}, {1024, 768}, {1600, 1200}, {1920, 1080}})
        EXPECT_TRUE(sizes.contains(size)) << size.first << " x " << size.second;
    // At least one picture must be taller than it is wide.
    EXPECT_TRUE(std::any_of(sizes.begin(), sizes.end(), [](auto s) { return s.second > s.first; })) << "one upright";
}

// Reads size bytes at offset at as a little-endian number, folding in from the highest byte down;
// e.g. bytes 0x44 0xAC 0x00 0x00 give 0xAC44 = 44100. size is at most 4 and the caller must have
// checked that at + size fits in bytes.
std::uint32_t Le(const std::string& bytes, std::size_t at, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

TEST(ShippedContent, TheDefaultSoundListNamesTheShippedSounds)
{
    TFakePlatform platform;
    // Points the fake platform's folders at the program folder before the default list is walked,
    // so the sounds are looked for where the build put them.
    platform.Folders.Use(ProgramFolder);
    TSoundCollectionManager manager;
    std::set<std::string> contents;
    for (const std::string& file : DefaultSoundList()) {
        SCOPED_TRACE(file);
        // Count at the end counts only the names AddSound kept, so the expected seven also proves
        // that each listed file is there.
        manager.AddSound(file);
        const std::string wav = test::ReadFile(file);
        contents.insert(wav);
        // One fmt chunk of PCM, mono, 44.1 kHz, 16 bits, then the samples.
        ASSERT_GE(wav.size(), 44u);
        EXPECT_EQ(wav.substr(0, 4), "RIFF");
        // The RIFF size counts everything after its own eight bytes of tag and size.
        EXPECT_EQ(Le(wav, 4, 4), wav.size() - 8);
        EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(Le(wav, 16, 4), 16u);
        EXPECT_EQ(Le(wav, 20, 2), 1u) << "PCM";
        EXPECT_EQ(Le(wav, 22, 2), 1u) << "mono";
        EXPECT_EQ(Le(wav, 24, 4), 44100u);
        // The byte rate is 44100 samples × 1 channel × 2 bytes = 88200, and the block align below
        // is 1 channel × 2 bytes.
        EXPECT_EQ(Le(wav, 28, 4), 88200u);
        EXPECT_EQ(Le(wav, 32, 2), 2u);
        EXPECT_EQ(Le(wav, 34, 2), 16u);
        EXPECT_EQ(wav.substr(36, 4), "data");
        const std::uint32_t data = Le(wav, 40, 4);
        // The data length must cover the whole rest of the file after the 44-byte header, so no
        // further chunk may follow.
        EXPECT_EQ(data, wav.size() - 44);
        // At 88200 bytes a second, 8820 bytes is a tenth of a second and 88200 bytes is one
        // second.
        EXPECT_GT(data, 44100u / 5) << "longer than a tenth of a second";
        EXPECT_LT(data, 88200u) << "shorter than a second";
    }
    EXPECT_EQ(manager.Count(), 7) << "all seven exist";
    EXPECT_EQ(contents.size(), 7u) << "every sound is its own";
}

}  // namespace
