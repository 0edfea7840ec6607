/*
 * Builds the texts of a list row. A date formatter turns a day count into year, month and day and
 * expands a short date pattern, and a maker fills one TFileProperties per entry. The maker keeps
 * each extension's type name in its map, so entries that share an exact extension call TypeText
 * only once per maker.
 */
#include "collection/uFileProperties.h"

#include <cmath>

#include "collection/uEntryTexts.h"
#include "collection/uExtensionCache.h"
#include "collection/uImageFileInfo.h"

namespace qr {

namespace {

struct TCivilDate {
    long long Year;
    unsigned Month;
    unsigned Day;
};

// Days since 1970-01-01 to a proleptic Gregorian date.
TCivilDate CivilFromDays(long long z)
{
    // Shifts day 0 to a 1 March, so the leap day ends each computed year; an era is 400 years, or
    // 146097 days. A date-time of 25569 gives z 0 and comes out as year 1970, month 1, day 1.
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // Months counted from March are mapped back to 1 to 12, and January and February fall in the
    // next calendar year.
    return {y + (m <= 2), m, d};
}

constexpr const char* MonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                      "July",    "August",   "September", "October", "November", "December"};

void AppendNumber(std::string& text, long long value, int width)
{
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width)
        text.append(static_cast<std::size_t>(width) - digits.size(), '0');
    text += digits;
}

}  // namespace

std::string FormatShortDate(double dateTime, std::string_view pattern)
{
    // 1899-12-30 is day -25569 of the Unix epoch; the date part is the whole
    // days, the fraction the time of day (for negative values too).
    if (!std::isfinite(dateTime) || std::fabs(dateTime) > 3.0e6)
        return {};
    // trunc cuts toward zero, so -1.5 gives day -1, the same as -1.0; the 3.0e6 bound above keeps
    // this cast in range.
    const TCivilDate date = CivilFromDays(static_cast<long long>(std::trunc(dateTime)) - 25569);
    if (date.Year < 1 || date.Year > 9999)
        return {};
    std::string text;
    for (std::size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        if (c == '\'') {
            // An unclosed quote takes the rest of the pattern literally; two quotes in a row add
            // nothing.
            const std::size_t end = pattern.find('\'', i + 1);
            const std::size_t stop = end == std::string_view::npos ? pattern.size() : end;
            text += pattern.substr(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        std::size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c)
            ++run;
        if (c == 'd') {
            AppendNumber(text, date.Day, run >= 2 ? 2 : 1);
        } else if (c == 'M') {
            if (run >= 3) {
                const std::string name = MonthNames[date.Month - 1];
                text += run == 3 ? name.substr(0, 3) : name;
            } else {
                AppendNumber(text, date.Month, static_cast<int>(run));
            }
        } else if (c == 'y') {
            // Three y's count as two: the year modulo 100, padded, so year 5 prints "05".
            if (run >= 4)
                AppendNumber(text, date.Year, 4);
            else
                AppendNumber(text, date.Year % 100, 2);
        } else {
            text.append(run, c);
        }
        i += run;
    }
    return text;
}

TFileProperties TFilePropertiesMaker::Make(const TImageData& entry)
{
    TFileProperties properties;
    properties.BitCount = entry.BitCount;
    properties.ModifiedText = FormatShortDate(entry.Modified, FDatePattern);
    properties.FileName = entry.FileName;
    std::string extension = ExtensionWithDot(entry.FileName);
    // The key keeps the extension's letter case, so ".JPG" and ".jpg" are looked up separately.
    auto found = FTypeNames.find(extension);
    if (found == FTypeNames.end())
        found = FTypeNames.emplace(extension, TypeText(entry)).first;
    properties.TypeText = found->second;
    properties.Height = entry.Height;
    properties.SizeText = SizeText(entry);
    properties.Width = entry.Width;
    return properties;
}

}  // namespace qr
