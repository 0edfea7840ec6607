/*
 * Keeps keys in a map indexed by upper-cased path, each holding its spelling as created and its
 * values in insertion order. Every operation first passes CheckKey, which raises when Broken is
 * set or the path is denied; writes and deletes then pass CheckWrite. A write creates the key's
 * missing ancestors first, so SubKeys can list direct children by path prefix alone.
 */
#include "platform/fake/uFakeRegistryStore.h"

#include <algorithm>

#include "platform/uText.h"

namespace qr {

void TFakeRegistryStore::CheckUsable() const
{
    if (Broken)
        throw ERegistryError("the settings store is damaged");
}

void TFakeRegistryStore::CheckKey(std::string_view path) const
{
    CheckUsable();
    if (DeniedKey.empty())
        return;
    const std::string upper = UpperCase(path);
    const std::string denied = UpperCase(DeniedKey);
    // Denial covers whole path components only: with DeniedKey "Soft\A", "SOFT\A\B" is refused but
    // "Soft\AB" is not.
    if (upper == denied || upper.starts_with(denied + "\\"))
        throw ERegistryError("access to the key is denied");
}

void TFakeRegistryStore::CheckWrite() const
{
    if (RefuseWrites)
        throw ERegistryError("the settings store refuses writes");
}

TFakeRegistryStore::TKey* TFakeRegistryStore::Find(std::string_view path)
{
    const auto it = FKeys.find(UpperCase(path));
    return it == FKeys.end() ? nullptr : &it->second;
}

bool TFakeRegistryStore::KeyExists(std::string_view path)
{
    CheckKey(path);
    // The empty path is the root and exists even with no entry in the map.
    return path.empty() || Find(path);
}

void TFakeRegistryStore::CreateKey(std::string_view path)
{
    CheckKey(path);
    CheckWrite();
    // Each ancestor gets its own entry: "A\B\C" creates "A", then "A\B", then "A\B\C". try_emplace
    // leaves existing keys, and their original spelling, untouched. The last part uses substr(0,
    // npos), the whole path.
    for (std::size_t end = path.find('\\');; end = path.find('\\', end + 1)) {
        const std::string_view part = path.substr(0, end);
        FKeys.try_emplace(UpperCase(part), TKey{std::string(part), {}});
        if (end == std::string_view::npos)
            break;
    }
}

std::optional<TRegValue> TFakeRegistryStore::ReadValue(std::string_view path, std::string_view name)
{
    CheckKey(path);
    if (TKey* key = Find(path))
        for (const auto& [valueName, value] : key->Values)
            if (SameText(valueName, name))
                return value;
    return std::nullopt;
}

void TFakeRegistryStore::WriteValue(std::string_view path, std::string_view name, const TRegValue& value)
{
    CheckKey(path);
    CheckWrite();
    // A write at the root creates no key; operator[] below adds the root's entry.
    if (!path.empty())
        CreateKey(path);
    ++WriteCount;
    if (Journal)
        Journal->push_back("write " + std::string(path) + "\\" + std::string(name) + "=" +
                           (value.Type == TRegDataType::DWord && value.Data.size() == 4
                                ? std::to_string(value.AsDWord())
                                : value.AsString()));
    TKey& key = FKeys[UpperCase(path)];
    for (auto& [valueName, stored] : key.Values)
        if (SameText(valueName, name)) {
            // Replacing keeps the name's first spelling and its place in the order.
            stored = value;
            return;
        }
    key.Values.emplace_back(std::string(name), value);
}

bool TFakeRegistryStore::DeleteValue(std::string_view path, std::string_view name)
{
    CheckKey(path);
    CheckWrite();
    TKey* key = Find(path);
    if (!key)
        return false;
    // True only when at least one value matched.
    return std::erase_if(key->Values, [&](const auto& item) { return SameText(item.first, name); }) > 0;
}

bool TFakeRegistryStore::DeleteKey(std::string_view path)
{
    CheckKey(path);
    CheckWrite();
    const std::string upper = UpperCase(path);
    const bool existed = FKeys.erase(upper) > 0;
    // Keys below the deleted one go too, even though the result reports only whether the key
    // itself existed.
    std::erase_if(FKeys, [&](const auto& item) { return item.first.starts_with(upper + "\\"); });
    return existed;
}

std::vector<std::string> TFakeRegistryStore::SubKeys(std::string_view path)
{
    CheckKey(path);
    const std::string prefix = path.empty() ? std::string() : UpperCase(path) + "\\";
    std::vector<std::string> names;
    for (const auto& [upper, key] : FKeys)
        if (!upper.empty() && upper.starts_with(prefix) && upper.find('\\', prefix.size()) == std::string::npos)
            names.push_back(key.Path.substr(prefix.size()));
    return names;
}

std::vector<std::pair<std::string, TRegValue>> TFakeRegistryStore::Values(std::string_view path)
{
    CheckKey(path);
    TKey* key = Find(path);
    return key ? key->Values : std::vector<std::pair<std::string, TRegValue>>{};
}

}  // namespace qr
