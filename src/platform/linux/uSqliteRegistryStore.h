#pragma once
// The settings store in one SQLite database file: WAL journal and a busy
// time-out, so several processes and objects share it; a transaction per write.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/uRegistryStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace qr {

struct TSqliteStoreOptions {
    // Query: opened for reading only; never created, changed or set aside (a
    // missing file reads as an empty store).
    bool ReadOnly = false;
    // How long a write waits for another process's write to end.
    int BusyTimeoutMs = 5000;
    // When set, a store that cannot be written (or not even opened) is read as
    // far as it can be, and changes are kept in memory from then on; the cause
    // is told here once. When empty, such failures raise ERegistryError.
    std::function<void(const std::string& cause)> KeepChangesInMemory;
};

class TSqliteRegistryStore final : public IRegistryStore {
public:
    // Opens the database at fileName, creating it when missing; ":memory:"
    // gives a private store. Only a file that is not a store of ours (not a
    // database, damaged, other tables, a -wal file of another database) is
    // kept aside ("<file>.damaged-<date>-<time>", its -wal and -shm beside
    // it) and a fresh store made in its place; processes agree on that through
    // a lock on "<file>.lock". Any other failure (permissions, the open-file
    // limit, a held lock, a full disk) raises ERegistryError naming its cause,
    // unless options.KeepChangesInMemory is set.
    explicit TSqliteRegistryStore(const std::string& fileName, TSqliteStoreOptions options = {});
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
    // Why it was set aside.
    const std::string& SetAsideReason() const { return FSetAsideReason; }
    // True once changes are kept in memory only.
    bool InMemory() const { return FInMemory; }

private:
    class TStatement;
    class TTransaction;
    struct TVerdict;

    void Open();
    void OpenPrivate();
    TVerdict Examine(const std::string& name, int flags);
    TVerdict ExamineReadable();
    void CreateFresh();
    void SetAside(const std::string& reason);
    void OpenConnection(const std::string& name, int flags);
    void CloseDatabase();
    void MoveIntoMemory(const std::string& cause);
    std::string Cause(const std::string& what, int code) const;
    TStatement Prepare(const char* sql);
    void Execute(const char* sql);
    void CreateKeyLocked(std::string_view path);
    template <class F>
    auto Change(F body) -> decltype(body());
    [[noreturn]] void Fail(const std::string& what, int code) const;

    std::string FFile;
    TSqliteStoreOptions FOptions;
    std::mutex FLock;
    sqlite3* FDb = nullptr;
    std::unordered_map<const char*, sqlite3_stmt*> FStatements;
    std::string FSetAside;
    std::string FSetAsideReason;
    bool FInMemory = false;
};

}  // namespace qr
