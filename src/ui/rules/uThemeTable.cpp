/*
 * Holds the fixed list of 25 themes, each a visible caption and a name without spaces, in the
 * index order the look table and the theme actions share.
 */
#include "ui/rules/uThemeTable.h"

#include <array>

namespace qr {

namespace {
constexpr std::array<TThemeRow, 25> Themes{{
    {"Athen", "Athen"},
    {"Dream", "Dream"},
    {"Eos", "Eos"},
    {"Monai", "Monai"},
    {"Nexos 2", "Nexos2"},
    {"Nexos 3", "Nexos3"},
    {"Nexos 4", "Nexos4"},
    {"Nexos 5", "Nexos5"},
    {"Nexos X", "NexosX"},
    {"Office 11 Adaptive", "Office11Adaptive"},
    {"Office 11 XP", "Office11XP"},
    {"Office C", "OfficeC"},
    {"Office K", "OfficeK"},
    {"Office XP", "OfficeXP"},
    {"Sentimo X", "SentimoX"},
    {"Tristan", "Tristan"},
    {"Tristan 2", "Tristan2"},
    {"Xito", "Xito"},
    {"Default", "Default"},
    {"Aluminum", "Aluminum"},
    {"Relifer", "Relifer"},
    {"Stripes", "Stripes"},
    {"Roma", "Roma"},
    {"Whidbey", "Whidbey"},
    {"Zezio", "Zezio"},
}};
}  // namespace

// The span views a static array. Indices 23 and 24 (Whidbey, Zezio) lie beyond the
// OptionsDialogThemeCount themes the Options dialog offers.
std::span<const TThemeRow> ThemeTable() { return Themes; }

}  // namespace qr
