#pragma once
// The display snapshot of one list row: the facts and texts of an entry,
// made once when the row is made and never refreshed, so painting and
// scrolling never touch the picture files.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "collection/uWallpaperImageList.h"

namespace qr {

struct TFileProperties {
    std::int32_t BitCount = 0;
    std::string ModifiedText;
    std::string FileName;
    std::string TypeText;
    std::int32_t Height = 0;
    std::string SizeText;
    std::int32_t Width = 0;
};

// The date part of a date-time (days since 1899-12-30) in a short date
// pattern of the letters d, dd, M, MM, MMM, MMMM, yy and yyyy (the form the
// toolkit's locale gives); any other character stands for itself, and text in
// single quotes is taken literally. Empty for a value that is no date
// (not finite, or outside the years 1 to 9999).
std::string FormatShortDate(double dateTime, std::string_view pattern);

// Makes snapshots for one run (a fill, an Add Files): the type name of an
// extension is asked of the shell once per run, not once per row.
class TFilePropertiesMaker {
public:
    explicit TFilePropertiesMaker(std::string shortDatePattern) : FDatePattern(std::move(shortDatePattern)) {}
    TFileProperties Make(const TImageData& entry);

private:
    std::string FDatePattern;
    std::unordered_map<std::string, std::string> FTypeNames;
};

}  // namespace qr
