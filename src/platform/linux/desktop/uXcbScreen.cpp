/*
 * Answers what size the screen is and whether a screen saver runs, opening a TXcbConnection of its
 * own for each call. The size comes from RandR's primary output, followed from output to CRTC, and
 * falls back to the root window's size whenever a step gives nothing. The saver question goes
 * first to the X server's MIT-SCREEN-SAVER extension. If that saver is not on, or there is no X
 * server, it goes to the session's org.freedesktop.ScreenSaver through dbus-send. An error is
 * raised only when both fail.
 */
#include "platform/linux/desktop/uXcbScreen.h"

#include <xcb/randr.h>
#include <xcb/screensaver.h>

#include <optional>

#include "platform/linux/desktop/uXcbConnection.h"

namespace qr {

namespace {

using namespace std::chrono_literals;

// Gives nullopt for a missing extension, a missing reply, no primary output, no CRTC or a
// zero-sized CRTC, so the caller falls back to the root window.
std::optional<TScreenSize> PrimaryOutputSize(TXcbConnection& connection)
{
    xcb_connection_t* c = connection.Get();
    // Reads xcb's cached extension data; null, or present false, means the server has no RandR.
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
    if (!randr || !randr->present)
        return std::nullopt;
    // The server answers the primary-output request only to clients that
    // said they know RandR 1.3.
    TXcbReply<xcb_randr_query_version_reply_t> version(
        xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 3), nullptr));
    // A server that answers 1.0 to 1.2 cannot report the primary output.
    if (!version || (version->major_version == 1 && version->minor_version < 3))
        return std::nullopt;
    TXcbReply<xcb_randr_get_output_primary_reply_t> primary(xcb_randr_get_output_primary_reply(
        c, xcb_randr_get_output_primary(c, connection.Screen().root), nullptr));
    if (!primary || primary->output == XCB_NONE)
        return std::nullopt;
    TXcbReply<xcb_randr_get_output_info_reply_t> output(xcb_randr_get_output_info_reply(
        c, xcb_randr_get_output_info(c, primary->output, XCB_CURRENT_TIME), nullptr));
    // An output with no CRTC attached has no size to report.
    if (!output || output->crtc == XCB_NONE)
        return std::nullopt;
    TXcbReply<xcb_randr_get_crtc_info_reply_t> crtc(
        xcb_randr_get_crtc_info_reply(c, xcb_randr_get_crtc_info(c, output->crtc, XCB_CURRENT_TIME), nullptr));
    if (!crtc || crtc->width == 0 || crtc->height == 0)
        return std::nullopt;
    // This is the size of one CRTC. For example, it gives 1920x1080 for that monitor even when the
    // root window spans 3840x1080 across two monitors.
    return TScreenSize{crtc->width, crtc->height};
}

bool XSaverOn(TXcbConnection& connection)
{
    xcb_connection_t* c = connection.Get();
    const xcb_query_extension_reply_t* saver = xcb_get_extension_data(c, &xcb_screensaver_id);
    if (!saver || !saver->present)
        return false;
    TXcbReply<xcb_screensaver_query_info_reply_t> info(xcb_screensaver_query_info_reply(
        c, xcb_screensaver_query_info(c, connection.Screen().root), nullptr));
    // True only when the extension is present and its state is On; every other state gives false.
    return info && info->state == XCB_SCREENSAVER_STATE_ON;
}

// org.freedesktop.ScreenSaver.GetActive of the session bus.
bool SessionSaverActive(ICommandRunner& runner)
{
    // dbus-send waits two seconds for the reply, and the process as a whole gets three, so the
    // process limit sits above the reply timeout.
    const std::string reply = RunChecked(
        runner,
        {"dbus-send", "--session", "--print-reply=literal", "--reply-timeout=2000",
         "--dest=org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver.GetActive"},
        3s);
    // With --print-reply=literal the answer reads "boolean true" or "boolean false". Any other
    // output is raised, quoting what came back.
    if (reply.find("boolean true") != std::string::npos)
        return true;
    if (reply.find("boolean false") != std::string::npos)
        return false;
    throw ECommandError("the session's screen saver gave no answer: " + reply);
}

}  // namespace

TScreenSize TXcbScreen::PrimaryScreenSize()
{
    // The connection lasts only for this call and closes on return or on a throw.
    TXcbConnection connection(FDisplay);
    if (const std::optional<TScreenSize> size = PrimaryOutputSize(connection))
        return *size;
    // With no RandR and no primary output, the root window's size is used, which covers every
    // monitor together.
    return {connection.Screen().width_in_pixels, connection.Screen().height_in_pixels};
}

bool TXcbScreen::ScreenSaverRunning()
{
    // Holds the X failure; it stays empty when the X server answered.
    std::string noX;
    try {
        TXcbConnection connection(FDisplay);
        // An X saver that is on settles the question at once. Otherwise the session bus is asked,
        // because its screen saver service knows about lockers that X does not see.
        if (XSaverOn(connection))
            return true;
    } catch (const EX11Error& e) {
        noX = e.what();
    }
    try {
        return SessionSaverActive(*FRunner);
    } catch (const EQuindleError& e) {
        if (noX.empty())
            return false;  // the X server answered; the session has no screen saver service
        // Neither source could be asked, so the message carries both causes.
        throw EQuindleError("cannot tell whether a screen saver runs: " + noX + "; " + e.what());
    }
}

}  // namespace qr
