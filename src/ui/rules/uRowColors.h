#pragma once
// The list's row colour rule: stripes on odd display rows, the active entry
// over them. Colours are platform colour values (0x00BBGGRR).
#include <cstdint>
#include <optional>

namespace qr {

// The background of a cell in the row at displayRow whose entry is at
// index, or none when the row keeps the list's own background.
std::optional<std::int32_t> RowBackground(int displayRow, std::int32_t index, std::int32_t activeIndex,
                                          std::int32_t gridColor, std::int32_t activeColor);

}  // namespace qr
