#include "platform/uRunKeyStore.h"

#include "platform/uText.h"

namespace qr {

bool TRunKeyStore::IsRunKey(std::string_view path) { return SameText(path, RunKeyPath); }

// The Run key always exists: the autostart list is there whether or not it
// has entries. It is also kept in the inner store so that listing its parent
// shows it.
bool TRunKeyStore::KeyExists(std::string_view path) { return IsRunKey(path) || FInner.KeyExists(path); }

void TRunKeyStore::CreateKey(std::string_view path) { FInner.CreateKey(path); }

std::optional<TRegValue> TRunKeyStore::ReadValue(std::string_view path, std::string_view name)
{
    if (!IsRunKey(path))
        return FInner.ReadValue(path, name);
    const std::optional<std::string> command = FAutostart.Read(name);
    if (!command)
        return std::nullopt;
    return TRegValue::FromString(*command);
}

void TRunKeyStore::WriteValue(std::string_view path, std::string_view name, const TRegValue& value)
{
    if (!IsRunKey(path)) {
        FInner.WriteValue(path, name, value);
        return;
    }
    if (value.Type != TRegDataType::String && value.Type != TRegDataType::ExpandString)
        throw ERegistryError("the Run key holds command lines only (REG_SZ or REG_EXPAND_SZ)");
    FAutostart.Write(name, value.AsString());
}

bool TRunKeyStore::DeleteValue(std::string_view path, std::string_view name)
{
    return IsRunKey(path) ? FAutostart.Remove(name) : FInner.DeleteValue(path, name);
}

bool TRunKeyStore::DeleteKey(std::string_view path)
{
    // Deleting the Run key would remove the autostart entries of every program
    // of the user: refused. Deleting a key above it leaves those entries alone.
    if (IsRunKey(path))
        throw ERegistryError("the Run key holds the desktop's autostart entries and is not deleted");
    return FInner.DeleteKey(path);
}

std::vector<std::string> TRunKeyStore::SubKeys(std::string_view path)
{
    return IsRunKey(path) ? std::vector<std::string>{} : FInner.SubKeys(path);
}

std::vector<std::pair<std::string, TRegValue>> TRunKeyStore::Values(std::string_view path)
{
    if (!IsRunKey(path))
        return FInner.Values(path);
    std::vector<std::pair<std::string, TRegValue>> values;
    for (auto& [name, command] : FAutostart.List())
        values.emplace_back(name, TRegValue::FromString(command));
    return values;
}

}  // namespace qr
