// The file system the preferences store writes through: SQLite's own, except that its
// write-ahead log is laid out in zeros ahead of the place it is written at.
#pragma once
#include <cstdint>

namespace engine {

// Every commit syncs the log. A sync that also grows the file has to commit the file's new
// size and blocks to the disk's journal as well, about twice the cost of one that only
// rewrites blocks the file already has; so the log is grown a chunk of zeros at a time,
// and its commits rewrite blocks that are already there. The zeros lie past the last
// commit, where SQLite already expects whatever a crash in the middle of a write leaves,
// and it reads them as the end of the log. Every write and sync SQLite asks for is done
// as it asked.
//
// The name of such a file system over `base` (an SQLite VFS name; null for the default),
// registered with SQLite on first use. An unknown `base` (or one that cannot be wrapped)
// comes back as it is, for SQLite to open or refuse as it would have.
const char* StoreFileSystemOver(const char* base);

// How far ahead of its writes the log is laid out, in bytes.
constexpr std::int64_t kStoreLogChunkBytes = 256 * 1024;

}  // namespace engine
