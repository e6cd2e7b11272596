// The persistent preferences store: texts and integers by key in one SQLite file. A flush
// commits everything written since the last one as one durable transaction.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// A store that could not be opened, read or written. `kind` says what a caller can do
// about it: a damaged file can be put aside and replaced, the others cannot be mended
// from inside the game.
class StoreError : public std::runtime_error {
public:
    enum class Kind {
        Damaged,     // not a database, a malformed one, or not a preferences store
        Unwritable,  // opens and reads, but nothing can be saved in it
        Failed,      // could not be opened or read for another reason (permissions, I/O, busy)
    };
    StoreError(Kind kind, const std::string& message) : std::runtime_error(message), _kind(kind) {}
    Kind kind() const { return _kind; }

private:
    Kind _kind;
};

// Text and integer values live side by side: a key may hold one of each, and reading the
// kind that was not written answers with the default (SetString("k", "5") leaves
// GetInt("k", 0) at 0). Writes become visible to reads at once and reach the disk at the
// next Flush (or when the store is destroyed); a crash before that loses them whole, a
// crash after it loses nothing, and no value is ever left half-written. Keys are data:
// any text, passed to SQLite as bound parameters.
//
// A read that fails is an error (StoreError), never taken for an absent key. A write that
// fails is remembered: the next Flush abandons every write since the last one, reports
// false and tells the write-failure handler.
class PrefsStore {
public:
    enum class Mode {
        ReadWrite,  // the game's store: created when missing, checked whole and for writing on opening
        ReadOnly,   // for looking into a store (even a damaged one) without changing it
    };
    // Throws StoreError when the file cannot be opened in `mode`, is not a preferences
    // store, or (read-write) is damaged or cannot be written. The folder must exist.
    // `vfs` names an SQLite VFS other than the default.
    explicit PrefsStore(const std::string& dbPath, Mode mode = Mode::ReadWrite, const char* vfs = nullptr);
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // The stored value, or none when the key holds no value of that kind. Throw
    // StoreError when the store cannot be read.
    std::optional<std::string> FindString(const std::string& key) const;
    std::optional<int> FindInt(const std::string& key) const;
    std::string GetString(const std::string& key, const std::string& def) const;
    int GetInt(const std::string& key, int def) const;
    bool HasKey(const std::string& key) const;
    // Every stored key with whether it holds a text (true) or an integer (false), by key.
    std::vector<std::pair<std::string, bool>> Entries() const;

    void SetString(const std::string& key, const std::string& value);
    void SetInt(const std::string& key, int value);
    // Commits the pending writes with a full sync. False when a write since the last
    // flush or the commit itself failed: then none of those writes is kept.
    bool Flush();
    // Called with a one-line reason whenever a flush fails (after the log line).
    void SetWriteFailureHandler(std::function<void(const std::string&)> handler) { _onWriteFailure = std::move(handler); }
    // Called after every flush whose writes reached the disk.
    void SetCommitHandler(std::function<void()> handler) { _onCommit = std::move(handler); }

    const std::string& Path() const { return _path; }

private:
    void Put(const std::string& key, int kind, const std::string* text, int number);
    bool Exec(const char* sql);
    std::string Failure(const char* what) const;
    [[noreturn]] void ThrowReadFailure(int rc) const;

    std::string _path;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _get = nullptr;
    sqlite3_stmt* _put = nullptr;
    sqlite3_stmt* _has = nullptr;
    sqlite3_stmt* _all = nullptr;
    bool _inTransaction = false;
    std::string _writeFailure;  // the first failed write since the last flush
    std::function<void(const std::string&)> _onWriteFailure;
    std::function<void()> _onCommit;
};

class DateTime;

// `when` as a stamp for the names of kept files and keys: "20261223-190633".
std::string StoreStamp(const DateTime& when);

// Opens the game's store at `dbPath`. A file that is damaged is moved aside, renamed with
// `stamp` (dbPath + ".damaged-" + stamp, with its write-ahead log), one log line says so,
// and a fresh store is opened in its place; `keptAs` receives the new name. Other failures
// throw StoreError.
std::unique_ptr<PrefsStore> OpenPrefsStoreKeepingDamaged(const std::string& dbPath, const std::string& stamp,
                                                         std::string* keptAs = nullptr);

// The folder for saved data: `cliDir` when given (--data-dir), else $XDG_DATA_HOME/APP,
// else ~/.local/share/APP, where APP is `appFolder`. Created when missing; throws
// std::runtime_error when it cannot be.
std::string ResolveDataDir(const std::string& cliDir, const std::string& appFolder);

}  // namespace engine
