#include "platform/linux/uX11Keyboard.h"

#include <QGuiApplication>
#include <xcb/xcb_keysyms.h>

#include <QDBusConnection>
#include <cstdlib>
#include <string_view>

#include "platform/linux/uVirtualKeys.h"
#include "platform/linux/uPortalHotKeys.h"
#include "platform/linux/uX11HotKeys.h"

namespace qr {

namespace {

xcb_connection_t* X11Connection()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

}  // namespace

// The keyboard mapping, fetched once: the names are asked key by key.
struct TX11Keyboard::TLayout {
    explicit TLayout(xcb_connection_t* connection) : Symbols(xcb_key_symbols_alloc(connection)) {}
    ~TLayout()
    {
        if (Symbols)
            xcb_key_symbols_free(Symbols);
    }
    xcb_key_symbols_t* Symbols;
};

TX11Keyboard::TX11Keyboard(std::string appId) : FAppId(std::move(appId)) {}
TX11Keyboard::~TX11Keyboard() = default;

std::unique_ptr<IHotKeyService> TX11Keyboard::CreateHotKeys()
{
    // In a Wayland session the X server (if any) sees only its own windows'
    // keys: the desktop portal is asked instead.
    const char* sessionType = std::getenv("XDG_SESSION_TYPE");
    const bool wayland = (sessionType && std::string_view(sessionType) == "wayland") || std::getenv("WAYLAND_DISPLAY");
    xcb_connection_t* connection = X11Connection();
    if (connection && !wayland)
        return std::make_unique<TX11HotKeys>(connection);
    if (QDBusConnection bus = QDBusConnection::sessionBus(); bus.isConnected())
        return std::make_unique<TPortalHotKeys>(bus, QString::fromStdString(FAppId));
    if (connection)
        return std::make_unique<TX11HotKeys>(connection);
    LogNoGlobalHotKeys("no X11 display and no session bus");
    return std::make_unique<TNoHotKeys>();
}

std::string TX11Keyboard::KeyName(std::uint8_t virtualKey)
{
    std::uint32_t sym = KeySymOfVirtualKey(virtualKey);
    if (sym == 0)
        return {};
    // The same key as the layout labels it: the symbol of its first level.
    if (!FLayout)
        if (xcb_connection_t* connection = X11Connection())
            FLayout = std::make_unique<TLayout>(connection);
    if (FLayout && FLayout->Symbols) {
        if (xcb_keycode_t* codes = xcb_key_symbols_get_keycode(FLayout->Symbols, sym)) {
            if (codes[0] != 0)
                if (const xcb_keysym_t own = xcb_key_symbols_get_keysym(FLayout->Symbols, codes[0], 0); own != 0)
                    sym = own;
            std::free(codes);
        }
    }
    char buffer[8];
    return KeySymName(sym, buffer);
}

}  // namespace qr
