#include "platform/linux/uX11Keyboard.h"

#include <QGuiApplication>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>
#include <iostream>

#include "platform/linux/uVirtualKeys.h"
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

TX11Keyboard::TX11Keyboard() = default;
TX11Keyboard::~TX11Keyboard() = default;

std::unique_ptr<IHotKeyService> TX11Keyboard::CreateHotKeys()
{
    if (xcb_connection_t* connection = X11Connection())
        return std::make_unique<TX11HotKeys>(connection);
    static bool told = false;
    if (!told) {
        told = true;
        std::cerr << "quindle: this desktop offers no global hotkeys; they work inside the Control Panel, "
                     "and \"quindle --next\" and the other requests can be bound to keys in the desktop's "
                     "own keyboard settings\n";
    }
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
