/*
 * Checks the package reader and the legacy list reader against fuzz input. A package is read,
 * written, read again and written again, and both the second report and the second text must match
 * the first writing. Each legacy list candidate is scanned for an empty path or a separator.
 */
#include "fuzz/uCollectionFuzzEntry.h"

#include <stdexcept>
#include <string_view>

#include "collection/uCollectionList.h"
#include "collection/uFormatOneReader.h"

namespace qr::fuzz {

namespace {

// Views the bytes as text without copying, so the view lives only as long as data.
std::string_view AsText(std::span<const std::uint8_t> data)
{
    return {reinterpret_cast<const char*>(data.data()), data.size()};
}

}  // namespace

void RunPackage(std::span<const std::uint8_t> data)
{
    TCollectionList list;
    list.ReadText(AsText(data));
    const std::string written = list.WriteText();
    TCollectionList again;
    again.ReadText(written);
    if (again.LastRead().Damaged())
        throw std::logic_error("a written package reads back with lines left out");
    // Comparing the two writings catches a read that changes what a write produced, even when the
    // report shows nothing left out.
    if (again.WriteText() != written)
        throw std::logic_error("a written package reads back differently");
}

void RunLegacyList(std::span<const std::uint8_t> data)
{
    for (const std::string& path : LegacyListCandidates(AsText(data)))
        if (path.empty() || path.find_first_of(std::string_view("|\r\n\0", 4)) != std::string::npos)
            throw std::logic_error("a legacy list candidate holds a separator");
}

}  // namespace qr::fuzz
