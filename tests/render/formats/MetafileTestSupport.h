#pragma once
// Shared pieces of the WMF and EMF tests: the fixtures' colours and the check
// of one fixture's size and drawn pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/formats/FormatTestSupport.h"

namespace qr::test {

constexpr std::uint32_t White = 0xFFFFFF, Black = 0x000000, Red = 0xFF0000, Blue = 0x0000FF;
constexpr std::uint32_t Green = 0x00A000;

struct TMetafileCase {
    const char* File;
    int Width;
    int Height;
    std::vector<TPixelCheck> Inside;  // exact
    std::vector<TPixelCheck> Edges;   // anti-aliased, within a tolerance
};

// The header gives the size (and no pixel depth); the picture has that size
// and the expected pixels.
inline void ExpectDrawsCase(const TImageFormat& format, const std::string& key, const TMetafileCase& c)
{
    const std::vector<std::uint8_t> data = ReadFixture(key, c.File);
    EXPECT_TRUE(format.CanLoad(data));
    TImageProperties props;
    ASSERT_TRUE(format.ReadImageProperties(data, props));
    EXPECT_EQ(props.Width, c.Width);
    EXPECT_EQ(props.Height, c.Height);
    EXPECT_EQ(props.BitsPerPixel, 0);
    const TBitmap bitmap = DecodeBytes(format, data);
    ASSERT_EQ(bitmap.Width(), c.Width);
    ASSERT_EQ(bitmap.Height(), c.Height);
    for (const TPixelCheck& p : c.Inside)
        ExpectPixels(bitmap, {p});
    for (const TPixelCheck& p : c.Edges)
        ExpectPixels(bitmap, {p}, 40);
}

// Names a case after its fixture file without the extension.
struct TMetafileCaseName {
    std::string operator()(const ::testing::TestParamInfo<TMetafileCase>& param) const
    {
        const std::string name = param.param.File;
        return name.substr(0, name.find('.'));
    }
};

}  // namespace qr::test
