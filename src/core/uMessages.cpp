/*
 * Turns TMessage values into one-line channel text and back. A registered message travels as its
 * name alone, and a numbered one as "number wParam lParam"; Decode accepts the same forms with
 * flexible spacing.
 */
#include "core/uMessages.h"

#include <charconv>

#include "platform/uText.h"

namespace qr {

namespace {

// Skips leading spaces, reads a signed decimal that must end at the text's end or a space, then
// consumes it; " 12 7" yields 12 and leaves " 7", while "12x" fails.
bool ParseNumber(std::string_view& text, std::int64_t& value)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || (end != text.data() + text.size() && *end != ' '))
        return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

}  // namespace

bool TMessage::Is(std::string_view name) const { return Number == 0 && SameText(Name, name); }

std::string TMessage::Encode() const
{
    if (Number == 0)
        return Name;
    return std::to_string(Number) + " " + std::to_string(WParam) + " " + std::to_string(LParam);
}

std::optional<TMessage> TMessage::Decode(std::string_view line)
{
    // Names are tried first, trimmed and compared without regard to letter case.
    for (std::string_view name : {WM_CLOSE_QUINDLE, WM_RESTORE_RUNNING_QUINDLE, QR_NEXT_WALLPAPER, QR_PREVIOUS_WALLPAPER,
                                  QR_OPTIONS, QR_CONTROL_PANEL, QR_CLEAR_DESKTOP})
        if (SameText(Trim(line), name))
            return Registered(name);
    std::int64_t number = 0;
    // Only numbers from 1 to 65535 are accepted, so 0, which marks a registered message, can never
    // be decoded as a numbered one.
    if (!ParseNumber(line, number) || number <= 0 || number > 0xFFFF)
        return std::nullopt;
    TMessage message = Numbered(static_cast<std::uint32_t>(number));
    // Both parameters are optional, but each one present must parse; "3028 1 2 3" fails because
    // text remains after the second.
    for (std::int64_t* param : {&message.WParam, &message.LParam})
        if (!line.empty() && !ParseNumber(line, *param))
            return std::nullopt;
    while (!line.empty() && line.front() == ' ')
        line.remove_prefix(1);
    if (!line.empty())
        return std::nullopt;
    return message;
}

}  // namespace qr
