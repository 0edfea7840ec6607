#pragma once
// Text helpers shared across the program. Letter case is folded for ASCII
// only, as key and value names in the settings store are compared.
#include <string>
#include <string_view>

namespace qr {

std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
bool SameText(std::string_view a, std::string_view b);
std::string Trim(std::string_view text);

}  // namespace qr
