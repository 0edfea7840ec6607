#pragma once
// The texts the Control Panel list, its image info and its status bar show.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "collection/uFileProperties.h"

namespace qr {

// The list's columns, in their default order.
enum TListColumn { colName = 0, colSize = 1, colType = 2, colPath = 3, ListColumnCount = 4 };

struct TListColumnInfo {
    const char* Title;
    int DefaultWidth;
    bool RightAligned;
};
const TListColumnInfo& ListColumn(int column);

// The file name without its folder, and the folder with its trailing
// separator, split at the last separator.
std::string_view NameText(std::string_view fileName);
std::string_view PathText(std::string_view fileName);
// The cell text of a column; empty for a column that does not exist.
std::string ColumnText(const TFileProperties& properties, int column);

// The five texts of the image info, in label order: file name, file type,
// "Properties: 1024x768x24b", "Size: ...", "Modified: ...".
struct TImageInfoTexts {
    std::string FileName, FileType, Sizes, Size, Changed;
};
TImageInfoTexts ImageInfoTexts(const TFileProperties& properties);

// The first status bar panel: "Total: " and the number of entries; empty
// when there is no current collection.
std::string TotalText(std::optional<int> entryCount);

// The status bar's note after adding files: which files were left out and
// why; empty when none was.
std::string SkippedFilesText(int unreadable, int duplicates);

}  // namespace qr
