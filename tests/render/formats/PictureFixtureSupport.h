#pragma once
// Reading picture fixtures and checking decoded pixels, for the format tests.
// Fixtures named *.gz are kept compressed and read inflated.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "render/formats/uImageFormat.h"
#include "render/uBitmap.h"

namespace qr::test {

namespace fs = std::filesystem;

inline fs::path FixtureDir(const std::string& key) { return fs::path(QR_FIXTURES_DIR) / key; }

inline std::vector<std::uint8_t> ReadFixture(const fs::path& path)
{
    if (path.extension() == ".gz") {
        std::vector<std::uint8_t> bytes;
        gzFile in = gzopen(path.c_str(), "rb");
        if (!in)
            return bytes;
        std::uint8_t buffer[65536];
        for (int n; (n = gzread(in, buffer, sizeof buffer)) > 0;)
            bytes.insert(bytes.end(), buffer, buffer + n);
        gzclose(in);
        return bytes;
    }
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The extension that names a fixture's format: "pcd" for x.pcd and x.pcd.gz.
inline std::string FormatExtension(const fs::path& path)
{
    const fs::path name = path.extension() == ".gz" ? path.stem() : path.filename();
    std::string ext = fs::path(name).extension().string();
    return ext.empty() ? ext : ext.substr(1);
}

// Every fixture file under tests/fixtures, but the scripts that make them.
inline std::vector<fs::path> AllFixtures()
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(QR_FIXTURES_DIR))
        if (entry.is_regular_file() && entry.path().extension() != ".sh")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Checks the content test: it claims every fixture of its own key whose
// extension is one of extensions, and none of the other keys' fixtures.
inline void ExpectClaimsOnlyOwnFixtures(const TImageFormat& format, const std::string& key,
                                        std::initializer_list<std::string> extensions)
{
    bool claimedOwn = false;
    for (const fs::path& path : AllFixtures()) {
        SCOPED_TRACE(path.string());
        const bool own = path.parent_path().filename() == key;
        const bool ofFormat =
            own && std::find(extensions.begin(), extensions.end(), FormatExtension(path)) != extensions.end();
        const std::vector<std::uint8_t> bytes = ReadFixture(path);
        if (ofFormat) {
            EXPECT_TRUE(format.CanLoad(bytes));
            claimedOwn = true;
        } else if (!own) {
            EXPECT_FALSE(format.CanLoad(bytes));
        }
    }
    EXPECT_TRUE(claimedOwn) << "no fixtures of " << key;
}

inline TBitmap DecodeBytes(const TImageFormat& format, const std::vector<std::uint8_t>& bytes,
                           const std::string& fileName = {})
{
    TBitmap bitmap;
    format.Decode(TImageSource{bytes, fileName}, bitmap);
    return bitmap;
}

struct TPixelCheck {
    int X;
    int Y;
    std::uint32_t Rgb;  // 0xRRGGBB
};

// Every channel of each pixel within tolerance of its expected value.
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

}  // namespace qr::test
