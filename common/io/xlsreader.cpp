// The older binary workbook format (.xls), read through libfreexl.
#include "common/io/spreadsheetreader.h"

#include <QDateTime>
#include <QFile>
#include <QSet>

#include <freexl.h>

namespace Dovrak::SpreadsheetDetail {

namespace {

// The refusal of a file whose inner structure is not sound.
const QString MsgBadFormat = QStringLiteral("文件格式不正确");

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

    const uchar *m_data;
    qint64 m_size;
    qint64 m_sectorSize = 512;
    quint32 m_sectorCount = 0;
    QList<quint32> m_fat; // the allocation table, in the order the library assembles it
};

QList<quint32> CompoundFile::chain(quint32 start, qint64 sectors) const
{
    QList<quint32> found;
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

QString CompoundFile::check()
{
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
    for (quint32 sector = directoryStart; sector != EndOfChain; sector = m_fat.at(sector)) {
        if (!inRange(sector) || sector >= quint32(m_fat.size()) || visited.contains(sector))
            return QStringLiteral("directory sector %1").arg(sector);
        visited.insert(sector);
        for (quint32 i = 0; i < entriesPerSector; ++i) {
            const qint64 entry = sectorOffset(sector) + qint64(i) * EntrySize;
            QString name;
            if (const QString wrong = checkDirectoryEntry(entry, scanning, &name); !wrong.isEmpty())
                return wrong;
            if (!scanning)
                continue;
            if (name == QLatin1String("Root Entry")) {
                rootFound = true;
                rootStart = dword(entry + 116);
                rootSize = dword(entry + 120);
            }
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
    const quint32 libraryCutoff = miniFatSectors > 0 ? cutoff : 0;
    if (workbookSize <= libraryCutoff) {
        if (!rootFound || rootSize < workbookSize || chain(rootStart, sectorsFor(rootSize)).isEmpty())
            return QStringLiteral("mini stream");
    } else if (chain(workbookStart, sectorsFor(workbookSize)).isEmpty()) {
        return QStringLiteral("workbook stream");
    }
    return {};
}

using Rows = QList<QVariantList>;

QVariant cellValue(const FreeXL_CellValue &cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return double(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return cell.value.double_value;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_TIME:
        return QString::fromUtf8(cell.value.text_value);
    case FREEXL_CELL_DATE:
        return QDate::fromString(QString::fromLatin1(cell.value.text_value), Qt::ISODate);
    case FREEXL_CELL_DATETIME:
        return QDateTime::fromString(QString::fromLatin1(cell.value.text_value), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        return {};
    }
}

// Closes the workbook however the reading ends.
struct Workbook
{
    const void *handle = nullptr;
    ~Workbook()
    {
        if (handle)
            freexl_close(handle);
    }
};

} // namespace

namespace {

// Opens the workbook after checking its inner structure; the handle stays with `workbook`.
Status openXls(const QString &path, Workbook &workbook)
{
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return Status::failure(QStringLiteral("无法打开文件: ") + path + QStringLiteral(" (") + file.errorString() + u')');
        QByteArray whole;
        const uchar *data = file.size() > 0 ? file.map(0, file.size()) : nullptr;
        if (!data && file.size() > 0) {
            whole = file.readAll();
            data = reinterpret_cast<const uchar *>(whole.constData());
        }
        CompoundFile compound(data, data ? (whole.isNull() ? file.size() : whole.size()) : 0);
        if (const QString wrong = compound.check(); !wrong.isEmpty())
            return Status::failure(MsgBadFormat + QStringLiteral(": ") + path + QStringLiteral(" (") + wrong + u')');
    }
    if (freexl_open(QFile::encodeName(path).constData(), &workbook.handle) != FREEXL_OK)
        return Status::failure(QStringLiteral("无法读取电子表格文件 (文件已损坏或已加密): ") + path);
    return {};
}

// The names of the open workbook's sheets, in order.
QStringList xlsNames(const Workbook &workbook)
{
    unsigned int count = 0;
    if (freexl_get_info(workbook.handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
        return {};
    QStringList names;
    for (unsigned int index = 0; index < count && index <= 0xffff; ++index) {
        const char *name = nullptr;
        if (freexl_get_worksheet_name(workbook.handle, static_cast<unsigned short>(index), &name) != FREEXL_OK)
            break;
        names.append(name ? QString::fromUtf8(name) : QString());
    }
    return names;
}

} // namespace

Result<QStringList> xlsSheetNames(const QString &path)
{
    Workbook workbook;
    if (const Status opened = openXls(path, workbook); !opened)
        return opened.problem();
    return xlsNames(workbook);
}

Result<Rows> readXls(const QString &path, const QString &sheetName)
{
    Workbook workbook;
    if (const Status opened = openXls(path, workbook); !opened)
        return opened.problem();
    unsigned short sheetIndex = 0;
    if (!sheetName.isNull()) {
        const qsizetype index = xlsNames(workbook).indexOf(sheetName);
        if (index < 0)
            return Result<Rows>::failure(noSuchSheet(path, sheetName));
        sheetIndex = static_cast<unsigned short>(index);
    }
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    if (freexl_select_active_worksheet(workbook.handle, sheetIndex) != FREEXL_OK
        || freexl_worksheet_dimensions(workbook.handle, &rowCount, &columnCount) != FREEXL_OK)
        return Result<Rows>::failure(QStringLiteral("电子表格中没有工作表: ") + path);

    // The sheet's stated dimensions may be far larger than the cells it holds: the rows are sized by
    // the cells that hold a value.
    SheetCells cells;
    for (unsigned int r = 0; r < rowCount; ++r) {
        for (unsigned short c = 0; c < columnCount; ++c) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(workbook.handle, r, c, &cell) == FREEXL_OK && !cells.add(int(r), int(c), cellValue(cell)))
                return Result<Rows>::failure(cells.tooLarge(path));
        }
    }
    return cells.rows();
}

} // namespace Dovrak::SpreadsheetDetail
