#pragma once
// The change frequency as the Options dialog shows and reads it: a whole
// number with a unit (Seconds, Minutes, Hours) for a number of seconds.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace qr {

// Item indices of the unit list; -1 is no unit selected.
enum TTimeMeasure : int { tmSeconds = 0, tmMinutes = 1, tmHours = 2 };

struct TFrequencyShown {
    std::int32_t Number = 0;
    int Unit = tmSeconds;
    bool operator==(const TFrequencyShown&) const = default;
};

// The largest unit that divides seconds exactly: 0 is 0 Hours, 600 is 10
// Minutes, 5400 is 90 Minutes, 90 is 90 Seconds. Division truncates toward
// zero, so a negative count keeps its sign.
TFrequencyShown ShowFrequency(std::int32_t seconds);

// A whole number as the field holds it: an optional sign and decimal digits,
// blanks around them allowed; none when that is not what the text is or it
// does not fit 32 bits.
std::optional<std::int32_t> ParseWholeNumber(std::string_view text);

// Seconds for a number in a unit; a unit outside the list gives 120. A
// product past the 32-bit range is held at the range's end.
std::int32_t FrequencySeconds(std::int32_t number, int unit);

// What reading the field gives: the seconds to store and, when the text was
// not a whole number, the stored frequency the field and unit were reset to.
struct TFrequencyRead {
    std::int32_t Seconds = 0;
    std::optional<TFrequencyShown> Reset;
};
// storedFrequency reads ChangeFrequency from the store; it is asked only when
// the text is not a whole number.
TFrequencyRead ReadFrequency(std::string_view text, int unit, const std::function<std::int32_t()>& storedFrequency);

// The check when the focus leaves the field: a whole number of at least 1.
bool FrequencyTextAccepted(std::string_view text);
inline constexpr std::string_view FrequencyCheckMessage = "Value must be 1 or more.";

}  // namespace qr
