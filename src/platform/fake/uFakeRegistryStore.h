#pragma once
// The settings store in memory, with the same rules as the real one, and
// switches that make it refuse: for testing every failure path.
#include <map>
#include <string>
#include <vector>

#include "platform/uRegistryStore.h"

namespace qr {

class TFakeRegistryStore final : public IRegistryStore {
public:
    // Keys at or below this path can be neither opened nor created (empty: none).
    std::string DeniedKey;
    // Every write and delete raises.
    bool RefuseWrites = false;
    // Every operation raises, as a damaged store would.
    bool Broken = false;
    // Counts every write, for tests of what was (not) written.
    int WriteCount = 0;
    // When set, every successful write is noted as "write PATH\NAME=TEXT".
    std::vector<std::string>* Journal = nullptr;

    bool KeyExists(std::string_view path) override;
    void CreateKey(std::string_view path) override;
    std::optional<TRegValue> ReadValue(std::string_view path, std::string_view name) override;
    void WriteValue(std::string_view path, std::string_view name, const TRegValue& value) override;
    bool DeleteValue(std::string_view path, std::string_view name) override;
    bool DeleteKey(std::string_view path) override;
    std::vector<std::string> SubKeys(std::string_view path) override;
    std::vector<std::pair<std::string, TRegValue>> Values(std::string_view path) override;

private:
    struct TKey {
        std::string Path;  // as created
        std::vector<std::pair<std::string, TRegValue>> Values;
    };
    void CheckUsable() const;
    void CheckKey(std::string_view path) const;
    void CheckWrite() const;
    TKey* Find(std::string_view path);

    std::map<std::string, TKey> FKeys;  // by upper-case path
};

}  // namespace qr
