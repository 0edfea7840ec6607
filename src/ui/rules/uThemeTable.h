#pragma once
// The Control Panel's themes, by index: the caption users see and the
// theme's own name.
#include <cstdint>
#include <span>
#include <string_view>

namespace qr {

struct TThemeRow {
    std::string_view Caption;
    std::string_view Name;
};

// The 25 themes in index order.
std::span<const TThemeRow> ThemeTable();
// Themes the Options dialog offers: indices 0 to this count - 1.
constexpr int OptionsDialogThemeCount = 23;
constexpr std::int32_t DefaultThemeIndex = 11;

}  // namespace qr
