// Old .xls workbooks whose inner structure was damaged or forged: the reader refuses them with its
// message before the spreadsheet library sees them, and never crashes or reads past a buffer.
#include "common/io/spreadsheetreader.h"
#include "common/io/tests/readrefusals.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace Dovrak;

namespace {

QByteArray fixtureBytes()
{
    QFile file(QStringLiteral(DOVRAK_IO_FIXTURES "/foreign.xls"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void putWord(QByteArray &bytes, qint64 offset, quint16 value)
{
    bytes[offset] = char(value & 0xff);
    bytes[offset + 1] = char(value >> 8);
}

void putDword(QByteArray &bytes, qint64 offset, quint32 value)
{
    putWord(bytes, offset, quint16(value & 0xffff));
    putWord(bytes, offset + 2, quint16(value >> 16));
}

// Where things are in the fixture (a compound file of 512-byte sectors, as a desktop spreadsheet
// program wrote it): sector n starts at (n + 1) * 512; the allocation table is sector 0; the
// directory is sectors 10 and 11, four entries of 128 bytes each: "Root Entry" (its stream, the mini
// stream, starts at sector 3 and holds 3200 bytes), "Workbook" (2676 bytes in the mini stream),
// "\1CompObj", "\1Ole", then "\5SummaryInformation", "\5DocumentSummaryInformation" and two unused
// entries.
constexpr qint64 Sector = 512;
qint64 sectorAt(int sector)
{
    return (sector + 1) * Sector;
}
qint64 entryAt(int sector, int index)
{
    return sectorAt(sector) + index * 128;
}
constexpr qint64 NameLength = 64;   // within an entry
constexpr qint64 StartSector = 116; // within an entry
constexpr qint64 StreamSize = 120;  // within an entry
// Within the header.
constexpr qint64 SectorShift = 30;
constexpr qint64 FatSectors = 44;
constexpr qint64 DirectoryStart = 48;
constexpr qint64 MiniCutoff = 56;
constexpr qint64 DifatStart = 68;
constexpr qint64 DifatSectors = 72;
constexpr qint64 FirstFatSector = 76;

} // namespace

TEST(OldWorkbook, TheUndamagedFixtureIsRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sound.xls"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(fixtureBytes());
    file.close();
    const auto rows = readSpreadsheet(path);
    ASSERT_TRUE(rows.ok()) << rows.error().toStdString();
    EXPECT_FALSE(rows.value().isEmpty());
}

TEST(OldWorkbook, DamagedStructureIsRefusedWithTheMessage)
{
    const struct
    {
        const char *what;
        std::function<void(QByteArray &)> damage;
    } cases[] = {
        {"a name length far past its entry", [](QByteArray &b) { putWord(b, entryAt(10, 1) + NameLength, 0x1000); }},
        {"the longest name length", [](QByteArray &b) { putWord(b, entryAt(10, 1) + NameLength, 0xfffe); }},
        {"a name length of 66 bytes", [](QByteArray &b) { putWord(b, entryAt(10, 0) + NameLength, 66); }},
        {"an odd name length", [](QByteArray &b) { putWord(b, entryAt(10, 1) + NameLength, 17); }},
        {"an odd name length past the entry", [](QByteArray &b) { putWord(b, entryAt(10, 0) + NameLength, 65); }},
        {"an unnamed entry before the workbook", [](QByteArray &b) { putWord(b, entryAt(10, 0) + NameLength, 0); }},
        {"a bad name length in the second directory sector", [](QByteArray &b) { putWord(b, entryAt(11, 0) + NameLength, 200); }},
        {"a bad name length in an unused entry", [](QByteArray &b) { putWord(b, entryAt(11, 3) + NameLength, 0x8000); }},
        {"a directory outside the file", [](QByteArray &b) { putDword(b, DirectoryStart, 5000); }},
        {"a directory chain that loops", [](QByteArray &b) { putDword(b, sectorAt(0) + 4 * 11, 10); }},
        {"an allocation table outside the file", [](QByteArray &b) { putDword(b, FirstFatSector, 9999); }},
        {"more allocation sectors than listed", [](QByteArray &b) { putDword(b, FatSectors, 50); }},
        {"an allocation sector listed twice",
         [](QByteArray &b) {
             putDword(b, FatSectors, 2);
             putDword(b, FirstFatSector + 4, 0);
         }},
        {"an endless chain of extension sectors",
         [](QByteArray &b) {
             putDword(b, DifatStart, 1);
             putDword(b, DifatSectors, 0xffff0000);
         }},
        {"a mini stream outside the file", [](QByteArray &b) { putDword(b, entryAt(10, 0) + StartSector, 7777); }},
        {"a mini stream shorter than the workbook in it", [](QByteArray &b) { putDword(b, entryAt(10, 0) + StreamSize, 100); }},
        {"a mini stream cut-off that sends large records to a small buffer",
         [](QByteArray &b) { putDword(b, MiniCutoff, 0xffffffff); }},
        {"a workbook longer than its chain", [](QByteArray &b) { putDword(b, entryAt(10, 1) + StreamSize, 0x7fffffff); }},
        {"a sector size the format does not have", [](QByteArray &b) { putWord(b, SectorShift, 7); }},
        {"a file cut short", [](QByteArray &b) { b.truncate(1000); }},
        {"only the header", [](QByteArray &b) { b.truncate(512); }},
    };
    const QByteArray sound = fixtureBytes();
    ASSERT_EQ(sound.size(), 6656) << "the offsets above describe this fixture";
    ASSERT_EQ(sound.mid(entryAt(10, 1), 16), QByteArray("W\0o\0r\0k\0b\0o\0o\0k\0", 16));
    QTemporaryDir dir;
    int file = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray damaged = sound;
        c.damage(damaged);
        const QString path = dir.filePath(QStringLiteral("damaged%1.xls").arg(++file));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(damaged);
        out.close();

        ReadRefusals::expectBadFormat(readSpreadsheet(path), path);
    }
}
