// The structure check of the compound file that holds an .xls workbook.
#include "common/io/compoundfile.h"

#include <QSet>

namespace Dovrak::SpreadsheetDetail {

// Follows the allocation table from `start` and returns the sectors in order, but only when the
// chain is exactly `sectors` long. With m_fat[5] = 8 and m_fat[8] = EndOfChain, chain(5, 2) gives
// {5, 8}, while chain(5, 1) gives an empty list because the chain goes on. A sector outside the
// file or the table, or one met twice, gives an empty list too.
QList<quint32> CompoundFile::chain(quint32 start, qint64 sectors) const
{
    QList<quint32> found;
    // A length of 0 also returns an empty list, which callers read as failure; a stream that may
    // be absent has to be tested for before the call.
    if (sectors <= 0 || sectors > m_sectorCount)
        return found;
    QSet<quint32> seen;
    quint32 sector = start;
    while (qint64(found.size()) < sectors) {
        if (!inRange(sector) || sector >= quint32(m_fat.size()) || seen.contains(sector))
            return {};
        seen.insert(sector);
        found.append(sector);
        sector = m_fat.at(sector);
    }
    if (sector != EndOfChain)
        return {};
    return found;
}

// Returns an empty text when the entry is sound, otherwise what is wrong with it; `name` is set
// only in the first case. A length of 10 can give "Book": four characters are read at 0 to 6 and
// the zero at 8 ends the text. Once `scanned` is false, an unused entry of length 0 passes with an
// empty name.
QString CompoundFile::checkDirectoryEntry(qint64 offset, bool scanned, QString *name) const
{
    // The name is UTF-16 with its length in bytes (the closing zero included) in the two bytes
    // after the 64 bytes it may fill.
    const quint16 length = word(offset + NameBytes);
    if (length > NameBytes || length % 2 != 0)
        return QStringLiteral("directory name length %1").arg(length);
    // The library converts every entry it passes while it looks for the workbook, an unused one
    // (of length 0) too, which it cannot do within bounds.
    if (scanned && length < 2)
        return QStringLiteral("unnamed directory entry");
    QString text;
    for (int i = 0; i + 1 < length; i += 2) {
        const QChar c(word(offset + i));
        if (c.isNull())
            break;
        text.append(c);
    }
    *name = text;
    return {};
}

// Returns an empty text when the workbook stream can be located in full, with its pieces left in
// m_workbook, otherwise the reason for refusing the file. The steps build on each other: the
// sector size comes before any sector is addressed, and m_fat must be complete before chain() or
// the directory walk uses it.
QString CompoundFile::check()
{
    // The fixed fields below all lie within these 512 bytes; the last slot of the allocation list,
    // 76 + 4 * 108 = 508, ends exactly there.
    if (m_size < 512)
        return QStringLiteral("shorter than its header");
    if (word(28) != 0xFFFE)
        return QStringLiteral("byte order");
    const quint16 sectorShift = word(30);
    if (sectorShift != 9 && sectorShift != 12)
        return QStringLiteral("sector size");
    if (word(32) != 6)
        return QStringLiteral("mini sector size");
    m_sectorSize = qint64(1) << sectorShift;
    if (m_size < 2 * m_sectorSize)
        return QStringLiteral("no sectors");
    // The header takes the place of the first sector, so 5120 bytes in sectors of 512 give 9. A
    // partial sector at the end is not counted, and the cap keeps real sector numbers below the
    // EndOfChain marker.
    m_sectorCount = quint32(qMin<qint64>(m_size / m_sectorSize - 1, EndOfChain - 1));

    const quint32 fatSectors = dword(44);
    const quint32 directoryStart = dword(48);
    const quint32 cutoff = dword(56);
    const quint32 miniFatStart = dword(60);
    const quint32 miniFatSectors = dword(64);
    const quint32 difatStart = dword(68);
    const quint32 difatSectors = dword(72);
    if (cutoff != MiniStreamCutoff)
        return QStringLiteral("mini stream cutoff %1").arg(cutoff);
    // Holding the counts to the size of the file also bounds the walks and the memory that depend
    // on them.
    if (fatSectors > m_sectorCount || difatSectors > m_sectorCount || miniFatSectors > m_sectorCount)
        return QStringLiteral("sector counts");

    // The sectors of the allocation table: listed in the header, then in the chain of extension
    // sectors, each one once and all of them in the file.
    QList<quint32> fatList;
    QSet<quint32> listed;
    const auto addFatSector = [&](quint32 sector) {
        if (!inRange(sector) || listed.contains(sector))
            return false;
        listed.insert(sector);
        fatList.append(sector);
        return true;
    };
    // Free slots are skipped and do not end the list; the comparison with fatSectors further down
    // settles whether enough were found.
    for (int i = 0; i < 109; ++i) {
        const quint32 sector = dword(76 + 4 * i);
        if (sector != FreeSector && !addFatSector(sector))
            return QStringLiteral("allocation sector %1").arg(sector);
    }
    if (difatSectors > 0) {
        const qint64 perSector = m_sectorSize / 4;
        QSet<quint32> visited;
        quint32 sector = difatStart;
        quint32 blocks = 0;
        bool ended = false;
        // An extension sector of 512 bytes has 128 slots: 127 name table sectors and the last
        // names the next extension sector. EndOfChain in whichever slot ends the list, and
        // difatSectors limits it otherwise.
        while (!ended && blocks < difatSectors) {
            if (!inRange(sector) || visited.contains(sector))
                return QStringLiteral("extension sector %1").arg(sector);
            visited.insert(sector);
            ++blocks;
            const qint64 base = sectorOffset(sector);
            for (qint64 i = 0; i < perSector; ++i) {
                const quint32 value = dword(base + 4 * i);
                if (value == EndOfChain) {
                    ended = true;
                    break;
                }
                if (i == perSector - 1) {
                    sector = value;
                } else if (value != FreeSector && !addFatSector(value)) {
                    return QStringLiteral("allocation sector %1").arg(value);
                }
            }
        }
    }
    if (fatList.size() != qsizetype(fatSectors))
        return QStringLiteral("allocation table of %1 sectors, %2 listed").arg(fatSectors).arg(fatList.size());
    // Each table sector adds one entry for every four bytes, 128 for a sector of 512. They are
    // appended in list order, so that the index into m_fat is the sector number.
    m_fat.reserve(fatList.size() * (m_sectorSize / 4));
    for (const quint32 sector : std::as_const(fatList)) {
        const qint64 base = sectorOffset(sector);
        for (qint64 i = 0; i < m_sectorSize / 4; ++i)
            m_fat.append(dword(base + 4 * i));
    }
    if (miniFatSectors > 0 && chain(miniFatStart, miniFatSectors).isEmpty())
        return QStringLiteral("mini allocation table");

    // The directory: every entry's name within its entry; the library looks for the workbook
    // stream in the first sector of it only.
    const quint32 entriesPerSector = quint32(m_sectorSize / EntrySize);
    QSet<quint32> visited;
    bool scanning = true;
    bool rootFound = false;
    bool workbookFound = false;
    quint32 rootStart = 0;
    quint32 rootSize = 0;
    quint32 workbookStart = 0;
    quint32 workbookSize = 0;
    // The directory's length is not known beforehand, so the walk runs to EndOfChain and `visited`
    // is what stops a chain that loops.
    for (quint32 sector = directoryStart; sector != EndOfChain; sector = m_fat.at(sector)) {
        if (!inRange(sector) || sector >= quint32(m_fat.size()) || visited.contains(sector))
            return QStringLiteral("directory sector %1").arg(sector);
        visited.insert(sector);
        for (quint32 i = 0; i < entriesPerSector; ++i) {
            const qint64 entry = sectorOffset(sector) + qint64(i) * EntrySize;
            QString name;
            // Names are checked in the whole directory, even after the workbook has been found;
            // only the stricter rule for unnamed entries stops applying then.
            if (const QString wrong = checkDirectoryEntry(entry, scanning, &name); !wrong.isEmpty())
                return wrong;
            if (!scanning)
                continue;
            if (name == QLatin1String("Root Entry")) {
                rootFound = true;
                rootStart = dword(entry + 116);
                rootSize = dword(entry + 120);
            }
            // The first match wins. A root entry that comes after it is no longer read, so a small
            // workbook would then be refused for want of a mini stream.
            if (name == QLatin1String("Workbook") || name == QLatin1String("Book")) {
                workbookFound = true;
                workbookStart = dword(entry + 116);
                workbookSize = dword(entry + 120);
                scanning = false;
            }
        }
        scanning = false;
    }
    if (!workbookFound)
        return QStringLiteral("no workbook stream");

    // The workbook stream: a small one lies in the mini stream (which the library reads whole, from
    // the root entry's chain), a larger one in a chain of its own that holds exactly its length.
    const auto sectorsFor = [this](quint32 bytes) { return (qint64(bytes) + m_sectorSize - 1) / m_sectorSize; };
    // Without a mini allocation table the limit drops to 0, and a workbook of even a few bytes is
    // expected in ordinary sectors.
    const quint32 libraryCutoff = miniFatSectors > 0 ? cutoff : 0;
    if (workbookSize <= libraryCutoff) {
        const QList<quint32> root = rootFound ? chain(rootStart, sectorsFor(rootSize)) : QList<quint32>();
        // chain() is also empty for a root entry of size 0, so that case ends here as well.
        if (root.isEmpty() || rootSize < workbookSize)
            return QStringLiteral("mini stream");
        if (!locateInMiniStream(workbookStart, workbookSize, root, miniFatStart, miniFatSectors))
            return QStringLiteral("workbook stream in the mini stream");
        return {};
    }
    // The length is rounded up to whole sectors: 5000 bytes in sectors of 512 need (5000 + 511) /
    // 512 = 10.
    const QList<quint32> sectors = chain(workbookStart, sectorsFor(workbookSize));
    if (sectors.isEmpty())
        return QStringLiteral("workbook stream");
    // The stream's true length is kept beside the sector size, because the last sector may be only
    // partly filled.
    m_workbook = {{}, m_sectorSize, workbookSize};
    for (const quint32 sector : sectors)
        m_workbook.offsets.append(sectorOffset(sector));
    return {};
}

// Fills m_workbook with the file offset of each 64-byte piece of the stream, following the mini
// allocation table. `root` holds the sectors of the mini stream in order. Returns false when a
// piece lies outside the table or those sectors, comes twice, or the chain is longer than `size`
// needs.
bool CompoundFile::locateInMiniStream(quint32 start, quint32 size, const QList<quint32> &root, quint32 miniFatStart,
                                      quint32 miniFatSectors)
{
    constexpr qint64 MiniSectorSize = 64;
    QList<quint32> miniFat;
    for (const quint32 sector : chain(miniFatStart, miniFatSectors)) {
        for (qint64 i = 0; i < m_sectorSize / 4; ++i)
            miniFat.append(dword(sectorOffset(sector) + 4 * i));
    }
    const qint64 miniSectors = (qint64(size) + MiniSectorSize - 1) / MiniSectorSize;
    m_workbook = {{}, MiniSectorSize, size};
    QSet<quint32> seen;
    quint32 sector = start;
    while (m_workbook.offsets.size() < miniSectors) {
        // Widened before the multiplication, since a large 32-bit sector number times 64 would
        // wrap and could pass the bounds test.
        const qint64 at = qint64(sector) * MiniSectorSize; // in the mini stream
        if (sector >= quint32(miniFat.size()) || at + MiniSectorSize > qint64(root.size()) * m_sectorSize
            || seen.contains(sector))
            return false;
        seen.insert(sector);
        // With sectors of 512, mini sector 10 starts at 640 in the mini stream, which is byte 128
        // of the sector root.at(1).
        m_workbook.offsets.append(sectorOffset(root.at(at / m_sectorSize)) + at % m_sectorSize);
        sector = miniFat.at(sector);
    }
    // For a size of 0 the loop does not run, so an empty workbook passes only if its start is
    // EndOfChain already.
    return sector == EndOfChain;
}

} // namespace Dovrak::SpreadsheetDetail
