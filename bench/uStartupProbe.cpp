// bench_startup_probe: how long a start of the program takes to a serving copy
// and to its first window, measured from the outside by events.
//
// Usage: bench_startup_probe SOCKET TITLE PROGRAM [ARGS...]
// Starts PROGRAM and prints "serving_ms first_window_ms window_ms": the time
// until the request socket SOCKET answers a request (the copy serves), until
// the first top-level window (the splash) is mapped on $DISPLAY, and until one
// titled TITLE is (watched through the root window's substructure events, so
// no polling of the X server; run it without a window manager, which would
// map frames instead). The socket is
// tried every 2 ms until it exists; after that its answer is awaited. The
// program is then ended with SIGTERM and waited for.
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

using TClock = std::chrono::steady_clock;

double MsSince(TClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
}

// A connected request socket with the request sent, or -1 while none listens.
int SendRequest(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    // A line no request decodes: answered once served, and doing nothing.
    static const char line[] = "serving?\n";
    if (::write(fd, line, sizeof line - 1) != static_cast<ssize_t>(sizeof line - 1)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::string WindowTitle(xcb_connection_t* connection, xcb_window_t window)
{
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (!reply)
        return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_startup_probe SOCKET TITLE PROGRAM [ARGS...]\n");
        return 2;
    }
    const std::string socketPath = argv[1], title = argv[2];
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "bench_startup_probe: no X display\n");
        return 2;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);

    const TClock::time_point start = TClock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::execv(argv[3], argv + 3);
        std::_Exit(127);
    }
    double servingMs = -1, firstWindowMs = -1, windowMs = -1;
    int request = -1;
    while ((servingMs < 0 || windowMs < 0) && MsSince(start) < 60000) {
        if (servingMs < 0 && request < 0)
            request = SendRequest(socketPath);
        pollfd fds[2] = {{xcb_get_file_descriptor(connection), POLLIN, 0}, {request, POLLIN, 0}};
        ::poll(fds, request < 0 ? 1 : 2, request < 0 && servingMs < 0 ? 2 : 1000);
        if (request >= 0 && (fds[1].revents & (POLLIN | POLLHUP))) {
            char reply[8] = {};
            if (::read(request, reply, sizeof reply - 1) > 0 && std::strncmp(reply, "OK", 2) == 0)
                servingMs = MsSince(start);
            ::close(request);
            request = -1;
        }
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY && windowMs < 0) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (firstWindowMs < 0 && !map->override_redirect)
                    firstWindowMs = MsSince(start);
                if (WindowTitle(connection, map->window) == title)
                    windowMs = MsSince(start);
            }
            std::free(event);
        }
    }
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
    xcb_disconnect(connection);
    std::printf("%.1f %.1f %.1f\n", servingMs, firstWindowMs, windowMs);
    return servingMs < 0 || windowMs < 0 ? 1 : 0;
}
