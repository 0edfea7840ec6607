/*
 * Produces the list's cell texts, the image info labels and the status bar notes from a file's
 * properties and from counts. Name and path come from one split at the last '/', so PathText
 * followed by NameText always rejoins the full file name.
 */
#include "ui/rules/uRowTexts.h"

#include <cstdio>

namespace qr {

namespace {

// Indexed by TListColumn; only Size is right-aligned.
constexpr TListColumnInfo Columns[ListColumnCount] = {
    {"Name", 200, false}, {"Size", 100, true}, {"Type", 150, false}, {"Path", 300, false}};

std::size_t NameStart(std::string_view fileName)
{
    const std::size_t slash = fileName.find_last_of('/');
    // With no slash, the whole string is the name and the path is empty. "/a/b.jpg" splits at 3
    // into "/a/" and "b.jpg".
    return slash == std::string_view::npos ? 0 : slash + 1;
}

}  // namespace

const TListColumnInfo& ListColumn(int column)
{
    // A column out of range gets a static empty entry, so the returned reference never dangles.
    static constexpr TListColumnInfo None{"", 0, false};
    return column >= 0 && column < ListColumnCount ? Columns[column] : None;
}

std::string_view NameText(std::string_view fileName) { return fileName.substr(NameStart(fileName)); }

std::string_view PathText(std::string_view fileName) { return fileName.substr(0, NameStart(fileName)); }

std::string ColumnText(const TFileProperties& properties, int column)
{
    switch (column) {
    case colName:
        return std::string(NameText(properties.FileName));
    case colSize:
        return properties.SizeText;
    case colType:
        return properties.TypeText;
    case colPath:
        return std::string(PathText(properties.FileName));
    default:
        return {};
    }
}

TImageInfoTexts ImageInfoTexts(const TFileProperties& properties)
{
    // %u of each number, as the 32-bit unsigned value of its bits.
    char sizes[64];
    // A 1024 by 768 picture of 24 bits gives "1024x768x24b". Sixty-four bytes hold three ten-digit
    // numbers with room to spare.
    std::snprintf(sizes, sizeof sizes, "%ux%ux%ub", static_cast<unsigned>(properties.Width),
                  static_cast<unsigned>(properties.Height), static_cast<unsigned>(properties.BitCount));
    return {std::string(NameText(properties.FileName)), properties.TypeText, std::string("Properties: ") + sizes,
            "Size: " + properties.SizeText, "Modified: " + properties.ModifiedText};
}

std::string TotalText(std::optional<int> entryCount)
{
    return entryCount ? "Total: " + std::to_string(*entryCount) : std::string();
}

std::string SkippedFilesText(int unreadable, int duplicates)
{
    // files(1) gives "1 file" and files(2) gives "2 files"; only the clause that starts the text
    // uses it.
    auto files = [](int n) { return std::to_string(n) + (n == 1 ? " file" : " files"); };
    std::string text;
    if (unreadable > 0)
        text = files(unreadable) + " could not be read as pictures";
    if (duplicates > 0)
        text += (text.empty() ? files(duplicates) + " already" : ", " + std::to_string(duplicates) + " already") +
                " in the collection";
    return text.empty() ? text : "Not added: " + text;
}

}  // namespace qr
