/*
 * Turns an entry's byte count and file name into the size and type texts of a list row; the size
 * takes the largest unit it reaches and is shown with one decimal.
 */
#include "collection/uEntryTexts.h"

#include <charconv>

#include "collection/uExtensionCache.h"
#include "collection/uImageFileInfo.h"
#include "platform/uPlatform.h"

namespace qr {

namespace {

struct TSizeUnit {
    std::int32_t Bytes;
    const char* Name;
};

// Largest first, so the first unit the size reaches wins: 2621440 bytes skips GB and gives 2.5 MB.
constexpr TSizeUnit Units[] = {{1 << 30, " GB"}, {1 << 20, " MB"}, {1 << 10, " KB"}};

}  // namespace

std::string SizeText(std::int32_t fileSize)
{
    try {
        for (const TSizeUnit& unit : Units) {
            if (fileSize < unit.Bytes)
                continue;
            // to_chars, not printf: the number must not follow the C locale,
            // which a toolkit may have set to the user's.
            char buffer[32];
            const double value = fileSize / static_cast<double>(unit.Bytes);
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
            std::string text(buffer, result.ptr);
            // With one fixed decimal the point is always second to last, so it is swapped for the
            // shell's separator.
            text[text.size() - 2] = Platform().Shell().DecimalSeparator();
            return text + unit.Name;
        }
        return std::to_string(fileSize) + " bytes";
    } catch (const EQuindleError&) {
        return {};
    }
}

std::string SizeText(const TImageData& entry) { return SizeText(entry.FileSize); }

std::string TypeText(const TImageData& entry) { return TypeNameOfExtension(ExtensionWithDot(entry.FileName)); }

}  // namespace qr
