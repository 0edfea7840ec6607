/*
 * One template read and one template write serve all four value kinds. Each typed read passes the
 * registry conversion to apply and the typed write that seeds a missing value. Each typed write
 * passes the store call to run while the key is open. The key is never held open between calls.
 */
#include "settings/uOptionsReg.h"

namespace qr {

template <class T, class Read, class Write>
T TOptionsReg::ReadOption(std::string_view name, const T& defaultValue, const T& unopenable, Read read, Write write)
{
    // Open the key, look for the value; a missing one is first written with
    // its default, then looked for again. Each look is one query of the store.
    const std::string_view path = GetKeyPath();
    bool opened = FRegistry.OpenKey(path, false);
    // A failed open yields no value, which takes the same seeding path as a missing value.
    std::optional<TRegValue> value = opened ? FRegistry.FindValue(name) : std::nullopt;
    if (!value) {
        // The write opens the key itself with creation allowed, so the read-only handle is closed
        // first.
        FRegistry.CloseKey();
        try {
            write(name, defaultValue);
        } catch (const EQuindleError&) {
            // A read reports nothing; what follows gives the default.
        }
        opened = FRegistry.OpenKey(path, false);
        value = opened ? FRegistry.FindValue(name) : std::nullopt;
    }
    // When the key still cannot be opened after the seed write, the result is unopenable; only
    // ReadStringOption passes something other than the default there, the empty string.
    T result = opened ? defaultValue : unopenable;
    if (value) {
        try {
            result = read(*value, name);
        } catch (const EQuindleError&) {
            // Of another type: the default stands, and the stored value is
            // left as it is.
        }
    }
    FRegistry.CloseKey();
    return result;
}

template <class Store>
void TOptionsReg::WriteOption(std::string_view name, Store store)
{
    const std::string_view path = GetKeyPath();
    // Creation is allowed here, so a first write makes the set's key.
    if (!FRegistry.OpenKey(path, true))
        throw ERegistryError("cannot open or create the settings key " + std::string(path) + " to write " +
                             std::string(name));
    try {
        // The key is closed before the failure propagates, so no handle stays open.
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
        name, defaultValue, defaultValue, &TRegistry::AsBool,
        [this](std::string_view n, bool v) { WriteBoolOption(n, v); });
}

std::int32_t TOptionsReg::ReadIntegerOption(std::string_view name, std::int32_t defaultValue)
{
    return ReadOption(
        name, defaultValue, defaultValue, &TRegistry::AsInteger,
        [this](std::string_view n, std::int32_t v) { WriteIntegerOption(n, v); });
}

double TOptionsReg::ReadFloatOption(std::string_view name, double defaultValue)
{
    return ReadOption(
        name, defaultValue, defaultValue, &TRegistry::AsFloat,
        [this](std::string_view n, double v) { WriteFloatOption(n, v); });
}

std::string TOptionsReg::ReadStringOption(std::string_view name, const std::string& defaultValue)
{
    return ReadOption(
        name, defaultValue, std::string(), &TRegistry::AsString,
        [this](std::string_view n, const std::string& v) { WriteStringOption(n, v); });
}

void TOptionsReg::WriteBoolOption(std::string_view name, bool value)
{
    // The lambda holds references to name and value; WriteOption runs it at once, while both are
    // still alive.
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
