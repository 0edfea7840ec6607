#include "collection/uFormatOneReader.h"

#include "collection/uCollectionError.h"
#include "collection/uImageFileInfo.h"
#include "collection/uPackageText.h"
#include "collection/uTextLines.h"
#include "platform/uFileBytes.h"

namespace qr {

void TFormatOneReader::Read(const std::string& path)
{
    Files.clear();
    if (FileSizeOf(path) == -1)
        return;
    const TFileBytes file(path, MaxPackageBytes);
    if (!file.Whole())
        throw ECollectionError("the list " + path + " is larger than " + std::to_string(MaxPackageBytes >> 20) +
                               " MB and is not read");
    const auto bytes = file.Bytes();
    for (std::string& candidate :
         LegacyListCandidates(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
        if (FileSizeOf(candidate) != -1)
            Files.push_back(std::move(candidate));
}

std::vector<std::string> LegacyListCandidates(std::string_view text)
{
    std::vector<std::string> candidates;
    ForEachLine(TextBeforeNul(text), [&](std::string_view line) {
        const std::string_view path = line.substr(0, line.find('|'));
        if (!path.empty())
            candidates.emplace_back(path);
        return static_cast<int>(candidates.size()) < MaxPackageItems;
    });
    return candidates;
}

}  // namespace qr
