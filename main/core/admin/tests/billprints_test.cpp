/*
 * Checks how stored print templates are listed, exported to files and read back. SetUp gives four
 * bill types and one report the same awkward bytes and leaves type 7 without a row, so the tests
 * have both a present and a missing template. The helpers write and readAll handle files apart
 * from the code under test.
 */
#include "main/core/admin/billprints.h"

#include "testsupport/accountsetfixture.h"
#include "testsupport/testenvironment.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::Admin;
using namespace Qt::StringLiterals;

namespace {

// Stored bytes with zeros, line ends and high bytes, so that an export that changes any shows.
const char RawContent[] = "{\"format\": \"x\"}\r\n\0\xff\xfe tail";
// The length is passed because a QByteArray made from a bare pointer ends at the first zero byte;
// less 1 leaves out the literal's closing zero.
const QByteArray Content(RawContent, sizeof(RawContent) - 1);

class BillPrintsTest : public Testing::AccountSetTest
{
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        for (int type : {1, 3, 5, 9})
            exec(u"INSERT INTO tblBillPrint (ftypeid, fFileName, fViewName, fcontent) VALUES (?, ?, 'v', ?)"_s,
                 {type, u"bill-%1.grf"_s.arg(type), Content});
        exec(u"INSERT INTO tblBillPrint (ftypeid, fFileName, fViewName, fcontent) VALUES (1000, 'report-1000.grf', '', ?)"_s,
             {Content});
    }
    QString path(const QString &name) const { return Testing::programFolder() + u'/' + name; }
    // An unreadable file gives a marker text, so a failed comparison shows the cause and not just
    // empty bytes.
    static QByteArray readAll(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    static void write(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

} // namespace

TEST_F(BillPrintsTest, ListsTemplatesWithTheirBillNames)
{
    exec(u"UPDATE tblMaxBillNo SET fNewBillName = '材料入库单' WHERE ftypeid = 1"_s);
    exec(u"INSERT INTO tblBillPrint (ftypeid, fFileName, fViewName) VALUES (7, '其它.grf', 'vGOtherIn')"_s);
    const Result<QList<BillPrintRow>> rows = getBillPrintModule(m_db);
    ASSERT_TRUE(rows.ok()) << qPrintable(rows.error());
    QStringList shown;
    for (const BillPrintRow &row : *rows)
        shown.append(u"%1|%2|%3"_s.arg(row.typeId).arg(row.billName, row.fileName));
    // Type 1 shows its new name over the default one, type 7 has no bill name, and 1000 shows 库存台账
    // in both columns in place of the stored report-1000.grf.
    EXPECT_EQ(shown.join(u", "_s).toStdString(),
              "1|材料入库单|bill-1.grf, 3|生产领料单|bill-3.grf, 5|盘点单|bill-5.grf, 7||其它.grf, 9|仓库调拨单|bill-9.grf, "
              "1000|库存台账|库存台账");
}

TEST_F(BillPrintsTest, ExportWritesTheStoredBytesExactly)
{
    const QByteArray stored = value(u"SELECT fcontent FROM tblBillPrint WHERE ftypeid = 3"_s).toByteArray();
    ASSERT_EQ(stored, Content);
    const QString file = path(u"领料单.grf"_s);
    // The old file is 65 bytes and the template 25, so an export that did not truncate would leave
    // a tail behind.
    write(file, "an older file, longer than nothing at all and then some more text");
    ASSERT_TRUE(exportBillPrint(m_db, 3, file).ok());
    EXPECT_EQ(readAll(file), stored);

    const Result<QByteArray> read = readTemplateFile(file, 1 << 22, u"太大"_s);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(*read, stored);
}

TEST_F(BillPrintsTest, FailedExportsSaySoAndLeaveFilesAlone)
{
    // Type 7 has no template here, and the refusal must come without creating the file.
    EXPECT_EQ(exportBillPrint(m_db, 7, path(u"x.grf"_s)).error(), MsgNoTemplateToExport);
    EXPECT_FALSE(QFile::exists(path(u"x.grf"_s)));
    const Status missingFolder = exportBillPrint(m_db, 1, path(u"无此目录/x.grf"_s));
    EXPECT_FALSE(missingFolder.ok());
    EXPECT_TRUE(missingFolder.error().startsWith(MsgExportFailed));
}

TEST_F(BillPrintsTest, ReadingRefusesMissingAndOversizedFiles)
{
    EXPECT_TRUE(readTemplateFile(path(u"无.grf"_s), 100, u"太大"_s).error().startsWith(MsgReadFailed));
    // With 101 bytes, a limit of 100 refuses the file and a limit of 101 accepts it: the limit
    // itself is allowed.
    write(path(u"big.grf"_s), QByteArray(101, 'x'));
    EXPECT_EQ(readTemplateFile(path(u"big.grf"_s), 100, u"太大"_s).error(), u"太大"_s);
    EXPECT_EQ(readTemplateFile(path(u"big.grf"_s), 101, u"太大"_s)->size(), 101);
    EXPECT_EQ(fileNameOnly(u"/tmp/a b/模板.grf"_s), u"模板.grf"_s);
}
