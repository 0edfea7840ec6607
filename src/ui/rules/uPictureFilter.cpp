/*
 * Builds the open-picture dialog's filter strings from the format registry's entries, in registry
 * order, and brackets them with a combined filter and a catch-all.
 */
#include "ui/rules/uPictureFilter.h"

#include <algorithm>

#include "render/formats/uFormatRegistry.h"

namespace qr {

std::vector<std::string> PictureFileFilters()
{
    std::vector<std::string> filters;
    std::vector<std::string_view> all;
    for (const TFormatEntry& entry : TFormatRegistry::Instance().Entries()) {
        std::string patterns;
        for (std::string_view extension : entry.Extensions) {
            patterns += (patterns.empty() ? "*." : " *.") + std::string(extension);
            // Collects each extension once across all formats, in first-seen order, for the
            // combined filter.
            if (std::find(all.begin(), all.end(), extension) == all.end())
                all.push_back(extension);
        }
        // A format with no extensions gets no filter of its own.
        if (!patterns.empty())
            filters.push_back(std::string(entry.Format->Name()) + " (" + patterns + ")");
    }
    std::string patterns;
    for (std::string_view extension : all)
        patterns += (patterns.empty() ? "*." : " *.") + std::string(extension);
    // The combined filter goes first but can only be built after the loop. For example, extensions
    // jpg, jpeg and png give "All pictures (*.jpg *.jpeg *.png)".
    filters.insert(filters.begin(), "All pictures (" + patterns + ")");
    filters.push_back("All files (*)");
    return filters;
}

}  // namespace qr
