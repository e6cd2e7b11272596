#include "engine/PrefsStore.h"

#include <sqlite3.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

#include "engine/Log.h"

namespace engine {
namespace {

constexpr int kTextKind = 0;
constexpr int kIntKind = 1;
constexpr int kBusyTimeoutMs = 2000;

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
        sqlite3_clear_bindings(_stmt);
    }
    StatementScope(const StatementScope&) = delete;
    StatementScope& operator=(const StatementScope&) = delete;

private:
    sqlite3_stmt* _stmt;
};

void BindKey(sqlite3_stmt* stmt, const std::string& key) {
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

}  // namespace

PrefsStore::PrefsStore(const std::string& dbPath) : _path(dbPath) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const auto fail = [&](const std::string& what) {
        const std::string message = "Preferences store " + _path + ": " + what + ": " +
                                    (_db ? sqlite3_errmsg(_db) : "out of memory");
        sqlite3_finalize(_get);
        sqlite3_finalize(_put);
        sqlite3_finalize(_has);
        sqlite3_close_v2(_db);
        _db = nullptr;
        throw std::runtime_error(message);
    };
    if (sqlite3_open_v2(dbPath.c_str(), &_db, flags, nullptr) != SQLITE_OK) fail("cannot open");
    sqlite3_busy_timeout(_db, kBusyTimeoutMs);
    // A write-ahead log synced on every commit: a commit that returned is on the disk.
    if (sqlite3_exec(_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(_db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(_db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail("cannot prepare");
    if (sqlite3_prepare_v3(_db, "SELECT value FROM prefs WHERE key = ?1 AND kind = ?2", -1,
                           SQLITE_PREPARE_PERSISTENT, &_get, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(_db,
                           "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)"
                           " ON CONFLICT (key, kind) DO UPDATE SET value = excluded.value",
                           -1, SQLITE_PREPARE_PERSISTENT, &_put, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(_db, "SELECT 1 FROM prefs WHERE key = ?1 LIMIT 1", -1, SQLITE_PREPARE_PERSISTENT,
                           &_has, nullptr) != SQLITE_OK)
        fail("cannot prepare");
}

PrefsStore::~PrefsStore() {
    Flush();
    sqlite3_finalize(_get);
    sqlite3_finalize(_put);
    sqlite3_finalize(_has);
    sqlite3_close_v2(_db);
}

std::string PrefsStore::GetString(const std::string& key, const std::string& def) const {
    StatementScope scope(_get);
    BindKey(_get, key);
    sqlite3_bind_int(_get, 2, kTextKind);
    const int rc = sqlite3_step(_get);
    if (rc == SQLITE_ROW) {
        const auto* text = static_cast<const char*>(sqlite3_column_blob(_get, 0));
        const int size = sqlite3_column_bytes(_get, 0);
        return text ? std::string(text, static_cast<size_t>(size)) : std::string();
    }
    if (rc != SQLITE_DONE) LogFailure("read failed");
    return def;
}

int PrefsStore::GetInt(const std::string& key, int def) const {
    StatementScope scope(_get);
    BindKey(_get, key);
    sqlite3_bind_int(_get, 2, kIntKind);
    const int rc = sqlite3_step(_get);
    if (rc == SQLITE_ROW) {
        const sqlite3_int64 v = sqlite3_column_int64(_get, 0);
        if (v >= INT_MIN && v <= INT_MAX) return static_cast<int>(v);
        return def;
    }
    if (rc != SQLITE_DONE) LogFailure("read failed");
    return def;
}

bool PrefsStore::HasKey(const std::string& key) const {
    StatementScope scope(_has);
    BindKey(_has, key);
    const int rc = sqlite3_step(_has);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) LogFailure("read failed");
    return rc == SQLITE_ROW;
}

void PrefsStore::SetString(const std::string& key, const std::string& value) { Put(key, kTextKind, &value, 0); }

void PrefsStore::SetInt(const std::string& key, int value) { Put(key, kIntKind, nullptr, value); }

void PrefsStore::Put(const std::string& key, int kind, const std::string* text, int number) {
    if (!_inTransaction) {
        if (!Exec("BEGIN IMMEDIATE")) return;
        _inTransaction = true;
    }
    StatementScope scope(_put);
    BindKey(_put, key);
    sqlite3_bind_int(_put, 2, kind);
    if (text) sqlite3_bind_text(_put, 3, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
    else sqlite3_bind_int(_put, 3, number);
    if (sqlite3_step(_put) != SQLITE_DONE) LogFailure("write failed");
}

void PrefsStore::Flush() {
    if (!_inTransaction) return;
    if (!Exec("COMMIT")) {
        // A commit that could not finish is abandoned whole; the next write starts afresh.
        if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    _inTransaction = false;
}

bool PrefsStore::Exec(const char* sql) {
    if (sqlite3_exec(_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    LogFailure(sql);
    return false;
}

void PrefsStore::LogFailure(const char* what) const {
    Log::Error("Preferences store " + _path + ": " + what + ": " + sqlite3_errmsg(_db));
}

std::string ResolveDataDir(const std::string& cliDir, const std::string& appFolder) {
    namespace fs = std::filesystem;
    fs::path dir;
    if (!cliDir.empty()) {
        dir = cliDir;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        // Relative values are not valid for this variable and are ignored.
        dir = fs::path(xdg) / appFolder;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* pw = getpwuid(getuid());
            home = pw ? pw->pw_dir : nullptr;
        }
        if (!home || !*home) throw std::runtime_error("no data folder: neither HOME nor XDG_DATA_HOME is set");
        dir = fs::path(home) / ".local" / "share" / appFolder;
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir))
        throw std::runtime_error("cannot create the data folder " + dir.string() + ": " + ec.message());
    return dir.string();
}

}  // namespace engine
