#pragma once
// Shared pieces of the SGI, RLA, Photoshop and portable map tests: reading
// fixtures, the pictures the fixtures hold, and the content-test sweep over
// every other format's fixtures.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "render/formats/uFormatRegistry.h"
#include "render/formats/uImageFormat.h"
#include "render/formats/uPixels.h"

namespace qr::test {

using TFile = std::vector<std::uint8_t>;

inline std::filesystem::path FixtureDir(const std::string& key) { return std::filesystem::path(QR_FIXTURES_DIR) / key; }

inline TFile ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline TFile ReadFixture(const std::string& key, const std::string& name) { return ReadFile(FixtureDir(key) / name); }

// Big-endian patching of fixture copies.
inline void Put16(TFile& data, std::size_t at, std::uint16_t v)
{
    data.at(at) = static_cast<std::uint8_t>(v >> 8);
    data.at(at + 1) = static_cast<std::uint8_t>(v);
}

inline void Put32(TFile& data, std::size_t at, std::uint32_t v)
{
    Put16(data, at, static_cast<std::uint16_t>(v >> 16));
    Put16(data, at + 2, static_cast<std::uint16_t>(v));
}

inline std::uint32_t Get32(const TFile& data, std::size_t at)
{
    return (std::uint32_t{data.at(at)} << 24) | (std::uint32_t{data.at(at + 1)} << 16) |
           (std::uint32_t{data.at(at + 2)} << 8) | data.at(at + 3);
}

// Fixture pictures, not the scripts that make them.
inline bool IsPicture(const std::filesystem::path& path)
{
    const std::string ext = path.extension().string();
    return path.filename() != "generate.sh" && ext != ".py" && ext != ".md" && ext != ".txt";
}

// Every fixture picture of the other formats.
inline std::vector<std::filesystem::path> OtherFixtures(const std::string& key)
{
    std::vector<std::filesystem::path> result;
    const std::filesystem::path root(QR_FIXTURES_DIR);
    for (const auto& dir : std::filesystem::directory_iterator(root)) {
        if (!dir.is_directory() || dir.path().filename() == key)
            continue;
        for (const auto& file : std::filesystem::recursive_directory_iterator(dir.path()))
            if (file.is_regular_file() && IsPicture(file.path()))
                result.push_back(file.path());
    }
    return result;
}

inline void ExpectClaimsNoOtherFixture(const TImageFormat& format, const std::string& key)
{
    for (const auto& path : OtherFixtures(key)) {
        const TFile data = ReadFile(path);
        EXPECT_FALSE(format.CanLoad(data)) << path;
    }
}

// The fixture pictures, 10 x 6, rows top-down:
//   quad: top half red | green, bottom half blue | grey ramp 140 .. 220 (x = 5..9)
//   grey: top half 0 | 255, bottom half 100 | the same ramp
//   alpha (where a fixture has one): opaque left half, clear top right, half (128) bottom right
constexpr int PatternWidth = 10;
constexpr int PatternHeight = 6;

inline std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return (r << 16) | (g << 8) | b; }
inline std::uint32_t GreyRgb(std::uint32_t v) { return Rgb(v, v, v); }

inline std::uint8_t Ramp(int x) { return static_cast<std::uint8_t>(x * 20 + 40); }

inline std::uint32_t QuadPixel(int x, int y)
{
    if (y < 3)
        return x < 5 ? Rgb(255, 0, 0) : Rgb(0, 255, 0);
    return x < 5 ? Rgb(0, 0, 255) : GreyRgb(Ramp(x));
}

inline std::uint8_t GreyValue(int x, int y)
{
    if (y < 3)
        return x < 5 ? 0 : 255;
    return x < 5 ? 100 : Ramp(x);
}

inline std::uint8_t AlphaValue(int x, int y) { return x < 5 ? 255 : y < 3 ? 0 : 128; }

inline std::uint32_t OverWhiteRgb(std::uint32_t rgb, std::uint8_t a)
{
    return Rgb(OverWhite(static_cast<std::uint8_t>(rgb >> 16), a), OverWhite(static_cast<std::uint8_t>(rgb >> 8), a),
               OverWhite(static_cast<std::uint8_t>(rgb), a));
}

enum class TPicture { Quad, Grey, QuadAlpha, GreyAlpha };

inline std::uint32_t Expected(TPicture picture, int x, int y)
{
    switch (picture) {
    case TPicture::Quad: return QuadPixel(x, y);
    case TPicture::Grey: return GreyRgb(GreyValue(x, y));
    case TPicture::QuadAlpha: return OverWhiteRgb(QuadPixel(x, y), AlphaValue(x, y));
    case TPicture::GreyAlpha: return OverWhiteRgb(GreyRgb(GreyValue(x, y)), AlphaValue(x, y));
    }
    return 0;
}

// Every pixel of a decoded fixture against expected(x, y), within tolerance per channel.
template <class TExpected>
void ExpectPixels(const TBitmap& bitmap, TExpected expected, int tolerance = 0)
{
    ASSERT_EQ(bitmap.Width(), PatternWidth);
    ASSERT_EQ(bitmap.Height(), PatternHeight);
    for (int y = 0; y < PatternHeight; ++y)
        for (int x = 0; x < PatternWidth; ++x) {
            const std::uint32_t got = bitmap.PixelRGB(x, y);
            const std::uint32_t want = expected(x, y);
            for (int shift : {0, 8, 16}) {
                const int d = static_cast<int>((got >> shift) & 255) - static_cast<int>((want >> shift) & 255);
                if (d > tolerance || d < -tolerance) {
                    ADD_FAILURE() << "pixel (" << x << "," << y << ") is " << std::hex << got << ", expected " << want;
                    return;
                }
            }
        }
}

inline void ExpectPicture(const TBitmap& bitmap, TPicture picture, int tolerance = 0)
{
    ExpectPixels(bitmap, [picture](int x, int y) { return Expected(picture, x, y); }, tolerance);
}

inline TBitmap DecodeBytes(const TImageFormat& format, const TFile& data)
{
    TBitmap bitmap;
    format.Decode(TImageSource{data, {}}, bitmap);
    return bitmap;
}

// Names a parameterised case after its fixture file (the File member).
struct TFileCaseName {
    template <class T>
    std::string operator()(const ::testing::TestParamInfo<T>& param) const
    {
        std::string name = param.param.File;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    }
};

inline std::string_view IdentifiedKey(const TFile& data)
{
    const TFormatEntry* entry = TFormatRegistry::Instance().IdentifyByContent(data);
    return entry ? entry->Key : std::string_view("none");
}

}  // namespace qr::test
