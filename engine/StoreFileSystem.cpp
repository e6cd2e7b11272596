#include "engine/StoreFileSystem.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace engine {
namespace {

constexpr int kZeroPiece = 64 * 1024;

// A write-ahead log: the file SQLite opened, and how far it is known to reach.
struct LogFile {
    sqlite3_file base;     // what SQLite holds; its methods are the ones below
    sqlite3_file* real;    // the file of the file system underneath, just after this struct
    sqlite3_int64 laidOut;  // the file's size as last seen or made
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<LogFile*>(f)->real; }

// Grows the log with zeros to the chunk boundary past `end`, when it is shorter. Writing
// the zeros is a help, not a need: when it fails, SQLite's own write goes ahead as it would
// have and answers for itself.
void LayOut(LogFile& log, sqlite3_int64 end) {
    if (end <= log.laidOut) return;
    sqlite3_int64 size = 0;
    if (log.real->pMethods->xFileSize(log.real, &size) != SQLITE_OK) return;
    log.laidOut = std::max(log.laidOut, size);
    if (end <= size) return;
    static const char zeros[kZeroPiece] = {};
    const sqlite3_int64 target = (end + kStoreLogChunkBytes - 1) / kStoreLogChunkBytes * kStoreLogChunkBytes;
    for (sqlite3_int64 at = size; at < target;) {
        const int n = static_cast<int>(std::min<sqlite3_int64>(kZeroPiece, target - at));
        if (log.real->pMethods->xWrite(log.real, zeros, n, at) != SQLITE_OK) return;
        at += n;
        log.laidOut = at;
    }
}

sqlite3_io_methods MakeLogMethods() {
    sqlite3_io_methods m{};
    m.iVersion = 3;
    m.xClose = [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); };
    m.xRead = [](sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
        return Real(f)->pMethods->xRead(Real(f), buf, n, off);
    };
    m.xWrite = [](sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
        LogFile& log = *reinterpret_cast<LogFile*>(f);
        LayOut(log, off + n);
        const int rc = log.real->pMethods->xWrite(log.real, buf, n, off);
        if (rc == SQLITE_OK) log.laidOut = std::max(log.laidOut, off + n);
        return rc;
    };
    m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
        LogFile& log = *reinterpret_cast<LogFile*>(f);
        const int rc = log.real->pMethods->xTruncate(log.real, size);
        // Seen afresh at the next write, whatever the truncation did.
        log.laidOut = 0;
        return rc;
    };
    m.xSync = [](sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); };
    m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); };
    m.xLock = [](sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); };
    m.xUnlock = [](sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); };
    m.xCheckReservedLock = [](sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); };
    m.xFileControl = [](sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); };
    m.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
    m.xDeviceCharacteristics = [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); };
    // The shared memory and memory-mapped reads belong to the database file, never to its
    // log; passed on all the same for a file system underneath that offers them.
    m.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        const sqlite3_io_methods* r = Real(f)->pMethods;
        return r->iVersion >= 2 && r->xShmMap ? r->xShmMap(Real(f), page, size, extend, out) : SQLITE_IOERR_SHMMAP;
    };
    m.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
        const sqlite3_io_methods* r = Real(f)->pMethods;
        return r->iVersion >= 2 && r->xShmLock ? r->xShmLock(Real(f), offset, n, flags) : SQLITE_IOERR_SHMLOCK;
    };
    m.xShmBarrier = [](sqlite3_file* f) {
        const sqlite3_io_methods* r = Real(f)->pMethods;
        if (r->iVersion >= 2 && r->xShmBarrier) r->xShmBarrier(Real(f));
    };
    m.xShmUnmap = [](sqlite3_file* f, int del) {
        const sqlite3_io_methods* r = Real(f)->pMethods;
        return r->iVersion >= 2 && r->xShmUnmap ? r->xShmUnmap(Real(f), del) : SQLITE_OK;
    };
    m.xFetch = [](sqlite3_file* f, sqlite3_int64 off, int n, void** out) {
        const sqlite3_io_methods* r = Real(f)->pMethods;
        if (r->iVersion >= 3 && r->xFetch) return r->xFetch(Real(f), off, n, out);
        *out = nullptr;
        return SQLITE_OK;
    };
    m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 off, void* p) {
        const sqlite3_io_methods* r = Real(f)->pMethods;
        return r->iVersion >= 3 && r->xUnfetch ? r->xUnfetch(Real(f), off, p) : SQLITE_OK;
    };
    return m;
}

const sqlite3_io_methods kLogMethods = MakeLogMethods();

sqlite3_vfs* Under(sqlite3_vfs* vfs) { return static_cast<sqlite3_vfs*>(vfs->pAppData); }

int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    sqlite3_vfs* real = Under(vfs);
    // Every other file is the file system's own, methods and all.
    if (!(flags & SQLITE_OPEN_WAL)) return real->xOpen(real, name, file, flags, outFlags);
    LogFile* log = reinterpret_cast<LogFile*>(file);
    log->base.pMethods = nullptr;
    log->real = reinterpret_cast<sqlite3_file*>(log + 1);
    log->laidOut = 0;
    std::memset(log->real, 0, static_cast<size_t>(real->szOsFile));
    const int rc = real->xOpen(real, name, log->real, flags, outFlags);
    if (log->real->pMethods) log->base.pMethods = &kLogMethods;
    return rc;
}

// One file system over each one underneath, kept for the life of the program (SQLite
// holds on to registered ones).
struct Registered {
    std::string name;
    sqlite3_vfs vfs{};
};

}  // namespace

const char* StoreFileSystemOver(const char* base) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<Registered>> registered;
    std::lock_guard<std::mutex> lock(mutex);
    sqlite3_vfs* real = sqlite3_vfs_find(base);
    if (!real) return base;
    std::unique_ptr<Registered>& r = registered[real->zName];
    if (r) return r->name.c_str();
    r = std::make_unique<Registered>();
    r->name = std::string("store-over-") + real->zName;
    sqlite3_vfs& v = r->vfs;
    v.iVersion = 1;  // raised below for what the one underneath offers
    v.szOsFile = static_cast<int>(sizeof(LogFile)) + real->szOsFile;
    v.mxPathname = real->mxPathname;
    v.zName = r->name.c_str();
    v.pAppData = real;
    v.xOpen = &Open;
    v.xDelete = [](sqlite3_vfs* s, const char* path, int syncDir) { return Under(s)->xDelete(Under(s), path, syncDir); };
    v.xAccess = [](sqlite3_vfs* s, const char* path, int flags, int* out) {
        return Under(s)->xAccess(Under(s), path, flags, out);
    };
    v.xFullPathname = [](sqlite3_vfs* s, const char* path, int n, char* out) {
        return Under(s)->xFullPathname(Under(s), path, n, out);
    };
    v.xDlOpen = [](sqlite3_vfs* s, const char* path) { return Under(s)->xDlOpen(Under(s), path); };
    v.xDlError = [](sqlite3_vfs* s, int n, char* out) { Under(s)->xDlError(Under(s), n, out); };
    v.xDlSym = [](sqlite3_vfs* s, void* lib, const char* sym) { return Under(s)->xDlSym(Under(s), lib, sym); };
    v.xDlClose = [](sqlite3_vfs* s, void* lib) { Under(s)->xDlClose(Under(s), lib); };
    v.xRandomness = [](sqlite3_vfs* s, int n, char* out) { return Under(s)->xRandomness(Under(s), n, out); };
    v.xSleep = [](sqlite3_vfs* s, int us) { return Under(s)->xSleep(Under(s), us); };
    v.xCurrentTime = [](sqlite3_vfs* s, double* out) { return Under(s)->xCurrentTime(Under(s), out); };
    v.xGetLastError = [](sqlite3_vfs* s, int n, char* out) {
        return Under(s)->xGetLastError ? Under(s)->xGetLastError(Under(s), n, out) : 0;
    };
    if (real->iVersion >= 2 && real->xCurrentTimeInt64) {
        v.iVersion = 2;
        v.xCurrentTimeInt64 = [](sqlite3_vfs* s, sqlite3_int64* out) { return Under(s)->xCurrentTimeInt64(Under(s), out); };
    }
    if (v.iVersion == 2 && real->iVersion >= 3 && real->xSetSystemCall && real->xGetSystemCall && real->xNextSystemCall) {
        v.xSetSystemCall = [](sqlite3_vfs* s, const char* name, sqlite3_syscall_ptr p) {
            return Under(s)->xSetSystemCall(Under(s), name, p);
        };
        v.xGetSystemCall = [](sqlite3_vfs* s, const char* name) { return Under(s)->xGetSystemCall(Under(s), name); };
        v.xNextSystemCall = [](sqlite3_vfs* s, const char* name) { return Under(s)->xNextSystemCall(Under(s), name); };
        v.iVersion = 3;
    }
    if (sqlite3_vfs_register(&v, 0) != SQLITE_OK) {
        registered.erase(real->zName);
        return base;
    }
    return v.zName;
}

}  // namespace engine
