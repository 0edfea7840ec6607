/*
 * Checks the format registry's lookups: finding a format by extension in any letter case, the
 * fixed order of its 24 entries and which of them may identify data by its content, and how a file
 * name's extension is taken. Several extensions lead to one key, so jfif and JPE reach jpeg and
 * dib reaches rle.
 */
#include "render/formats/uFormatRegistry.h"

#include <gtest/gtest.h>

#include "render/TestPictures.h"
#include "render/uImageLoader.h"

namespace qr::test {
namespace {

TEST(FormatRegistry, ExtensionsReachTheirFormatInAnyLetterCase)
{
    const TFormatRegistry& registry = TFormatRegistry::Instance();
    const std::pair<const char*, const char*> cases[] = {
        {"BMP", "bmp"},  {"Ico", "ico"},   {"wmf", "wmf"},  {"EMF", "emf"}, {"jfif", "jpeg"}, {"JPE", "jpeg"},
        {"dib", "rle"},  {"ICB", "tga"},   {"vda", "tga"},  {"fax", "tiff"}, {"Eps", "eps"},  {"scr", "pcx"},
        {"rpf", "rla"},  {"bw", "sgi"},    {"pdd", "psd"},  {"pbm", "pnm"},  {"pic", "cel"},  {"PCD", "pcd"},
        {"cut", "cut"},  {"psp", "psp"},   {"pNg", "png"},
    };
    for (auto [extension, key] : cases) {
        const TFormatEntry* entry = registry.FindByExtension(extension);
        ASSERT_NE(entry, nullptr) << extension;
        EXPECT_EQ(entry->Key, key) << extension;
    }
    // Only a whole extension without its dot matches: a prefix (jp), a longer word (jpgx) or a
    // dotted form (.jpg) finds nothing.
    for (const char* unknown : {"", "xyz", "jp", ".jpg", "jpgx"})
        EXPECT_EQ(registry.FindByExtension(unknown), nullptr) << unknown;
    // The bare bitmap forms share the bitmap decoder.
    EXPECT_EQ(registry.FindByKey("rle")->Format, registry.FindByKey("bmp")->Format);
}

TEST(FormatRegistry, OnlyTheFormatsThatKnowTheirContentAreAskedAndJpegIsNot)
{
    const TFormatRegistry& registry = TFormatRegistry::Instance();
    int order = 0;
    for (const TFormatEntry& entry : registry.Entries()) {
        EXPECT_EQ(entry.Order, ++order);
        // Orders run 1, 2, 3 without gaps; the first six entries are reached only by extension,
        // and entries 7 to 24 may claim data by content.
        EXPECT_EQ(entry.FoundByContent, entry.Order >= 7) << entry.Key;
    }
    EXPECT_EQ(order, 24);  // the 19 of old, then GIF, WebP, AVIF, HEIF and JPEG XL

    const std::string jpeg = MakeJpeg(8, 8, [](int, int) { return 0x808080u; });
    const std::string bmp = MakeBmp(8, 8, [](int, int) { return 0x808080u; });
    const std::string png = MakePng(8, 8, [](int, int) { return 0x808080u; });
    const auto bytes = [](const std::string& s) { return TBytes(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()); };
    // So JPEG and BMP data are not identified by content, while PNG data is.
    EXPECT_EQ(registry.IdentifyByContent(bytes(jpeg)), nullptr);
    EXPECT_EQ(registry.IdentifyByContent(bytes(bmp)), nullptr);
    ASSERT_NE(registry.IdentifyByContent(bytes(png)), nullptr);
    EXPECT_EQ(registry.IdentifyByContent(bytes(png))->Key, "png");
}

TEST(FormatRegistry, ExtensionIsWhatFollowsTheLastDotOfTheName)
{
    // The dot must be in the last part of the path: /p.d/photo has none, and a trailing dot gives
    // an empty extension.
    const std::pair<const char*, const char*> cases[] = {
        {"/p/photo.JPG", "JPG"}, {"/p/a.b.png", "png"}, {"/p.d/photo", ""}, {"/p/photo.", ""}, {"photo", ""},
    };
    for (auto [name, extension] : cases)
        EXPECT_EQ(ExtractExtension(name), extension) << name;
}

}  // namespace
}  // namespace qr::test
