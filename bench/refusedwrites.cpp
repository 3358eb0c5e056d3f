/*
 * Wraps SQLite's default VFS in one that forwards the file calls and remembers the errno of the
 * first refused write. The first RefusedWrites object copies the system's VFS, replaces its open
 * and registers the copy as default; recordingOpen then gives each file a method table whose
 * functions call the system's file stored behind it. Failures of the calls that write or grow a
 * file pass through noted into firstRefusal, which first() reads. Objects alive together share one
 * layer and one record. Connections opened under the layer must be closed before the last object
 * goes, since recordingOpen needs systemVfs.
 */
#include "bench/refusedwrites.h"

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace Dovrak::Bench {

namespace {

// The system's layer the one below passes every call on to, and the first refusal it saw.
sqlite3_vfs *systemVfs = nullptr;
// Atomic because connections on several threads may report at once; 0 means that nothing was
// refused yet.
std::atomic<int> firstRefusal{0};
// The objects alive: the layer stays the default while one is.
int holders = 0;

// A file of the layer: the system's file right behind it.
struct RecordingFile
{
    // Has to stay the first member: SQLite hands back a pointer to it, which systemFile casts to
    // the whole RecordingFile.
    sqlite3_file base;
    sqlite3_file *system;
};

sqlite3_file *systemFile(sqlite3_file *file)
{
    return reinterpret_cast<RecordingFile *>(file)->system;
}

// Keeps `error` where it is the first refusal; returns `result`.
int noted(int result, int error)
{
    if (result != SQLITE_OK && error != 0) {
        // The exchange succeeds only while the record holds 0, so an ENOSPC from a write is not
        // replaced by an EIO from a later sync.
        int none = 0;
        firstRefusal.compare_exchange_strong(none, error);
    }
    return result;
}

// SQLite's "full" is the system's ENOSPC, or a write that wrote nothing; any other failure carries errno.
int refusalOf(int result)
{
    // The mask strips the extended part of the code: SQLITE_IOERR_WRITE is 778 = 3 × 256 + 10,
    // which leaves 10 (SQLITE_IOERR), so errno is taken.
    return (result & 0xff) == SQLITE_FULL ? ENOSPC : errno;
}

int recordingClose(sqlite3_file *file)
{
    sqlite3_file *system = systemFile(file);
    return system->pMethods->xClose(system);
}

// Not noted: a failed or short read is no refused write.
int recordingRead(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
{
    sqlite3_file *system = systemFile(file);
    return system->pMethods->xRead(system, buffer, amount, offset);
}

int recordingWrite(sqlite3_file *file, const void *buffer, int amount, sqlite3_int64 offset)
{
    sqlite3_file *system = systemFile(file);
    // Cleared so that an errno left by an earlier call is not taken for this one's; a failure that
    // sets none then gives 0, which noted does not keep.
    errno = 0;
    const int result = system->pMethods->xWrite(system, buffer, amount, offset);
    return noted(result, result != SQLITE_OK ? refusalOf(result) : 0);
}

int recordingTruncate(sqlite3_file *file, sqlite3_int64 size)
{
    sqlite3_file *system = systemFile(file);
    errno = 0;
    const int result = system->pMethods->xTruncate(system, size);
    return noted(result, result != SQLITE_OK ? refusalOf(result) : 0);
}

int recordingSync(sqlite3_file *file, int flags)
{
    sqlite3_file *system = systemFile(file);
    errno = 0;
    const int result = system->pMethods->xSync(system, flags);
    return noted(result, result != SQLITE_OK ? refusalOf(result) : 0);
}

int recordingFileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    sqlite3_file *system = systemFile(file);
    return system->pMethods->xFileSize(system, size);
}

// Passed on unrecorded, as a busy lock is an ordinary answer between connections.
int recordingLock(sqlite3_file *file, int lock)
{
    sqlite3_file *system = systemFile(file);
    return system->pMethods->xLock(system, lock);
}

int recordingUnlock(sqlite3_file *file, int lock)
{
    sqlite3_file *system = systemFile(file);
    return system->pMethods->xUnlock(system, lock);
}

int recordingCheckReservedLock(sqlite3_file *file, int *reserved)
{
    sqlite3_file *system = systemFile(file);
    return system->pMethods->xCheckReservedLock(system, reserved);
}

int recordingFileControl(sqlite3_file *file, int operation, void *argument)
{
    sqlite3_file *system = systemFile(file);
    return system->pMethods->xFileControl(system, operation, argument);
}

int recordingSectorSize(sqlite3_file *file)
{
    sqlite3_file *system = systemFile(file);
    return system->pMethods->xSectorSize(system);
}

int recordingDeviceCharacteristics(sqlite3_file *file)
{
    sqlite3_file *system = systemFile(file);
    return system->pMethods->xDeviceCharacteristics(system);
}

int recordingShmMap(sqlite3_file *file, int region, int size, int extend, void volatile **mapped)
{
    sqlite3_file *system = systemFile(file);
    errno = 0;
    const int result = system->pMethods->xShmMap(system, region, size, extend, mapped);
    // SQLITE_READONLY tells of a log index that can only be read, not of a failed growth, so it is
    // left out.
    return noted(result, result != SQLITE_OK && result != SQLITE_READONLY ? refusalOf(result) : 0);
}

int recordingShmLock(sqlite3_file *file, int offset, int count, int flags)
{
    sqlite3_file *system = systemFile(file);
    return system->pMethods->xShmLock(system, offset, count, flags);
}

void recordingShmBarrier(sqlite3_file *file)
{
    sqlite3_file *system = systemFile(file);
    system->pMethods->xShmBarrier(system);
}

int recordingShmUnmap(sqlite3_file *file, int deleteFlag)
{
    sqlite3_file *system = systemFile(file);
    return system->pMethods->xShmUnmap(system, deleteFlag);
}

int recordingFetch(sqlite3_file *file, sqlite3_int64 offset, int amount, void **pointer)
{
    sqlite3_file *system = systemFile(file);
    return system->pMethods->xFetch(system, offset, amount, pointer);
}

int recordingUnfetch(sqlite3_file *file, sqlite3_int64 offset, void *pointer)
{
    sqlite3_file *system = systemFile(file);
    return system->pMethods->xUnfetch(system, offset, pointer);
}

// The calls of a file of the layer, as many as the system's file has (its version).
sqlite3_io_methods recordingMethods(int version)
{
    sqlite3_io_methods methods{};
    methods.iVersion = version;
    methods.xClose = recordingClose;
    methods.xRead = recordingRead;
    methods.xWrite = recordingWrite;
    methods.xTruncate = recordingTruncate;
    methods.xSync = recordingSync;
    methods.xFileSize = recordingFileSize;
    methods.xLock = recordingLock;
    methods.xUnlock = recordingUnlock;
    methods.xCheckReservedLock = recordingCheckReservedLock;
    methods.xFileControl = recordingFileControl;
    methods.xSectorSize = recordingSectorSize;
    methods.xDeviceCharacteristics = recordingDeviceCharacteristics;
    // SQLite calls the shared-memory functions from version 2 and the fetch pair from version 3. A
    // table promising more than the system's file has would forward through pointers that file
    // lacks.
    if (version >= 2) {
        methods.xShmMap = recordingShmMap;
        methods.xShmLock = recordingShmLock;
        methods.xShmBarrier = recordingShmBarrier;
        methods.xShmUnmap = recordingShmUnmap;
    }
    if (version >= 3) {
        methods.xFetch = recordingFetch;
        methods.xUnfetch = recordingUnfetch;
    }
    return methods;
}

// One table per version, kept for the life of the process because each open file points into them.
const sqlite3_io_methods RecordingMethods[] = {recordingMethods(1), recordingMethods(2), recordingMethods(3)};

int recordingOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    auto *recording = reinterpret_cast<RecordingFile *>(file);
    // SQLite calls xClose even after a failed open if pMethods is set, so it stays null unless the
    // system's file has methods to close with.
    recording->base.pMethods = nullptr;
    recording->system = reinterpret_cast<sqlite3_file *>(recording + 1);
    errno = 0;
    const int result = systemVfs->xOpen(systemVfs, name, recording->system, flags, outFlags);
    if (recording->system->pMethods) {
        const int version = recording->system->pMethods->iVersion;
        // The version is clamped to the tables there are: 0 takes index 0, 2 takes index 1, 4
        // takes index 2.
        recording->base.pMethods = &RecordingMethods[version < 1 ? 0 : version > 3 ? 2 : version - 1];
    }
    // Only an open allowed to create the file counts as a write; failing to open one that must
    // already exist is not recorded.
    return noted(result, result != SQLITE_OK && (flags & SQLITE_OPEN_CREATE) ? refusalOf(result) : 0);
}

sqlite3_vfs recordingVfs{};

} // namespace

RefusedWrites::RefusedWrites()
{
    if (holders++ > 0)
        return;
    firstRefusal = 0;
    systemVfs = sqlite3_vfs_find(nullptr);
    if (!systemVfs)
        return;
    // The copy keeps the system's other calls and its application data, so deleting, access checks
    // and the like go straight to the system's functions.
    recordingVfs = *systemVfs;
    recordingVfs.pNext = nullptr;
    recordingVfs.zName = "dovrak-refused-writes";
    // SQLite allocates this many bytes per file, which makes room for the system's file at
    // recording + 1.
    recordingVfs.szOsFile = int(sizeof(RecordingFile)) + systemVfs->szOsFile;
    recordingVfs.xOpen = recordingOpen;
    // With systemVfs null the destructor has nothing to undo.
    if (sqlite3_vfs_register(&recordingVfs, 1) != SQLITE_OK)
        systemVfs = nullptr;
}

RefusedWrites::~RefusedWrites()
{
    if (--holders > 0 || !systemVfs)
        return;
    // The system's layer the default again for the connections opened after.
    sqlite3_vfs_register(systemVfs, 1);
    sqlite3_vfs_unregister(&recordingVfs);
    systemVfs = nullptr;
}

int RefusedWrites::first() const
{
    return firstRefusal.load();
}

} // namespace Dovrak::Bench
