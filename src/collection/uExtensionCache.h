#pragma once
// Descriptive names of file types ("JPEG image"), as the desktop shell gives
// them, by extension.
#include <string>
#include <string_view>
#include <vector>

namespace qr {

struct TExtensionData {
    std::string Extension;  // with its dot, lower case
    std::string TypeName;
};

class TExtensionCache {
public:
    // Stores the extension in lower case.
    void Add(std::string_view extension, std::string_view typeName);
    // The type name stored for exactly this extension (letter case counts:
    // the given text is not lowered); empty when there is none.
    std::string Find(std::string_view extension) const;
    // Find; on a miss, the shell's name (or a made-up one), which is then added.
    std::string GetTypeName(std::string_view extension);

    int Count() const { return static_cast<int>(FItems.size()); }

private:
    std::vector<TExtensionData> FItems;
};

// The type name of an extension given with its dot, asked of the shell
// afresh (a new cache per query). Never fails: when the shell has no name,
// or cannot be asked, the name is made up (MadeUpTypeName).
std::string TypeNameOfExtension(std::string_view extension);
// ".xyz" gives "XYZ File"; no extension gives "File".
std::string MadeUpTypeName(std::string_view extension);

}  // namespace qr
