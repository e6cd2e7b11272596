/*
 * Takes an exclusive flock on the folder's lock file without waiting and holds it until the
 * destructor closes the descriptor; a file left behind by an earlier run does not block, since the
 * lock counts and not the file.
 */
#include "engine/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace engine {

DataFolderLock::DataFolderLock(const std::string& dir) {
    const std::string path = dir + "/" + FILE_NAME;
    _fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (_fd < 0) throw std::runtime_error("cannot lock the data folder " + dir + ": " + std::strerror(errno));
    if (flock(_fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved at once, because pread and close below may overwrite errno.
        const int error = errno;
        std::string holder;
        char buf[32] = {};
        if (pread(_fd, buf, sizeof buf - 1, 0) > 0) holder = std::string(buf).substr(0, std::string(buf).find('\n'));
        close(_fd);
        _fd = -1;
        if (error == EWOULDBLOCK)
            throw FolderInUse("the data folder " + dir + " is in use by another bingo" +
                              (holder.empty() ? std::string() : " (process " + holder + ")"));
        throw std::runtime_error("cannot lock the data folder " + dir + ": " + std::strerror(error));
    }
    // Who holds it, only for the message another process shows: a failure here is harmless.
    const std::string pid = std::to_string(getpid()) + "\n";
    // Emptied first, so that a shorter id leaves no digits of a longer one behind it.
    if (ftruncate(_fd, 0) != 0 || pwrite(_fd, pid.data(), pid.size(), 0) < 0) return;
}

DataFolderLock::~DataFolderLock() {
    if (_fd >= 0) close(_fd);
}

}  // namespace engine
