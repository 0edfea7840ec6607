#include "platform/linux/uX11HotKeys.h"

#include <QCoreApplication>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/linux/uVirtualKeys.h"
#include "platform/uApplicationEvents.h"

namespace qr {

namespace {

constexpr std::uint32_t NumLockSym = 0xFF7F;
constexpr std::uint32_t ScrollLockSym = 0xFF14;

struct TFree {
    void operator()(void* p) const { std::free(p); }
};

struct TKeySymbols {
    explicit TKeySymbols(xcb_connection_t* connection) : Symbols(xcb_key_symbols_alloc(connection)) {}
    ~TKeySymbols()
    {
        if (Symbols)
            xcb_key_symbols_free(Symbols);
    }
    // The first key code that gives sym; 0 when no key does.
    xcb_keycode_t KeyCode(std::uint32_t sym) const
    {
        if (!Symbols || sym == 0)
            return 0;
        std::unique_ptr<xcb_keycode_t, TFree> codes(xcb_key_symbols_get_keycode(Symbols, sym));
        return codes ? codes.get()[0] : 0;
    }
    xcb_key_symbols_t* Symbols;
};

}  // namespace

TX11HotKeys::TX11HotKeys(xcb_connection_t* connection) : FConnection(connection), FContext(std::make_unique<QObject>())
{
    FRoot = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    ReadLockMasks();
    // The toolkit takes the keyboard extension's events (a new layout comes
    // as one of them, not as a core MappingNotify).
    const char* xkb = "XKEYBOARD";
    std::unique_ptr<xcb_query_extension_reply_t, TFree> extension(xcb_query_extension_reply(
        connection, xcb_query_extension(connection, static_cast<std::uint16_t>(std::strlen(xkb)), xkb), nullptr));
    if (extension && extension->present)
        FXkbEvent = extension->first_event;
    QCoreApplication::instance()->installNativeEventFilter(this);
}

TX11HotKeys::~TX11HotKeys()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    UnregisterAll();
}

void TX11HotKeys::ReadLockMasks()
{
    // Which modifier bits NumLock and ScrollLock set on this keyboard.
    FNumLock = FScrollLock = 0;
    const TKeySymbols symbols(FConnection);
    const xcb_keycode_t numLock = symbols.KeyCode(NumLockSym);
    const xcb_keycode_t scrollLock = symbols.KeyCode(ScrollLockSym);
    std::unique_ptr<xcb_get_modifier_mapping_reply_t, TFree> mapping(
        xcb_get_modifier_mapping_reply(FConnection, xcb_get_modifier_mapping(FConnection), nullptr));
    if (!mapping)
        return;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mapping.get());
    const int perModifier = mapping->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier)
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t code = codes[modifier * perModifier + i];
            if (code != 0 && code == numLock)
                FNumLock = static_cast<std::uint16_t>(1u << modifier);
            if (code != 0 && code == scrollLock)
                FScrollLock = static_cast<std::uint16_t>(1u << modifier);
        }
}

std::uint16_t TX11HotKeys::ModifierMask(std::uint16_t shortCut) const
{
    std::uint16_t mask = 0;
    if (shortCut & 0x2000)
        mask |= XCB_MOD_MASK_SHIFT;
    if (shortCut & 0x4000)
        mask |= XCB_MOD_MASK_CONTROL;
    if (shortCut & 0x8000)
        mask |= XCB_MOD_MASK_1;
    return mask;
}

std::vector<std::uint16_t> TX11HotKeys::Variants(std::uint16_t shortCut) const
{
    // The combination with every choice of the three lock keys; a lock key
    // without a modifier bit of its own adds nothing.
    const std::array<std::uint16_t, 3> locks{XCB_MOD_MASK_LOCK, FNumLock, FScrollLock};
    std::vector<std::uint16_t> variants;
    for (unsigned variant = 0; variant < 8; ++variant) {
        std::uint16_t modifiers = ModifierMask(shortCut);
        for (unsigned bit = 0; bit < 3; ++bit)
            if (variant & (1u << bit))
                modifiers |= locks[bit];
        if (std::find(variants.begin(), variants.end(), modifiers) == variants.end())
            variants.push_back(modifiers);
    }
    return variants;
}

bool TX11HotKeys::Grab(std::uint16_t shortCut)
{
    const xcb_keycode_t code = TKeySymbols(FConnection).KeyCode(KeySymOfVirtualKey(shortCut & 0xFF));
    if (code == 0)
        return false;
    std::vector<xcb_void_cookie_t> cookies;
    for (std::uint16_t modifiers : Variants(shortCut))
        cookies.push_back(
            xcb_grab_key_checked(FConnection, 1, FRoot, modifiers, code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    // Every variant must be ours; one that another client holds refuses the whole combination.
    bool granted = true;
    for (const xcb_void_cookie_t& cookie : cookies)
        if (std::unique_ptr<xcb_generic_error_t, TFree> error(xcb_request_check(FConnection, cookie)); error)
            granted = false;
    if (!granted) {
        // An ungrab releases only this client's grabs: another client's stays.
        UngrabVariants(shortCut, code);
        return false;
    }
    FGrabbed[shortCut] = code;
    return true;
}

void TX11HotKeys::UngrabVariants(std::uint16_t shortCut, xcb_keycode_t code)
{
    for (std::uint16_t modifiers : Variants(shortCut))
        xcb_ungrab_key(FConnection, code, FRoot, modifiers);
    xcb_flush(FConnection);
}

void TX11HotKeys::Ungrab(std::uint16_t shortCut)
{
    const auto it = FGrabbed.find(shortCut);
    if (it == FGrabbed.end())
        return;
    const xcb_keycode_t code = it->second;
    FGrabbed.erase(it);
    UngrabVariants(shortCut, code);
}

bool TX11HotKeys::KeyboardMappingChanged(const xcb_generic_event_t* event) const
{
    const std::uint8_t type = event->response_type & 0x7F;
    if (type == XCB_MAPPING_NOTIFY)
        return reinterpret_cast<const xcb_mapping_notify_event_t*>(event)->request != XCB_MAPPING_POINTER;
    // The keyboard extension's events share one code; the second byte is
    // the kind: 0 a new keyboard, 1 a changed map.
    const std::uint8_t kind = reinterpret_cast<const std::uint8_t*>(event)[1];
    return FXkbEvent != 0 && type == FXkbEvent && (kind == 0 || kind == 1);
}

void TX11HotKeys::Regrab()
{
    FRegrabQueued = false;
    const std::map<std::uint16_t, xcb_keycode_t> grabbed = FGrabbed;
    const std::uint16_t numLock = FNumLock;
    const std::uint16_t scrollLock = FScrollLock;
    ReadLockMasks();
    if (numLock != FNumLock || scrollLock != FScrollLock) {
        // Other lock bits: every variant changes. Released with the old ones.
        const std::uint16_t newNumLock = FNumLock, newScrollLock = FScrollLock;
        FNumLock = numLock;
        FScrollLock = scrollLock;
        for (const auto& [shortCut, code] : grabbed)
            UngrabVariants(shortCut, code);
        FGrabbed.clear();
        FNumLock = newNumLock;
        FScrollLock = newScrollLock;
        for (const auto& [shortCut, code] : grabbed)
            Grab(shortCut);
        return;
    }
    // Only the combinations whose key moved, the new key taken before the old
    // one is let go: a key pressed meanwhile is never lost. One whose new key
    // another client holds is refused, as at its registration.
    const TKeySymbols symbols(FConnection);
    std::vector<std::pair<std::uint16_t, xcb_keycode_t>> moved;
    for (const auto& [shortCut, code] : grabbed)
        if (symbols.KeyCode(KeySymOfVirtualKey(shortCut & 0xFF)) != code) {
            moved.emplace_back(shortCut, code);
            FGrabbed.erase(shortCut);
            Grab(shortCut);
        }
    // An old key is let go unless another combination now holds it with the
    // same modifiers (two keys that swapped places).
    for (const auto& [shortCut, code] : moved) {
        const bool reused = std::any_of(FGrabbed.begin(), FGrabbed.end(), [&](const auto& held) {
            return held.second == code && ModifierMask(held.first) == ModifierMask(shortCut);
        });
        if (!reused)
            UngrabVariants(shortCut, code);
    }
}

bool TX11HotKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if (KeyboardMappingChanged(event)) {
        // Once the toolkit has read the new mapping too; a burst of changes
        // grabs once.
        if (!FRegrabQueued && !FGrabbed.empty()) {
            FRegrabQueued = true;
            QMetaObject::invokeMethod(
                FContext.get(), [this] { TApplicationEvents::Guard([this] { Regrab(); }); }, Qt::QueuedConnection);
        }
        return false;
    }
    const std::uint8_t type = event->response_type & 0x7F;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
    if (key->event != FRoot)
        return false;
    const std::uint16_t modifiers = key->state & (XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1);
    for (const auto& [shortCut, code] : FGrabbed)
        if (code == key->detail && ModifierMask(shortCut) == modifiers) {
            // Handled once the toolkit is done with this event: a command
            // may open a modal dialog.
            if (type == XCB_KEY_PRESS)
                QMetaObject::invokeMethod(
                    FContext.get(),
                    [this, pressed = shortCut] { TApplicationEvents::Guard([&] { Pressed(pressed); }); },
                    Qt::QueuedConnection);
            return true;
        }
    return false;
}

}  // namespace qr
