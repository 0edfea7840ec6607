#pragma once
// The settings store in one SQLite database file: WAL journal and a busy
// time-out, so several processes and objects share it; a transaction per write.
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/uRegistryStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace qr {

class TSqliteRegistryStore final : public IRegistryStore {
public:
    // Opens (creating when missing) the database at fileName; ":memory:" gives
    // a private store. A damaged or unreadable file is kept aside under a new
    // name ("<file>.damaged-<date>-<time>") and a fresh store is made in its
    // place. Raises ERegistryError when no usable store can be opened.
    explicit TSqliteRegistryStore(const std::string& fileName);
    ~TSqliteRegistryStore() override;

    bool KeyExists(std::string_view path) override;
    void CreateKey(std::string_view path) override;
    std::optional<TRegValue> ReadValue(std::string_view path, std::string_view name) override;
    void WriteValue(std::string_view path, std::string_view name, const TRegValue& value) override;
    bool DeleteValue(std::string_view path, std::string_view name) override;
    bool DeleteKey(std::string_view path) override;
    std::vector<std::string> SubKeys(std::string_view path) override;
    std::vector<std::pair<std::string, TRegValue>> Values(std::string_view path) override;

    // Where the damaged file went, when opening set one aside.
    const std::string& SetAsideFile() const { return FSetAside; }

private:
    class TStatement;
    class TTransaction;

    void OpenDatabase(const std::string& fileName);
    void CloseDatabase();
    TStatement Prepare(const char* sql);
    void Execute(const char* sql);
    void CreateKeyLocked(std::string_view path);
    [[noreturn]] void Fail(const std::string& what, int code) const;

    std::mutex FLock;
    sqlite3* FDb = nullptr;
    std::unordered_map<const char*, sqlite3_stmt*> FStatements;
    std::string FSetAside;
};

}  // namespace qr
