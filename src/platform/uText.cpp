/*
 * Folds letter case for ASCII only, compares text without regard to case, trims blanks and parses
 * "R G B" colour text. Each function works on its own copy of the given view. Bytes above 127 pass
 * through unchanged, so UTF-8 sequences are never altered.
 */
#include "platform/uText.h"

#include <algorithm>
#include <sstream>

namespace qr {

namespace {

// Only 'a' to 'z' and 'A' to 'Z' map; every other byte, including any with the high bit set, comes
// back as it was.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string UpperCase(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), Upper);
    return result;
}

std::string LowerCase(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), Lower);
    return result;
}

bool SameText(std::string_view a, std::string_view b)
{
    // Sizes are compared first, so std::equal never reads past the end of b; "Key" and "KEY"
    // match, while "é" matches only the same bytes.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Upper(x) == Upper(y); });
}

std::string Trim(std::string_view text)
{
    // Blanks and control characters, as a trim of settings text expects.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    // Every byte up to and including the space counts as blank, so "\t x \r" gives "x" and an
    // all-blank text gives an empty string.
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

std::optional<std::array<std::uint8_t, 3>> ParseRgbText(std::string_view text)
{
    // Extraction skips blanks before each number, so "  12   34 56" parses; "12 34 256" fails at
    // the range test and "1,2,3" fails at the comma.
    std::istringstream in{std::string(text)};
    std::array<std::uint8_t, 3> rgb{};
    for (std::uint8_t& part : rgb) {
        int value = 0;
        if (!(in >> value) || value < 0 || value > 255)
            return std::nullopt;
        part = static_cast<std::uint8_t>(value);
    }
    std::string rest;
    // A token left after the third number, as in "1 2 3 4" or "1 2 3.5", rejects the text;
    // trailing blanks alone leave nothing to read.
    if (in >> rest)
        return std::nullopt;
    return rgb;
}

}  // namespace qr
