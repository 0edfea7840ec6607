#pragma once
// The process-wide table of picture formats: which extensions reach which
// decoder, and which formats recognise a file by its content, in what order.
// Built once on first use and only read afterwards, so any thread may use it.
#include <span>
#include <string_view>
#include <vector>

#include "render/formats/uImageFormat.h"

namespace qr {

struct TFormatEntry {
    int Order;                                 // 1-based place in the table
    std::string_view Key;                      // short stable name: "png", "tga"
    std::vector<std::string_view> Extensions;  // lower case, without the dot
    const TImageFormat* Format;
    bool FoundByContent;
};

class TFormatRegistry {
public:
    static const TFormatRegistry& Instance();

    std::span<const TFormatEntry> Entries() const { return FEntries; }

    // extension: without the dot, any letter case. Null when none is registered.
    const TFormatEntry* FindByExtension(std::string_view extension) const;
    const TFormatEntry* FindByKey(std::string_view key) const;

    // The first by-content format, in table order, whose content test claims
    // the data; null when none does.
    const TFormatEntry* IdentifyByContent(TBytes data) const;

private:
    TFormatRegistry();
    std::vector<TFormatEntry> FEntries;
};

}  // namespace qr
