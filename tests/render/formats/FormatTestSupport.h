#pragma once
// Shared pieces of the picture format tests: reading fixtures (*.gz ones read
// inflated), patching copies of them, the pictures the fixtures hold, the
// content-test sweeps over every fixture, and pixel checks.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "render/formats/uFormatRegistry.h"
#include "render/formats/uImageFormat.h"
#include "render/formats/uPixels.h"
#include "render/uBitmap.h"

namespace qr::test {

namespace fs = std::filesystem;
using TFile = std::vector<std::uint8_t>;

// ---- Fixtures ----

inline fs::path FixtureDir(const std::string& key) { return fs::path(QR_FIXTURES_DIR) / key; }

inline TFile ReadFixture(const fs::path& path)
{
    TFile bytes;
    if (path.extension() == ".gz") {
        gzFile in = gzopen(path.c_str(), "rb");
        EXPECT_TRUE(in != nullptr) << path;
        if (!in)
            return bytes;
        std::uint8_t buffer[65536];
        for (int n; (n = gzread(in, buffer, sizeof buffer)) > 0;)
            bytes.insert(bytes.end(), buffer, buffer + n);
        gzclose(in);
        return bytes;
    }
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return bytes;
}

inline TFile ReadFixture(const std::string& key, const std::string& name) { return ReadFixture(FixtureDir(key) / name); }

// The extension that names a fixture's format: "pcd" for x.pcd and x.pcd.gz.
inline std::string FormatExtension(const fs::path& path)
{
    const fs::path name = path.extension() == ".gz" ? path.stem() : path.filename();
    std::string ext = fs::path(name).extension().string();
    return ext.empty() ? ext : ext.substr(1);
}

// Fixture pictures, not the scripts and notes that make them.
inline bool IsPicture(const fs::path& path)
{
    for (const auto& part : path)
        if (part == "__pycache__")
            return false;
    const std::string ext = path.extension().string();
    return ext != ".sh" && ext != ".py" && ext != ".md" && ext != ".txt";
}

// Every fixture picture under tests/fixtures, sorted.
inline std::vector<fs::path> AllFixtures()
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(QR_FIXTURES_DIR))
        if (entry.is_regular_file() && IsPicture(entry.path()))
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The key a fixture belongs to: its folder directly under tests/fixtures.
inline std::string FixtureKey(const fs::path& path)
{
    return fs::relative(path, QR_FIXTURES_DIR).begin()->string();
}

// ---- Content-test sweeps ----

// The content test claims every fixture of its own key whose extension is one
// of extensions, and none of the other keys' fixtures.
inline void ExpectClaimsOnlyOwnFixtures(const TImageFormat& format, const std::string& key,
                                        std::initializer_list<std::string> extensions)
{
    bool claimedOwn = false;
    for (const fs::path& path : AllFixtures()) {
        SCOPED_TRACE(path.string());
        const bool own = FixtureKey(path) == key;
        const bool ofFormat =
            own && std::find(extensions.begin(), extensions.end(), FormatExtension(path)) != extensions.end();
        const TFile bytes = ReadFixture(path);
        if (ofFormat) {
            EXPECT_TRUE(format.CanLoad(bytes));
            claimedOwn = true;
        } else if (!own) {
            EXPECT_FALSE(format.CanLoad(bytes));
        }
    }
    EXPECT_TRUE(claimedOwn) << "no fixtures of " << key;
}

// The content test claims none of the other keys' fixtures.
inline void ExpectClaimsNoOtherFixture(const TImageFormat& format, const std::string& key)
{
    for (const fs::path& path : AllFixtures()) {
        if (FixtureKey(path) != key) {
            EXPECT_FALSE(format.CanLoad(ReadFixture(path))) << path;
        }
    }
}

inline std::string_view IdentifiedKey(const TFile& data)
{
    const TFormatEntry* entry = TFormatRegistry::Instance().IdentifyByContent(data);
    return entry ? entry->Key : std::string_view("none");
}

// ---- Patching copies of fixtures ----

// Big-endian.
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

// Little-endian.
inline void Put16LE(TFile& data, std::size_t at, std::uint16_t v)
{
    data.at(at) = static_cast<std::uint8_t>(v);
    data.at(at + 1) = static_cast<std::uint8_t>(v >> 8);
}

inline void Put32LE(TFile& data, std::size_t at, std::uint32_t v)
{
    Put16LE(data, at, static_cast<std::uint16_t>(v));
    Put16LE(data, at + 2, static_cast<std::uint16_t>(v >> 16));
}

inline std::uint32_t Get32LE(const TFile& data, std::size_t at)
{
    return data.at(at) | (std::uint32_t{data.at(at + 1)} << 8) | (std::uint32_t{data.at(at + 2)} << 16) |
           (std::uint32_t{data.at(at + 3)} << 24);
}

inline TFile Cut(const TFile& data, std::size_t size) { return TFile(data.begin(), data.begin() + size); }

// ---- The fixture pictures ----
// 10 x 6, rows top-down:
//   quad: top half red | green, bottom half blue | grey ramp 140 .. 220 (x = 5..9)
//   grey: top half 0 | 255, bottom half 100 | the same ramp
//   alpha (where a fixture has one): opaque left half, clear top right, half (128) bottom right
//   mono: black, but white where x + y is even in the left half and in column 9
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

inline std::uint32_t MonoPixel(int x, int y) { return (x < 5 && (x + y) % 2 == 0) || x == 9 ? 0xFFFFFF : 0; }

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

// ---- Decoding and pixel checks ----

inline TBitmap DecodeBytes(const TImageFormat& format, const TFile& bytes, const std::string& fileName = {})
{
    TBitmap bitmap;
    format.Decode(TImageSource{bytes, fileName}, bitmap);
    return bitmap;
}

// The check every raster format's fixtures share: the format claims the
// fixture, content identification names its key, and the header (its first
// headerBytes alone, when given) tells the test pattern's size and the
// fixture's bits per pixel. Returns the decoded picture for the caller's
// pixel checks.
inline TBitmap DecodeKnownFixture(const TImageFormat& format, const std::string& key, const std::string& file,
                                  int bitsPerPixel, std::size_t headerBytes = 0)
{
    const TFile data = ReadFixture(key, file);
    EXPECT_TRUE(format.CanLoad(data)) << file;
    EXPECT_EQ(IdentifiedKey(data), key) << file;
    TImageProperties props;
    EXPECT_TRUE(format.ReadImageProperties(headerBytes ? Cut(data, headerBytes) : data, props)) << file;
    EXPECT_EQ(props.Width, PatternWidth) << file;
    EXPECT_EQ(props.Height, PatternHeight) << file;
    EXPECT_EQ(props.BitsPerPixel, bitsPerPixel) << file;
    return DecodeBytes(format, data, file);
}

struct TPixelCheck {
    int X;
    int Y;
    std::uint32_t Rgb;  // 0xRRGGBB
};

// Every channel of each listed pixel within tolerance of its expected value.
inline void ExpectPixels(const TBitmap& bitmap, std::initializer_list<TPixelCheck> checks, int tolerance = 0)
{
    for (const TPixelCheck& c : checks) {
        const std::uint32_t got = bitmap.PixelRGB(c.X, c.Y);
        for (int shift : {16, 8, 0}) {
            const int want = static_cast<int>((c.Rgb >> shift) & 0xFF);
            const int have = static_cast<int>((got >> shift) & 0xFF);
            EXPECT_LE(std::abs(want - have), tolerance)
                << "pixel (" << c.X << ", " << c.Y << ") is " << std::hex << got << ", expected " << c.Rgb;
        }
    }
}

// Every pixel of a decoded 10 x 6 fixture against expected(x, y), within
// tolerance per channel; stops at the first wrong pixel.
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

}  // namespace qr::test
