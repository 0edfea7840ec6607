#include "platform/linux/uSqliteRegistryStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <thread>

#include "platform/uAtomicFile.h"
#include "platform/uFd.h"

namespace qr {

namespace {

// The header's application id of our stores ("QRrg"). Each store also gets a
// random user version, so that a -wal file of another store is told apart.
constexpr std::int64_t StoreId = 0x51527267;
// How long an opening waits for another process that is setting the store up.
constexpr int OpenLockWaitMs = 20000;

// The character after the path separator in ASCII: every descendant path of
// P lies in [P + "\", P + "]") under the store's case-folding order.
constexpr char SeparatorNext = ']';

// UNIQUE(path, name) is what the ON CONFLICT upsert in WriteValue relies on, and NOCASE makes
// "A\b" and "a\B" the same key.
const char* const SchemaSql =
    "CREATE TABLE IF NOT EXISTS keys("
    " path TEXT NOT NULL PRIMARY KEY COLLATE NOCASE);"
    "CREATE TABLE IF NOT EXISTS vals("
    " path TEXT NOT NULL COLLATE NOCASE,"
    " name TEXT NOT NULL COLLATE NOCASE,"
    " type INTEGER NOT NULL,"
    " data BLOB NOT NULL,"
    " UNIQUE(path, name));";

// Extended result codes are on, so the low byte is masked off to reach the primary code; an
// extended corrupt code still counts as damage.
bool IsDamage(int code)
{
    return (code & 0xFF) == SQLITE_CORRUPT || (code & 0xFF) == SQLITE_NOTADB;
}

// What the store file's own first 100 bytes say, read past SQLite (which
// would show the -wal file's pages instead).
struct THeader {
    bool Exists = false;
    off_t Size = 0;
    bool Sqlite = false;
    std::int64_t ApplicationId = 0;
    std::int64_t UserVersion = 0;
};

// The cast through int32 makes a value with its top bit set come out negative, as SQLite reports
// these signed header fields; bytes 00 00 01 02 give 258.
std::int64_t BigEndian32(const unsigned char* p)
{
    return static_cast<std::int32_t>((std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
                                     (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]});
}

// A missing file gives Exists=false with no error, while any other open failure throws. A file
// shorter than 100 bytes reads as not SQLite.
THeader ReadHeader(const std::string& file)
{
    THeader header;
    const TFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (fd.Get() < 0) {
        if (errno == ENOENT)
            return header;
        throw ERegistryError("cannot open the settings store " + file + ": " + std::strerror(errno));
    }
    header.Exists = true;
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0)
        throw ERegistryError("cannot open the settings store " + file + ": " + std::strerror(errno));
    header.Size = st.st_size;
    unsigned char bytes[100];
    const ssize_t n = ::pread(fd.Get(), bytes, sizeof bytes, 0);
    if (n < 0)
        throw ERegistryError("cannot read the settings store " + file + ": " + std::strerror(errno));
    // The magic text has 15 characters, so comparing 16 bytes also checks its terminating NUL.
    // Offsets 60 and 68 are the user version and application id fields of SQLite's file format.
    header.Sqlite = n == 100 && std::memcmp(bytes, "SQLite format 3", 16) == 0;
    if (header.Sqlite) {
        header.UserVersion = BigEndian32(bytes + 60);
        header.ApplicationId = BigEndian32(bytes + 68);
    }
    return header;
}

// -1 when the file cannot be stat'ed, 0 when it is empty; callers read "<= 0" as "no -wal
// content".
std::int64_t FileSize(const std::string& file)
{
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_size : -1;
}

// A file name as an SQLite URI, so that the open can say "read only".
std::string Uri(const std::string& file, const char* query)
{
    // Every byte outside letters, digits and "/-._~" becomes %XX, so a '?', '#', '%' or space in a
    // path is never read as URI syntax; a space becomes %20. The query is appended raw, so it must
    // begin with '?'.
    std::string uri = "file:";
    for (const unsigned char c : file) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri + query;
}

// The lock on "<file>.lock" by which processes agree on creating or setting
// aside the store: openers share it, the one that changes the file holds it
// alone. Without a lock file (a folder that cannot be written) nothing can be
// created or moved there either, so nothing is coordinated.
class TOpenLock {
public:
    // When the lock file cannot be created or opened for writing, an existing one is opened
    // read-only instead, since flock needs no write access. If both fail, FFd stays negative and
    // Take does nothing. O_NOFOLLOW refuses a symlink as the lock file.
    explicit TOpenLock(const std::string& file)
        : FFile(file), FFd(::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600))
    {
        if (FFd.Get() < 0)
            FFd = TFd(::open((file + ".lock").c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    }
    ~TOpenLock() { Release(); }

    // The held lock is dropped before the new one is taken, so going from shared to exclusive
    // leaves a gap in which another process may change the store. This is why Open examines again
    // after LOCK_EX.
    void Take(int operation)
    {
        if (FFd.Get() < 0)
            return;
        Release();
        // Other openers hold it only while they open, so the wait is short.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(OpenLockWaitMs);
        // Polls without blocking every 5 ms, retrying EINTR, and gives up with an error once
        // OpenLockWaitMs has passed.
        while (::flock(FFd.Get(), operation | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR)
                return;  // a file system without flock: as without a lock file
            if (std::chrono::steady_clock::now() > deadline)
                throw ERegistryError("cannot open the settings store " + FFile +
                                     ": another process has been setting it up for too long");
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    void Release()
    {
        if (FFd.Get() >= 0)
            ::flock(FFd.Get(), LOCK_UN);
    }

private:
    std::string FFile;
    TFd FFd;
};

}  // namespace

// What an examination of the store file found.
struct TSqliteRegistryStore::TVerdict {
    // Defaults to Empty, so the "return {}" and TVerdict{} results in Examine mean an absent or
    // empty store.
    enum { Ours, Empty, NotOurs } Kind = Empty;
    std::string Reason;  // why it is not ours
};

// A cached prepared statement, reset and unbound when the holder ends.
class TSqliteRegistryStore::TStatement {
public:
    // Only borrows the statement, which stays in the owner's FStatements cache. The destructor
    // resets it and clears its bindings so the next Prepare of the same SQL starts clean. Copying
    // is deleted, and Prepare returns a prvalue, which relies on guaranteed copy elision.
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
        // SQLITE_TRANSIENT makes SQLite copy the text at once, so a view such as path.substr(...)
        // only has to live through this call.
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
        // Anything other than ROW or DONE, such as BUSY or an I/O error, raises through Fail with
        // the extended code.
        const int rc = sqlite3_step(FStmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        FOwner.Fail("cannot use the settings store", rc);
    }
    std::string ColumnText(int column) const
    {
        // A NULL column yields an empty string. The length comes from sqlite3_column_bytes, so
        // embedded NUL bytes are kept.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(FStmt, column));
        return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(FStmt, column))) : std::string();
    }
    std::int64_t ColumnInt(int column) const { return sqlite3_column_int64(FStmt, column); }
    std::vector<std::uint8_t> ColumnBlob(int column) const
    {
        // Both NULL and a zero-length blob give an empty vector, because sqlite3_column_blob
        // returns NULL for either.
        const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(FStmt, column));
        return data ? std::vector<std::uint8_t>(data, data + sqlite3_column_bytes(FStmt, column))
                    : std::vector<std::uint8_t>();
    }

private:
    void Check(int rc) const
    {
        if (rc != SQLITE_OK)
            FOwner.Fail("cannot use the settings store", rc);
    }
    const TSqliteRegistryStore& FOwner;
    sqlite3_stmt* FStmt;
};

// BEGIN IMMEDIATE ... COMMIT, rolled back when the write raises.
class TSqliteRegistryStore::TTransaction {
public:
    // IMMEDIATE takes the write lock at the start, so a store busy elsewhere fails here after the
    // busy timeout, not halfway through the writes.
    explicit TTransaction(TSqliteRegistryStore& owner) : FOwner(owner) { FOwner.Execute("BEGIN IMMEDIATE"); }
    // When Commit throws, FDone stays false and the rollback still runs. Its result is ignored
    // because this may run during unwinding.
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

// If Open fails and no KeepChangesInMemory is set, the error propagates. Otherwise the file is
// read read-only, and only an Ours verdict keeps that connection for MoveIntoMemory to copy. Any
// other verdict or failure starts an empty in-memory store, and the original error text reaches
// the callback.
TSqliteRegistryStore::TSqliteRegistryStore(const std::string& fileName, TSqliteStoreOptions options)
    : FFile(fileName), FOptions(std::move(options))
{
    try {
        Open();
    } catch (const EQuindleError& e) {
        CloseDatabase();
        if (!FOptions.KeepChangesInMemory)
            throw;
        // The program runs on what it can read of the store.
        try {
            if (ExamineReadable().Kind != TVerdict::Ours)
                CloseDatabase();
        } catch (const EQuindleError&) {
            CloseDatabase();
        }
        MoveIntoMemory(e.what());
    }
}

TSqliteRegistryStore::~TSqliteRegistryStore() { CloseDatabase(); }

// Used for ":memory:" and for a read-only open of an absent or empty file, so reads still find
// both tables.
void TSqliteRegistryStore::OpenPrivate()
{
    OpenConnection(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (const int rc = sqlite3_exec(FDb, SchemaSql, nullptr, nullptr, nullptr); rc != SQLITE_OK)
        Fail("cannot use the settings store", rc);
}

void TSqliteRegistryStore::Open()
{
    if (FFile == ":memory:") {
        OpenPrivate();
        return;
    }
    // Read-only opens never lock, create or set anything aside. On an Ours verdict the connection
    // left by ExamineReadable is kept as it is.
    if (FOptions.ReadOnly) {
        const TVerdict verdict = ExamineReadable();
        if (verdict.Kind == TVerdict::NotOurs)
            throw ERegistryError("the settings store " + FFile + " cannot be used: " + verdict.Reason);
        if (verdict.Kind == TVerdict::Empty) {
            CloseDatabase();
            OpenPrivate();
        }
        return;
    }
    TOpenLock lock(FFile);
    lock.Take(LOCK_SH);
    // Examine may leave a connection open even on a NotOurs verdict, for instance on a damaged
    // file, so it is closed before the lock is retaken.
    TVerdict verdict = Examine(FFile, SQLITE_OPEN_READWRITE);
    if (verdict.Kind != TVerdict::Ours) {
        // Only one process creates or sets aside, and only after it has seen
        // for itself, holding the lock alone, what the file is now.
        CloseDatabase();
        // Another process may have created or set aside the store between the two locks. When the
        // second look finds it Ours, it is used as found.
        lock.Take(LOCK_EX);
        verdict = Examine(FFile, SQLITE_OPEN_READWRITE);
        if (verdict.Kind != TVerdict::Ours) {
            CloseDatabase();
            if (verdict.Kind == TVerdict::NotOurs)
                SetAside(verdict.Reason);
            // After an Empty verdict this opens the absent or zero-length file in place; after
            // NotOurs, SetAside has already moved the file and its journals away.
            CreateFresh();
        }
    }
    if (!sqlite3_db_readonly(FDb, "main")) {
        // Already so for every store made here; a failure (the write lock
        // held elsewhere) leaves the journal as it is.
        sqlite3_exec(FDb, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    }
    Execute("PRAGMA synchronous=NORMAL");
    // Examine turned off the checkpoint on close while the file was unproven. Now that the store
    // is ours, closing may fold the -wal back into the file.
    sqlite3_db_config(FDb, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
}

// The header is always read from FFile, because name may be a URI for the same file. The raw
// header exposes a -wal from another store: the file's own header carries StoreId and user version
// 12345, but SQLite, reading page 1 through the -wal, reports 67890, so the verdict is NotOurs.
TSqliteRegistryStore::TVerdict TSqliteRegistryStore::Examine(const std::string& name, int flags)
{
    const THeader header = ReadHeader(FFile);
    const std::int64_t walSize = FileSize(FFile + "-wal");
    // A non-empty -wal beside an absent or zero-length file is judged NotOurs, so SetAside moves
    // it instead of letting it be read into a new store.
    if (!header.Exists || header.Size == 0)
        return walSize > 0 ? TVerdict{TVerdict::NotOurs, "a -wal file lies there without its database"}
                           : TVerdict{};
    if (!header.Sqlite)
        return {TVerdict::NotOurs, "it is not a database"};
    OpenConnection(name, flags);
    // Until the file is known to be ours, nothing of a -wal file beside it
    // goes into it.
    sqlite3_db_config(FDb, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    std::vector<std::string> rows;
    const auto query = [&](const char* sql) {
        rows.clear();
        char* message = nullptr;
        const int rc = sqlite3_exec(
            FDb, sql,
            [](void* out, int, char** values, char**) {
                static_cast<std::vector<std::string>*>(out)->emplace_back(values[0] ? values[0] : "");
                return 0;
            },
            &rows, &message);
        sqlite3_free(message);
        return rc;
    };
    // Damage codes make the file NotOurs, while other errors (busy, I/O) throw, so a passing
    // problem never gets the file set aside. The rows must be exactly the single line "ok";
    // otherwise the first reported problem is quoted.
    int rc = query("PRAGMA quick_check");
    if (IsDamage(rc))
        return {TVerdict::NotOurs, std::string("it is damaged (") + sqlite3_errmsg(FDb) + ")"};
    if (rc != SQLITE_OK)
        throw ERegistryError(Cause("cannot read the settings store", rc));
    if (rows != std::vector<std::string>{"ok"})
        return {TVerdict::NotOurs, "it is damaged (" + (rows.empty() ? std::string() : rows.front()) + ")"};

    const auto number = [&](const char* sql) {
        rc = query(sql);
        if (rc != SQLITE_OK)
            throw ERegistryError(Cause("cannot read the settings store", rc));
        // An empty result counts as 0; std::stoll parses the text value.
        return rows.empty() ? std::int64_t{0} : std::stoll(rows.front());
    };
    const std::int64_t applicationId = number("PRAGMA application_id");
    const std::int64_t userVersion = number("PRAGMA user_version");
    if (header.ApplicationId == StoreId &&
        (applicationId != header.ApplicationId || userVersion != header.UserVersion))
        return {TVerdict::NotOurs, "its -wal file belongs to another database"};
    // An application id of 0 is accepted, so a database with no id still passes when its tables
    // match, or is Empty when it has none.
    if (applicationId != 0 && applicationId != StoreId)
        return {TVerdict::NotOurs, "it is another program's database"};
    // With no tables the verdict is Empty, and Open then runs CreateFresh on this file, which
    // writes the identity and schema into it.
    const std::int64_t tables = number("SELECT count(*) FROM sqlite_schema WHERE type = 'table'");
    if (tables == 0)
        return {};
    // Each foreign table adds 100, keys.path adds 1, and the four vals columns add up to 4.
    // Exactly 5 means only keys and vals with every expected column: an extra table "log" gives
    // 105, and a vals lacking data gives 4.
    const std::int64_t ours = number(
        "SELECT (SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name NOT IN ('keys', 'vals'))"
        " * 100"
        " + (SELECT count(*) FROM pragma_table_info('keys') WHERE name = 'path')"
        " + (SELECT count(*) FROM pragma_table_info('vals') WHERE name IN ('path', 'name', 'type', 'data'))");
    if (ours != 5)
        return {TVerdict::NotOurs, "it holds tables of another program"};
    return {TVerdict::Ours, {}};
}

TSqliteRegistryStore::TVerdict TSqliteRegistryStore::ExamineReadable()
{
    // A folder that cannot be written, or the open-file limit, may refuse
    // SQLite its -wal and -shm files; then the file alone is read, which is
    // all there is when no -wal file holds more (the program takes it anyway).
    std::string failure;
    // "immutable=1" makes SQLite ignore any -wal and take no locks. It is tried only when the
    // in-memory fallback is set or no -wal holds content; otherwise only "mode=ro" is tried. The
    // first failure's message is the one reported.
    const bool fileAlone = FOptions.KeepChangesInMemory || FileSize(FFile + "-wal") <= 0;
    for (const char* query : {"?mode=ro", "?immutable=1"}) {
        if (!fileAlone && std::string_view(query) == "?immutable=1")
            break;
        try {
            // On success Examine's connection stays in FDb for the caller.
            return Examine(Uri(FFile, query), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
        } catch (const EQuindleError& e) {
            CloseDatabase();
            if (failure.empty())
                failure = e.what();
        }
    }
    throw ERegistryError(failure);
}

void TSqliteRegistryStore::CreateFresh()
{
    OpenConnection(FFile, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    const auto exec = [&](const std::string& sql) {
        const int rc = sqlite3_exec(FDb, sql.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            throw ERegistryError(Cause("cannot create the settings store", rc));
    };
    // The identity goes into the file itself, before the journal becomes a
    // -wal file, so that the file's own header always holds it.
    std::random_device random;
    exec("PRAGMA application_id = " + std::to_string(StoreId));
    // The user version ranges from 1 to 0x7FFFFFFE, so it is never 0 and never negative as a
    // signed 32-bit field.
    exec("PRAGMA user_version = " + std::to_string(1 + random() % 0x7FFFFFFE));
    exec("PRAGMA journal_mode=WAL");
    exec(SchemaSql);
}

// Moves the main file, or only its -wal when no main file exists, under a name made by
// KeepAsideUnderDatedName with ".damaged-". Any remaining -wal and -shm then follow under that
// name. When FFile is absent, its -wal moves first, so the loop finds no -wal and moves only the
// -shm.
void TSqliteRegistryStore::SetAside(const std::string& reason)
{
    // Kept for the user with its -wal and -shm files; never deleted.
    const bool hasMain = std::filesystem::exists(FFile);
    try {
        FSetAside = KeepAsideUnderDatedName(FFile, ".damaged-", [&](const std::string& aside) {
            RenameNoReplace(hasMain ? FFile : FFile + "-wal", hasMain ? aside : aside + "-wal");
        });
    } catch (const EOSError& e) {
        throw ERegistryError("the settings store " + FFile + " is not usable (" + reason +
                             ") and cannot be set aside: " + std::strerror(e.ErrorNumber()));
    }
    FSetAsideReason = reason;
    for (const char* suffix : {"-wal", "-shm"}) {
        if (!std::filesystem::exists(FFile + suffix))
            continue;
        try {
            RenameNoReplace(FFile + suffix, FSetAside + suffix);
        } catch (const EOSError& e) {
            // A journal left beside a fresh store would be read into it.
            if (::unlink((FFile + suffix).c_str()) != 0 && std::string_view(suffix) == "-wal")
                throw ERegistryError("the settings store " + FFile + " is not usable (" + reason +
                                     ") and its -wal file cannot be set aside: " + e.what());
        }
    }
}

// The connection takes no mutex of its own; public calls serialize through FLock. sqlite3_open_v2
// can fill FDb even when it fails, so the cause is taken from that connection before closing it.
void TSqliteRegistryStore::OpenConnection(const std::string& name, int flags)
{
    const int rc = sqlite3_open_v2(name.c_str(), &FDb, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const std::string cause = Cause("cannot open the settings store", rc);
        CloseDatabase();
        throw ERegistryError(cause);
    }
    // Extended codes are what IsDamage and Cause mask with 0xFF.
    sqlite3_extended_result_codes(FDb, 1);
    sqlite3_busy_timeout(FDb, FOptions.BusyTimeoutMs);
}

void TSqliteRegistryStore::CloseDatabase()
{
    // Cached statements must be finalized before their connection closes; the cache is emptied so
    // Prepare re-prepares against the next connection.
    for (auto& [sql, stmt] : FStatements)
        sqlite3_finalize(stmt);
    FStatements.clear();
    if (FDb)
        sqlite3_close_v2(FDb);
    FDb = nullptr;
}

// Copies every page of the open store with the backup API. If the copy fails, both tables are
// dropped so no partial copy remains, and the schema below recreates them empty. When FDb is null,
// as after an unreadable file, the memory store starts empty. FInMemory then keeps Change from
// moving again.
void TSqliteRegistryStore::MoveIntoMemory(const std::string& cause)
{
    // Whatever could be read comes along; from now on nothing reaches the file.
    sqlite3* memory = nullptr;
    if (sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        sqlite3_close_v2(memory);
        throw ERegistryError(cause);
    }
    if (FDb) {
        if (sqlite3_backup* backup = sqlite3_backup_init(memory, "main", FDb, "main")) {
            sqlite3_backup_step(backup, -1);
            if (sqlite3_backup_finish(backup) != SQLITE_OK)
                sqlite3_exec(memory, "DROP TABLE IF EXISTS keys; DROP TABLE IF EXISTS vals", nullptr, nullptr,
                             nullptr);
        }
    }
    CloseDatabase();
    FDb = memory;
    sqlite3_extended_result_codes(FDb, 1);
    Execute("PRAGMA application_id = 0");
    if (sqlite3_exec(FDb, SchemaSql, nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail("cannot use the settings store", SQLITE_ERROR);
    FInMemory = true;
    FOptions.KeepChangesInMemory(cause);
}

// The message comes from the connection when one is open, otherwise the generic text for code. For
// READONLY it checks the file and then its folder with access(); when only the folder is read-only
// the text ends "(its folder: Permission denied)". Otherwise any OS errno SQLite recorded is
// appended.
std::string TSqliteRegistryStore::Cause(const std::string& what, int code) const
{
    std::string text = what + " " + FFile + ": " + (FDb ? sqlite3_errmsg(FDb) : sqlite3_errstr(code));
    const int system = FDb ? sqlite3_system_errno(FDb) : 0;
    switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return text + " (another process holds its write lock)";
    case SQLITE_READONLY:
        if (::access(FFile.c_str(), W_OK) != 0)
            return text + " (" + std::strerror(errno) + ")";
        if (const std::string folder = std::filesystem::path(FFile).parent_path().string();
            !folder.empty() && ::access(folder.c_str(), W_OK) != 0)
            return text + " (its folder: " + std::strerror(errno) + ")";
        break;
    default:
        break;
    }
    return system != 0 ? text + " (" + std::strerror(system) + ")" : text;
}

void TSqliteRegistryStore::Fail(const std::string& what, int code) const
{
    throw ERegistryError(Cause(what, code));
}

// The body runs against the file first. If it raises ERegistryError while the fallback is set and
// the store is still on disk, the contents move to memory and the body runs once more there. A
// failed first attempt leaves nothing behind because its transaction rolls back, so running it
// again is sound; a second failure propagates.
template <class F>
auto TSqliteRegistryStore::Change(F body) -> decltype(body())
{
    try {
        return body();
    } catch (const ERegistryError& e) {
        if (!FOptions.KeepChangesInMemory || FInMemory)
            throw;
        MoveIntoMemory(e.what());
        return body();
    }
}

// Each SQL text is prepared once and kept until CloseDatabase. A failed prepare erases its empty
// cache entry so a later call tries again.
TSqliteRegistryStore::TStatement TSqliteRegistryStore::Prepare(const char* sql)
{
    sqlite3_stmt*& stmt = FStatements[sql];
    if (!stmt) {
        const int rc = sqlite3_prepare_v3(FDb, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        if (rc != SQLITE_OK) {
            stmt = nullptr;
            FStatements.erase(sql);
            Fail("cannot use the settings store", rc);
        }
    }
    return TStatement(*this, stmt);
}

// Only the first step runs, and any rows are discarded.
void TSqliteRegistryStore::Execute(const char* sql)
{
    Prepare(sql).Step();
}

bool TSqliteRegistryStore::KeyExists(std::string_view path)
{
    // The empty path is the root, which always exists without a row.
    if (path.empty())
        return true;
    std::lock_guard lock(FLock);
    return Prepare("SELECT 1 FROM keys WHERE path = ?1").Text(1, path).Step();
}

// For "A\B\C" this inserts "A", then "A\B", then "A\B\C". Under NOCASE, OR IGNORE keeps an
// existing "a\b" in its own spelling.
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
    // Creating the root is a no-op.
    if (path.empty())
        return;
    std::lock_guard lock(FLock);
    Change([&] {
        TTransaction transaction(*this);
        CreateKeyLocked(path);
        transaction.Commit();
    });
}

// Reads never go through Change, so a read error never moves the store into memory.
std::optional<TRegValue> TSqliteRegistryStore::ReadValue(std::string_view path, std::string_view name)
{
    std::lock_guard lock(FLock);
    TStatement stmt = Prepare("SELECT type, data FROM vals WHERE path = ?1 AND name = ?2");
    stmt.Text(1, path).Text(2, name);
    if (!stmt.Step())
        return std::nullopt;
    return TRegValue{static_cast<TRegDataType>(stmt.ColumnInt(0)), stmt.ColumnBlob(1)};
}

// An empty path stores the value on the root without a keys row. The upsert updates the existing
// row, keeping its rowid and name spelling, so the order from Values is unchanged.
void TSqliteRegistryStore::WriteValue(std::string_view path, std::string_view name, const TRegValue& value)
{
    std::lock_guard lock(FLock);
    Change([&] {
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
    });
}

// A single statement in autocommit, with no TTransaction. sqlite3_changes counts only its own
// deletions, so the result says whether the value existed.
bool TSqliteRegistryStore::DeleteValue(std::string_view path, std::string_view name)
{
    std::lock_guard lock(FLock);
    return Change([&] {
        Prepare("DELETE FROM vals WHERE path = ?1 AND name = ?2").Text(1, path).Text(2, name).Step();
        return sqlite3_changes(FDb) > 0;
    });
}

// Removes the key, every descendant key and all their values in one transaction. For "A" the range
// ["A\", "A]") takes "A\B" and "a\b\c" but not "AB", because 'B' or 'b' falls outside the range
// under NOCASE. The result says only whether the key's own row existed.
bool TSqliteRegistryStore::DeleteKey(std::string_view path)
{
    if (path.empty())
        throw ERegistryError("the root key cannot be deleted");
    std::lock_guard lock(FLock);
    return Change([&] {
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
    });
}

// At the root, keys without a backslash are the top level. Below it, descendants in the range are
// cut after "path\" (substr is 1-based, so for "A" it starts at 3), and anything still holding a
// backslash is dropped: "A\B" gives "B", while "A\B\C" is skipped.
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
    // Values of exactly this key, in the order they were first written.
    TStatement stmt = Prepare("SELECT name, type, data FROM vals WHERE path = ?1 ORDER BY rowid");
    stmt.Text(1, path);
    while (stmt.Step())
        values.emplace_back(stmt.ColumnText(0),
                            TRegValue{static_cast<TRegDataType>(stmt.ColumnInt(1)), stmt.ColumnBlob(2)});
    return values;
}

}  // namespace qr
