// Old .xls workbooks that make the spreadsheet library abort, read past its buffers or allocate
// gigabytes, and reading programs that fail, flood or never end: the reader refuses each with its
// message within its time, a stop ends it at once, and this process goes on.
#include "common/io/spreadsheetreader.h"
#include "common/io/tests/readrefusals.h"
#include "common/io/xlschannel.h"
#include "common/io/xlsreader.h"
#include "common/platform/framechannel.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <string>
#include <thread>

using namespace Dovrak;
using namespace Dovrak::SpreadsheetDetail;

namespace {

QString hostileFixture(const char *name)
{
    return QStringLiteral(DOVRAK_IO_FIXTURES "/") + QString::fromLatin1(name);
}

using ReadRefusals::expectBadFormat;

// A hostile workbook and the cause its refusal names: the file is damaged ("文件格式不正确"), or
// it asks for more than a read may hold (`tooLarge`, the text naming the bound).
struct Hostile
{
    const char *file;
    const char *tooLarge = nullptr;
};

class HostileOldWorkbook : public ::testing::TestWithParam<Hostile>
{ };

TEST_P(HostileOldWorkbook, IsRefusedForItsCauseAndTheProgramGoesOn)
{
    const QString path = hostileFixture(GetParam().file);
    ASSERT_TRUE(QFile::exists(path));
    const auto rows = readSpreadsheet(path);
    const auto names = listSpreadsheetSheets(path);
    if (GetParam().tooLarge) {
        const QString text = QStringLiteral("电子表格太大, 不能读取 (") + QString::fromUtf8(GetParam().tooLarge) + u')';
        ReadRefusals::expectTooLarge(rows, path);
        EXPECT_EQ(rows.error(), text);
        EXPECT_EQ(names.error(), text);
    } else {
        expectBadFormat(rows, path);
        expectBadFormat(names, path);
    }

    // A sound workbook still reads the same afterwards.
    const auto sound = readSpreadsheet(hostileFixture("foreign.xls"));
    ASSERT_TRUE(sound.ok()) << sound.error().toStdString();
    ASSERT_EQ(sound->size(), 4);
    EXPECT_EQ(sound->at(2).at(1), QVariant(QStringLiteral("钢筋 Φ12")));
}

// Eight sheets of the whole grid ask the library for 2 GB on opening; short of memory it would list
// no sheet, as if the workbook were damaged.
INSTANTIATE_TEST_SUITE_P(
    Files, HostileOldWorkbook,
    ::testing::Values(Hostile{"hostile/second-dimensions.xls"}, Hostile{"hostile/format-string-too-long.xls"},
                      Hostile{"hostile/whole-grid-8-sheets.xls", "各工作表的范围共 134,217,728 个单元格, 超出 25,165,824 个"}),
    [](const ::testing::TestParamInfo<Hostile> &info) {
        std::string id = info.param.file; // "hostile/second-dimensions.xls" → "hostile_second_dimensions_xls"
        for (char &c : id)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return id;
    });

// The DIMENSIONS record of a BIFF8 sheet declaring `rows` × `columns` cells from the first.
QByteArray dimensionsRecord(quint32 rows, quint16 columns)
{
    QByteArray record("\x00\x02\x0e\x00", 4);
    const auto append = [&record](auto value) {
        value = qToLittleEndian(value);
        record.append(reinterpret_cast<const char *>(&value), sizeof value);
    };
    append(quint32(0));
    append(rows);
    append(quint16(0));
    append(columns);
    return record;
}

// The grids the sheets declare are read from the workbook's records before the library opens the
// file: one the format cannot hold is damage, grids whose cells the library could not allocate are
// too large, and a grid far wider than the values it holds but within memory is read.
TEST(OldWorkbookReader, TheGridsTheSheetsDeclareAreCheckedBeforeTheLibraryOpensTheFile)
{
    QFile sound(hostileFixture("foreign.xls"));
    ASSERT_TRUE(sound.open(QIODevice::ReadOnly));
    const QByteArray original = sound.readAll();
    // Its two sheets declare 4 × 5 and 1 × 1 cells.
    const QByteArray first = dimensionsRecord(4, 5);
    const QByteArray second = dimensionsRecord(1, 1);
    ASSERT_EQ(original.count(first), 1);
    ASSERT_EQ(original.count(second), 1);
    const struct
    {
        const char *what;
        QByteArray firstGrid;
        QByteArray secondGrid;
        const char *refusal; // the text, or the details of "文件格式不正确"; none: the file is read
    } cases[] = {
        {"two sheets of the whole grid", dimensionsRecord(65536, 256), dimensionsRecord(65536, 256),
         "电子表格太大, 不能读取 (各工作表的范围共 33,554,432 个单元格, 超出 25,165,824 个)"},
        {"a sheet past the format's last row", first, dimensionsRecord(65537, 1), "工作表声明 65,537 行 × 1 列, 超出格式的范围"},
        {"a sheet past the format's last column", dimensionsRecord(4, 257), second, "工作表声明 4 行 × 257 列, 超出格式的范围"},
        {"a sheet wider than its values", dimensionsRecord(1000, 256), second, nullptr},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes = original;
        bytes.replace(first, c.firstGrid).replace(second, c.secondGrid);
        const QString path = dir.filePath(QStringLiteral("grid.xls"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        const auto rows = readSpreadsheet(path);
        if (!c.refusal) {
            ASSERT_TRUE(rows.ok()) << rows.error().toStdString() << " / " << rows.details().toStdString();
            EXPECT_EQ(rows->size(), 4);
            EXPECT_EQ(rows->at(2).at(1), QVariant(QStringLiteral("钢筋 Φ12")));
        } else if (QByteArray(c.refusal).startsWith("电子表格太大")) {
            ReadRefusals::expectTooLarge(rows, path);
            EXPECT_EQ(rows.error(), QString::fromUtf8(c.refusal));
        } else {
            expectBadFormat(rows, path);
            EXPECT_EQ(rows.details(), QString::fromUtf8(c.refusal));
        }
    }
}

// A reading program of the test's own, a shell script that does what `script` says.
QString fakeReader(const QTemporaryDir &dir, const char *name, const QByteArray &script)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("#!/bin/sh\n" + script + "\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

TEST(OldWorkbookReader, AReadingProgramThatFailsRefusesTheFileAndNothingIsRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString sound = hostileFixture("foreign.xls");
    // Each record goes as its length in four bytes, then its bytes (a name is its kind 1 and the
    // name's length in bytes, in four). A program that would go on for half a minute or for ever is
    // ended by a half-second deadline, which its refusal names; the others end by themselves first,
    // however slow the machine, within the usual minute.
    const QString pastTheDeadline = QStringLiteral("读取程序超过 500 毫秒未完成");
    const struct
    {
        const char *what;
        QByteArray script;
        bool tooLarge = false;
        bool endedByTheDeadline = false;
    } cases[] = {
        {"it crashes", "kill -SEGV $$"},
        {"it aborts", "kill -ABRT $$"},
        {"it ends at once", "exit 0"},
        {"it fails", "exit 3"},
        {"it sends what is no record", "printf 'not the reader at all'"},
        {"it sends the first record only and fails", R"(printf 'DXL2\000\000\000\005\001\000\000\000\000'; exit 1)"},
        {"it sends a record that runs past its frame", R"(printf 'DXL2\000\000\000\002\001\000\000\000\000\000\000\000\000')"},
        {"it sends a record longer than any cell", R"(printf 'DXL2\177\377\377\377')", true},
        {"it runs past its time", "exec sleep 30", false, true},
        {"it sends its last record and does not end", R"(printf 'DXL2\000\000\000\001\000'; exec sleep 30)", false, true},
        // Output that keeps coming never makes the reader forget its time.
        {"it sends one record without end, a byte at a time",
         R"(printf 'DXL2\001\000\000\000'; while :; do printf x; sleep 0.01; done)", false, true},
    };
    int number = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        XlsReaderProgram program;
        program.path = fakeReader(dir, QByteArray("reader" + QByteArray::number(++number)).constData(), c.script);
        if (c.endedByTheDeadline)
            program.timeoutMs = 500;
        const auto rows = readXls(sound, QString(), SheetLimits(), program);
        const auto names = xlsSheetNames(sound, program);
        if (c.tooLarge) {
            ReadRefusals::expectTooLarge(rows, sound);
            ReadRefusals::expectTooLarge(names, sound);
        } else {
            expectBadFormat(rows, sound);
            expectBadFormat(names, sound);
        }
        if (c.endedByTheDeadline) {
            EXPECT_EQ(rows.details(), pastTheDeadline);
            EXPECT_EQ(names.details(), pastTheDeadline);
        }
    }

    XlsReaderProgram missing;
    missing.path = dir.filePath(QStringLiteral("no-such-reader"));
    const auto rows = readXls(sound, QString(), SheetLimits(), missing);
    ASSERT_FALSE(rows.ok());
    EXPECT_EQ(rows.error(), QStringLiteral("无法读取 .xls 文件, 读取程序不能运行"));
    EXPECT_TRUE(rows.details().contains(missing.path)) << rows.details().toStdString();
}

// The wait for the program to start is its own, and the read's time counts from the start on: a
// read allowed 1 ms, less than a start takes even on a quiet machine, still starts the program and
// is refused for running past its time, never as a program that cannot run. A program that never
// ends leaves the deadline the only way the read can end, so the outcome does not depend on how
// fast this machine is.
TEST(OldWorkbookReader, TheProgramsStartIsNotCountedInTheReadsTime)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString sound = hostileFixture("foreign.xls");
    XlsReaderProgram program;
    program.path = fakeReader(dir, "endless", "exec sleep 30");
    program.timeoutMs = 1;

    const auto rows = readXls(sound, QString(), SheetLimits(), program);
    const auto names = xlsSheetNames(sound, program);
    expectBadFormat(rows, sound);
    expectBadFormat(names, sound);
    const QString pastTheDeadline = QStringLiteral("读取程序超过 1 毫秒未完成");
    EXPECT_EQ(rows.details(), pastTheDeadline);
    EXPECT_EQ(names.details(), pastTheDeadline);
}

TEST(OldWorkbookReader, AStopEndsAReadOfAProgramThatNeverEnds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString sound = hostileFixture("foreign.xls");
    XlsReaderProgram program;
    program.path = fakeReader(dir, "endless", R"(printf 'DXL2\001\000\000\000'; while :; do printf x; sleep 0.01; done)");
    // No deadline that a test could wait for: only the stop can end this read.
    program.timeoutMs = 24 * 3600 * 1000;

    std::stop_source stop;
    std::jthread canceller([&stop] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stop.request_stop();
    });
    const auto rows = readXls(sound, {.stop = stop.get_token()}, SheetLimits(), program);
    EXPECT_TRUE(rows.wasCancelled()) << rows.error().toStdString();
    EXPECT_TRUE(rows.error().isEmpty()) << "a cancelled read has nothing to tell";

    // A stop requested before the read starts ends it before anything is read, in both formats.
    const auto names = xlsSheetNames(sound, program, stop.get_token());
    EXPECT_TRUE(names.wasCancelled());
    EXPECT_TRUE(readSpreadsheet(hostileFixture("foreign.xlsx"), {.stop = stop.get_token()}).wasCancelled());
    EXPECT_TRUE(listSpreadsheetSheets(hostileFixture("foreign.xlsx"), stop.get_token()).wasCancelled());
}

// The stream of a reading program that sends one cell holding `text` and ends.
QByteArray oneTextCell(const QString &text)
{
    QByteArray stream;
    QBuffer buffer(&stream);
    buffer.open(QIODevice::WriteOnly);
    XlsChannel::Writer writer(&buffer);
    writer.cell(2, 1, text);
    writer.end();
    return stream;
}

// A record comes whole before it is decoded, however the bytes come in: a long text in 4 KB pieces
// is decoded once, not once a piece (which took half a minute for 16 million characters, and
// minutes for twice the length).
TEST(OldWorkbookReader, ARecordIsDecodedOnceItIsWholeWhateverPiecesItComesIn)
{
    const QString text(1'000'000, u'字');
    const QByteArray stream = oneTextCell(text);
    FrameChannel::Reader frames(XlsChannel::channelTag(), qint64(64) * 1024 * 1024);
    QList<XlsChannel::Record> records;
    for (qsizetype at = 0; at < stream.size(); at += 4096) {
        frames.append(stream.mid(at, 4096));
        QByteArray frame;
        FrameChannel::Reader::Step step;
        while ((step = frames.next(frame)) == FrameChannel::Reader::Step::Frame) {
            XlsChannel::Record record;
            ASSERT_TRUE(XlsChannel::decodeRecord(frame, record));
            records.append(record);
        }
        ASSERT_EQ(step, FrameChannel::Reader::Step::More);
    }
    // Every byte of the two frames once: all of the stream but its tag and the frames' lengths.
    EXPECT_EQ(frames.frameBytes(), stream.size() - 4 - 2 * 4);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].kind, XlsChannel::Record::Cell);
    EXPECT_EQ(records[0].row, 2);
    EXPECT_EQ(records[0].column, 1);
    EXPECT_EQ(records[0].value.toString(), text);
    EXPECT_EQ(records[1].kind, XlsChannel::Record::End);

    // A frame longer than the bound is refused as soon as its length is in.
    FrameChannel::Reader shortFrames(XlsChannel::channelTag(), 1000);
    shortFrames.append(stream.left(8));
    QByteArray frame;
    EXPECT_EQ(shortFrames.next(frame), FrameChannel::Reader::Step::TooLong);
}

TEST(OldWorkbookReader, ALongCellFromTheProgramIsReadWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString streamFile = dir.filePath(QStringLiteral("stream"));
    QFile file(streamFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QString text(16'000'000, u'x');
    file.write(oneTextCell(text));
    file.close();
    XlsReaderProgram program;
    program.path = fakeReader(dir, "sender", "exec cat '" + QFile::encodeName(streamFile) + "'");

    const auto rows = readXls(hostileFixture("foreign.xls"), SheetRequest(), SheetLimits(), program);
    ASSERT_TRUE(rows.ok()) << rows.error().toStdString() << rows.details().toStdString();
    ASSERT_EQ(rows->size(), 3);
    EXPECT_EQ(rows->at(2).at(1).toString().size(), text.size());
}

TEST(OldWorkbookReader, TheReadingProgramLivesBesideTheExecutableAndItsValuesAreBounded)
{
    EXPECT_TRUE(QFile::exists(XlsReaderProgram().path)) << XlsReaderProgram().path.toStdString();

    // The values the program sends are held within the same bounds as those of an .xlsx.
    const QString path = hostileFixture("foreign.xls");
    SheetLimits few;
    few.cells = 5;
    ReadRefusals::expectTooLarge(readXls(path, QString(), few, XlsReaderProgram()), path);
    SheetLimits shortTexts;
    shortTexts.characters = 8;
    EXPECT_FALSE(readXls(path, QString(), shortTexts, XlsReaderProgram()).ok());
}

} // namespace
