/*
 * Wraps an IRegistryStore with one current key. ResolvePath normalises paths, and OpenKey sets the
 * current path and flag that later reads and writes go through. Throwing reads and writes rely on
 * RequireKey and RequireValue. The Find, Exists and Delete calls turn store errors into empty or
 * false. Typed readings check the stored type and size before converting.
 */
#include "platform/uRegistry.h"

#include <bit>
#include <cstring>

#include "platform/uPlatform.h"

namespace qr {

// The store comes from the installed platform, so a platform must already be installed; only a
// reference is kept, so the store must outlive this object.
TRegistry::TRegistry() : FStore(Platform().Registry()) {}

TRegistry::TRegistry(IRegistryStore& store) : FStore(store) {}

std::optional<std::string> TRegistry::ResolvePath(std::string_view base, std::string_view key)
{
    std::string result;
    // A leading backslash starts from the root; otherwise components are appended to base. With
    // base "A\B", key "C\D" gives "A\B\C\D" and key "\C" gives "C".
    if (!key.starts_with('\\'))
        result = base;
    std::size_t pos = 0;
    // Any number of leading backslashes is skipped.
    while (pos < key.size() && key[pos] == '\\')
        ++pos;
    while (pos < key.size()) {
        const std::size_t end = std::min(key.find('\\', pos), key.size());
        const std::string_view part = key.substr(pos, end - pos);
        // Two backslashes in a row make an empty component, and the whole path is malformed.
        if (part.empty())
            return std::nullopt;
        if (!result.empty())
            result += '\\';
        result += part;
        pos = end + 1;
        // One trailing backslash closes the path; "a\\" is not a path.
        if (end + 1 == key.size())
            break;
    }
    // An empty key resolves to base itself, and a lone backslash resolves to the root "".
    return result;
}

bool TRegistry::OpenKey(std::string_view key, bool canCreate)
{
    const std::optional<std::string> path = ResolvePath(CurrentPath(), key);
    // CurrentPath was read above; closing now means a failed open leaves no key open.
    CloseKey();
    if (!path)
        return false;
    try {
        if (!FStore.KeyExists(*path)) {
            if (!canCreate)
                return false;
            FStore.CreateKey(*path);
        }
    } catch (const ERegistryError&) {
        return false;
    }
    FCurrentPath = *path;
    FHasKey = true;
    return true;
}

bool TRegistry::KeyExists(std::string_view key)
{
    const std::optional<std::string> path = ResolvePath(CurrentPath(), key);
    try {
        // A malformed path gives false without asking the store.
        return path && FStore.KeyExists(*path);
    } catch (const ERegistryError&) {
        return false;
    }
}

bool TRegistry::ValueExists(std::string_view name) { return FindValue(name).has_value(); }

const std::string& TRegistry::RequireKey() const
{
    if (!FHasKey)
        throw ERegistryError("no registry key is open");
    return FCurrentPath;
}

TRegValue TRegistry::RequireValue(std::string_view name)
{
    // RequireKey throws ERegistryError before the store is asked when no key is open.
    std::optional<TRegValue> value = FStore.ReadValue(RequireKey(), name);
    if (!value)
        throw ERegistryError("the value '" + std::string(name) + "' does not exist");
    return std::move(*value);
}

TRegValue TRegistry::ReadValue(std::string_view name) { return RequireValue(name); }

std::optional<TRegValue> TRegistry::FindValue(std::string_view name)
{
    if (!FHasKey)
        return std::nullopt;
    try {
        return FStore.ReadValue(FCurrentPath, name);
    } catch (const ERegistryError&) {
        return std::nullopt;
    }
}

std::int32_t TRegistry::AsInteger(const TRegValue& value, std::string_view name)
{
    // Size is checked as well, so a DWord of another length is refused as a wrong type before
    // AsDWord can raise its own error.
    if (value.Type != TRegDataType::DWord || value.Data.size() != 4)
        throw ERegistryError("invalid data type for '" + std::string(name) + "'");
    // Reinterprets the unsigned bits, so 0xFFFFFFFF reads as -1.
    return static_cast<std::int32_t>(value.AsDWord());
}

std::string TRegistry::AsString(const TRegValue& value, std::string_view name)
{
    // Expand strings are returned with their variables unexpanded.
    if (value.Type != TRegDataType::String && value.Type != TRegDataType::ExpandString)
        throw ERegistryError("invalid data type for '" + std::string(name) + "'");
    return value.AsString();
}

double TRegistry::AsFloat(const TRegValue& value, std::string_view name)
{
    if (value.Type != TRegDataType::Binary || value.Data.size() != sizeof(double))
        throw ERegistryError("invalid data type for '" + std::string(name) + "'");
    // The raw bytes of the double are copied unchanged, in the same layout WriteFloat writes,
    // which holds only on little-endian hosts.
    static_assert(std::endian::native == std::endian::little, "dates are stored little-endian");
    double result;
    std::memcpy(&result, value.Data.data(), sizeof result);
    return result;
}

std::int32_t TRegistry::ReadInteger(std::string_view name) { return AsInteger(RequireValue(name), name); }

std::string TRegistry::ReadString(std::string_view name) { return AsString(RequireValue(name), name); }

double TRegistry::ReadFloat(std::string_view name) { return AsFloat(RequireValue(name), name); }

void TRegistry::WriteValue(std::string_view name, const TRegValue& value)
{
    FStore.WriteValue(RequireKey(), name, value);
}

void TRegistry::WriteInteger(std::string_view name, std::int32_t value)
{
    // Negative values round-trip: -1 is stored as the bytes FF FF FF FF.
    WriteValue(name, TRegValue::FromDWord(static_cast<std::uint32_t>(value)));
}

void TRegistry::WriteString(std::string_view name, std::string_view value)
{
    WriteValue(name, TRegValue::FromString(value));
}

void TRegistry::WriteExpandString(std::string_view name, std::string_view value)
{
    WriteValue(name, TRegValue::FromString(value, TRegDataType::ExpandString));
}

void TRegistry::WriteFloat(std::string_view name, double value)
{
    TRegValue data{TRegDataType::Binary, std::vector<std::uint8_t>(sizeof(double))};
    std::memcpy(data.Data.data(), &value, sizeof value);
    WriteValue(name, data);
}

bool TRegistry::DeleteValue(std::string_view name)
{
    try {
        // No open key, a missing value and a store error all give false.
        return FHasKey && FStore.DeleteValue(FCurrentPath, name);
    } catch (const ERegistryError&) {
        return false;
    }
}

}  // namespace qr
