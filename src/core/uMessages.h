#pragma once
// The messages the running copy accepts from other processes: the two named
// requests of a starting copy, and the numbered window messages 3028 to 3031.
//
// On the channel a message is one line: a registered name (letter case
// ignored), or a number followed by up to two decimal parameters.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qr {

inline constexpr std::string_view WM_CLOSE_QUINDLE = "WM_CLOSE_QUINDLE";
inline constexpr std::string_view WM_RESTORE_RUNNING_QUINDLE = "WM_RESTORE_RUNNING_QUINDLE";
// Requests of the command line: the commands a desktop's own key bindings can give.
inline constexpr std::string_view QR_NEXT_WALLPAPER = "QR_NEXT_WALLPAPER";
inline constexpr std::string_view QR_PREVIOUS_WALLPAPER = "QR_PREVIOUS_WALLPAPER";
inline constexpr std::string_view QR_OPTIONS = "QR_OPTIONS";
inline constexpr std::string_view QR_CONTROL_PANEL = "QR_CONTROL_PANEL";
inline constexpr std::string_view QR_CLEAR_DESKTOP = "QR_CLEAR_DESKTOP";

inline constexpr std::uint32_t WM_USER = 0x0400;
inline constexpr std::uint32_t QM_SETSELECTEDASWALLPAPER = WM_USER + 2004;  // 3028
inline constexpr std::uint32_t QM_CHANGEONSTARTUP = WM_USER + 2005;         // 3029
inline constexpr std::uint32_t QM_PREVIEWOPACITY = WM_USER + 2006;          // 3030
inline constexpr std::uint32_t QM_APPLYOPACITY = WM_USER + 2007;            // 3031

struct TMessage {
    std::string Name;          // a registered message; empty for a numbered one
    std::uint32_t Number = 0;  // a numbered message; 0 for a registered one
    std::int64_t WParam = 0;
    std::int64_t LParam = 0;

    static TMessage Registered(std::string_view name) { return {std::string(name), 0, 0, 0}; }
    static TMessage Numbered(std::uint32_t number, std::int64_t wParam = 0, std::int64_t lParam = 0)
    {
        return {{}, number, wParam, lParam};
    }
    bool Is(std::string_view name) const;

    std::string Encode() const;
    // Empty for a line that is neither a known name nor a well-formed number.
    static std::optional<TMessage> Decode(std::string_view line);
};

}  // namespace qr
