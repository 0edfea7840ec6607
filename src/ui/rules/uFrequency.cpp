/*
 * Converts the Options dialog's change frequency between a seconds count and a number-and-unit
 * pair, parses the number field, and checks it on focus loss.
 */
#include "ui/rules/uFrequency.h"

#include <charconv>
#include <limits>

namespace qr {

TFrequencyShown ShowFrequency(std::int32_t seconds)
{
    // 0 passes this test and shows as 0 hours; -7200 shows as -2 hours.
    if (seconds % 3600 == 0)
        return {seconds / 3600, tmHours};
    if (seconds % 60 == 0)
        return {seconds / 60, tmMinutes};
    return {seconds, tmSeconds};
}

std::optional<std::int32_t> ParseWholeNumber(std::string_view text)
{
    // Only spaces and tabs are trimmed; other whitespace makes the text fail.
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    bool negative = false;
    // The sign is taken by hand because from_chars rejects '+'. The digit test below then rejects
    // "--5" and "+ 5".
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return std::nullopt;
    // Parsing into 64 bits lets "-2147483648" fit before the sign is applied. Digit strings beyond
    // 64 bits fail in from_chars.
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    value = negative ? -value : value;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::int32_t FrequencySeconds(std::int32_t number, int unit)
{
    std::int64_t factor = 0;
    switch (unit) {
    case tmSeconds: factor = 1; break;
    case tmMinutes: factor = 60; break;
    case tmHours: factor = 3600; break;
    // An unknown unit, such as -1 for none selected, gives 120 whatever the number.
    default: return 120;
    }
    // factor is 64-bit, so the product cannot overflow before the clamp: 2147483647 hours clamps
    // to 2147483647.
    const std::int64_t seconds = number * factor;
    constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(seconds < low ? low : seconds > high ? high : seconds);
}

TFrequencyRead ReadFrequency(std::string_view text, int unit, const std::function<std::int32_t()>& storedFrequency)
{
    if (const auto number = ParseWholeNumber(text))
        return {FrequencySeconds(*number, unit), std::nullopt};
    // The store is read only here. The caller's unit is ignored, and the stored value round-trips:
    // 5400 shows as 90 minutes and reads back as 5400.
    const TFrequencyShown shown = ShowFrequency(storedFrequency());
    return {FrequencySeconds(shown.Number, shown.Unit), shown};
}

bool FrequencyTextAccepted(std::string_view text)
{
    const auto number = ParseWholeNumber(text);
    // " 7 " passes; "0", "-3" and "7s" fail.
    return number && *number >= 1;
}

}  // namespace qr
