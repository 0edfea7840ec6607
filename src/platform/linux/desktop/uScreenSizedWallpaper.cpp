/*
 * Builds a bitmap of the screen's size in device pixels from the wallpaper bitmap.
 * ScreenSizedWallpaper reads the request's file through TWallpaperBitmap and hands back that
 * file's own path when nothing needs composing. Otherwise Compose fills every row with the
 * background colour and copies the picture in, centred or tiled, and the result is written to the
 * hidden path that ScreenSizedWallpaperPath derives.
 */
#include "platform/linux/desktop/uScreenSizedWallpaper.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/linux/desktop/uWallpaperBitmap.h"
#include "platform/uAtomicFile.h"

namespace qr {

namespace {

// Writes value little-endian into bytes at [at, at + 4). The string must already reach that far,
// as Compose's preallocated header does.
void Put32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// The picture drawn on the colour, as a 24-bit bottom-up Windows bitmap.
std::string Compose(const TWallpaperBitmap& picture, const TWallpaperRequest& request, TScreenSize screen)
{
    // Rows of 3 bytes a pixel are padded up to a multiple of 4: a 5-pixel row of 15 bytes takes
    // 16.
    const std::size_t stride = (static_cast<std::size_t>(screen.Width) * 3 + 3) & ~std::size_t{3};
    // The 54 bytes are the 14-byte file header and the 40-byte info header, with the pixels right
    // after them. Fields not set below stay zero, which includes the compression field.
    std::string bytes(54 + stride * static_cast<std::size_t>(screen.Height), '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put32(bytes, 2, static_cast<std::uint32_t>(bytes.size()));
    Put32(bytes, 10, 54);
    Put32(bytes, 14, 40);
    Put32(bytes, 18, static_cast<std::uint32_t>(screen.Width));
    Put32(bytes, 22, static_cast<std::uint32_t>(screen.Height));
    // One colour plane and 24 bits per pixel, the only form TWallpaperBitmap reads back.
    bytes[26] = 1;
    bytes[28] = 24;
    const int width = picture.Width(), height = picture.Height();
    // Centred: the picture's top left corner on the screen (negative where it
    // is larger, and cut).
    const int left = (screen.Width - width) / 2, top = (screen.Height - height) / 2;
    // Stored B,G,R, the byte order of the bitmap's pixels.
    const std::uint8_t colour[3] = {request.Colour.B, request.Colour.G, request.Colour.R};
    for (int y = 0; y < screen.Height; ++y) {
        // Rows are stored bottom-up: screen row y goes to stored row Height - 1 - y, so it lines
        // up with picture.Row, which counts from the top.
        char* row = bytes.data() + 54 + stride * static_cast<std::size_t>(screen.Height - 1 - y);
        for (int x = 0; x < screen.Width; ++x)
            std::memcpy(row + 3 * static_cast<std::size_t>(x), colour, 3);
        // The colour is laid first, so any part the picture leaves uncovered keeps it.
        if (width <= 0 || height <= 0)
            continue;
        if (request.Tiled) {
            // Tiles start at the top left corner. Screen row y takes picture row y % height, and
            // the last tile is cut at the right edge: width 300 on a 1000-wide screen copies 300,
            // 300, 300 and then 100 pixels.
            const std::uint8_t* source = picture.Row(y % height);
            for (int x = 0; x < screen.Width; x += width)
                std::memcpy(row + 3 * static_cast<std::size_t>(x), source,
                            3 * static_cast<std::size_t>(std::min(width, screen.Width - x)));
        } else if (y >= top && y < top + height) {
            // Only the picture's columns that land on screen are copied. A 200-wide picture on a
            // 100-wide screen has left -50, so it copies columns 50 to 150 to screen column 0.
            const int from = std::max(0, -left), to = std::min(width, screen.Width - left);
            if (to > from)
                std::memcpy(row + 3 * static_cast<std::size_t>(left + from),
                            picture.Row(y - top) + 3 * static_cast<std::size_t>(from),
                            3 * static_cast<std::size_t>(to - from));
        }
    }
    return bytes;
}

}  // namespace

std::string ScreenSizedWallpaperPath(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    // A dot at the very start of the name is not taken as an extension, so ".x" becomes
    // "..x-screen".
    if (dot != std::string::npos && dot > 0)
        name = name.substr(0, dot) + "-screen" + name.substr(dot);
    else
        name += "-screen";
    // The leading dot hides the composed file beside the original: "a/b.bmp" gives
    // "a/.b-screen.bmp".
    return folder + "." + name;
}

std::string ScreenSizedWallpaper(const TWallpaperRequest& request, TScreenSize screen)
{
    const TWallpaperBitmap picture(request.Path);
    // The original path is handed over for a screen of no size, or when an untiled picture already
    // matches the screen. A tiled picture is composed even when it has the screen's size.
    if (screen.Width <= 0 || screen.Height <= 0 ||
        (!request.Tiled && picture.Width() == screen.Width && picture.Height() == screen.Height))
        return request.Path;
    const std::string composed = ScreenSizedWallpaperPath(request.Path);
    // The composed file is rewritten on every call, so a changed picture or colour is always
    // written out.
    WriteFileAtomically(composed, Compose(picture, request, screen));
    return composed;
}

}  // namespace qr
