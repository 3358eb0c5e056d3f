/*
 * Saves and loads print templates through the store functions against a real SQLite file and
 * checks what the tables hold afterwards. The fixture builds an empty set of template tables for
 * each test, and the tests seed rows with raw SQL, call the store, then read back through it or
 * count rows directly. Bill templates, report templates, self-report templates and field
 * descriptions are covered, along with refused input and failing statements.
 */
#include "common/print/defaulttemplates.h"
#include "common/print/fielddescriptions.h"
#include "common/print/templateformat.h"
#include "common/print/templatestore.h"
#include "common/print/tests/storetables.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Dovrak::Print;

namespace {

// GoogleTest constructs this fixture anew for each test, so no rows carry over. m_dir is declared
// before m_db and therefore outlives it, which keeps the directory in place while the database
// object exists.
class TemplateStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The connection is registered under a process-wide name, so TearDown has to remove it
        // before the next test adds it again.
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("store"));
        m_db.setDatabaseName(m_dir.filePath(QStringLiteral("store.kx")));
        ASSERT_TRUE(m_db.open());
        ASSERT_TRUE(Testing::createTemplateTables(m_db));
    }
    void TearDown() override
    {
        m_db.close();
        // Qt needs every QSqlDatabase copy of a connection gone before removeDatabase, so the
        // member is reset to an empty object first.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("store"));
    }

    int rows(const QString &sql)
    {
        QSqlQuery q(m_db);
        q.exec(sql);
        // Gives the first column of the first row as a number; -1 means the query failed or
        // returned no row, which keeps it apart from a count of 0.
        return q.next() ? q.value(0).toInt() : -1;
    }

    void exec(const QString &sql)
    {
        QSqlQuery q(m_db);
        // ASSERT_TRUE returns from this helper only, so the calling test runs on after a failed
        // statement, though it is marked as failed.
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    }

    QTemporaryDir m_dir;
    QSqlDatabase m_db;
    const QByteArray m_bill = serializeTemplate(billTemplate(1));
    const QByteArray m_other = serializeTemplate(billTemplate(3));
};

TEST_F(TemplateStore, ATemplateAtEveryCapIsReadAndSaved)
{
    Template full = billTemplate(1);
    for (int kind = 0; kind < BandKindCount; ++kind) {
        Band &band = full.ensureBand(BandKind(kind));
        // Drops the items billTemplate put there, so that each band ends up with exactly 2000.
        band.items.clear();
        for (int i = 0; i < 2000; ++i) {
            Item item;
            item.kind = ItemKind::Field;
            // Names are unique across bands and items: band 2, item 15 becomes "f2_15".
            item.field = QStringLiteral("f%1_%2").arg(kind).arg(i);
            band.items.append(item);
        }
    }
    const Dovrak::Result<Template> read = parseTemplate(serializeTemplate(full));
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    const Dovrak::Status saved = saveBillPrint(m_db, 1, serializeTemplate(read.value()));
    ASSERT_TRUE(saved.ok()) << saved.error().toStdString();
    const auto stored = loadBillPrint(m_db, 1);
    ASSERT_TRUE(stored.ok() && stored.value().has_value());
    EXPECT_TRUE(parseTemplate(stored.value()->content).ok());
}

TEST_F(TemplateStore, BillSaveReplacesTheRowAndKeepsTheViewName)
{
    exec(QStringLiteral("INSERT INTO tblBillPrint VALUES (1, 'old.grf', 'vGIn', x'00')"));
    ASSERT_TRUE(saveBillPrint(m_db, 1, m_bill).ok());
    ASSERT_TRUE(saveBillPrint(m_db, 1, m_other, QStringLiteral("入库单.grf")).ok());
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM tblBillPrint WHERE ftypeid = 1")), 1);
    const auto stored = loadBillPrint(m_db, 1);
    ASSERT_TRUE(stored.ok() && stored.value().has_value());
    // Neither save passes a view name, so the seeded one has to survive both replacements.
    EXPECT_EQ(stored.value()->viewName, QStringLiteral("vGIn"));
    EXPECT_EQ(stored.value()->fileName, QStringLiteral("入库单.grf"));
    EXPECT_EQ(stored.value()->content, m_other); // the bytes as they were given
}

TEST_F(TemplateStore, BillSaveWithoutRowCreatesOneWithEmptyNames)
{
    ASSERT_TRUE(saveBillPrint(m_db, 9, m_bill).ok());
    const auto stored = loadBillPrint(m_db, 9);
    ASSERT_TRUE(stored.ok() && stored.value().has_value());
    // A null and an empty QString compare equal, so this holds for either.
    EXPECT_EQ(stored.value()->viewName, QString());
    EXPECT_EQ(stored.value()->fileName, QString());
    // A type without a row loads as an empty optional.
    EXPECT_FALSE(loadBillPrint(m_db, 5).value().has_value());
}

TEST_F(TemplateStore, FailedSaveStoresNothing)
{
    exec(QStringLiteral("INSERT INTO tblBillPrint VALUES (1, 'old.grf', 'vGIn', x'0102')"));
    // Bytes that are not a template are refused before anything is touched.
    const Dovrak::Status refused = saveBillPrint(m_db, 1, QByteArray("garbage"));
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), MsgNotATemplate);
    // A statement that fails after the delete rolls the delete back.
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON tblBillPrint BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    // The bytes are a valid template this time, so the save gets as far as the INSERT, where the
    // trigger aborts it.
    const Dovrak::Status failed = saveBillPrint(m_db, 1, m_bill);
    EXPECT_FALSE(failed.ok());
    EXPECT_TRUE(failed.error().contains(QStringLiteral("disk full")));
    const auto stored = loadBillPrint(m_db, 1);
    ASSERT_TRUE(stored.value().has_value());
    // The seeded bytes contain no zero, so the C-string constructor takes both.
    EXPECT_EQ(stored.value()->content, QByteArray("\x01\x02"));
}

TEST_F(TemplateStore, ReportKindsOfTheIssueSummaryShareRow200)
{
    exec(QStringLiteral("INSERT INTO tblReportPrint VALUES (200, '领料.grf', '领料汇总表', x'00')"));
    ASSERT_TRUE(saveReportPrint(m_db, 201, m_bill).ok());
    ASSERT_TRUE(saveReportPrint(m_db, 202, m_bill).ok());
    // Saving kinds 201 and 202 leaves one row, so both went to row 200 instead of adding their
    // own.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM tblReportPrint")), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM tblReportPrint WHERE finterid IN (201, 202)")), 0);
    const auto stored = loadReportPrint(m_db, 202);
    ASSERT_TRUE(stored.ok() && stored.value().has_value());
    EXPECT_EQ(stored.value()->reportName, QStringLiteral("领料汇总表"));
    EXPECT_EQ(stored.value()->fileName, QStringLiteral("领料.grf"));
    EXPECT_EQ(stored.value()->content, m_bill);
    // A kind outside the shared group maps to itself.
    EXPECT_EQ(reportTemplateKind(74), 74);
}

TEST_F(TemplateStore, SelfReportTemplateAndFieldDescriptions)
{
    exec(QStringLiteral("INSERT INTO tblSelfReport VALUES (3, '报表', '1', 'select 1', x'41')"));
    // The first value() unwraps the result, the second the optional; x'41' is the letter A.
    EXPECT_EQ(loadSelfReportTemplate(m_db, 3).value().value(), QByteArray("A"));
    EXPECT_FALSE(loadSelfReportTemplate(m_db, 4).value().has_value());

    exec(QStringLiteral("INSERT INTO tblViewDesc VALUES (1, 'fbillno', '单据编号：'), (1, 'fqty', '数量:'), "
                        "(3, 'fdeptidName', '部门')"));
    const auto fields = loadFieldDescriptions(m_db, 1);
    ASSERT_TRUE(fields.ok());
    // Three rows were inserted but one belongs to view 3, so only two come back.
    ASSERT_EQ(fields->size(), 2);
    EXPECT_EQ(fields->at(0).name, QStringLiteral("fbillno"));
    EXPECT_EQ(fields->at(0).description, QStringLiteral("单据编号"));
    EXPECT_EQ(fields->at(1).description, QStringLiteral("数量:")); // only the full-width colon goes
    EXPECT_TRUE(loadFieldDescriptions(m_db, 7)->isEmpty());
}

TEST_F(TemplateStore, DatabaseErrorsAreReported)
{
    // With the table gone the SQL itself fails, and both load and save must return that as an
    // error.
    exec(QStringLiteral("DROP TABLE tblReportPrint"));
    EXPECT_FALSE(loadReportPrint(m_db, 60).ok());
    EXPECT_FALSE(saveReportPrint(m_db, 60, m_bill).ok());
}

} // namespace
