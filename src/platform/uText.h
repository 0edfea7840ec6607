#pragma once
// Text helpers shared across the program. Letter case is folded for ASCII
// only, as key and value names in the settings store are compared.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qr {

std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
bool SameText(std::string_view a, std::string_view b);
std::string Trim(std::string_view text);

// A colour written "R G B": three numbers 0 to 255 separated by blanks and
// nothing else; none for any other text.
std::optional<std::array<std::uint8_t, 3>> ParseRgbText(std::string_view text);

// The value of a hexadecimal digit (either case); -1 for any other character.
constexpr int HexDigitValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace qr
