// The persistent preferences store: texts and integers by key in one SQLite file. A flush
// commits everything written since the last one as one durable transaction.
#pragma once
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Text and integer values live side by side: a key may hold one of each, and reading the
// kind that was not written answers with the default (SetString("k", "5") leaves
// GetInt("k", 0) at 0). Writes become visible to reads at once and reach the disk at the
// next Flush (or when the store is destroyed); a crash before that loses them whole, a
// crash after it loses nothing, and no value is ever left half-written. Keys are data:
// any text, passed to SQLite as bound parameters.
class PrefsStore {
public:
    // Opens or creates the database file; throws std::runtime_error when it cannot be
    // opened or is not a store (the folder must exist).
    explicit PrefsStore(const std::string& dbPath);
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    std::string GetString(const std::string& key, const std::string& def) const;
    void SetString(const std::string& key, const std::string& value);
    int GetInt(const std::string& key, int def) const;
    void SetInt(const std::string& key, int value);
    // Commits the pending writes with a full sync. Failures go to the log.
    void Flush();
    bool HasKey(const std::string& key) const;

private:
    void Put(const std::string& key, int kind, const std::string* text, int number);
    bool Exec(const char* sql);
    void LogFailure(const char* what) const;

    std::string _path;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _get = nullptr;
    sqlite3_stmt* _put = nullptr;
    sqlite3_stmt* _has = nullptr;
    bool _inTransaction = false;
};

// The folder for saved data: `cliDir` when given (--data-dir), else $XDG_DATA_HOME/APP,
// else ~/.local/share/APP, where APP is `appFolder`. Created when missing; throws
// std::runtime_error when it cannot be.
std::string ResolveDataDir(const std::string& cliDir, const std::string& appFolder);

}  // namespace engine
