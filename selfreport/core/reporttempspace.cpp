/*
 * Builds an SQLite file system that sits on top of the default one and limits how much disk
 * SQLite's temporary files may fill. Opening is where the two kinds of file part: a file opened
 * with a temporary flag becomes a TempFile, whose write, truncate and close keep a running total
 * in the TempSpaceState that the files share. A write that would take the total past the bound
 * returns SQLITE_FULL and sets a flag, which tells the bound apart from a disk that is really
 * full. SQLite and the open files hold raw pointers into that state, so it has to outlive the
 * connections using it.
 */
#include "selfreport/core/reporttempspace.h"

#include <sqlite3.h>

#include <atomic>

namespace Dovrak::SelfReport {

// What the file system and its files share: the default file system below, and the bytes held.
struct TempSpaceState
{
    // SQLite keeps the address of this struct while it is registered, so the state lives on the
    // heap and must not move.
    sqlite3_vfs vfs{};
    sqlite3_vfs *below = nullptr;
    qint64 bound = 0;
    std::atomic<qint64> held{0};
    // Stays true once set, so the refusal can still be read after the temporary files have been
    // closed and held has fallen again.
    std::atomic<bool> exceeded{false};
};

namespace {

// Numbers the file systems of this process: SQLite finds one by its name, so two alive at once
// need different names.
std::atomic<int> g_tempSpaceNumber{0};

// The files SQLite makes for its own work, none of them part of the database.
constexpr int TempFileKinds = SQLITE_OPEN_TEMP_DB | SQLITE_OPEN_TEMP_JOURNAL | SQLITE_OPEN_TRANSIENT_DB | SQLITE_OPEN_SUBJOURNAL;

// A temporary file: the file of the default file system lies right after it.
struct TempFile
{
    // Must stay the first member: SQLite knows the file only as an sqlite3_file, and tempFile
    // casts that pointer back.
    sqlite3_file base;
    TempSpaceState *space;
    sqlite3_int64 end; // the bytes it holds: its largest end written and not truncated since
};

TempFile *tempFile(sqlite3_file *file)
{
    return reinterpret_cast<TempFile *>(file);
}

sqlite3_file *fileBelow(sqlite3_file *file)
{
    // Adding 1 steps over one whole TempFile, to the space that szOsFile reserves behind it in the
    // constructor.
    return reinterpret_cast<sqlite3_file *>(tempFile(file) + 1);
}

int tempFileClose(sqlite3_file *file)
{
    // Gives the file's bytes back to the shared total, so files made later in the same run can use
    // them.
    tempFile(file)->space->held -= tempFile(file)->end;
    return fileBelow(file)->pMethods->xClose(fileBelow(file));
}

int tempFileWrite(sqlite3_file *file, const void *data, int amount, sqlite3_int64 offset)
{
    TempFile *temp = tempFile(file);
    // Only growth past the file's end counts; rewriting bytes already there is free. With bound
    // 1000, held 900 and this file's end 300, writing 100 bytes at 250 ends at 350 and adds 50, so
    // held becomes 950. Another 100 bytes at 350 would make 1050 and are refused. Reaching the
    // bound exactly is allowed.
    const sqlite3_int64 end = offset + amount;
    if (end > temp->end) {
        const qint64 growth = end - temp->end;
        if (temp->space->held + growth > temp->space->bound) {
            temp->space->exceeded = true;
            // Returns before the default file system is called, so a refused write leaves the
            // disk, held and end as they were.
            return SQLITE_FULL;
        }
        temp->space->held += growth;
        temp->end = end;
    }
    return fileBelow(file)->pMethods->xWrite(fileBelow(file), data, amount, offset);
}

int tempFileTruncate(sqlite3_file *file, sqlite3_int64 size)
{
    TempFile *temp = tempFile(file);
    // Only a cut gives bytes back: an end of 350 truncated to 100 returns 250 to the total.
    if (size < temp->end) {
        temp->space->held -= temp->end - size;
        temp->end = size;
    }
    return fileBelow(file)->pMethods->xTruncate(fileBelow(file), size);
}

int tempFileControl(sqlite3_file *file, int op, void *argument)
{
    // A size hint would grow the file without a write.
    if (op == SQLITE_FCNTL_SIZE_HINT)
        return SQLITE_OK;
    return fileBelow(file)->pMethods->xFileControl(fileBelow(file), op, argument);
}

// Version 1: no shared memory and no memory mapping, which temporary files never need.
const sqlite3_io_methods TempFileMethods = {
    1,
    &tempFileClose,
    [](sqlite3_file *f, void *data, int amount, sqlite3_int64 offset) {
        return fileBelow(f)->pMethods->xRead(fileBelow(f), data, amount, offset);
    },
    &tempFileWrite,
    &tempFileTruncate,
    [](sqlite3_file *f, int flags) { return fileBelow(f)->pMethods->xSync(fileBelow(f), flags); },
    [](sqlite3_file *f, sqlite3_int64 *size) { return fileBelow(f)->pMethods->xFileSize(fileBelow(f), size); },
    [](sqlite3_file *f, int lock) { return fileBelow(f)->pMethods->xLock(fileBelow(f), lock); },
    [](sqlite3_file *f, int lock) { return fileBelow(f)->pMethods->xUnlock(fileBelow(f), lock); },
    [](sqlite3_file *f, int *reserved) { return fileBelow(f)->pMethods->xCheckReservedLock(fileBelow(f), reserved); },
    &tempFileControl,
    [](sqlite3_file *f) { return fileBelow(f)->pMethods->xSectorSize(fileBelow(f)); },
    [](sqlite3_file *f) { return fileBelow(f)->pMethods->xDeviceCharacteristics(fileBelow(f)); },
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

TempSpaceState *tempSpaceOf(sqlite3_vfs *vfs)
{
    return static_cast<TempSpaceState *>(vfs->pAppData);
}

sqlite3_vfs *vfsBelow(sqlite3_vfs *vfs)
{
    return tempSpaceOf(vfs)->below;
}

// Called by SQLite for each file of a connection; `file` points to szOsFile bytes, which a
// database file uses from the start and a temporary one shares between TempFile and the file
// below.
int tempSpaceOpen(sqlite3_vfs *vfs, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    sqlite3_vfs *lower = vfsBelow(vfs);
    // The database's own files are the default file system's, in the same place.
    if ((flags & TempFileKinds) == 0)
        return lower->xOpen(lower, name, file, flags, outFlags);
    TempFile *temp = tempFile(file);
    // SQLite calls xClose after a failed open if pMethods is set. It stays null until the file
    // below is open, so tempFileClose does not run on a space and end that were never filled in.
    temp->base.pMethods = nullptr;
    const int opened = lower->xOpen(lower, name, fileBelow(file), flags, outFlags);
    if (opened != SQLITE_OK)
        return opened;
    temp->base.pMethods = &TempFileMethods;
    temp->space = tempSpaceOf(vfs);
    temp->end = 0;
    return SQLITE_OK;
}

// Everything but opening a file is the default file system's.
void forwardToDefault(sqlite3_vfs &vfs)
{
    // The functions below get their own sqlite3_vfs rather than this one, because they may read
    // its pAppData, which here holds a TempSpaceState.
    vfs.xOpen = &tempSpaceOpen;
    vfs.xDelete = [](sqlite3_vfs *v, const char *name, int sync) { return vfsBelow(v)->xDelete(vfsBelow(v), name, sync); };
    vfs.xAccess = [](sqlite3_vfs *v, const char *name, int flags, int *out) {
        return vfsBelow(v)->xAccess(vfsBelow(v), name, flags, out);
    };
    vfs.xFullPathname = [](sqlite3_vfs *v, const char *name, int size, char *out) {
        return vfsBelow(v)->xFullPathname(vfsBelow(v), name, size, out);
    };
    vfs.xDlOpen = [](sqlite3_vfs *v, const char *name) { return vfsBelow(v)->xDlOpen(vfsBelow(v), name); };
    vfs.xDlError = [](sqlite3_vfs *v, int size, char *out) { vfsBelow(v)->xDlError(vfsBelow(v), size, out); };
    vfs.xDlSym = [](sqlite3_vfs *v, void *library, const char *symbol) {
        return vfsBelow(v)->xDlSym(vfsBelow(v), library, symbol);
    };
    vfs.xDlClose = [](sqlite3_vfs *v, void *library) { vfsBelow(v)->xDlClose(vfsBelow(v), library); };
    vfs.xRandomness = [](sqlite3_vfs *v, int size, char *out) { return vfsBelow(v)->xRandomness(vfsBelow(v), size, out); };
    vfs.xSleep = [](sqlite3_vfs *v, int microseconds) { return vfsBelow(v)->xSleep(vfsBelow(v), microseconds); };
    vfs.xCurrentTime = [](sqlite3_vfs *v, double *now) { return vfsBelow(v)->xCurrentTime(vfsBelow(v), now); };
    vfs.xGetLastError = [](sqlite3_vfs *v, int size, char *out) { return vfsBelow(v)->xGetLastError(vfsBelow(v), size, out); };
    vfs.xCurrentTimeInt64 = [](sqlite3_vfs *v, sqlite3_int64 *now) { return vfsBelow(v)->xCurrentTimeInt64(vfsBelow(v), now); };
}

} // namespace

ReportTempSpace::ReportTempSpace(qint64 boundBytes) : m_state(std::make_unique<TempSpaceState>())
{
    m_name = "dovrak-report-" + QByteArray::number(++g_tempSpaceNumber);
    m_state->bound = boundBytes;
    // A null name asks SQLite for its default file system.
    m_state->below = sqlite3_vfs_find(nullptr);
    sqlite3_vfs &vfs = m_state->vfs;
    // SQLite uses xCurrentTimeInt64 only from version 2 on; version 3 would add the system call
    // hooks, which are not filled in here.
    vfs.iVersion = 2;
    // SQLite allocates this many bytes for a file before xOpen. If TempFile takes 24 bytes and the
    // file below 120, it must be 144, or the lower file would run past the allocation.
    vfs.szOsFile = int(sizeof(TempFile)) + m_state->below->szOsFile;
    vfs.mxPathname = m_state->below->mxPathname;
    // Points into the buffer of m_name, which therefore must not change while the file system is
    // registered.
    vfs.zName = m_name.constData();
    vfs.pAppData = m_state.get();
    forwardToDefault(vfs);
    // Comes last, once the struct is complete. The 0 keeps it from becoming the default, so only
    // connections that ask for it by name are counted.
    sqlite3_vfs_register(&vfs, 0);
}

ReportTempSpace::~ReportTempSpace()
{
    // Runs before the members are destroyed, so SQLite drops its pointer while the struct and its
    // name still exist.
    sqlite3_vfs_unregister(&m_state->vfs);
}

bool ReportTempSpace::wasExceeded() const
{
    return m_state->exceeded;
}

qint64 ReportTempSpace::bytesHeld() const
{
    return m_state->held;
}

} // namespace Dovrak::SelfReport
