#include "platform/linux/uSqliteRegistryStore.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

namespace qr {

namespace {

constexpr int BusyTimeoutMs = 5000;

// The character after the path separator in ASCII: every descendant path of
// P lies in [P + "\", P + "]") under the store's case-folding order.
constexpr char SeparatorNext = ']';

const char* const SchemaSql =
    "CREATE TABLE IF NOT EXISTS keys("
    " path TEXT NOT NULL PRIMARY KEY COLLATE NOCASE);"
    "CREATE TABLE IF NOT EXISTS vals("
    " path TEXT NOT NULL COLLATE NOCASE,"
    " name TEXT NOT NULL COLLATE NOCASE,"
    " type INTEGER NOT NULL,"
    " data BLOB NOT NULL,"
    " UNIQUE(path, name));";

bool IsDamage(int code)
{
    switch (code & 0xFF) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return true;
    default:
        return false;
    }
}

// An error of opening the store, with the SQLite code that decides whether
// the file is set aside.
class EOpenError : public ERegistryError {
public:
    EOpenError(const std::string& what, int code) : ERegistryError(what), Code(code) {}
    int Code;
};

std::string AsideName(const std::string& fileName)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string base = fileName + ".damaged-" + stamp;
    std::string name = base;
    for (int n = 2; std::filesystem::exists(name); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

}  // namespace

// A cached prepared statement, reset and unbound when the holder ends.
class TSqliteRegistryStore::TStatement {
public:
    TStatement(const TSqliteRegistryStore& owner, sqlite3_stmt* stmt) : FOwner(owner), FStmt(stmt) {}
    ~TStatement()
    {
        sqlite3_reset(FStmt);
        sqlite3_clear_bindings(FStmt);
    }
    TStatement(const TStatement&) = delete;
    TStatement& operator=(const TStatement&) = delete;

    TStatement& Text(int index, std::string_view text)
    {
        Check(sqlite3_bind_text(FStmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    TStatement& Int(int index, std::int64_t value)
    {
        Check(sqlite3_bind_int64(FStmt, index, value));
        return *this;
    }
    TStatement& Blob(int index, const std::vector<std::uint8_t>& data)
    {
        // A zero-length blob must still be a blob, not NULL.
        Check(data.empty() ? sqlite3_bind_zeroblob(FStmt, index, 0)
                           : sqlite3_bind_blob(FStmt, index, data.data(), static_cast<int>(data.size()),
                                               SQLITE_TRANSIENT));
        return *this;
    }
    // True while a row is available.
    bool Step()
    {
        const int rc = sqlite3_step(FStmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        FOwner.Fail("the settings store failed", rc);
    }
    std::string ColumnText(int column) const
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(FStmt, column));
        return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(FStmt, column))) : std::string();
    }
    std::int64_t ColumnInt(int column) const { return sqlite3_column_int64(FStmt, column); }
    std::vector<std::uint8_t> ColumnBlob(int column) const
    {
        const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(FStmt, column));
        return data ? std::vector<std::uint8_t>(data, data + sqlite3_column_bytes(FStmt, column))
                    : std::vector<std::uint8_t>();
    }

private:
    void Check(int rc) const
    {
        if (rc != SQLITE_OK)
            FOwner.Fail("the settings store failed", rc);
    }
    const TSqliteRegistryStore& FOwner;
    sqlite3_stmt* FStmt;
};

// BEGIN IMMEDIATE ... COMMIT, rolled back when the write raises.
class TSqliteRegistryStore::TTransaction {
public:
    explicit TTransaction(TSqliteRegistryStore& owner) : FOwner(owner) { FOwner.Execute("BEGIN IMMEDIATE"); }
    ~TTransaction()
    {
        if (!FDone)
            sqlite3_exec(FOwner.FDb, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void Commit()
    {
        FOwner.Execute("COMMIT");
        FDone = true;
    }

private:
    TSqliteRegistryStore& FOwner;
    bool FDone = false;
};

TSqliteRegistryStore::TSqliteRegistryStore(const std::string& fileName)
{
    try {
        OpenDatabase(fileName);
    } catch (const EOpenError& e) {
        CloseDatabase();
        if (fileName == ":memory:" || !IsDamage(e.Code) || !std::filesystem::exists(fileName))
            throw;
        // Keep the damaged file (and its journal) for the user; never delete it.
        const std::string aside = AsideName(fileName);
        std::error_code ec;
        std::filesystem::rename(fileName, aside, ec);
        if (ec)
            throw ERegistryError("the settings store " + fileName + " is damaged and cannot be set aside: " +
                                 ec.message());
        for (const char* suffix : {"-wal", "-shm"})
            if (std::filesystem::exists(fileName + suffix))
                std::filesystem::rename(fileName + suffix, aside + suffix, ec);
        FSetAside = aside;
        OpenDatabase(fileName);
    }
}

TSqliteRegistryStore::~TSqliteRegistryStore() { CloseDatabase(); }

void TSqliteRegistryStore::OpenDatabase(const std::string& fileName)
{
    int rc = sqlite3_open_v2(fileName.c_str(), &FDb,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK)
        throw EOpenError("cannot open the settings store " + fileName + ": " + sqlite3_errstr(rc), rc);
    sqlite3_busy_timeout(FDb, BusyTimeoutMs);
    sqlite3_extended_result_codes(FDb, 1);
    const auto exec = [&](const char* sql) {
        char* message = nullptr;
        const int code = sqlite3_exec(FDb, sql, nullptr, nullptr, &message);
        if (code != SQLITE_OK) {
            const std::string text = message ? message : sqlite3_errstr(code);
            sqlite3_free(message);
            throw EOpenError("cannot open the settings store " + fileName + ": " + text, code);
        }
    };
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=NORMAL");
    // A file that opens but is not intact counts as damaged.
    std::string check;
    char* message = nullptr;
    rc = sqlite3_exec(
        FDb, "PRAGMA quick_check",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) += values[0] ? values[0] : "";
            return 0;
        },
        &check, &message);
    sqlite3_free(message);
    if (rc != SQLITE_OK)
        throw EOpenError("cannot check the settings store " + fileName, rc);
    if (check != "ok")
        throw EOpenError("the settings store " + fileName + " is damaged: " + check, SQLITE_CORRUPT);
    exec(SchemaSql);
}

void TSqliteRegistryStore::CloseDatabase()
{
    for (auto& [sql, stmt] : FStatements)
        sqlite3_finalize(stmt);
    FStatements.clear();
    if (FDb)
        sqlite3_close_v2(FDb);
    FDb = nullptr;
}

void TSqliteRegistryStore::Fail(const std::string& what, int code) const
{
    throw ERegistryError(what + ": " + (FDb ? sqlite3_errmsg(FDb) : sqlite3_errstr(code)));
}

TSqliteRegistryStore::TStatement TSqliteRegistryStore::Prepare(const char* sql)
{
    sqlite3_stmt*& stmt = FStatements[sql];
    if (!stmt) {
        const int rc = sqlite3_prepare_v3(FDb, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        if (rc != SQLITE_OK) {
            stmt = nullptr;
            FStatements.erase(sql);
            Fail("the settings store failed", rc);
        }
    }
    return TStatement(*this, stmt);
}

void TSqliteRegistryStore::Execute(const char* sql)
{
    Prepare(sql).Step();
}

bool TSqliteRegistryStore::KeyExists(std::string_view path)
{
    if (path.empty())
        return true;
    std::lock_guard lock(FLock);
    return Prepare("SELECT 1 FROM keys WHERE path = ?1").Text(1, path).Step();
}

void TSqliteRegistryStore::CreateKeyLocked(std::string_view path)
{
    // Every ancestor, then the key itself; existing ones keep their spelling.
    for (std::size_t end = path.find('\\'); ; end = path.find('\\', end + 1)) {
        Prepare("INSERT OR IGNORE INTO keys(path) VALUES(?1)").Text(1, path.substr(0, end)).Step();
        if (end == std::string_view::npos)
            break;
    }
}

void TSqliteRegistryStore::CreateKey(std::string_view path)
{
    if (path.empty())
        return;
    std::lock_guard lock(FLock);
    TTransaction transaction(*this);
    CreateKeyLocked(path);
    transaction.Commit();
}

std::optional<TRegValue> TSqliteRegistryStore::ReadValue(std::string_view path, std::string_view name)
{
    std::lock_guard lock(FLock);
    TStatement stmt = Prepare("SELECT type, data FROM vals WHERE path = ?1 AND name = ?2");
    stmt.Text(1, path).Text(2, name);
    if (!stmt.Step())
        return std::nullopt;
    return TRegValue{static_cast<TRegDataType>(stmt.ColumnInt(0)), stmt.ColumnBlob(1)};
}

void TSqliteRegistryStore::WriteValue(std::string_view path, std::string_view name, const TRegValue& value)
{
    std::lock_guard lock(FLock);
    TTransaction transaction(*this);
    if (!path.empty())
        CreateKeyLocked(path);
    Prepare("INSERT INTO vals(path, name, type, data) VALUES(?1, ?2, ?3, ?4)"
            " ON CONFLICT(path, name) DO UPDATE SET type = excluded.type, data = excluded.data")
        .Text(1, path)
        .Text(2, name)
        .Int(3, static_cast<std::int64_t>(value.Type))
        .Blob(4, value.Data)
        .Step();
    transaction.Commit();
}

bool TSqliteRegistryStore::DeleteValue(std::string_view path, std::string_view name)
{
    std::lock_guard lock(FLock);
    Prepare("DELETE FROM vals WHERE path = ?1 AND name = ?2").Text(1, path).Text(2, name).Step();
    return sqlite3_changes(FDb) > 0;
}

bool TSqliteRegistryStore::DeleteKey(std::string_view path)
{
    if (path.empty())
        throw ERegistryError("the root key cannot be deleted");
    std::lock_guard lock(FLock);
    TTransaction transaction(*this);
    const std::string low = std::string(path) + '\\';
    const std::string high = std::string(path) + SeparatorNext;
    Prepare("DELETE FROM keys WHERE path = ?1").Text(1, path).Step();
    const bool existed = sqlite3_changes(FDb) > 0;
    Prepare("DELETE FROM keys WHERE path >= ?1 AND path < ?2").Text(1, low).Text(2, high).Step();
    Prepare("DELETE FROM vals WHERE path = ?1 OR (path >= ?2 AND path < ?3)")
        .Text(1, path)
        .Text(2, low)
        .Text(3, high)
        .Step();
    transaction.Commit();
    return existed;
}

std::vector<std::string> TSqliteRegistryStore::SubKeys(std::string_view path)
{
    std::lock_guard lock(FLock);
    std::vector<std::string> names;
    if (path.empty()) {
        TStatement stmt = Prepare("SELECT path FROM keys WHERE instr(path, '\\') = 0 ORDER BY path");
        while (stmt.Step())
            names.push_back(stmt.ColumnText(0));
        return names;
    }
    const std::string low = std::string(path) + '\\';
    TStatement stmt = Prepare(
        "SELECT substr(path, ?3) FROM keys WHERE path >= ?1 AND path < ?2"
        " AND instr(substr(path, ?3), '\\') = 0 ORDER BY path");
    stmt.Text(1, low).Text(2, std::string(path) + SeparatorNext).Int(3, static_cast<std::int64_t>(low.size()) + 1);
    while (stmt.Step())
        names.push_back(stmt.ColumnText(0));
    return names;
}

std::vector<std::pair<std::string, TRegValue>> TSqliteRegistryStore::Values(std::string_view path)
{
    std::lock_guard lock(FLock);
    std::vector<std::pair<std::string, TRegValue>> values;
    TStatement stmt = Prepare("SELECT name, type, data FROM vals WHERE path = ?1 ORDER BY rowid");
    stmt.Text(1, path);
    while (stmt.Step())
        values.emplace_back(stmt.ColumnText(0),
                            TRegValue{static_cast<TRegDataType>(stmt.ColumnInt(1)), stmt.ColumnBlob(2)});
    return values;
}

}  // namespace qr
