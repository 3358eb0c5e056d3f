#pragma once

#include <QList>
#include <QString>

namespace Dovrak::SpreadsheetDetail {

// Where the bytes of a stream of a compound file lie: in pieces of `pieceSize` bytes (its sectors,
// or the 64-byte sectors of the mini stream) at the file offsets `offsets`, `size` bytes in all.
struct CompoundStream
{
    QList<qint64> offsets;
    qint64 pieceSize = 512;
    qint64 size = 0;

    // The file offset of the stream's byte `at` (0 <= at < size).
    qint64 fileOffset(qint64 at) const { return offsets.at(at / pieceSize) + at % pieceSize; }
};

// An .xls file is a compound file: a small file system of fixed-size sectors whose allocation
// table (FAT) chains the sectors of each stream, with a directory of 128-byte entries naming the
// streams. libfreexl trusts the lengths, sector numbers and chains it reads there: a directory
// name length beyond its entry makes it read past its buffer, a sector chain that loops or points
// outside the file makes it read and allocate without end, and a stream longer than its chain makes
// it read past the stream's buffer. CompoundFile checks everything of that structure that the
// library uses, as the library reads it, before the library sees the file.
class CompoundFile
{
public:
    explicit CompoundFile(const uchar *data, qint64 size) : m_data(data), m_size(size) { }

    // Empty when the library may read the file; otherwise what is wrong (for a technician).
    QString check();
    // Where the workbook stream lies, once check() has found the file sound.
    const CompoundStream &workbookStream() const { return m_workbook; }

private:
    static constexpr quint32 EndOfChain = 0xFFFFFFFE;
    static constexpr quint32 FreeSector = 0xFFFFFFFF;
    static constexpr int EntrySize = 128;
    static constexpr int NameBytes = 64;
    static constexpr quint32 MiniStreamCutoff = 4096;

    quint16 word(qint64 offset) const { return quint16(m_data[offset] | (m_data[offset + 1] << 8)); }
    quint32 dword(qint64 offset) const { return quint32(word(offset)) | (quint32(word(offset + 2)) << 16); }
    bool inRange(quint32 sector) const { return sector < m_sectorCount; }
    qint64 sectorOffset(quint32 sector) const { return (qint64(sector) + 1) * m_sectorSize; }
    // The sectors of the chain that starts at `start`, which must hold exactly `sectors` of them and
    // end there; empty when it does not.
    QList<quint32> chain(quint32 start, qint64 sectors) const;
    QString checkDirectoryEntry(qint64 offset, bool scanned, QString *name) const;
    // The pieces of a stream of `size` bytes whose chain in the mini allocation table starts at
    // `start`, inside the mini stream held by the sectors `root`; false when the chain does not hold
    // exactly the stream or leaves the mini stream.
    bool locateInMiniStream(quint32 start, quint32 size, const QList<quint32> &root, quint32 miniFatStart,
                            quint32 miniFatSectors);

    const uchar *m_data;
    qint64 m_size;
    qint64 m_sectorSize = 512;
    quint32 m_sectorCount = 0;
    QList<quint32> m_fat; // the allocation table, in the order the library assembles it
    CompoundStream m_workbook;
};

} // namespace Dovrak::SpreadsheetDetail
