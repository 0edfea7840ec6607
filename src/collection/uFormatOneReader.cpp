/*
 * Reads the legacy list whole, splits it into candidate paths and keeps in Files those that name
 * an existing file.
 */
#include "collection/uFormatOneReader.h"

#include "collection/uImageFileInfo.h"
#include "collection/uPackageText.h"
#include "platform/uTextFile.h"

namespace qr {

void TFormatOneReader::Read(const std::string& path)
{
    Files.clear();
    if (FileSizeOf(path) == -1)
        return;
    // The file bytes live to the end of this statement, and the candidates are copied out before
    // then.
    for (std::string& candidate : LegacyListCandidates(AsText(*ReadCollectionFile(path))))
        if (FileSizeOf(candidate) != -1)
            Files.push_back(std::move(candidate));
}

std::vector<std::string> LegacyListCandidates(std::string_view text)
{
    std::vector<std::string> candidates;
    ForEachLine(SkipByteOrderMark(TextBeforeNul(text)), [&](std::string_view line) {
        // A line without "|" is taken whole.
        const std::string_view path = line.substr(0, line.find('|'));
        if (!path.empty())
            candidates.emplace_back(path);
        return static_cast<int>(candidates.size()) < MaxPackageItems;
    });
    return candidates;
}

}  // namespace qr
