/*
 * Reads the default screen's pixel layout from the X connection setup and turns 8-bit B,G,R pixels
 * into that layout. The constructor takes the depth and byte order first. It then takes the bits
 * per pixel and row padding of the pixmap format with that depth, and finally the root visual's
 * colour masks. It refuses anything but TrueColor at 16, 24 or 32 bits per pixel. Pixel and
 * ConvertRow build pixel values from the masks, and Store lays each one out in the server's byte
 * order.
 */
#include "platform/linux/desktop/uX11PixelFormat.h"

#include <bit>

namespace qr {

TX11PixelFormat::TX11PixelFormat(TXcbConnection& connection)
{
    const xcb_setup_t* setup = xcb_get_setup(connection.Get());
    const xcb_screen_t& screen = connection.Screen();
    FDepth = screen.root_depth;
    FMsbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    int bitsPerPixel = 0;
    // The pixmap format whose depth matches the root depth gives the bits per pixel and the row
    // padding that images must use.
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats))
        if (formats.data->depth == FDepth) {
            bitsPerPixel = formats.data->bits_per_pixel;
            FScanlinePad = formats.data->scanline_pad;
        }
    const xcb_visualtype_t* visual = nullptr;
    // The root visual is looked up across every allowed depth; its masks place each channel.
    for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem && !visual;
         xcb_depth_next(&depths))
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals))
            if (visuals.data->visual_id == screen.root_visual)
                visual = visuals.data;
    const bool trueColor = visual && visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR;
    if (!trueColor || (bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) || FScanlinePad % 8)
        throw EX11Error("the X screen's pixel format (depth " + std::to_string(FDepth) + ", " +
                        std::to_string(bitsPerPixel) + " bits per pixel" + (trueColor ? "" : ", not TrueColor") +
                        ") cannot show the wallpaper");
    FBytesPerPixel = bitsPerPixel / 8;
    FRed = Channel(visual->red_mask);
    FGreen = Channel(visual->green_mask);
    FBlue = Channel(visual->blue_mask);
}

TX11PixelFormat::TChannel TX11PixelFormat::Channel(std::uint32_t mask)
{
    if (!mask)
        return {};
    // A channel is its mask's lowest set bit and the mask shifted down: 0xf800 gives Shift 11 and
    // Max 31.
    const int shift = std::countr_zero(mask);
    return {shift, mask >> shift};
}

std::size_t TX11PixelFormat::Stride(int width) const
{
    const std::size_t pad = static_cast<std::size_t>(FScanlinePad) / 8;
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(FBytesPerPixel);
    // Rounds up to the pad. With a 32-bit pad, 5 pixels of 4 bytes take 20 bytes, and 5 pixels of
    // 3 bytes take 16.
    return (bytes + pad - 1) / pad * pad;
}

std::uint32_t TX11PixelFormat::Pixel(TRgb colour) const
{
    return Scale(colour.R, FRed) | Scale(colour.G, FGreen) | Scale(colour.B, FBlue);
}

void TX11PixelFormat::Store(std::uint32_t pixel, std::uint8_t* out) const
{
    for (int i = 0; i < FBytesPerPixel; ++i) {
        // With MSB first, the pixel's highest byte comes first in memory.
        const int byte = FMsbFirst ? FBytesPerPixel - 1 - i : i;
        out[i] = static_cast<std::uint8_t>(pixel >> (8 * byte));
    }
}

void TX11PixelFormat::ConvertRow(const std::uint8_t* bgr, int width, std::uint8_t* out) const
{
    // The usual screen (8 bits a channel) needs no scaling of the channels.
    if (FRed.Max == 255 && FGreen.Max == 255 && FBlue.Max == 255) {
        // With each Max at 255, every channel is 8 bits wide, so a shift alone places each byte.
        for (int x = 0; x < width; ++x, bgr += 3, out += FBytesPerPixel)
            Store(std::uint32_t(bgr[2]) << FRed.Shift | std::uint32_t(bgr[1]) << FGreen.Shift |
                      std::uint32_t(bgr[0]) << FBlue.Shift,
                  out);
        return;
    }
    // Other masks scale each 0..255 value with rounding: 128 on a 5-bit channel gives (128 * 31 +
    // 127) / 255 = 16.
    for (int x = 0; x < width; ++x, bgr += 3, out += FBytesPerPixel)
        Store(Pixel({bgr[2], bgr[1], bgr[0]}), out);
}

}  // namespace qr
