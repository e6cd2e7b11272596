/*
 * Stores preferences as rows of one SQLite table and settles where the database lives and what
 * happens when it is damaged. The constructor checks the file and prepares the statements that
 * lookups and writes reuse. The first Put after a Flush opens a transaction that stays open until
 * the next Flush commits it or rolls it back; reads share the connection and so see pending rows.
 * Reads throw at once, while a write only records its first failure in _writeFailure for Flush to
 * report. ResolveDataDir and OpenPrefsStoreKeepingDamaged serve startup, before a store object
 * exists.
 */
#include "engine/PrefsStore.h"

#include <sqlite3.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

#include "engine/DateTime.h"
#include "engine/Log.h"
#include "engine/StoreFileSystem.h"

namespace engine {
namespace {

// These numbers are stored in the kind column, so changing them would make rows in existing files
// unreadable under their old kind.
constexpr int kTextKind = 0;
constexpr int kIntKind = 1;
constexpr int kBusyTimeoutMs = 2000;

// With kind in the primary key, one key can hold a text row and an integer row. The value column
// has no declared type, so SQLite keeps a bound text "5" as text instead of converting it.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT NOT NULL, kind INTEGER NOT NULL, value NOT NULL,"
    " PRIMARY KEY (key, kind)) WITHOUT ROWID";

// Resets a statement when the reading or writing scope ends, whatever path it takes.
class StatementScope {
public:
    explicit StatementScope(sqlite3_stmt* stmt) : _stmt(stmt) {}
    ~StatementScope() {
        sqlite3_reset(_stmt);
        // The bindings point into the caller's strings, so they are dropped before those strings
        // can go away.
        sqlite3_clear_bindings(_stmt);
    }
    StatementScope(const StatementScope&) = delete;
    StatementScope& operator=(const StatementScope&) = delete;

private:
    sqlite3_stmt* _stmt;
};

// SQLITE_STATIC makes SQLite use the key's bytes without copying them, so the key must outlive the
// step; a StatementScope in the calling method clears the binding in time. The explicit length
// keeps embedded zero bytes.
void BindKey(sqlite3_stmt* stmt, const std::string& key) {
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

// What a failing SQLite result code means for the store's owner.
StoreError::Kind KindOf(int rc, StoreError::Kind otherwise) {
    // Extended codes carry the primary code in their low byte: SQLITE_READONLY_DBMOVED is 1032,
    // and 1032 & 0xFF is 8, SQLITE_READONLY.
    switch (rc & 0xFF) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return StoreError::Kind::Damaged;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH: return StoreError::Kind::Unwritable;
        default: return otherwise;
    }
}

}  // namespace

PrefsStore::PrefsStore(const std::string& dbPath, Mode mode, const char* vfs) : _path(dbPath) {
    const bool readOnly = mode == Mode::ReadOnly;
    // NOMUTEX leaves the connection without its own lock, so threads must not use one store at the
    // same time.
    const int flags =
        (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) | SQLITE_OPEN_NOMUTEX;
    // A constructor that throws never reaches the destructor, so everything opened so far is
    // released here. The message is built first because sqlite3_errmsg needs the open connection.
    // Finalizing a null statement does nothing.
    const auto fail = [&](StoreError::Kind kind, const std::string& what) {
        const std::string message = _path + ": " + what + ": " + (_db ? sqlite3_errmsg(_db) : "out of memory");
        sqlite3_finalize(_get);
        sqlite3_finalize(_put);
        sqlite3_finalize(_has);
        sqlite3_finalize(_all);
        _get = _put = _has = _all = nullptr;
        sqlite3_close_v2(_db);
        _db = nullptr;
        throw StoreError(kind, message);
    };
    const auto run = [&](const char* sql, const char* what, StoreError::Kind otherwise) {
        const int rc = sqlite3_exec(_db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) fail(KindOf(rc, otherwise), what);
    };
    // Writing, the store goes through the file system that keeps its log's syncs cheap.
    const char* fileSystem = readOnly ? vfs : StoreFileSystemOver(vfs);
    // SQLite reads the header lazily, so a file that is no database can pass this call and be
    // caught by the schema query below.
    if (sqlite3_open_v2(dbPath.c_str(), &_db, flags, fileSystem) != SQLITE_OK) fail(StoreError::Kind::Failed, "cannot open");
    sqlite3_extended_result_codes(_db, 1);
    sqlite3_busy_timeout(_db, kBusyTimeoutMs);

    // Is it a preferences store at all? Reading the schema also reads the file's header.
    bool hasTable = false, hasOtherTables = false;
    {
        sqlite3_stmt* schema = nullptr;
        int rc = sqlite3_prepare_v2(_db, "SELECT name FROM sqlite_schema WHERE type = 'table'", -1, &schema, nullptr);
        // SQLITE_OK from the prepare lets the first step run; a failed prepare skips the loop.
        // Either way rc ends as SQLITE_DONE only when the whole list was read.
        while (rc == SQLITE_OK || rc == SQLITE_ROW) {
            rc = sqlite3_step(schema);
            if (rc != SQLITE_ROW) break;
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(schema, 0));
            (name && std::string(name) == "prefs" ? hasTable : hasOtherTables) = true;
        }
        sqlite3_finalize(schema);
        if (rc != SQLITE_DONE) fail(KindOf(rc, StoreError::Kind::Failed), "cannot read");
    }
    if (!hasTable && hasOtherTables) fail(StoreError::Kind::Damaged, "not a preferences store");

    if (!readOnly) {
        // A write-ahead log synced on every commit: a commit that returned is on the disk.
        run("PRAGMA journal_mode=WAL", "cannot prepare", StoreError::Kind::Unwritable);
        // WAL mode is recorded in the file, but this setting belongs to the connection and must be
        // made at each opening.
        run("PRAGMA synchronous=FULL", "cannot prepare", StoreError::Kind::Failed);
        // The whole file is checked once, so that damage shows now and not in the middle of a game.
        sqlite3_stmt* check = nullptr;
        // A sound file gives the single row "ok"; otherwise the rows describe problems, and the
        // first is enough for the message.
        int rc = sqlite3_prepare_v2(_db, "PRAGMA quick_check", -1, &check, nullptr);
        std::string verdict;
        if (rc == SQLITE_OK && (rc = sqlite3_step(check)) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
            verdict = text ? text : "";
        }
        sqlite3_finalize(check);
        if (rc != SQLITE_ROW) fail(KindOf(rc, StoreError::Kind::Failed), "cannot read");
        if (verdict != "ok") fail(StoreError::Kind::Damaged, "damaged (" + verdict.substr(0, 200) + ")");
        run(kSchema, "cannot prepare", StoreError::Kind::Unwritable);
        // SQLite may quietly fall back to read-only access on a write-protected file, and CREATE
        // TABLE IF NOT EXISTS writes nothing when the table is there, so the mode is asked for
        // directly.
        if (sqlite3_db_readonly(_db, "main") == 1) fail(StoreError::Kind::Unwritable, "cannot be written");
        // Nothing is saved before the first change; find out now whether it could be.
        run("BEGIN IMMEDIATE", "cannot be written", StoreError::Kind::Unwritable);
        // Gives back the write lock just tried; a transaction left open would make the first Put's
        // own BEGIN fail.
        run("ROLLBACK", "cannot be written", StoreError::Kind::Unwritable);
    } else if (!hasTable) {
        return;  // an empty database: a store with nothing in it
    }

    // Compiling fails when prefs lacks the expected columns, hence Damaged.
    const auto prepare = [&](const char* sql, sqlite3_stmt** stmt) {
        if (sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) != SQLITE_OK)
            fail(StoreError::Kind::Damaged, "not a preferences store");
    };
    prepare("SELECT value FROM prefs WHERE key = ?1 AND kind = ?2", &_get);
    prepare("SELECT 1 FROM prefs WHERE key = ?1 LIMIT 1", &_has);
    prepare("SELECT key, kind FROM prefs ORDER BY key, kind", &_all);
    // In read-only mode _put stays null, which is how Put recognises such a store.
    if (!readOnly)
        prepare("INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)"
                " ON CONFLICT (key, kind) DO UPDATE SET value = excluded.value",
                &_put);
}

PrefsStore::~PrefsStore() {
    // Must come before the close, which would roll back pending writes. The handlers can run from
    // here, so whatever they capture has to outlive the store.
    Flush();
    sqlite3_finalize(_get);
    sqlite3_finalize(_put);
    sqlite3_finalize(_has);
    sqlite3_finalize(_all);
    sqlite3_close_v2(_db);
}

void PrefsStore::ThrowReadFailure(int rc) const {
    throw StoreError(KindOf(rc, StoreError::Kind::Failed), Failure("read failed"));
}

std::optional<std::string> PrefsStore::FindString(const std::string& key) const {
    if (!_get) return std::nullopt;
    StatementScope scope(_get);
    BindKey(_get, key);
    sqlite3_bind_int(_get, 2, kTextKind);
    const int rc = sqlite3_step(_get);
    if (rc == SQLITE_ROW) {
        // SQLite returns a null pointer for a zero-length value, so null here means an empty text,
        // not an absent key.
        const auto* text = static_cast<const char*>(sqlite3_column_blob(_get, 0));
        const int size = sqlite3_column_bytes(_get, 0);
        return text ? std::string(text, static_cast<size_t>(size)) : std::string();
    }
    if (rc != SQLITE_DONE) ThrowReadFailure(rc);
    return std::nullopt;
}

std::optional<int> PrefsStore::FindInt(const std::string& key) const {
    if (!_get) return std::nullopt;
    StatementScope scope(_get);
    BindKey(_get, key);
    sqlite3_bind_int(_get, 2, kIntKind);
    const int rc = sqlite3_step(_get);
    if (rc == SQLITE_ROW) {
        // Only this class writes the file, always 32-bit values; anything wider was put
        // there by another program and is read as the nearest 32-bit value.
        const sqlite3_int64 v = sqlite3_column_int64(_get, 0);
        if (v < INT_MIN || v > INT_MAX) {
            Log::Warning("Preferences store " + _path + ": integer under \"" + key.substr(0, 80) +
                         "\" is beyond 32 bits; read as " + (v < 0 ? "the lowest" : "the highest") + " value");
            // 3000000000 is read as 2147483647, where a plain cast would wrap to -1294967296.
            return v < 0 ? INT_MIN : INT_MAX;
        }
        return static_cast<int>(v);
    }
    if (rc != SQLITE_DONE) ThrowReadFailure(rc);
    return std::nullopt;
}

std::string PrefsStore::GetString(const std::string& key, const std::string& def) const {
    return FindString(key).value_or(def);
}

int PrefsStore::GetInt(const std::string& key, int def) const { return FindInt(key).value_or(def); }

bool PrefsStore::HasKey(const std::string& key) const {
    if (!_has) return false;
    StatementScope scope(_has);
    BindKey(_has, key);
    const int rc = sqlite3_step(_has);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) ThrowReadFailure(rc);
    return rc == SQLITE_ROW;
}

// A key holding both kinds appears twice, the text first because kind 0 sorts before 1.
std::vector<std::pair<std::string, bool>> PrefsStore::Entries() const {
    std::vector<std::pair<std::string, bool>> entries;
    if (!_all) return entries;
    StatementScope scope(_all);
    int rc;
    while ((rc = sqlite3_step(_all)) == SQLITE_ROW) {
        const auto* key = static_cast<const char*>(sqlite3_column_blob(_all, 0));
        const int size = sqlite3_column_bytes(_all, 0);
        entries.emplace_back(key ? std::string(key, static_cast<size_t>(size)) : std::string(),
                             sqlite3_column_int(_all, 1) == kTextKind);
    }
    if (rc != SQLITE_DONE) ThrowReadFailure(rc);
    return entries;
}

void PrefsStore::SetString(const std::string& key, const std::string& value) { Put(key, kTextKind, &value, 0); }

void PrefsStore::SetInt(const std::string& key, int value) { Put(key, kIntKind, nullptr, value); }

// A non-null text is stored and number ignored; a null text stores number.
void PrefsStore::Put(const std::string& key, int kind, const std::string* text, int number) {
    if (!_put) {
        if (_writeFailure.empty()) _writeFailure = _path + ": opened for reading only";
        return;
    }
    if (!_inTransaction) {
        // Takes the write lock now and holds it until Flush, so other writers to the same file
        // wait meanwhile.
        if (sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
            // A later Put may begin successfully, but this recorded failure still keeps Flush from
            // committing it.
            if (_writeFailure.empty()) _writeFailure = Failure("cannot begin writing");
            return;
        }
        _inTransaction = true;
    }
    StatementScope scope(_put);
    BindKey(_put, key);
    sqlite3_bind_int(_put, 2, kind);
    if (text) sqlite3_bind_text(_put, 3, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
    else sqlite3_bind_int(_put, 3, number);
    if (sqlite3_step(_put) != SQLITE_DONE && _writeFailure.empty()) _writeFailure = Failure("write failed");
}

bool PrefsStore::Flush() {
    // Taken out before anything else, so the next batch, even one started from a handler, begins
    // without an old failure.
    std::string failure = std::move(_writeFailure);
    _writeFailure.clear();
    const bool wrote = _inTransaction;
    if (_inTransaction) {
        _inTransaction = false;
        // After a failed write COMMIT is skipped. SQLite ends the transaction itself on some
        // errors, such as a full disk, so autocommit is checked before ROLLBACK.
        if (failure.empty() && sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            failure = Failure("commit failed");
        // A save that could not finish is abandoned whole; the next write starts afresh.
        if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    if (failure.empty()) {
        // A flush with nothing pending succeeds without calling the handler.
        if (wrote && _onCommit) _onCommit();
        return true;
    }
    Log::Error("Preferences store " + failure);
    if (_onWriteFailure) _onWriteFailure(failure);
    return false;
}

// sqlite3_errmsg describes the latest call on the connection, so this must run before any other
// SQLite call.
std::string PrefsStore::Failure(const char* what) const {
    return _path + ": " + what + ": " + sqlite3_errmsg(_db);
}

std::string StoreStamp(const DateTime& when) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", when.Year(), when.Month(), when.Day(), when.Hour(),
                  when.Minute(), when.Second());
    return stamp;
}

std::unique_ptr<PrefsStore> OpenPrefsStoreKeepingDamaged(const std::string& dbPath, const std::string& stamp,
                                                         std::string* keptAs) {
    namespace fs = std::filesystem;
    try {
        return std::make_unique<PrefsStore>(dbPath);
    } catch (const StoreError& e) {
        if (e.kind() != StoreError::Kind::Damaged) throw;
        // Keep the damaged file (and its log, which SQLite reads along with it) under a
        // name of its own; an earlier kept file is never overwritten.
        std::string kept = dbPath + ".damaged-" + stamp;
        std::error_code ec;
        // Tries ".damaged-STAMP", then "-2", "-3" and so on. The log's name is tested too, since a
        // rename would replace an existing file.
        for (int n = 2; fs::exists(kept, ec) || fs::exists(kept + "-wal", ec); ++n)
            kept = dbPath + ".damaged-" + stamp + "-" + std::to_string(n);
        // The failed constructor has already closed its connection. The main file moves first, so
        // if that fails nothing has changed.
        fs::rename(dbPath, kept, ec);
        if (ec) throw StoreError(StoreError::Kind::Failed, std::string(e.what()) + "; cannot move it aside: " + ec.message());
        // SQLite finds a log by the database's name plus "-wal", so it must follow the new name
        // and not stay beside the fresh store.
        if (fs::exists(dbPath + "-wal", ec)) fs::rename(dbPath + "-wal", kept + "-wal", ec);
        fs::remove(dbPath + "-shm", ec);
        Log::Error(std::string("Preferences store ") + e.what() + "; kept as " + fs::path(kept).filename().string() +
                   ", starting a fresh store");
        // Set before the second opening, so the caller learns the name even if that throws.
        if (keptAs) *keptAs = kept;
        return std::make_unique<PrefsStore>(dbPath);
    }
}

std::string ResolveDataDir(const std::string& cliDir, const std::string& appFolder) {
    namespace fs = std::filesystem;
    fs::path dir;
    // The given folder is used as it stands, without appFolder. Otherwise XDG_DATA_HOME "/data"
    // with appFolder "game" gives "/data/game".
    if (!cliDir.empty()) {
        dir = cliDir;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        // Relative values are not valid for this variable and are ignored.
        dir = fs::path(xdg) / appFolder;
    } else {
        const char* home = std::getenv("HOME");
        // An empty HOME counts as unset, and the user's password entry is asked instead.
        if (!home || !*home) {
            const passwd* pw = getpwuid(getuid());
            home = pw ? pw->pw_dir : nullptr;
        }
        if (!home || !*home) throw std::runtime_error("no data folder: neither HOME nor XDG_DATA_HOME is set");
        dir = fs::path(home) / ".local" / "share" / appFolder;
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        const std::string why = ec ? ec.message() : "it is not a folder";
        throw std::runtime_error("cannot use the data folder " + dir.string() + ": " + why);
    }
    return dir.string();
}

}  // namespace engine
