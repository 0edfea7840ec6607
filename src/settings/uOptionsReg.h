#pragma once
// The base of every option set: typed reads and writes of one value under the
// set's key, with nothing kept in memory. Every read opens the key, reads one
// value and closes it; a missing value is first written with its default; a
// failed read gives the default.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/uRegistry.h"

namespace qr {

class TOptionsReg {
public:
    // Key of the general options.
    static constexpr std::string_view OptionsKey = "\\Software\\Brackwell Software\\QuindleReri\\Options\\";

    TOptionsReg() = default;
    virtual ~TOptionsReg() { FRegistry.CloseKey(); }
    TOptionsReg(const TOptionsReg&) = delete;
    TOptionsReg& operator=(const TOptionsReg&) = delete;

    // Absolute path of the set's key, with a leading and a trailing backslash.
    virtual std::string_view GetKeyPath() const { return OptionsKey; }

    // Reads never raise.
    bool ReadBoolOption(std::string_view name, bool defaultValue);
    std::int32_t ReadIntegerOption(std::string_view name, std::int32_t defaultValue);
    double ReadFloatOption(std::string_view name, double defaultValue);
    // A key that can be neither opened nor created reads as the empty string.
    std::string ReadStringOption(std::string_view name, const std::string& defaultValue);

    // Writes raise ERegistryError when the store refuses; the key is closed
    // again in every case.
    void WriteBoolOption(std::string_view name, bool value);
    void WriteIntegerOption(std::string_view name, std::int32_t value);
    void WriteFloatOption(std::string_view name, double value);
    void WriteStringOption(std::string_view name, const std::string& value);

protected:
    TRegistry FRegistry;

private:
    template <class T, class Read, class Write>
    T ReadOption(std::string_view name, const T& defaultValue, const T& unopenable, Read read, Write write);
    template <class Store>
    void WriteOption(std::string_view name, Store store);
};

}  // namespace qr
