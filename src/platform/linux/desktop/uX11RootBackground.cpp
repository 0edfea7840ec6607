/*
 * Paints the X root window's background. A pixmap of the whole screen is filled with the request's
 * colour, and the picture is uploaded and drawn centred or tiled on each active monitor. The
 * pixmap is then named in the _XROOTPMAP_ID and ESETROOT_PMAP_ID root properties and set as the
 * root's background. The connection is closed in retain-permanent mode, so the pixmap outlives the
 * program. A later Apply frees the previous pixmap by killing the client that owns it, when both
 * properties name it. Apply runs the helpers in order over one connection.
 */
#include "platform/linux/desktop/uX11RootBackground.h"

#include <xcb/randr.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/linux/desktop/uWallpaperBitmap.h"
#include "platform/linux/desktop/uX11PixelFormat.h"
#include "platform/linux/desktop/uXcbConnection.h"

namespace qr {

namespace {

// A monitor's area in root window coordinates.
struct TRect {
    int X = 0, Y = 0, Width = 0, Height = 0;
};

// The active monitors (RandR 1.5); the whole root window when the server
// knows none.
std::vector<TRect> Monitors(TXcbConnection& connection)
{
    xcb_connection_t* c = connection.Get();
    const xcb_screen_t& screen = connection.Screen();
    const TRect whole{0, 0, screen.width_in_pixels, screen.height_in_pixels};
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
    // Without RandR, the root is treated as one monitor.
    if (!randr || !randr->present)
        return {whole};
    TXcbReply<xcb_randr_query_version_reply_t> version(
        xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), nullptr));
    // Monitors arrived in RandR 1.5, so a server reporting 1.4 or less is also treated as one
    // monitor.
    if (!version || (version->major_version == 1 && version->minor_version < 5))
        return {whole};
    TXcbReply<xcb_randr_get_monitors_reply_t> reply(
        xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, screen.root, 1), nullptr));
    std::vector<TRect> monitors;
    // Monitors of zero size are skipped; a failed reply, or one with no monitor left, falls back
    // to the whole root.
    if (reply)
        for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem;
             xcb_randr_monitor_info_next(&it))
            if (it.data->width > 0 && it.data->height > 0)
                monitors.push_back({it.data->x, it.data->y, it.data->width, it.data->height});
    if (monitors.empty())
        monitors.push_back(whole);
    return monitors;
}

std::optional<xcb_pixmap_t> PixmapProperty(TXcbConnection& connection, xcb_atom_t property)
{
    xcb_connection_t* c = connection.Get();
    TXcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, connection.Screen().root, property, XCB_ATOM_PIXMAP, 0, 1), nullptr));
    // Only a 32-bit property of type PIXMAP holding exactly one value is taken; anything else
    // counts as no pixmap.
    if (!reply || reply->type != XCB_ATOM_PIXMAP || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) != 4)
        return std::nullopt;
    return *static_cast<const xcb_pixmap_t*>(xcb_get_property_value(reply.get()));
}

// Sends the picture into a pixmap of its own, converted to the screen's
// pixels a band of rows at a time, each band a request under the server's
// maximum request length.
xcb_pixmap_t UploadPicture(TXcbConnection& connection, const TX11PixelFormat& format,
                           const TWallpaperBitmap& picture, xcb_gcontext_t gc)
{
    xcb_connection_t* c = connection.Get();
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    // The bitmap limits both sides to 65535, so they fit these 16-bit sizes.
    const auto width = static_cast<std::uint16_t>(picture.Width());
    const auto height = static_cast<std::uint16_t>(picture.Height());
    connection.Check(xcb_create_pixmap_checked(c, format.Depth(), pixmap, connection.Screen().root, width, height),
                     "cannot make a pixmap for the wallpaper picture");
    constexpr std::size_t PutImageHeader = 24;
    // The maximum request length is counted in 4-byte units.
    const std::size_t maxRequest = static_cast<std::size_t>(xcb_get_maximum_request_length(c)) * 4;
    const std::size_t stride = format.Stride(picture.Width());
    // Even a single row must fit in one PutImage request, or no band could be sent.
    if (stride + PutImageHeader > maxRequest)
        throw EX11Error("a row of the wallpaper picture is longer than the X server takes in one request");
    // A band holds as many rows as fit after the 24-byte header, capped at 2^20. With a
    // 4194304-byte limit and stride 7680, that is (4194304 - 24) / 7680 = 546 rows.
    const int bandRows = static_cast<int>(std::min<std::size_t>((maxRequest - PutImageHeader) / stride, 1u << 20));
    // One buffer, sized for the largest band, is reused for every band.
    std::vector<std::uint8_t> band(stride * static_cast<std::size_t>(std::min(bandRows, picture.Height())));
    for (int top = 0; top < picture.Height(); top += bandRows) {
        const int rows = std::min(bandRows, picture.Height() - top);
        for (int y = 0; y < rows; ++y)
            format.ConvertRow(picture.Row(top + y), picture.Width(), band.data() + stride * static_cast<std::size_t>(y));
        // Each band's request is checked before the next band is converted, so a refused upload
        // stops at once.
        connection.Check(xcb_put_image_checked(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, width,
                                               static_cast<std::uint16_t>(rows), 0, static_cast<std::int16_t>(top),
                                               0, format.Depth(), static_cast<std::uint32_t>(stride * rows),
                                               band.data()),
                         "cannot send the wallpaper picture to the X server");
    }
    return pixmap;
}

void DrawCentred(xcb_connection_t* c, xcb_pixmap_t from, int width, int height, xcb_pixmap_t to, xcb_gcontext_t gc,
                 const TRect& monitor)
{
    // Floor division keeps a picture larger than the monitor centred too.
    const int left = monitor.X + (monitor.Width - width) / 2 - ((monitor.Width - width) % 2 < 0 ? 1 : 0);
    const int top = monitor.Y + (monitor.Height - height) / 2 - ((monitor.Height - height) % 2 < 0 ? 1 : 0);
    // The copy is clipped to the monitor. A 300-wide picture on a 100-wide monitor at X 0 gets
    // left -100, so x0 is 0, x1 is 100, and the copy starts at source column 100.
    const int x0 = std::max(left, monitor.X), y0 = std::max(top, monitor.Y);
    const int x1 = std::min(left + width, monitor.X + monitor.Width);
    const int y1 = std::min(top + height, monitor.Y + monitor.Height);
    // A picture wholly off the monitor draws nothing.
    if (x1 <= x0 || y1 <= y0)
        return;
    xcb_copy_area(c, from, to, gc, static_cast<std::int16_t>(x0 - left), static_cast<std::int16_t>(y0 - top),
                  static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y0), static_cast<std::uint16_t>(x1 - x0),
                  static_cast<std::uint16_t>(y1 - y0));
}

void DrawTiled(xcb_connection_t* c, xcb_pixmap_t tile, xcb_pixmap_t to, xcb_gcontext_t gc, const TRect& monitor)
{
    // The tile origin sits at the monitor's corner, so each monitor's tiling starts with the
    // picture's top left corner there.
    const std::uint32_t values[] = {XCB_FILL_STYLE_TILED, tile, static_cast<std::uint32_t>(monitor.X),
                                    static_cast<std::uint32_t>(monitor.Y)};
    xcb_change_gc(c, gc, XCB_GC_FILL_STYLE | XCB_GC_TILE | XCB_GC_TILE_STIPPLE_ORIGIN_X | XCB_GC_TILE_STIPPLE_ORIGIN_Y,
                  values);
    const xcb_rectangle_t area{static_cast<std::int16_t>(monitor.X), static_cast<std::int16_t>(monitor.Y),
                               static_cast<std::uint16_t>(monitor.Width), static_cast<std::uint16_t>(monitor.Height)};
    xcb_poly_fill_rectangle(c, to, gc, 1, &area);
}

}  // namespace

void TX11RootBackground::Apply(const TWallpaperRequest& request)
{
    // The picture is read before the X server is touched, so a bad file
    // leaves the desktop as it was.
    std::optional<TWallpaperBitmap> picture;
    if (!request.Path.empty())
        picture.emplace(request.Path);

    TXcbConnection connection(FDisplay);
    xcb_connection_t* c = connection.Get();
    const xcb_screen_t& screen = connection.Screen();
    // An unsupported screen is refused here, before any pixmap is made.
    const TX11PixelFormat format(connection);
    const xcb_atom_t rootPixmapAtom = connection.Atom("_XROOTPMAP_ID");
    const xcb_atom_t setrootAtom = connection.Atom("ESETROOT_PMAP_ID");

    // background spans the whole root, so areas that no monitor covers keep the colour.
    const xcb_pixmap_t background = xcb_generate_id(c);
    connection.Check(xcb_create_pixmap_checked(c, format.Depth(), background, screen.root, screen.width_in_pixels,
                                               screen.height_in_pixels),
                     "cannot make the wallpaper pixmap");
    const xcb_gcontext_t gc = xcb_generate_id(c);
    // The foreground is the colour in the screen's pixel form. Graphics exposures are off, so
    // copies send no exposure events.
    const std::uint32_t gcValues[] = {format.Pixel(request.Colour), 0};
    xcb_create_gc(c, gc, background, XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES, gcValues);
    const xcb_rectangle_t all{0, 0, screen.width_in_pixels, screen.height_in_pixels};
    xcb_poly_fill_rectangle(c, background, gc, 1, &all);
    if (picture) {
        // The picture is uploaded once and then copied to each monitor.
        const xcb_pixmap_t image = UploadPicture(connection, format, *picture, gc);
        for (const TRect& monitor : Monitors(connection)) {
            if (request.Tiled)
                DrawTiled(c, image, background, gc, monitor);
            else
                DrawCentred(c, image, picture->Width(), picture->Height(), background, gc, monitor);
        }
        xcb_free_pixmap(c, image);
    }
    xcb_free_gc(c, gc);
    // Drawing errors surface here, before the root window's properties or background are touched.
    connection.Sync("cannot draw the wallpaper");

    // The swap happens under a server grab, so no other setter slips in
    // between reading the old pixmap and announcing the new one.
    xcb_grab_server(c);
    const std::optional<xcb_pixmap_t> oldRoot = PixmapProperty(connection, rootPixmapAtom);
    const std::optional<xcb_pixmap_t> oldSetroot = PixmapProperty(connection, setrootAtom);
    // Both properties name the new pixmap, the same state this code checks on its next run to find
    // a retained pixmap to free.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, screen.root, rootPixmapAtom, XCB_ATOM_PIXMAP, 32, 1, &background);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, screen.root, setrootAtom, XCB_ATOM_PIXMAP, 32, 1, &background);
    const std::uint32_t backPixmap = background;
    xcb_change_window_attributes(c, screen.root, XCB_CW_BACK_PIXMAP, &backPixmap);
    // Width and height 0 clear the whole root, so it redraws with the new background at once.
    xcb_clear_area(c, 0, screen.root, 0, 0, 0, 0);
    // The previous setter kept its pixmap the same way when both properties
    // name it: killing its retained client frees it. A pixmap named only in
    // _XROOTPMAP_ID belongs to a program that frees it itself.
    if (oldRoot && oldSetroot && *oldRoot == *oldSetroot && *oldRoot != background) {
        // Killing by a resource id kills the client that created it. The reply is collected only
        // so it is not left pending.
        TXcbReply<xcb_generic_error_t> gone(xcb_request_check(c, xcb_kill_client_checked(c, *oldRoot)));
        (void)gone;  // a client that has gone already is what was wanted
    }
    xcb_ungrab_server(c);
    // Retain-permanent keeps this connection's resources, the new pixmap among them, after the
    // program closes the connection.
    xcb_set_close_down_mode(c, XCB_CLOSE_DOWN_RETAIN_PERMANENT);
    // The final sync makes every request reach the server and reports any error before the
    // connection closes.
    connection.Sync("cannot set the wallpaper on the root window");
}

}  // namespace qr
