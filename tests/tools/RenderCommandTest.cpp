// quindle-render: its arguments, its output and its errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "platform/fake/uFakePlatform.h"
#include "render/TestPictures.h"
#include "render/uImageLoader.h"
#include "render/uImageResizer.h"
#include "tools/quindle-render/uRenderCommand.h"
#include "uTempFolder.h"

namespace qr {
namespace {

// Exit code and the two output streams of one run.
struct TRun {
    int Code;
    std::string Out, Err;
};

// Runs the command in-process, with string streams standing in for standard output and error.
TRun RunTool(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    const int code = RunRenderCommand(args, out, err);
    return {code, out.str(), err.str()};
}

TEST(RenderCommandTest, WrongArgumentsAreRefusedWithUsage)
{
    // A fake platform exists for these runs even though every case fails on its arguments.
    TFakePlatform fake;
    // In order, these cases have no arguments, no output file, an extra file, a style out of
    // range, a style that is not a number, a screen without a height, a zero width, both --style
    // and --box, an unknown option, and an option missing its value at the end.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"in.jpg"},
        {"in.jpg", "out.bmp", "more.bmp"},
        {"--style", "5", "in.jpg", "out.bmp"},
        {"--style", "x", "in.jpg", "out.bmp"},
        {"--screen", "1920", "in.jpg", "out.bmp"},
        {"--screen", "0x1080", "in.jpg", "out.bmp"},
        {"--style", "1", "--box", "168x111", "in.jpg", "out.bmp"},
        {"--colour", "in.jpg", "out.bmp"},
        {"in.jpg", "out.bmp", "--style"},
    };
    for (const auto& args : cases) {
        const TRun run = RunTool(args);
        EXPECT_EQ(run.Code, 1) << testing::PrintToString(args);
        EXPECT_NE(run.Err.find("usage: quindle-render"), std::string::npos) << run.Err;
        // On refusal the usage goes to standard error only.
        EXPECT_TRUE(run.Out.empty());
    }
}

TEST(RenderCommandTest, HelpPrintsTheUsageOnStandardOutput)
{
    TFakePlatform fake;
    // Help wins over any other arguments around it and is not an error.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"-h"}, {"--style", "2", "--help"}, {"in.jpg", "--help"}}) {
        const TRun run = RunTool(args);
        EXPECT_EQ(run.Code, 0) << testing::PrintToString(args);
        // rfind from position 0 checks that the output starts with the usage line.
        EXPECT_EQ(run.Out.rfind("usage: quindle-render", 0), 0u) << run.Out;
        EXPECT_NE(run.Out.find("--box"), std::string::npos);
        EXPECT_TRUE(run.Err.empty()) << run.Err;
    }
}

// --box gives what the preview shows: the picture decoded at the preview's
// reduced scale, then shrunk, which differs from shrinking the full picture.
TEST(RenderCommandTest, BoxUsesThePreviewsReducedDecode)
{
    TFakePlatform fake;
    test::TTempFolder folder;
    // A patterned picture, so that different ways of scaling give different pixels.
    const std::string input = folder.Write("in.jpg", test::MakeJpeg(1600, 1200, [](int x, int y) {
                                               const std::uint32_t v = ((x * 7) ^ (y * 13)) & 0xFF;
                                               return v << 16 | (255 - v) << 8 | ((x / 3 + y) & 0xFF);
                                           }));
    const std::string output = folder / "out.bmp";
    // A 1600x1200 picture in a 168x111 box is limited by the height: 111 × 4/3 = 148 wide.
    const TRun run = RunTool({"--box", "168x111", input, output});
    ASSERT_EQ(run.Code, 0) << run.Err;
    TBitmap written, preview, full;
    TImageLoader().LoadFromFile(written, output);
    // The tool's output should equal this preview: the picture decoded at twice the box, then
    // shrunk to fit the box.
    TImageLoader().LoadReduced(preview, input, 2 * 168, 2 * 111);
    TImageResizer().ResizeToBox(preview, 168, 111);
    // Shrinking the full-size decode gives different pixels, which shows the reduced decode is
    // used.
    TImageLoader().LoadFromFile(full, input);
    TImageResizer().ResizeToBox(full, 168, 111);
    ASSERT_EQ(written.Width(), 148);
    ASSERT_EQ(written.Height(), 111);
    // Compares every pixel over a's size. The sizes are asserted first, so b is never read out of
    // range.
    const auto same = [](const TBitmap& a, const TBitmap& b) {
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x)
                if (a.PixelRGB(x, y) != b.PixelRGB(x, y))
                    return false;
        return true;
    };
    EXPECT_TRUE(same(written, preview));
    EXPECT_FALSE(same(written, full));
}

TEST(RenderCommandTest, RendersForAStyleOrABoxAndSaysWhatItWrote)
{
    TFakePlatform fake;
    test::TTempFolder folder;
    // A 400x300 gradient, the same 4:3 ratio as every screen in the cases below.
    const std::string input = folder.Write("in.bmp", test::MakeBmp(400, 300, [](int x, int) { return x * 0x10101u; }));
    const std::string output = folder / "out.bmp";
    struct TCase {
        std::vector<std::string> Options;
        std::string Said;
        int Width, Height;
    };
    // Style 3 on 1920x1080 fills the width at 4:3, giving 1920x1440. Style 4 is reported as
    // another style: Stretch at screen size on 500x375, Tile at picture size on 800x600. With no
    // options, Stretch at the platform's screen is used, and --box reports the box and the size
    // written.
    const TCase cases[] = {
        {{"--screen", "1920x1080", "--style", "3"}, "style 3 (Fit Desktop), 1920x1440", 1920, 1440},
        {{"--screen", "500x375", "--style", "4"}, "style 2 (Stretch), 500x375", 500, 375},
        {{"--screen", "800x600", "--style", "4"}, "style 1 (Tile), 400x300", 400, 300},
        {{"--style", "0"}, "style 0 (Center), 400x300", 400, 300},  // the platform's 1024x768
        {{}, "style 2 (Stretch), 1024x768", 1024, 768},
        {{"--box", "168x111"}, "box 168x111, 148x111", 148, 111},
    };
    for (const TCase& c : cases) {
        std::vector<std::string> args = c.Options;
        // The input and output paths follow the options.
        args.insert(args.end(), {input, output});
        const TRun run = RunTool(args);
        EXPECT_EQ(run.Code, 0) << run.Err;
        // Standard output is one line: what was rendered, then the output path.
        EXPECT_EQ(run.Out, c.Said + " written to " + output + "\n");
        TBitmap written;
        TImageLoader().LoadFromFile(written, output);
        EXPECT_EQ(written.Width(), c.Width);
        EXPECT_EQ(written.Height(), c.Height);
    }
    EXPECT_EQ(fake.Screen.Size, (TScreenSize{1024, 768}));  // --screen lasts one run
}

TEST(RenderCommandTest, PictureAndOutputErrorsGoToStandardError)
{
    TFakePlatform fake;
    test::TTempFolder folder;
    const std::string input = folder.Write("in.bmp", test::MakeBmp(4, 4, [](int, int) { return 0u; }));
    // A file whose content cannot be decoded as a picture.
    const std::string damaged = folder.Write("bad.png", "\x89PNG\r\n\x1a\nbroken");
    // The cases are a missing input, an undecodable input, and an output in a folder that does not
    // exist.
    const std::vector<std::vector<std::string>> cases = {
        {folder / "missing.jpg", folder / "out.bmp"},
        {damaged, folder / "out.bmp"},
        {input, folder / "no-such-folder/out.bmp"},
    };
    for (const auto& args : cases) {
        const TRun run = RunTool(args);
        EXPECT_EQ(run.Code, 1);
        // Each error message starts with the tool's name.
        EXPECT_EQ(run.Err.rfind("quindle-render: ", 0), 0u) << run.Err;
    }
}

}  // namespace
}  // namespace qr
