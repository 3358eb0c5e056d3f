// Old .xls workbooks that make the spreadsheet library abort, read past its buffers or allocate
// gigabytes: the reader refuses each with its message, and this process goes on.
#include "common/io/spreadsheetreader.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <string>

using namespace Dovrak;
using namespace Dovrak::SpreadsheetDetail;

namespace {

QString hostileFixture(const char *name)
{
    return QStringLiteral(DOVRAK_IO_FIXTURES "/") + QString::fromLatin1(name);
}

void expectBadFormat(const Result<QList<QVariantList>> &rows, const QString &path)
{
    ASSERT_FALSE(rows.ok());
    EXPECT_TRUE(rows.error().startsWith(QStringLiteral("文件格式不正确"))) << rows.error().toStdString();
    EXPECT_TRUE(rows.error().contains(path)) << rows.error().toStdString();
}

class HostileOldWorkbook : public ::testing::TestWithParam<const char *>
{ };

TEST_P(HostileOldWorkbook, IsRefusedAsBadFormatAndTheProgramGoesOn)
{
    const QString path = hostileFixture(GetParam());
    ASSERT_TRUE(QFile::exists(path));
    expectBadFormat(readSpreadsheet(path), path);
    const auto names = listSpreadsheetSheets(path);
    ASSERT_FALSE(names.ok());
    EXPECT_TRUE(names.error().startsWith(QStringLiteral("文件格式不正确"))) << names.error().toStdString();

    // A sound workbook still reads the same afterwards.
    const auto sound = readSpreadsheet(hostileFixture("foreign.xls"));
    ASSERT_TRUE(sound.ok()) << sound.error().toStdString();
    ASSERT_EQ(sound->size(), 4);
    EXPECT_EQ(sound->at(2).at(1), QVariant(QStringLiteral("钢筋 Φ12")));
}

INSTANTIATE_TEST_SUITE_P(Files, HostileOldWorkbook,
                         ::testing::Values("hostile/second-dimensions.xls", "hostile/format-string-too-long.xls",
                                           "hostile/whole-grid-8-sheets.xls"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             std::string id = info.param; // "hostile/second-dimensions.xls" → "hostile_second_dimensions_xls"
                             for (char &c : id)
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return id;
                         });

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
    const struct
    {
        const char *what;
        QByteArray script;
    } cases[] = {
        {"it crashes", "kill -SEGV $$"},
        {"it aborts", "kill -ABRT $$"},
        {"it ends at once", "exit 0"},
        {"it fails", "exit 3"},
        {"it sends what is no record", "printf 'not the reader at all'"},
        {"it sends the first record only and fails", R"(printf 'DXL1\001\000\000\000\002\000'; exit 1)"},
        {"it runs past its time", "exec sleep 30"},
    };
    int number = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        XlsReaderProgram program;
        program.path = fakeReader(dir, QByteArray("reader" + QByteArray::number(++number)).constData(), c.script);
        program.timeoutMs = 500;
        expectBadFormat(readXls(sound, QString(), SheetLimits(), program), sound);
        const auto names = xlsSheetNames(sound, program);
        ASSERT_FALSE(names.ok());
        EXPECT_TRUE(names.error().startsWith(QStringLiteral("文件格式不正确"))) << names.error().toStdString();
    }

    XlsReaderProgram missing;
    missing.path = dir.filePath(QStringLiteral("no-such-reader"));
    const auto rows = readXls(sound, QString(), SheetLimits(), missing);
    ASSERT_FALSE(rows.ok());
    EXPECT_TRUE(rows.error().contains(missing.path)) << rows.error().toStdString();
}

TEST(OldWorkbookReader, TheReadingProgramLivesBesideTheExecutableAndItsValuesAreBounded)
{
    EXPECT_TRUE(QFile::exists(XlsReaderProgram().path)) << XlsReaderProgram().path.toStdString();

    // The values the program sends are held within the same bounds as those of an .xlsx.
    const QString path = hostileFixture("foreign.xls");
    SheetLimits few;
    few.cells = 5;
    const auto rows = readXls(path, QString(), few, XlsReaderProgram());
    ASSERT_FALSE(rows.ok());
    EXPECT_TRUE(rows.error().startsWith(QStringLiteral("电子表格太大"))) << rows.error().toStdString();
    SheetLimits shortTexts;
    shortTexts.characters = 8;
    EXPECT_FALSE(readXls(path, QString(), shortTexts, XlsReaderProgram()).ok());
}

} // namespace
