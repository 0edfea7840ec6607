/*
 * Maps file extensions to type names. On a cache miss it asks the desktop shell, and when the
 * shell gives no name it makes one up. Each name found or made is added, so a later Find of the
 * same lower-case extension hits.
 */
#include "collection/uExtensionCache.h"

#include "platform/uPlatform.h"
#include "platform/uText.h"

namespace qr {

namespace {

std::string WithoutDot(std::string_view extension)
{
    return std::string(extension.starts_with('.') ? extension.substr(1) : extension);
}

std::string ShellTypeName(std::string_view extension)
{
    try {
        return Platform().Shell().FileTypeName(WithoutDot(extension));
    } catch (const EQuindleError&) {
        return {};
    }
}

}  // namespace

void TExtensionCache::Add(std::string_view extension, std::string_view typeName)
{
    FItems.push_back({LowerCase(extension), std::string(typeName)});
}

std::string TExtensionCache::Find(std::string_view extension) const
{
    for (const TExtensionData& item : FItems)
        if (item.Extension == extension)
            return item.TypeName;
    return {};
}

std::string TExtensionCache::GetTypeName(std::string_view extension)
{
    std::string name = Find(extension);
    if (!name.empty())
        return name;
    name = ShellTypeName(extension);
    // A blank or whitespace-only shell name, or the empty one from a failed shell call, falls back
    // to a made-up name such as "JPG File".
    if (Trim(name).empty())
        name = MadeUpTypeName(extension);
    Add(extension, name);
    return name;
}

std::string TypeNameOfExtension(std::string_view extension)
{
    TExtensionCache cache;
    return cache.GetTypeName(extension);
}

std::string MadeUpTypeName(std::string_view extension)
{
    const std::string name = UpperCase(WithoutDot(extension)) + " File";
    std::size_t start = 0;
    // Skips leading blanks so that an empty extension gives "File" rather than " File".
    while (static_cast<unsigned char>(name[start]) <= ' ')
        ++start;
    return name.substr(start);
}

}  // namespace qr
