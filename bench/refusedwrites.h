#pragma once

// The system's reason for the first write SQLite could not make while a set is written. SQLite says only
// "disk I/O error" or "database or disk is full", and the system's error number of the write is gone by
// the time the statement has failed and been rolled back. While an object of this class lives, every
// connection opened in the process goes through a file layer of its own around the system's (a SQLite
// VFS made the default), which passes every call on and keeps the error number of the first write,
// truncation, sync or growth of the log's index that the system refused (a write SQLite calls full is
// ENOSPC: that is what it means by it).
//
//   const Bench::RefusedWrites refused;
//   … write the set through SQLite …
//   if (refused.first() != 0) … strerror(refused.first()) …
namespace Dovrak::Bench {

class RefusedWrites
{
public:
    RefusedWrites();
    ~RefusedWrites();
    RefusedWrites(const RefusedWrites &) = delete;
    RefusedWrites &operator=(const RefusedWrites &) = delete;

    // The error number of the first write refused since the object was made; 0 where none was, or where
    // the layer could not be put in place.
    int first() const;
};

} // namespace Dovrak::Bench
