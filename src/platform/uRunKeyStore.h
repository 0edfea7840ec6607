#pragma once
// A settings store in which the per-user Run key is the desktop's list of
// programs started at log-in: its values are autostart entries, everything
// else passes through to the inner store.
#include <memory>

#include "platform/uAutostart.h"
#include "platform/uRegistryStore.h"

namespace qr {

class TRunKeyStore final : public IRegistryStore {
public:
    static constexpr std::string_view RunKeyPath = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

    TRunKeyStore(std::unique_ptr<IRegistryStore> inner, std::unique_ptr<IAutostart> autostart)
        : FInnerStore(std::move(inner)), FAutostartList(std::move(autostart)), FInner(*FInnerStore),
          FAutostart(*FAutostartList)
    {
    }

    bool KeyExists(std::string_view path) override;
    void CreateKey(std::string_view path) override;
    std::optional<TRegValue> ReadValue(std::string_view path, std::string_view name) override;
    void WriteValue(std::string_view path, std::string_view name, const TRegValue& value) override;
    bool DeleteValue(std::string_view path, std::string_view name) override;
    bool DeleteKey(std::string_view path) override;
    std::vector<std::string> SubKeys(std::string_view path) override;
    std::vector<std::pair<std::string, TRegValue>> Values(std::string_view path) override;

private:
    static bool IsRunKey(std::string_view path);

    std::unique_ptr<IRegistryStore> FInnerStore;
    std::unique_ptr<IAutostart> FAutostartList;
    IRegistryStore& FInner;
    IAutostart& FAutostart;
};

}  // namespace qr
