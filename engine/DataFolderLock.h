// Keeps one app run at a time on a data folder: an exclusive lock on the folder's lock
// file, held while the object lives and let go by the system however the process ends.
#pragma once
#include <stdexcept>
#include <string>

namespace engine {

// Another process holds the folder; the message names it and its process id.
struct FolderInUse : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class DataFolderLock {
public:
    static constexpr const char* FILE_NAME = "folder.lock";

    // Throws FolderInUse when another process holds the lock, std::runtime_error when the
    // lock file cannot be made (a folder that cannot be written).
    explicit DataFolderLock(const std::string& dir);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    int _fd = -1;
};

}  // namespace engine
