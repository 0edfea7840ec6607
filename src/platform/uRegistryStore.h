#pragma once
// The per-user hierarchical key/value store behind the settings (the
// equivalent of the HKEY_CURRENT_USER registry hive).
//
// Key paths at this interface are normalised: components separated by one
// backslash, no leading or trailing backslash; "" is the root. Key and value
// names compare without regard to letter case and keep the case they were
// created with. Every failure of the store itself raises ERegistryError.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/uQuindleError.h"

namespace qr {

// The registry's value types, numbered as the registry numbers them.
enum class TRegDataType : std::uint32_t {
    None = 0,
    String = 1,        // REG_SZ
    ExpandString = 2,  // REG_EXPAND_SZ
    Binary = 3,        // REG_BINARY
    DWord = 4,         // REG_DWORD
};

// Strings are UTF-8 without a terminator; a DWORD is 4 bytes little-endian.
struct TRegValue {
    TRegDataType Type = TRegDataType::None;
    std::vector<std::uint8_t> Data;

    static TRegValue FromString(std::string_view text, TRegDataType type = TRegDataType::String);
    static TRegValue FromDWord(std::uint32_t value);
    std::string AsString() const { return {Data.begin(), Data.end()}; }
    std::uint32_t AsDWord() const;  // Data must hold 4 bytes
    bool operator==(const TRegValue&) const = default;
};

class ERegistryError : public EQuindleError {
public:
    using EQuindleError::EQuindleError;
};

class IRegistryStore {
public:
    virtual ~IRegistryStore() = default;

    virtual bool KeyExists(std::string_view path) = 0;
    // Creates the key and any missing parents; nothing happens when it exists.
    virtual void CreateKey(std::string_view path) = 0;
    // Empty when the key or the value does not exist.
    virtual std::optional<TRegValue> ReadValue(std::string_view path, std::string_view name) = 0;
    // Creates the key with its parents when missing; replaces a value of the
    // same name whatever its type. One atomic step.
    virtual void WriteValue(std::string_view path, std::string_view name, const TRegValue& value) = 0;
    // False when there was no such value.
    virtual bool DeleteValue(std::string_view path, std::string_view name) = 0;
    // Deletes the key with everything below it. False when there was no such key.
    virtual bool DeleteKey(std::string_view path) = 0;
    // Names of the direct subkeys, as created, sorted without regard to case.
    virtual std::vector<std::string> SubKeys(std::string_view path) = 0;
    // The key's values in the order they were first written.
    virtual std::vector<std::pair<std::string, TRegValue>> Values(std::string_view path) = 0;
};

}  // namespace qr
