#include "settings/uOptionsReg.h"

namespace qr {

template <class T, class Read, class Write>
T TOptionsReg::ReadOption(std::string_view name, const T& defaultValue, const T& unopenable, Read read, Write write)
{
    const std::string_view path = GetKeyPath();
    bool opened = FRegistry.OpenKey(path, false);
    if (!opened || !FRegistry.ValueExists(name)) {
        FRegistry.CloseKey();
        try {
            write(name, defaultValue);
        } catch (const EQuindleError&) {
            // A read reports nothing; what follows gives the default.
        }
        opened = FRegistry.OpenKey(path, false);
    }
    T result = opened ? defaultValue : unopenable;
    if (opened) {
        try {
            result = read(name);
        } catch (const EQuindleError&) {
            // Missing, of another type, or a store failure: the default stands,
            // and a stored value of the wrong type is left as it is.
        }
    }
    FRegistry.CloseKey();
    return result;
}

template <class Store>
void TOptionsReg::WriteOption(std::string_view name, Store store)
{
    const std::string_view path = GetKeyPath();
    if (!FRegistry.OpenKey(path, true))
        throw ERegistryError("cannot open or create the settings key " + std::string(path) + " to write " +
                             std::string(name));
    try {
        store();
    } catch (...) {
        FRegistry.CloseKey();
        throw;
    }
    FRegistry.CloseKey();
}

bool TOptionsReg::ReadBoolOption(std::string_view name, bool defaultValue)
{
    return ReadOption(
        name, defaultValue, defaultValue, [this](std::string_view n) { return FRegistry.ReadBool(n); },
        [this](std::string_view n, bool v) { WriteBoolOption(n, v); });
}

std::int32_t TOptionsReg::ReadIntegerOption(std::string_view name, std::int32_t defaultValue)
{
    return ReadOption(
        name, defaultValue, defaultValue, [this](std::string_view n) { return FRegistry.ReadInteger(n); },
        [this](std::string_view n, std::int32_t v) { WriteIntegerOption(n, v); });
}

double TOptionsReg::ReadFloatOption(std::string_view name, double defaultValue)
{
    return ReadOption(
        name, defaultValue, defaultValue, [this](std::string_view n) { return FRegistry.ReadFloat(n); },
        [this](std::string_view n, double v) { WriteFloatOption(n, v); });
}

std::string TOptionsReg::ReadStringOption(std::string_view name, const std::string& defaultValue)
{
    return ReadOption(
        name, defaultValue, std::string(), [this](std::string_view n) { return FRegistry.ReadString(n); },
        [this](std::string_view n, const std::string& v) { WriteStringOption(n, v); });
}

void TOptionsReg::WriteBoolOption(std::string_view name, bool value)
{
    WriteOption(name, [&] { FRegistry.WriteBool(name, value); });
}

void TOptionsReg::WriteIntegerOption(std::string_view name, std::int32_t value)
{
    WriteOption(name, [&] { FRegistry.WriteInteger(name, value); });
}

void TOptionsReg::WriteFloatOption(std::string_view name, double value)
{
    WriteOption(name, [&] { FRegistry.WriteFloat(name, value); });
}

void TOptionsReg::WriteStringOption(std::string_view name, const std::string& value)
{
    WriteOption(name, [&] { FRegistry.WriteString(name, value); });
}

}  // namespace qr
