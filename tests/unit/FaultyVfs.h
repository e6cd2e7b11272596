// An SQLite file system over the default one whose files can be told to fail, for tests of
// what the game does when its store cannot be read or written: a disk that is full, a
// store file that opens read-only, reads that fail.
#pragma once
#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <stdexcept>

// failReads and diskFull are looked at on each call they affect, so they also hit files that are
// already open; readOnly counts only at opening. The flags are shared by the whole process, so one
// test's setting lasts into the next until Reset.
class FaultyVfs {
public:
    static constexpr const char* NAME = "faulty";

    std::atomic<bool> failReads{false};   // reads and shared-memory locks fail with an I/O error
    std::atomic<bool> diskFull{false};    // writes fail as on a full disk
    std::atomic<bool> readOnly{false};    // the store file opens read-only, as without write permission

    // The one instance, registered with SQLite on first use.
    static FaultyVfs& Get() {
        static FaultyVfs vfs;
        return vfs;
    }
    void Reset() { failReads = diskFull = readOnly = false; }

private:
    // base has to come first: SQLite only knows the sqlite3_file at the start, and Real() casts
    // that pointer back to File.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };

    FaultyVfs() {
        _real = sqlite3_vfs_find(nullptr);
        // Starts from a copy of the default VFS, so path handling, deletion and the like stay as
        // they are; only the fields set below differ.
        _vfs = *_real;
        _vfs.zName = NAME;
        // SQLite allocates this many bytes for each open file, and both records share that block.
        // With a File of 16 bytes and a default file of 120, it allocates 136 and the real file
        // starts at byte 16.
        _vfs.szOsFile = static_cast<int>(sizeof(File)) + _real->szOsFile;
        _vfs.pAppData = this;
        _vfs.xOpen = &Open;
        _methods = {};
        _methods.iVersion = 3;
        _methods.xClose = [](sqlite3_file* f) {
            int rc = Real(f)->pMethods ? Real(f)->pMethods->xClose(Real(f)) : SQLITE_OK;
            return rc;
        };
        _methods.xRead = [](sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
            // SQLite takes plain function pointers, which cannot capture, so the callbacks reach
            // the flags through Get().
            if (Get().failReads) return SQLITE_IOERR_READ;
            return Real(f)->pMethods->xRead(Real(f), buf, n, off);
        };
        _methods.xWrite = [](sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
            if (Get().diskFull) return SQLITE_FULL;
            return Real(f)->pMethods->xWrite(Real(f), buf, n, off);
        };
        _methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); };
        _methods.xSync = [](sqlite3_file* f, int flags) {
            // Fails the sync as well, so a commit whose writes went through before the flag was
            // set is still not reported as durable.
            if (Get().diskFull) return SQLITE_IOERR_FSYNC;
            return Real(f)->pMethods->xSync(Real(f), flags);
        };
        _methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); };
        _methods.xLock = [](sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); };
        _methods.xUnlock = [](sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); };
        _methods.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
        };
        _methods.xFileControl = [](sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); };
        _methods.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
        _methods.xDeviceCharacteristics = [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); };
        _methods.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
            return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
        };
        _methods.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
            // In WAL mode a reader takes a lock here first, so a read fails even when its pages
            // are cached and xRead would not be called.
            if (Get().failReads) return SQLITE_IOERR_SHMLOCK;
            return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
        };
        _methods.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
        _methods.xShmUnmap = [](sqlite3_file* f, int del) { return Real(f)->pMethods->xShmUnmap(Real(f), del); };
        _methods.xFetch = [](sqlite3_file* f, sqlite3_int64 off, int n, void** out) {
            *out = nullptr;  // no memory-mapped reads: every read goes through xRead
            (void)f, (void)off, (void)n;
            return SQLITE_OK;
        };
        _methods.xUnfetch = [](sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; };
        // The 0 leaves the default VFS as it was, so only connections that ask for NAME come here.
        // SQLite keeps the pointer to _vfs, which therefore has to live as long as the static
        // instance does.
        if (sqlite3_vfs_register(&_vfs, 0) != SQLITE_OK) throw std::runtime_error("cannot register the test VFS");
    }

    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        FaultyVfs& self = *static_cast<FaultyVfs*>(vfs->pAppData);
        File* f = reinterpret_cast<File*>(file);
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        // Zeroed so that pMethods reads as null if the default xOpen fails before setting it.
        std::memset(f->real, 0, static_cast<size_t>(self._real->szOsFile));
        // Only the main database file is downgraded; journals and the WAL keep their flags. CREATE
        // goes together with READWRITE, as SQLite accepts it only in that pairing.
        if (self.readOnly && (flags & SQLITE_OPEN_MAIN_DB)) {
            flags &= ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
            flags |= SQLITE_OPEN_READONLY;
        }
        // The default xOpen gets its own VFS object, because pAppData in the copy now points to
        // this class.
        const int rc = self._real->xOpen(self._real, name, f->real, flags, outFlags);
        // SQLite calls xClose even after a failed open if pMethods is set, so the wrapper shows
        // methods exactly when the real file has some.
        f->base.pMethods = f->real->pMethods ? &self._methods : nullptr;
        return rc;
    }

    sqlite3_vfs* _real;
    sqlite3_vfs _vfs;
    sqlite3_io_methods _methods;
};
