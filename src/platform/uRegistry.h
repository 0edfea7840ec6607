#pragma once
// A registry accessor: one open key at a time over the settings store, with
// typed reads that refuse values of the wrong type.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/uRegistryStore.h"

namespace qr {

class TRegistry {
public:
    TRegistry();  // over the platform's store
    explicit TRegistry(IRegistryStore& store);

    // key: absolute when it starts with a backslash, else relative to the open
    // key (or the root). False when the key is missing (and not to be created),
    // the path is malformed, or the store fails; the previous key stays closed.
    bool OpenKey(std::string_view key, bool canCreate);
    void CloseKey()
    {
        FHasKey = false;
        FCurrentPath.clear();
    }
    bool HasCurrentKey() const { return FHasKey; }
    // The open key's normalised path; empty when none is open (or the root is).
    const std::string& CurrentPath() const { return FCurrentPath; }

    bool KeyExists(std::string_view key);
    bool ValueExists(std::string_view name);

    // Reads raise ERegistryError when no key is open, the value is missing or
    // of the wrong type, or the store fails.
    std::int32_t ReadInteger(std::string_view name);
    bool ReadBool(std::string_view name) { return ReadInteger(name) != 0; }
    std::string ReadString(std::string_view name);  // REG_SZ, or REG_EXPAND_SZ unexpanded
    double ReadFloat(std::string_view name);        // REG_BINARY of exactly 8 bytes
    TRegValue ReadValue(std::string_view name);
    // The value, or nothing when no key is open, it is missing or the store fails.
    std::optional<TRegValue> FindValue(std::string_view name);

    // The typed readings of a value, as the Read functions above make them;
    // ERegistryError when the type does not fit.
    static std::int32_t AsInteger(const TRegValue& value, std::string_view name);
    static bool AsBool(const TRegValue& value, std::string_view name) { return AsInteger(value, name) != 0; }
    static std::string AsString(const TRegValue& value, std::string_view name);
    static double AsFloat(const TRegValue& value, std::string_view name);

    // Writes raise ERegistryError when no key is open or the store refuses.
    void WriteInteger(std::string_view name, std::int32_t value);
    void WriteBool(std::string_view name, bool value) { WriteInteger(name, value ? 1 : 0); }
    void WriteString(std::string_view name, std::string_view value);
    void WriteExpandString(std::string_view name, std::string_view value);
    void WriteFloat(std::string_view name, double value);
    void WriteValue(std::string_view name, const TRegValue& value);

    bool DeleteValue(std::string_view name);

    // Normalised form of a key path, relative to base when not absolute; empty
    // when malformed (an empty component in the middle).
    static std::optional<std::string> ResolvePath(std::string_view base, std::string_view key);

private:
    const std::string& RequireKey() const;
    TRegValue RequireValue(std::string_view name);

    IRegistryStore& FStore;
    std::string FCurrentPath;
    bool FHasKey = false;
};

}  // namespace qr
