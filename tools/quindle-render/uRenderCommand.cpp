/*
 * Parses quindle-render's arguments into a TRenderRequest, renders the input picture either into a
 * box through RenderIntoBox or with a wallpaper style through TWallpaperChanger, and saves the
 * bitmap to the output file. A --screen size swaps the installed platform's screen service for a
 * fixed-size screen, and a scope guard puts the original back when the function returns or throws.
 * Every error becomes an exception caught in RunRenderCommand and turns into exit code 1; errors
 * raised while parsing carry the usage text.
 */
#include "tools/quindle-render/uRenderCommand.h"

#include <charconv>
#include <ostream>

#include "platform/uFileBytes.h"
#include "platform/uPlatform.h"
#include "render/uBmpWriter.h"
#include "render/uImageResizer.h"
#include "render/uPreviewThread.h"
#include "render/uWallpaperChanger.h"

namespace qr {

namespace {

constexpr const char* Usage = "usage: quindle-render [--screen WxH] [--style N | --box WxH] INPUT OUTPUT\n"
                              "       quindle-render --help\n"
                              "  --style N   0 Center, 1 Tile, 2 Stretch (default), 3 Fit Desktop, 4 Auto\n"
                              "  --screen    the screen size to fit for (default: the primary screen's)\n"
                              "  --box       shrink into a box as the preview does, instead of a style\n"
                              "  --help      print this text and end";

// Appends the usage text to every argument error, so the message shows both the mistake and the
// syntax.
[[noreturn]] void Fail(const std::string& what)
{
    throw EQuindleError(what + "\n" + Usage);
}

int ParseInt(const std::string& text, const std::string& option, int low, int high)
{
    int value = 0;
    // from_chars takes no leading spaces or '+', and the end check rejects trailing characters, so
    // "12px" fails instead of reading 12; "7" for --style fails on the 0 to 4 range.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        Fail(option + ": '" + text + "' is not a whole number from " + std::to_string(low) + " to " +
             std::to_string(high));
    return value;
}

TScreenSize ParseSize(const std::string& text, const std::string& option)
{
    // Splits at the first x or X, so "1920x1080" gives 1920 and 1080; "1920x" fails because the
    // empty height does not parse, and "0x5" fails the lower bound of 1.
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos)
        Fail(option + ": '" + text + "' is not a size such as 1920x1080");
    return {ParseInt(text.substr(0, x), option, 1, TBitmap::MaxSide),
            ParseInt(text.substr(x + 1), option, 1, TBitmap::MaxSide)};
}

// A screen of a fixed size, for --screen: the resizer reads it as it would
// read the real one.
class TFixedScreen final : public IScreen {
public:
    explicit TFixedScreen(TScreenSize size) : FSize(size) {}
    TScreenSize PrimaryScreenSize() override { return FSize; }
    bool ScreenSaverRunning() override { return false; }

private:
    TScreenSize FSize;
};

const char* StyleName(int style)
{
    static constexpr const char* Names[] = {"Center", "Tile", "Stretch", "Fit Desktop", "Auto"};
    // Any number outside 0 to 4 that the renderer returns is named "none".
    return style >= 0 && style <= 4 ? Names[style] : "none";
}

}  // namespace

TRenderRequest ParseRenderArgs(const std::vector<std::string>& args)
{
    TRenderRequest request;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // value() advances i past the consumed argument, so the loop does not read it again as a
        // file; an option given last, with no value, fails.
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size())
                Fail(arg + " needs a value");
            return args[++i];
        };
        if (arg == "--screen")
            request.Screen = ParseSize(value(), arg);
        else if (arg == "--style")
            request.Style = ParseInt(value(), arg, 0, 4);
        else if (arg == "--box")
            request.Box = ParseSize(value(), arg);
        else if (arg == "-h" || arg == "--help")
            request.Help = true;
        else if (arg.rfind("--", 0) == 0)
            Fail("unknown option " + arg);
        else
            files.push_back(arg);
    }
    // Help skips the exclusivity and file-count checks, but bad option values and unknown options
    // have already failed inside the loop.
    if (request.Help)
        return request;
    // Tests presence, not value: "--style 0" is still set and conflicts with --box.
    if (request.Style && request.Box)
        Fail("--style and --box exclude each other");
    if (files.size() != 2)
        Fail("give one INPUT and one OUTPUT file");
    request.Input = files[0];
    request.Output = files[1];
    return request;
}

int RunRenderCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    try {
        const TRenderRequest request = ParseRenderArgs(args);
        if (request.Help) {
            out << Usage << "\n";
            return 0;
        }
        TPlatform& platform = Platform();
        // Holds the real screen while the fixed one is installed.
        std::unique_ptr<IScreen> previous;
        if (request.Screen) {
            previous = std::move(platform.ScreenService);
            platform.ScreenService = std::make_unique<TFixedScreen>(*request.Screen);
        }
        // Declared after the swap and holding references, so its destructor restores the real
        // screen on every exit path; Active is false without --screen, leaving the installed
        // service untouched.
        struct TRestore {
            TPlatform& Platform;
            std::unique_ptr<IScreen>& Previous;
            bool Active;
            ~TRestore()
            {
                if (Active)
                    Platform.ScreenService = std::move(Previous);
            }
        } restore{platform, previous, request.Screen.has_value()};

        // The applier treats a missing picture as an empty one; asked for by
        // name on a command line, it is a mistake to report.
        if (!TFileBytes::FileExists(request.Input))
            throw EQuindleError("no such picture file: " + request.Input);
        TBitmap bitmap;
        std::string done;
        if (request.Box) {
            RenderIntoBox(TImageLoader(), TImageResizer(), request.Input, *request.Box, bitmap);
            done = "box " + std::to_string(request.Box->Width) + "x" + std::to_string(request.Box->Height);
        } else {
            // Without --style this uses wsStretch; the style printed is the one RenderBitmap
            // returns, not the requested number.
            const int style =
                TWallpaperChanger().RenderBitmap(request.Input, request.Style.value_or(wsStretch), bitmap);
            done = "style " + std::to_string(style) + " (" + StyleName(style) + ")";
        }
        SaveBitmapToFile(bitmap, request.Output);
        // Reports the size of the bitmap actually written, which can differ from the screen or box
        // size.
        out << done << ", " << bitmap.Width() << "x" << bitmap.Height() << " written to " << request.Output << "\n";
        return 0;
    } catch (const std::exception& e) {
        err << "quindle-render: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace qr
