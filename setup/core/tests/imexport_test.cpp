#include "basicdata/core/itemunit.h"
#include "setup/core/basicdataimport.h"
#include "setup/core/basicdatasheet.h"
#include "setup/core/imexportclass.h"
#include "setup/core/importfields.h"

#include "common/db/connection.h"
#include "common/db/counters.h"
#include "common/db/query.h"
#include "common/io/spreadsheetreader.h"
#include "common/stock/stockrebuild.h"
#include "testsupport/accountsetfixture.h"
#include "testsupport/qstringprinting.h"
#include "testsupport/storedtext.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

// The item class on a new account set: categories 建材 (10) > 水泥类 (11) holding 水泥 (12, code
// 001); 砂 (13, code 002) at the top; 钢 (14) locked and 铁 (15) with no lock value, neither
// exported; the supplier 华东供应 (20) as 水泥's default supplier. 水泥 has opening rows in two
// warehouses (10/100 and 5/60) and a period-close row (99/990) that is not opening stock; current
// stock is rebuilt from them.
class ImExportFixture : public Testing::AccountSetTest
{
protected:
    void SetUp() override
    {
        Testing::AccountSetTest::SetUp();
        addEntry(10, 3, 0, u""_s, u"建材"_s, 0, u".10."_s, 1);
        addEntry(11, 3, 0, u""_s, u"水泥类"_s, 10, u".10.11."_s, 2);
        addEntry(12, 3, 1, u"001"_s, u"水泥"_s, 11, u".10.11.12."_s, 3);
        addEntry(13, 3, 1, u"002"_s, u"砂"_s, 0, u".13."_s, 1);
        addEntry(14, 3, 1, u"003"_s, u"钢"_s, 0, u".14."_s, 1);
        addEntry(15, 3, 1, u"004"_s, u"铁"_s, 0, u".15."_s, 1);
        exec(u"UPDATE tblItem SET fislock = 1 WHERE fitemid = 14"_s);
        exec(u"UPDATE tblItem SET fislock = NULL WHERE fitemid = 15"_s);
        exec(u"UPDATE tblItem SET fshortnumber = 'SN' WHERE fitemid = 12"_s);
        exec(u"INSERT INTO tblItem (fitemid, fnumber, fname, fitemclassid, fparentid, fisdetail, fdepth, fislock, fNBNumber) "
             "VALUES (20, 'S01', '华东供应', 2, 0, 1, 1, 0, '.20.')"_s);
        exec(u"INSERT INTO tblSupply (fitemid, fnumber, fname) VALUES (20, 'S01', '华东供应')"_s);
        exec(u"UPDATE icitem SET fmodel = 'P.O42.5', fInPrice = 350, fF = '2024-03-01', fH = 20 WHERE fitemid = 12"_s);
        exec(u"INSERT INTO tblStockbal (fitemid, fstockid, fqty, famount) VALUES (12, 1, 10, 100), (12, 2, 5, 60)"_s);
        exec(u"INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fitemid, fstockid, fqty, famount) "
             "VALUES (2024, 3, 2, 12, 1, 99, 990)"_s);
        exec(u"INSERT OR REPLACE INTO tblMaxNum (ftablename, fmaxnum) VALUES ('tblItem', 100)"_s);
        ASSERT_TRUE(Stock::rebuildTimeStock(m_db).ok());
    }

    void addEntry(int id, int classId, int detail, const QString &number, const QString &name, int parent, const QString &path,
                  int depth)
    {
        // As the record window stores them: an empty short code, blank dates as 1900-01-01.
        exec(u"INSERT INTO tblItem (fitemid, fshortnumber, fnumber, fname, fitemclassid, fparentid, fisdetail, fdepth, "
             "fislock, fNBNumber) VALUES (?, '', ?, ?, ?, ?, ?, ?, 0, ?)"_s,
             {id, number, name, classId, parent, detail, depth, path});
        if (detail == 1 && classId == 3)
            exec(u"INSERT INTO icitem (fitemid, fnumber, fname, fF, fG) VALUES (?, ?, ?, '1900-01-01', '1900-01-01')"_s,
                 {id, number, name});
    }

    QList<QVariantList> exported(int classId = 3)
    {
        const auto rows = Setup::exportSheet(m_db, classId);
        EXPECT_TRUE(rows.ok()) << qPrintable(rows.error());
        return rows.ok() ? *rows : QList<QVariantList>();
    }

    QList<Setup::ImportField> fields(int classId = 3)
    {
        const auto list = Setup::loadImportFields(m_db, classId);
        EXPECT_TRUE(list.ok()) << qPrintable(list.error());
        return list.ok() ? *list : QList<Setup::ImportField>();
    }

    // Imports the sheet with every heading ticked in sheet order.
    Result<Setup::ImportOutcome> import(const QList<QVariantList> &sheet, Setup::ImportMode mode, int classId = 3)
    {
        const QList<Setup::ImportField> list = fields(classId);
        return Setup::importSummary(m_db, {classId, mode}, sheet, list,
                                    Setup::mapColumns(Setup::sheetColumns(sheet), list.size()));
    }

    // Imports the sheet as import does, in overwrite mode and in the batches given.
    Result<Setup::ImportOutcome> importInBatches(const QList<QVariantList> &sheet, const Setup::ImportBatching &batching,
                                                 const Setup::ImportProgress &progress = {})
    {
        const QList<Setup::ImportField> list = fields();
        return Setup::importSummary(m_db, {3, Setup::ImportMode::Overwrite}, sheet, list,
                                    Setup::mapColumns(Setup::sheetColumns(sheet), list.size()), progress, batching);
    }

    // The headings, then seven new records at the top of the tree on sheet rows 2 to 8: codes N1 to
    // N7, names 货1 to 货7, opening quantity k and amount 10k.
    QList<QVariantList> newRecordsSheet()
    {
        QList<QVariantList> sheet{exported().first()};
        for (int k = 1; k <= 7; ++k) {
            QVariantList row(21);
            row[1] = u"N%1"_s.arg(k);
            row[4] = u"货%1"_s.arg(k);
            row[19] = double(k);
            row[20] = 10.0 * k;
            sheet.append(row);
        }
        return sheet;
    }

    // The set before an import of newRecordsSheet: none of its records (nor their rows) and the
    // counter at 100.
    void startWithoutNewRecords()
    {
        const QString ids = u"(SELECT fitemid FROM tblItem WHERE fnumber LIKE 'N%')"_s;
        for (const QString &table : {u"tblTimeStock"_s, u"tblStockbal"_s, u"icitem"_s, u"tblItem"_s})
            exec(u"DELETE FROM %1 WHERE fitemid IN %2"_s.arg(table, ids));
        exec(u"UPDATE tblMaxNum SET fmaxnum = 100 WHERE ftablename = 'tblItem'"_s);
    }

    // The codes of the records from N1 to N7 that exist, each with its id, in id order.
    QStringList newRecords()
    {
        QStringList records;
        Result<QSqlQuery> query = Db::select(m_db,
                                             u"SELECT fitemid, fnumber FROM tblItem WHERE fnumber LIKE 'N%' ORDER BY fitemid"_s);
        EXPECT_TRUE(query.ok());
        while (query.ok() && query->next())
            records.append(query->value(1).toString() + u':' + query->value(0).toString());
        return records;
    }

    // Every entry of the class with its class-table row, as text, in id order.
    QStringList itemState()
    {
        QStringList rows;
        Result<QSqlQuery> query = Db::select(
            m_db,
            u"SELECT a.fitemid, a.fshortnumber, a.fnumber, a.fname, a.fparentid, a.fisdetail, a.fdepth, a.fislock, "
            "a.fNBNumber, a.fstatus, i.fnumber, i.fname, i.fmodel, i.fInPrice, i.fMinQty, i.fF, i.fG, i.fH, i.funitid "
            "FROM tblItem AS a LEFT JOIN icitem AS i ON i.fitemid = a.fitemid "
            "WHERE a.fitemclassid = 3 ORDER BY a.fitemid"_s);
        EXPECT_TRUE(query.ok());
        while (query.ok() && query->next()) {
            QStringList cells;
            for (int c = 0; c < 19; ++c)
                cells.append(query->value(c).isNull() ? u"<null>"_s : query->value(c).toString());
            rows.append(cells.join(u'|'));
        }
        return rows;
    }

    double stockOf(int itemId, const QString &column = u"fqty"_s)
    {
        return value(u"SELECT ifnull(sum(%1), 0) FROM tblTimeStock WHERE fitemid = ?"_s.arg(column), {itemId}).toDouble();
    }

    // The item's current-stock rows in the order of the warehouse, each "warehouse:quantity/amount",
    // "-" for no warehouse and "<null>" for an empty value.
    QStringList stockRows(int itemId)
    {
        QStringList rows;
        Result<QSqlQuery> query = Db::select(
            m_db, u"SELECT fstockid, fqty, famount FROM tblTimeStock WHERE fitemid = ? ORDER BY fstockid"_s, {itemId});
        EXPECT_TRUE(query.ok());
        const auto text = [&](int column) {
            return query->value(column).isNull() ? u"<null>"_s : QString::number(query->value(column).toDouble());
        };
        while (query.ok() && query->next())
            rows.append((query->value(0).isNull() ? u"-"_s : query->value(0).toString()) + u':' + text(1) + u'/' + text(2));
        return rows;
    }

    // Current stock is what a rebuild of all current stock gives.
    void expectStockAsRebuilt()
    {
        const auto computed = Stock::computeCurrentStock(m_db);
        const auto stored = Stock::readTimeStock(m_db);
        ASSERT_TRUE(computed.ok() && stored.ok());
        ASSERT_EQ(stored->size(), computed->size());
        for (qsizetype i = 0; i < stored->size(); ++i) {
            EXPECT_EQ(stored->at(i).itemId, computed->at(i).itemId);
            EXPECT_EQ(stored->at(i).stockId, computed->at(i).stockId);
            EXPECT_DOUBLE_EQ(stored->at(i).qty, computed->at(i).qty);
            EXPECT_DOUBLE_EQ(stored->at(i).amount, computed->at(i).amount);
        }
    }
};

// The sheet's columns: short code, code, category flag, parent, name, then the further fields of
// the item class, then the opening quantity and amount.
constexpr int ImExportColumns = 21;
constexpr int ColName = 4;
constexpr int ColMinQty = 9;
constexpr int ColSupplier = 18;
constexpr int ColQty = 19;
constexpr int ColAmount = 20;

TEST_F(ImExportFixture, ExportWritesTheLayoutCategoriesFirstByPathAndUnlockedEntriesOnly)
{
    const QList<QVariantList> rows = exported();
    ASSERT_EQ(rows.size(), 5) << "heading, 建材, 水泥类, 水泥, 砂: the locked 钢 and 铁 stay out";
    const QVariantList headings = rows.first();
    ASSERT_EQ(headings.size(), ImExportColumns);
    EXPECT_EQ(headings.mid(0, 6),
              (QVariantList{u"短代码"_s, u"代码"_s, u"是否为分类"_s, u"所属分类"_s, u"名称"_s, u"规格型号"_s}));
    EXPECT_EQ(headings.at(ColSupplier), QVariant(u"默认供应商"_s));
    EXPECT_EQ(headings.at(ColQty), QVariant(u"期初数量"_s));
    EXPECT_EQ(headings.at(ColAmount), QVariant(u"期初金额"_s));

    // A category: no code, its name in column 2, "是", its parent's name (none at the top).
    EXPECT_EQ(rows[1].mid(0, 4), (QVariantList{QVariant(), u"建材"_s, u"是"_s, QVariant()}));
    EXPECT_EQ(rows[2].mid(0, 4), (QVariantList{QVariant(), u"水泥类"_s, u"是"_s, u"建材"_s}));
    EXPECT_FALSE(rows[2].at(ColQty).isValid());

    const QVariantList cement = rows[3];
    EXPECT_EQ(cement.mid(0, 6), (QVariantList{u"SN"_s, u"001"_s, QVariant(), u"水泥类"_s, u"水泥"_s, u"P.O42.5"_s}));
    EXPECT_DOUBLE_EQ(cement.at(7).toDouble(), 350);
    EXPECT_EQ(cement.at(16), QVariant(u"2024-03-01"_s));
    EXPECT_FALSE(cement.at(17).isValid()) << "a date saved blank (the set's 1900-01-01) is an empty cell";
    EXPECT_EQ(cement.at(ColSupplier), QVariant(u"华东供应"_s)) << "the referenced entry's name, not its id or code";
    // Opening rows of both warehouses summed; the period-close row is no opening stock.
    EXPECT_DOUBLE_EQ(cement.at(ColQty).toDouble(), 15);
    EXPECT_DOUBLE_EQ(cement.at(ColAmount).toDouble(), 160);

    EXPECT_EQ(rows[4].at(1), QVariant(u"002"_s));
    EXPECT_FALSE(rows[4].at(3).isValid());
    EXPECT_EQ(rows[4].at(ColQty), QVariant(0.0)) << "an item without opening rows exports 0";
    EXPECT_EQ(rows[4].at(ColAmount), QVariant(0.0));
}

TEST_F(ImExportFixture, ExportedFileKeepsCodesAsTextAndAnEmptyClassWritesTheHeadingsOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"货品.xlsx"_s);
    const Result<int> written = Setup::exportBasicInfo(m_db, 3, path);
    ASSERT_TRUE(written.ok()) << qPrintable(written.error());
    EXPECT_EQ(*written, 4);
    EXPECT_EQ(Setup::exportDoneText(*written), u"导出完成,共导出4条数据"_s);
    EXPECT_EQ(*listSpreadsheetSheets(path), QStringList{u"Sheet1"_s});
    const auto read = readSpreadsheet(path, u"Sheet1"_s);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read->at(3).at(1), QVariant(u"001"_s));
    EXPECT_EQ(read->at(3).at(ColName), QVariant(u"水泥"_s));

    const QString departments = dir.filePath(u"部门.xlsx"_s);
    const Result<int> none = Setup::exportBasicInfo(m_db, 5, departments);
    ASSERT_TRUE(none.ok());
    EXPECT_EQ(*none, 0);
    const auto headingsOnly = readSpreadsheet(departments);
    ASSERT_TRUE(headingsOnly.ok());
    EXPECT_EQ(*headingsOnly,
              (QList<QVariantList>{{u"短代码"_s, u"代码"_s, u"是否为分类"_s, u"所属分类"_s, u"名称"_s, u"负责人"_s, u"电话"_s}}));

    const Result<int> failed = Setup::exportBasicInfo(m_db, 3, dir.filePath(u"无此目录/货品.xlsx"_s));
    EXPECT_FALSE(failed.ok()) << "a file that cannot be written is no export";
}

TEST_F(ImExportFixture, FieldListPutsTheCategoryRowsThirdAndFourthAndTheOpeningRowsLast)
{
    const QList<Setup::ImportField> list = fields();
    ASSERT_EQ(list.size(), ImExportColumns);
    QStringList captions;
    for (const Setup::ImportField &field : list)
        captions.append(field.caption);
    EXPECT_EQ(captions.mid(0, 5), (QStringList{u"短代码"_s, u"代码"_s, u"是否为分类"_s, u"所属分类"_s, u"名称"_s}));
    EXPECT_EQ(captions.mid(19), (QStringList{u"初始数量"_s, u"初始金额"_s}));
    EXPECT_EQ(list.at(2).role, Setup::ImportField::Role::CategoryFlag);
    EXPECT_EQ(list.at(3).role, Setup::ImportField::Role::Parent);
    EXPECT_FALSE(list.at(2).required);
    EXPECT_TRUE(list.at(1).required);
    EXPECT_EQ(list.at(ColSupplier).valueKind, 0);
    EXPECT_EQ(list.at(ColSupplier).valueClassId, 2);
    EXPECT_EQ(list.at(ColQty).fieldName, u"fQty"_s);

    // Classes other than items end with their own fields; ffullname is never offered.
    exec(u"INSERT INTO tblTableInfo (finterid, fitemclassid, fname, fFieldName, fFieldType, fisNull, fisvisible) "
         "VALUES (20, 5, '全称', 'ffullname', 1, 0, 1)"_s);
    exec(u"ALTER TABLE tblDepartment ADD COLUMN ffullname TEXT"_s);
    const QList<Setup::ImportField> departments = fields(5);
    ASSERT_EQ(departments.size(), 7);
    EXPECT_EQ(departments.last().caption, u"电话"_s);
}

TEST(ImExportSheetColumns, HeadingsWithGapsKeepTheirColumnsAndMovesStopAtTheEnds)
{
    const QList<QVariantList> sheet{{u"代码"_s, QVariant(), u" 名称 "_s, u"  "_s, 12.0}, {u"x"_s, u"y"_s}};
    QList<Setup::SheetColumn> columns = Setup::sheetColumns(sheet);
    ASSERT_EQ(columns.size(), 3);
    EXPECT_EQ(columns[0].heading, u"代码"_s);
    EXPECT_EQ(columns[0].column, 1);
    EXPECT_EQ(columns[1].heading, u"名称"_s);
    EXPECT_EQ(columns[1].column, 3);
    EXPECT_EQ(columns[2].heading, u"12"_s);
    EXPECT_EQ(columns[2].column, 5);
    EXPECT_TRUE(columns[2].ticked);

    EXPECT_FALSE(Setup::moveSheetColumn(columns, 0, -1));
    EXPECT_FALSE(Setup::moveSheetColumn(columns, 2, +1));
    EXPECT_EQ(columns[0].column, 1);
    EXPECT_EQ(columns[2].column, 5);
    EXPECT_TRUE(Setup::moveSheetColumn(columns, 2, -1));
    EXPECT_EQ(columns[1].column, 5);
    EXPECT_EQ(columns[2].column, 3);

    // The k-th ticked column feeds field row k; rows past the ticked columns get none, surplus
    // columns are ignored.
    columns[0].ticked = false;
    EXPECT_EQ(Setup::mapColumns(columns, 4), (QList<int>{5, 3, 0, 0}));
    EXPECT_EQ(Setup::mapColumns(columns, 1), (QList<int>{5}));
}

TEST_F(ImExportFixture, AnExportedSheetImportsBackUnchanged)
{
    const QList<QVariantList> sheet = exported();
    const QStringList before = itemState();
    const auto stockBefore = Stock::computeCurrentStock(m_db);
    ASSERT_TRUE(stockBefore.ok());

    const auto outcome = import(sheet, Setup::ImportMode::Overwrite);
    ASSERT_TRUE(outcome.ok()) << qPrintable(outcome.error());
    EXPECT_EQ(outcome->counts.total, 4);
    EXPECT_EQ(outcome->counts.correct, 4);
    EXPECT_EQ(outcome->counts.failed, 0);
    EXPECT_TRUE(outcome->log.isEmpty());
    EXPECT_EQ(itemState(), before);
    EXPECT_EQ(Testing::rowsText(m_db, u"SELECT fqty, famount FROM icitem WHERE fitemid = 12"_s, {}, {u"/"_s}), u"15.0/160.0"_s);
    EXPECT_EQ(value(u"SELECT fmaxnum FROM tblMaxNum WHERE ftablename = 'tblItem'"_s).toInt(), 100) << "no new id taken";

    // Unchanged opening figures keep their rows in both warehouses; the period row stays too.
    EXPECT_EQ(Testing::rowsText(m_db,
                                u"SELECT fstockid, fqty, famount FROM tblStockbal WHERE fitemid = 12 AND ftypeid IS NULL "
                                "ORDER BY fstockid"_s,
                                {}, {u":"_s, u";"_s}),
              u"1:10.0:100.0;2:5.0:60.0"_s);
    EXPECT_EQ(value(u"SELECT count(*) FROM tblStockbal"_s).toInt(), 3) << "no row added for 砂, whose figures stay 0";
    EXPECT_EQ(value(u"SELECT fqty FROM tblStockbal WHERE ftypeid = 2"_s).toDouble(), 99);
    EXPECT_DOUBLE_EQ(stockOf(12), 15);
    EXPECT_DOUBLE_EQ(stockOf(12, u"famount"_s), 160);
}

// The file leaves a cell empty for empty text; importing it back stores empty text again, never NULL.
TEST_F(ImExportFixture, EmptyTextSurvivesARoundTripThroughAFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"货品.xlsx"_s);
    ASSERT_TRUE(Setup::exportBasicInfo(m_db, 3, path).ok());
    const auto sheet = readSpreadsheet(path, u"Sheet1"_s);
    ASSERT_TRUE(sheet.ok()) << qPrintable(sheet.error());
    const QString nullTexts = u"SELECT count(*) FROM icitem AS i JOIN tblItem AS a ON a.fitemid = i.fitemid "
                              "WHERE a.fshortnumber IS NULL OR i.fmodel IS NULL OR i.funit IS NULL OR i.fA IS NULL "
                              "OR i.fB IS NULL OR i.fC IS NULL"_s;
    ASSERT_EQ(value(nullTexts).toInt(), 0);
    const QStringList before = itemState();

    const auto outcome = import(*sheet, Setup::ImportMode::Overwrite);
    ASSERT_TRUE(outcome.ok()) << qPrintable(outcome.error());
    EXPECT_EQ(outcome->counts.correct, 4) << qPrintable(outcome->log.join(u';'));
    EXPECT_EQ(value(nullTexts).toInt(), 0);
    EXPECT_EQ(itemState(), before);
}

TEST_F(ImExportFixture, OverwriteTakesTheChangesOfTheSheetAndLogsTheRowsThatFail)
{
    exec(u"UPDATE tblItem SET fstatus = 1 WHERE fitemid = 12"_s);
    exec(u"UPDATE icitem SET funit = '个', funitid = 7 WHERE fitemid = 12"_s);
    QList<QVariantList> sheet = exported();
    sheet[3][ColName] = u"普通水泥"_s; // row 4: a new name
    sheet[3][ColQty] = 20.0;           // and a new opening quantity
    sheet[4][1] = QVariant();          // row 5: no code, skipped
    QVariantList category(ImExportColumns);
    category[1] = u"辅料"_s;
    category[2] = u"是"_s;
    category[3] = u"建材"_s;
    sheet.append(category); // row 6: a new category under 建材
    QVariantList item(ImExportColumns);
    item[1] = u"009"_s;
    item[3] = u"辅料"_s;
    item[ColName] = u"石灰"_s;
    item[ColMinQty] = u"很多"_s; // row 7: a word where a number belongs
    sheet.append(item);
    QVariantList good = item;
    good[1] = u"010"_s;
    good[ColName] = u"石膏"_s;
    good[ColMinQty] = u" 2.5 "_s;
    good[10] = 40.0; // a maximum, which a minimum may not pass
    good[ColQty] = 3.0;
    good[ColAmount] = u"30"_s;
    good[16] = u"2024/3/5"_s; // a date typed with slashes
    sheet.append(good);       // row 8

    int reports = 0;
    Setup::ImportCounts last;
    const QList<Setup::ImportField> list = fields();
    const auto outcome = Setup::importSummary(m_db, {3, Setup::ImportMode::Overwrite}, sheet, list,
                                              Setup::mapColumns(Setup::sheetColumns(sheet), list.size()),
                                              [&](const Setup::ImportCounts &counts) {
                                                  ++reports;
                                                  last = counts;
                                              });
    ASSERT_TRUE(outcome.ok()) << qPrintable(outcome.error());
    EXPECT_EQ(outcome->counts.total, 7);
    EXPECT_EQ(outcome->counts.correct, 5) << "建材, 水泥类, 水泥, 辅料, 石膏";
    EXPECT_EQ(outcome->counts.failed, 1);
    EXPECT_EQ(outcome->log, QStringList{u"行号：7  最低库存输入不正确"_s});
    EXPECT_EQ(reports, 6) << "once after every row that ran, never for the skipped row";
    EXPECT_EQ(last.correct, 5);
    EXPECT_EQ(Setup::importProgressText(last), u"共7条信息，其中5条正确，1条失败"_s);
    EXPECT_EQ(Setup::importDoneText(last), u"导入完成，其中5条正确，1条失败"_s);
    EXPECT_EQ(Setup::importTotalText(last.total), u"共7条数据"_s);

    // 水泥 in place: same id, new name in both tables, status and the unit record its unit names kept.
    EXPECT_EQ(value(u"SELECT fname FROM tblItem WHERE fitemid = 12"_s).toString(), u"普通水泥"_s);
    EXPECT_EQ(value(u"SELECT fname FROM icitem WHERE fitemid = 12"_s).toString(), u"普通水泥"_s);
    EXPECT_EQ(value(u"SELECT fstatus FROM tblItem WHERE fitemid = 12"_s).toInt(), 1);
    EXPECT_EQ(value(u"SELECT funitid FROM icitem WHERE fitemid = 12"_s).toInt(), 7);
    EXPECT_DOUBLE_EQ(stockOf(12), 20);
    EXPECT_DOUBLE_EQ(stockOf(12, u"famount"_s), 160);
    // A changed figure changes the opening rows where they stand: the raise goes to the first
    // warehouse's row; the period row stays.
    EXPECT_EQ(Testing::rowsText(m_db,
                                u"SELECT ifnull(fstockid, '-'), fqty, famount FROM tblStockbal "
                                "WHERE fitemid = 12 AND ifnull(ftypeid, 0) NOT IN (1, 2)"_s,
                                {}, {u":"_s, u";"_s}),
              u"1:15.0:100.0;2:5.0:60.0"_s);
    EXPECT_EQ(value(u"SELECT fqty FROM tblStockbal WHERE fitemid = 12 AND ftypeid = 2"_s).toDouble(), 99);
    EXPECT_EQ(value(u"SELECT count(*) FROM tblItem WHERE fitemid = 13"_s).toInt(), 1) << "the skipped row changed nothing";

    // The new category: next id 101 under 建材, unlocked; 石膏 gets 102 under it.
    EXPECT_EQ(value(u"SELECT fNBNumber || '/' || fdepth || '/' || fislock || '/' || fisdetail FROM tblItem "
                    "WHERE fname = '辅料'"_s)
                  .toString(),
              u".10.101./2/0/0"_s);
    EXPECT_EQ(value(u"SELECT fitemid || '/' || fNBNumber || '/' || fdepth || '/' || fparentid FROM tblItem "
                    "WHERE fnumber = '010'"_s)
                  .toString(),
              u"102/.10.101.102./3/101"_s);
    EXPECT_EQ(Testing::rowsText(m_db, u"SELECT fMinQty, fF, fG, fH, fInPrice FROM icitem WHERE fitemid = 102"_s, {}, {u"/"_s}),
              u"2.5/2024-03-05/1900-01-01/0/0.0"_s);
    EXPECT_DOUBLE_EQ(stockOf(102), 3);
    EXPECT_DOUBLE_EQ(stockOf(102, u"famount"_s), 30);
    EXPECT_EQ(value(u"SELECT count(*) FROM tblItem WHERE fnumber = '009'"_s).toInt(), 0) << "the failed row wrote nothing";
    EXPECT_EQ(value(u"SELECT fmaxnum FROM tblMaxNum WHERE ftablename = 'tblItem'"_s).toInt(), 102);
}

TEST_F(ImExportFixture, AppendingTheSameSheetAgainFailsEveryEntryWithItsReason)
{
    const QList<QVariantList> sheet = exported();
    const QStringList before = itemState();
    const auto outcome = import(sheet, Setup::ImportMode::Append);
    ASSERT_TRUE(outcome.ok()) << qPrintable(outcome.error());
    EXPECT_EQ(outcome->counts.correct, 0);
    EXPECT_EQ(outcome->counts.failed, 4);
    EXPECT_EQ(outcome->log,
              (QStringList{u"行号：2  建材已经存在"_s, u"行号：3  水泥类已经存在"_s, u"行号：4  001代码已经存在"_s,
                           u"行号：5  002代码已经存在"_s}));
    EXPECT_EQ(itemState(), before);
    EXPECT_EQ(value(u"SELECT fmaxnum FROM tblMaxNum WHERE ftablename = 'tblItem'"_s).toInt(), 100);
}

TEST_F(ImExportFixture, ACodeOfACategoryFailsARecordInEitherMode)
{
    exec(u"UPDATE tblItem SET fnumber = 'C1' WHERE fitemid = 11"_s);
    QVariantList record(ImExportColumns);
    record[1] = u"c1"_s; // codes compare without regard to case
    record[ColName] = u"新货"_s;
    const QList<QVariantList> sheet{exported().first(), record};
    for (Setup::ImportMode mode : {Setup::ImportMode::Append, Setup::ImportMode::Overwrite}) {
        const auto outcome = import(sheet, mode);
        ASSERT_TRUE(outcome.ok());
        EXPECT_EQ(outcome->log, QStringList{u"行号：2  C1代码已经存在"_s});
    }
    EXPECT_EQ(value(u"SELECT fisdetail || fname FROM tblItem WHERE fitemid = 11"_s).toString(), u"0水泥类"_s);
    EXPECT_EQ(value(u"SELECT count(*) FROM tblItem WHERE fparentid = 11"_s).toInt(), 1);
}

TEST_F(ImExportFixture, ValuesAreCheckedByTypeAndLookedUpByName)
{
    struct Case
    {
        int column;
        QVariant cell;
        QString reason; // empty: the row is written
    };
    const QVariant formula = QVariant::fromValue(FormulaWithoutResult());
    const QList<Case> cases{
        {ColSupplier, u"不存在的供应商"_s, u"默认供应商输入不正确"_s},
        {ColSupplier, u"华东供应"_s, {}},
        {16, u"2024-02-30"_s, u"生产日期输入不正确"_s},
        {16, QVariant(QDate(2023, 7, 1)), {}},
        {7, u"12,5"_s, u"采购价输入不正确"_s},
        {ColQty, u"十"_s, u"初始数量输入不正确"_s},
        {ColQty, QVariant(1e308), u"初始数量数值超出范围: \"1e+308\""_s},
        {7, u"10000000000000"_s, u"采购价数值超出范围: \"10000000000000\""_s},
        // A formula the workbook holds without its result is refused in whatever column it is.
        {7, formula, u"采购价：公式没有计算结果"_s},
        {ColQty, formula, u"初始数量：公式没有计算结果"_s},
        {16, formula, u"生产日期：公式没有计算结果"_s},
        {ColSupplier, formula, u"默认供应商：公式没有计算结果"_s},
        {1, formula, u"代码：公式没有计算结果"_s},
        {ColName, formula, u"名称：公式没有计算结果"_s},
        // Nor in the cells that place the row: it would be put at the top of the tree, or taken for a
        // record where it is a category.
        {3, formula, u"所属分类：公式没有计算结果"_s},
        {2, formula, u"是否为分类：公式没有计算结果"_s},
    };
    const QVariantList headings = exported().first();
    int code = 500;
    for (const Case &c : cases) {
        QVariantList row(ImExportColumns);
        row[1] = QString::number(++code);
        row[ColName] = u"货%1"_s.arg(code);
        row[c.column] = c.cell;
        const auto outcome = import({headings, row}, Setup::ImportMode::Append);
        ASSERT_TRUE(outcome.ok());
        if (c.reason.isEmpty()) {
            EXPECT_EQ(outcome->counts.correct, 1) << code << ' ' << qPrintable(outcome->log.join(u';'));
        } else {
            EXPECT_EQ(outcome->log, QStringList{u"行号：2  "_s + c.reason}) << code;
        }
    }
    // A category's name stands in the code column.
    QVariantList formulaCategory(ImExportColumns);
    formulaCategory[1] = formula;
    formulaCategory[2] = u"是"_s;
    const auto category = import({headings, formulaCategory}, Setup::ImportMode::Append);
    ASSERT_TRUE(category.ok());
    EXPECT_EQ(category->log, QStringList{u"行号：2  代码：公式没有计算结果"_s});
    EXPECT_EQ(value(u"SELECT count(*) FROM icitem AS i LEFT JOIN tblStockbal AS s ON s.fitemid = i.fitemid "
                    "WHERE abs(s.fqty) >= 1e12 OR abs(i.fInPrice) >= 1e12"_s)
                  .toInt(),
              0)
        << "a number out of bounds is stored nowhere";
    EXPECT_EQ(value(u"SELECT i.fH FROM icitem AS i JOIN tblItem AS a ON a.fitemid = i.fitemid WHERE a.fnumber = '502'"_s).toInt(),
              20);
    EXPECT_EQ(
        value(u"SELECT i.fF FROM icitem AS i JOIN tblItem AS a ON a.fitemid = i.fitemid WHERE a.fnumber = '504'"_s).toString(),
        u"2023-07-01"_s);
}

// An item's prices and levels come in by the record window's rule in either mode: a figure below zero,
// or a minimum above the maximum, fails its row with the window's reason, and the item keeps what it
// had. A text cell is read as a window reads a typed figure: "1,234.5" is one, "0,75" none.
TEST_F(ImExportFixture, AnItemsFiguresComeInByTheRecordWindowsRule)
{
    constexpr int ColInPrice = 7;
    constexpr int ColOutPrice = 8;
    constexpr int ColMaxQty = 10;
    struct Case
    {
        const char *name;
        QList<std::pair<int, QVariant>> cells;
        QString reason; // empty: the row is written
        double inPrice = 0;
        double minQty = 0;
    };
    const QList<Case> cases{
        {"negative_purchase_price", {{ColInPrice, -100.0}}, u"采购价不能为负数!"_s},
        {"negative_sales_price_as_text", {{ColOutPrice, u"-5"_s}}, u"销售价不能为负数!"_s},
        {"negative_grouped_sales_price", {{ColOutPrice, u"-1,234"_s}}, u"销售价不能为负数!"_s},
        {"negative_minimum", {{ColMinQty, -5.0}, {ColMaxQty, 10.0}}, u"最低库存不能为负数!"_s},
        {"negative_maximum", {{ColMaxQty, u"-1"_s}}, u"最高库存不能为负数!"_s},
        {"minimum_above_maximum", {{ColMinQty, 20.0}, {ColMaxQty, 10.0}}, u"最低库存不能大于最高库存!"_s},
        {"comma_for_a_point", {{ColInPrice, u"0,75"_s}}, u"采购价输入不正确"_s},
        {"grouped_figures", {{ColInPrice, u"1,234.5"_s}, {ColMinQty, u"1,000"_s}, {ColMaxQty, 2000.0}}, {}, 1234.5, 1000},
        {"exponent", {{ColInPrice, u"3e5"_s}}, {}, 300000},
        {"small_price", {{ColInPrice, u"0.00001"_s}}, {}, 0.00001},
        {"zero_figures", {{ColInPrice, 0.0}, {ColOutPrice, 0.0}, {ColMinQty, 0.0}, {ColMaxQty, 0.0}}, {}},
    };
    const QVariantList headings = exported().first();
    int code = 700;
    for (const Setup::ImportMode mode : {Setup::ImportMode::Append, Setup::ImportMode::Overwrite}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (mode == Setup::ImportMode::Append ? " appended" : " overwriting"));
            // Overwriting, a refused row stands over 水泥 (001); every written row is a new record.
            const bool overStored = mode == Setup::ImportMode::Overwrite && !c.reason.isEmpty();
            QVariantList row(ImExportColumns);
            row[1] = overStored ? u"001"_s : QString::number(++code);
            row[3] = overStored ? u"水泥类"_s : QString();
            row[ColName] = overStored ? u"水泥"_s : u"货%1"_s.arg(code);
            for (const auto &[column, cell] : c.cells)
                row[column] = cell;
            const QStringList before = itemState();
            const auto outcome = import({headings, row}, mode);
            ASSERT_TRUE(outcome.ok()) << qPrintable(outcome.error());
            if (!c.reason.isEmpty()) {
                EXPECT_EQ(outcome->log, QStringList{u"行号：2  "_s + c.reason});
                EXPECT_EQ(itemState(), before);
                continue;
            }
            EXPECT_EQ(outcome->counts.correct, 1) << qPrintable(outcome->log.join(u';'));
            const QString stored =
                u"SELECT i.%1 FROM icitem AS i JOIN tblItem AS a ON a.fitemid = i.fitemid WHERE a.fnumber = ?"_s;
            EXPECT_EQ(value(stored.arg(u"fInPrice"_s), {row[1]}).toDouble(), c.inPrice);
            EXPECT_EQ(value(stored.arg(u"fMinQty"_s), {row[1]}).toDouble(), c.minQty);
        }
    }
    EXPECT_EQ(value(u"SELECT count(*) FROM icitem WHERE fInPrice < 0 OR fOutPrice < 0 OR fMinQty < 0 OR fMaxQty < 0"_s).toInt(),
              0);
    expectStockAsRebuilt();
}

// An item's unit comes in as the record window takes it: its text with the record the text names (the
// item's own where several have that name, else the first by id), and a unit its lines, opening rows
// or stock would read otherwise fails its row with the reason. 水泥 (12) has opening rows, 砂 (13) none.
TEST_F(ImExportFixture, AnItemsUnitComesInByTheRecordWindowsRule)
{
    constexpr int ColUnit = 6;
    exec(u"INSERT INTO tblMeasureUnit (fitemid, fname, fxs) VALUES (9201, '箱', 12), (9202, '箱', 1)"_s);
    exec(u"UPDATE icitem SET funit = '个', funitid = 7 WHERE fitemid = 12"_s); // 个: factor 1, as 块 and 千克; 吨 1,000
    const QVariantList headings = exported().first();
    ASSERT_EQ(headings.at(ColUnit), QVariant(u"计量单位"_s));
    // The sheet row of the entry with `code` as the export writes it, or a new entry's row.
    const auto rowOf = [&](const QString &code) {
        for (const QVariantList &row : exported()) {
            if (row.at(1).toString() == code)
                return row;
        }
        QVariantList row(ImExportColumns);
        row[1] = code;
        row[ColName] = u"新货品"_s;
        return row;
    };
    const QString unitOf = u"SELECT i.funit, i.funitid FROM icitem AS i JOIN tblItem AS a ON a.fitemid = i.fitemid "
                           "WHERE a.fnumber = ?"_s;
    const struct
    {
        const char *name;
        QString code;
        QString unit;
        QString reason; // empty: the row is written
        QString stored; // funit|funitid afterwards
    } cases[] = {
        {"another factor over opening rows", u"001"_s, u"吨"_s,
         u"计量单位不能由\"个\"改为\"吨\"：该货品已有单据、期初余额或库存，已记的数量不随单位换算，只能改为换算系数相同的单位!"_s,
         u"个|7"_s},
        {"no record over opening rows", u"001"_s, u" 捆 "_s, BasicData::unitChangeRefusedMessage(u"个"_s, u"捆"_s), u"个|7"_s},
        {"the same factor over opening rows", u"001"_s, u"块"_s, QString(), u"块|4"_s},
        {"no history", u"002"_s, u"吨"_s, QString(), u"吨|1"_s},
        {"no history again", u"002"_s, u"千克"_s, QString(), u"千克|2"_s},
        {"a new item", u"011"_s, u" 箱 "_s, QString(), u"箱|9201"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QVariantList row = rowOf(c.code);
        row[ColUnit] = c.unit;
        const QStringList before = itemState();
        const auto outcome = import({headings, row}, Setup::ImportMode::Overwrite);
        ASSERT_TRUE(outcome.ok()) << qPrintable(outcome.error());
        if (c.reason.isEmpty()) {
            EXPECT_EQ(outcome->counts.correct, 1) << qPrintable(outcome->log.join(u';'));
        } else {
            EXPECT_EQ(outcome->log, QStringList{u"行号：2  "_s + c.reason});
            EXPECT_EQ(itemState(), before);
        }
        EXPECT_EQ(Testing::rowsText(m_db, unitOf, {c.code}), c.stored);
    }

    // 砂 kept in the second 箱 (factor 1), with opening stock in it: the text names its own record.
    exec(u"UPDATE icitem SET funit = '箱', funitid = 9202 WHERE fitemid = 13"_s);
    exec(u"INSERT INTO tblStockbal (fitemid, fstockid, funitid, fqty, famount) VALUES (13, 1, 9202, 4, 40)"_s);
    const auto own = import({headings, rowOf(u"002"_s)}, Setup::ImportMode::Overwrite);
    ASSERT_TRUE(own.ok()) << qPrintable(own.error());
    EXPECT_EQ(own->counts.correct, 1) << qPrintable(own->log.join(u';'));
    EXPECT_EQ(Testing::rowsText(m_db, unitOf, {u"002"_s}), u"箱|9202"_s);
}

TEST_F(ImExportFixture, RowsWithoutNameOrCodeAreSkippedAndAParentThatIsNoCategoryFailsItsRow)
{
    const QVariantList headings = exported().first();
    QVariantList namelessCategory(ImExportColumns);
    namelessCategory[2] = u"是"_s;
    QVariantList noName(ImExportColumns);
    noName[1] = u"777"_s;
    QVariantList orphan(ImExportColumns);
    orphan[1] = u"778"_s;
    orphan[3] = u"  无此分类 "_s;
    orphan[ColName] = u"孤儿"_s;
    QVariantList trimmedParent = orphan;
    trimmedParent[1] = u"779"_s;
    trimmedParent[3] = u" 建材 "_s;
    QVariantList underARecord = orphan;
    underARecord[1] = u"780"_s;
    underARecord[3] = u"砂"_s; // a record of the class, not a category
    QVariantList categoryOrphan(ImExportColumns);
    categoryOrphan[1] = u"新类"_s;
    categoryOrphan[2] = u"是"_s;
    categoryOrphan[3] = u"无此分类"_s;
    QVariantList categoryUnderARecord = categoryOrphan;
    categoryUnderARecord[1] = u"另一类"_s;
    categoryUnderARecord[3] = u"水泥"_s;
    const auto outcome = import(
        {headings, namelessCategory, noName, orphan, trimmedParent, underARecord, categoryOrphan, categoryUnderARecord},
        Setup::ImportMode::Append);
    ASSERT_TRUE(outcome.ok());
    EXPECT_EQ(outcome->counts.total, 7);
    EXPECT_EQ(outcome->counts.correct, 1);
    EXPECT_EQ(outcome->counts.failed, 4);
    EXPECT_EQ(outcome->log,
              (QStringList{u"行号：4  所属分类\"无此分类\"不存在"_s, u"行号：6  所属分类\"砂\"不是分类"_s,
                           u"行号：7  所属分类\"无此分类\"不存在"_s, u"行号：8  所属分类\"水泥\"不是分类"_s}));
    EXPECT_EQ(value(u"SELECT fparentid || '/' || fdepth || '/' || fNBNumber FROM tblItem WHERE fnumber = '779'"_s).toString(),
              u"10/2/.10.101."_s);
    EXPECT_EQ(value(u"SELECT count(*) FROM tblItem WHERE fnumber IN ('778', '780') OR fname IN ('新类', '另一类')"_s).toInt(), 0)
        << "a failed row writes nothing, at the top or anywhere";
    EXPECT_EQ(value(u"SELECT fmaxnum FROM tblMaxNum WHERE ftablename = 'tblItem'"_s).toInt(), 101);
}

TEST_F(ImExportFixture, AMissingColumnIsToldBeforeAnyRowIsRead)
{
    const QList<QVariantList> sheet = exported();
    const QList<Setup::ImportField> list = fields();
    struct Case
    {
        int untickedColumn; // sheet column, from 1
        QString field;
    };
    // With a column unticked the later field rows move up by one, so the last field is left without.
    for (const Case &c : {Case{2, u"初始金额"_s}, Case{21, u"初始金额"_s}}) {
        QList<Setup::SheetColumn> columns = Setup::sheetColumns(sheet);
        columns[c.untickedColumn - 1].ticked = false;
        const auto outcome = Setup::importSummary(m_db, {3, Setup::ImportMode::Overwrite}, sheet, list,
                                                  Setup::mapColumns(columns, list.size()));
        ASSERT_FALSE(outcome.ok());
        EXPECT_EQ(outcome.error(), u"请为字段"_s + c.field + u"指定导入文件中对应的列!"_s);
    }
    QList<int> mapping = Setup::mapColumns(Setup::sheetColumns(sheet), list.size());
    mapping[2] = 0;
    const auto noFlag = Setup::importSummary(m_db, {3, Setup::ImportMode::Overwrite}, sheet, list, mapping);
    ASSERT_FALSE(noFlag.ok());
    EXPECT_EQ(noFlag.error(), u"请为字段是否为分类指定导入文件中对应的列!"_s);
    // The short code and the parent need no column.
    mapping = Setup::mapColumns(Setup::sheetColumns(sheet), list.size());
    mapping[0] = 0;
    mapping[3] = 0;
    const auto written = Setup::importSummary(m_db, {3, Setup::ImportMode::Overwrite}, sheet, list, mapping);
    ASSERT_TRUE(written.ok()) << qPrintable(written.error());
    EXPECT_EQ(written->counts.correct, 4);
    EXPECT_EQ(value(u"SELECT fshortnumber || '/' || fparentid FROM tblItem WHERE fitemid = 12"_s).toString(), u"SN/11"_s)
        << "an unmapped short code stays; the parent is read from column 4";
}

// The current stock of 砂 (13) after its opening figures are imported as 10 and 50, over its bills:
// each row "warehouse:quantity/amount", "-" for no warehouse and "<null>" for an empty sum.
TEST_F(ImExportFixture, CurrentStockCountsTheBillsAfterTheNewOpeningStock)
{
    struct Case
    {
        const char *name;
        QString bills; // the VALUES of icstockbill (finterid, ftrantype, fdate, fcancellation, fstockid1, fstockid2)
        QString lines; // the VALUES of icstockbillentry (finterid, fentryid, fitemid, fqty, famount)
        QStringList stock;
        bool carryForward = false; // a carry-forward based on period 2024-3
    };
    const QList<Case> cases{
        {"an issue counts and a cancelled one does not",
         u"(1, 3, '2024-03-10', 0, 1, 0), (2, 3, '2024-03-11', 1, 1, 0)"_s,
         u"(1, 1, 13, 4, 20), (2, 1, 13, 100, 100)"_s,
         {u"-:10/50"_s, u"1:-4/-20"_s}},
        {"a transfer takes from its sending warehouse and adds at its receiving one",
         u"(1, 1, '2024-03-01', 0, 1, 0), (2, 9, '2024-03-02', 0, 2, 1)"_s,
         u"(1, 1, 13, 5, 25), (2, 1, 13, 3, 15)"_s,
         {u"-:10/50"_s, u"1:2/10"_s, u"2:3/15"_s}},
        {"the lines of a bill without a warehouse join the opening figures",
         u"(1, 1, '2024-03-01', 0, NULL, 0)"_s,
         u"(1, 1, 13, 2, 8), (1, 2, 13, 0.5, 1.5)"_s,
         {u"-:12.5/59.5"_s}},
        {"a warehouse whose lines come to nothing keeps no row",
         u"(1, 1, '2024-03-01', 0, 1, 0), (2, 3, '2024-03-02', 0, 1, 0)"_s,
         u"(1, 1, 13, 4, 20), (2, 1, 13, 4, 20)"_s,
         {u"-:10/50"_s}},
        {"empty amounts add nothing, and a sum of none stays empty",
         u"(1, 1, '2024-03-01', 0, 1, 0), (2, 5, '2024-03-02', 0, 2, 0)"_s,
         u"(1, 1, 13, 3, NULL), (2, 1, 13, -1, NULL), (2, 2, 13, NULL, 7)"_s,
         {u"-:10/50"_s, u"1:3/<null>"_s, u"2:-1/7"_s}},
        {"after a carry-forward only the bills from its base period on count",
         u"(1, 1, '2024-02-29', 0, 1, 0), (2, 1, '2024-03-01', 0, 1, 0)"_s,
         u"(1, 1, 13, 4, 20), (2, 1, 13, 1, 5)"_s,
         {u"-:10/50"_s, u"1:1/5"_s},
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString &table : {u"icstockbillentry"_s, u"icstockbill"_s, u"tblTimeStock"_s})
            exec(u"DELETE FROM %1 WHERE %2"_s.arg(table, table == u"icstockbill"_s ? u"1"_s : u"fitemid = 13"_s));
        exec(u"DELETE FROM tblStockbal WHERE fitemid = 13"_s);
        exec(u"DELETE FROM tblSystemInfo WHERE ftypeid IN (46, 47)"_s);
        if (c.carryForward)
            exec(u"INSERT INTO tblSystemInfo (ftypeid, fname, fvalue) VALUES (46, '结转年度', '2024'), (47, '结转期间', '3')"_s);
        exec(u"INSERT INTO icstockbill (finterid, ftrantype, fdate, fcancellation, fstockid1, fstockid2) VALUES "_s + c.bills);
        exec(u"INSERT INTO icstockbillentry (finterid, fentryid, fitemid, fqty, famount) VALUES "_s + c.lines);
        // Current stock as the bills' own writes leave it.
        ASSERT_TRUE(Stock::rebuildTimeStock(m_db).ok());
        QList<QVariantList> sheet = exported();
        sheet[4][ColQty] = 10.0;
        sheet[4][ColAmount] = 50.0;
        const auto outcome = import(sheet, Setup::ImportMode::Overwrite);
        ASSERT_TRUE(outcome.ok()) << qPrintable(outcome.error());
        EXPECT_EQ(outcome->counts.correct, 4);
        EXPECT_EQ(stockRows(13), c.stock);
        expectStockAsRebuilt();
    }
}

// An item's opening rows change where they stand, each in its warehouse, as 货品初始数据 changes them:
// an increase goes to the first row, a decrease is taken from the last row up, and each warehouse's
// stock moves by its own row's change. Where negative stock is refused, an item row whose opening
// change leaves a place it lowers below zero fails alone, named in the log with the places and their
// stock before and after, and nothing of it is stored; the other rows import. A place the row does not
// lower is never judged: a raise is never refused. Where negative stock is allowed, every such row
// imports. Either way current stock is what a rebuild gives. The opening of 砂 (13) changes over its
// bills, in 总仓库 (1) and 二号库 (2); each place of its current stock "warehouse:quantity/amount", and
// each opening row "warehouse:quantity:amount", "-" for no warehouse.
TEST_F(ImExportFixture, AnOpeningThatLeavesAPlaceItLowersBelowZeroFailsItsRowWhereNegativeStockIsRefused)
{
    exec(u"INSERT INTO tblStock (fitemid, fnumber, fname) VALUES (1, '01', '总仓库'), (2, '02', '二号库')"_s);
    struct Case
    {
        const char *name;
        QString openings; // the VALUES of 砂's opening rows (fitemid, fstockid, fqty, famount), or none
        QString bills;    // the VALUES of icstockbill (finterid, ftrantype, fdate, fcancellation, fstockid1, fstockid2)
        QString lines;    // the VALUES of icstockbillentry (finterid, fentryid, fitemid, fqty, famount)
        double qty;       // 砂's opening figures in the sheet
        double amount;
        QStringList before; // 砂's current stock before the import, and after it where the row is imported
        QStringList after;
        QString rowsAfter; // 砂's opening rows where the row is imported
        QString refusal;   // the reason its row fails for where negative stock is refused; none: imported
    };
    const QString issueAt1 = u"(1, 3, '2024-03-10', 0, 1, 0)"_s;
    const QList<Case> cases{
        {"the opening of a warehouse that issued most of it taken away",
         u"(13, 1, 400, 4000)"_s,
         issueAt1,
         u"(1, 1, 13, 350, 3500)"_s,
         0,
         0,
         {u"1:50/500"_s},
         {u"1:-350/-3500"_s},
         u"1:0.0:0.0"_s,
         u"不允许负库存：仓库\"总仓库\" 出库前库存 50，出库后库存 -350"_s},
        {"an opening without warehouse raised where it stands",
         u"(13, NULL, 100, 1000)"_s,
         {},
         {},
         150,
         1500,
         {u"-:100/1000"_s},
         {u"-:150/1500"_s},
         u"-:150.0:1500.0"_s,
         {}},
        {"an opening raised in the warehouse that issued most of it",
         u"(13, 1, 400, 4000)"_s,
         issueAt1,
         u"(1, 1, 13, 350, 3500)"_s,
         500,
         5000,
         {u"1:50/500"_s},
         {u"1:150/1500"_s},
         u"1:500.0:5000.0"_s,
         {}},
        {"an opening of two warehouses raised in the first",
         u"(13, 1, 100, 1000), (13, 2, 300, 3000)"_s,
         issueAt1,
         u"(1, 1, 13, 50, 500)"_s,
         450,
         4500,
         {u"1:50/500"_s, u"2:300/3000"_s},
         {u"1:100/1000"_s, u"2:300/3000"_s},
         u"1:150.0:1500.0;2:300.0:3000.0"_s,
         {}},
        {"a raise where another warehouse is below zero",
         u"(13, 1, 100, 1000), (13, 2, 300, 3000)"_s,
         u"(1, 3, '2024-03-10', 0, 2, 0)"_s,
         u"(1, 1, 13, 350, 3500)"_s,
         500,
         5000,
         {u"1:100/1000"_s, u"2:-50/-500"_s},
         {u"1:200/2000"_s, u"2:-50/-500"_s},
         u"1:200.0:2000.0;2:300.0:3000.0"_s,
         {}},
        {"an opening of two warehouses lowered: the last gives its whole opening first",
         u"(13, 1, 100, 1000), (13, 2, 300, 3000)"_s,
         issueAt1,
         u"(1, 1, 13, 50, 500)"_s,
         100,
         1000,
         {u"1:50/500"_s, u"2:300/3000"_s},
         {u"1:50/500"_s},
         u"1:100.0:1000.0"_s,
         {}},
        {"an opening of two warehouses lowered below what the first still holds",
         u"(13, 1, 100, 1000), (13, 2, 300, 3000)"_s,
         issueAt1,
         u"(1, 1, 13, 50, 500)"_s,
         20,
         200,
         {u"1:50/500"_s, u"2:300/3000"_s},
         {u"1:-30/-300"_s},
         u"1:20.0:200.0"_s,
         u"不允许负库存：仓库\"总仓库\" 出库前库存 50，出库后库存 -30"_s},
        {"a warehouse below zero that the row does not lower",
         {},
         issueAt1,
         u"(1, 1, 13, 350, 3500)"_s,
         100,
         1000,
         {u"1:-350/-3500"_s},
         {u"-:100/1000"_s, u"1:-350/-3500"_s},
         u"-:100.0:1000.0"_s,
         {}},
        {"a warehouse below zero lowered further",
         u"(13, 1, 400, 4000)"_s,
         issueAt1,
         u"(1, 1, 13, 500, 5000)"_s,
         0,
         0,
         {u"1:-100/-1000"_s},
         {u"1:-500/-5000"_s},
         u"1:0.0:0.0"_s,
         u"不允许负库存：仓库\"总仓库\" 出库前库存 -100，出库后库存 -500"_s},
        {"stock kept without warehouse below zero, raised and still below zero",
         {},
         u"(1, 3, '2024-03-10', 0, NULL, 0)"_s,
         u"(1, 1, 13, 350, 3500)"_s,
         100,
         1000,
         {u"-:-350/-3500"_s},
         {u"-:-250/-2500"_s},
         u"-:100.0:1000.0"_s,
         {}},
        {"stock kept without warehouse taken below zero",
         u"(13, NULL, 400, 4000)"_s,
         u"(1, 3, '2024-03-10', 0, NULL, 0)"_s,
         u"(1, 1, 13, 350, 3500)"_s,
         100,
         1000,
         {u"-:50/500"_s},
         {u"-:-250/-2500"_s},
         u"-:100.0:1000.0"_s,
         u"不允许负库存：无仓库 出库前库存 50，出库后库存 -250"_s},
    };
    const QString openingsOf13 = u"SELECT ifnull(fstockid, '-'), fqty, famount FROM tblStockbal WHERE fitemid = 13 "
                                 "ORDER BY fstockid"_s;
    const QString itemRowOf13 = u"SELECT * FROM icitem WHERE fitemid = 13"_s;
    for (const Case &c : cases) {
        for (const bool refused : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (refused ? ", negative stock refused" : ", negative stock allowed"));
            startWithoutNewRecords();
            for (const QString &table : {u"icstockbillentry"_s, u"icstockbill"_s, u"tblStockbal"_s})
                exec(u"DELETE FROM %1 WHERE %2"_s.arg(table, table == u"tblStockbal"_s ? u"fitemid = 13"_s : u"1"_s));
            exec(u"UPDATE tblItem SET fname = '水泥' WHERE fitemid = 12"_s);
            exec(u"UPDATE icitem SET fname = '水泥' WHERE fitemid = 12"_s);
            if (!c.openings.isEmpty())
                exec(u"INSERT INTO tblStockbal (fitemid, fstockid, fqty, famount) VALUES "_s + c.openings);
            if (!c.bills.isEmpty()) {
                exec(u"INSERT INTO icstockbill (finterid, ftrantype, fdate, fcancellation, fstockid1, fstockid2) VALUES "_s
                     + c.bills);
                exec(u"INSERT INTO icstockbillentry (finterid, fentryid, fitemid, fqty, famount) VALUES "_s + c.lines);
            }
            ASSERT_TRUE(Stock::rebuildTimeStock(m_db).ok());
            ASSERT_EQ(stockRows(13), c.before);
            // 水泥 renamed on sheet row 4, 砂's new opening on row 5, a new item N1 on row 6.
            QList<QVariantList> sheet = exported();
            sheet[3][ColName] = u"普通水泥"_s;
            sheet[4][ColQty] = c.qty;
            sheet[4][ColAmount] = c.amount;
            QVariantList added(ImExportColumns);
            added[1] = u"N1"_s;
            added[ColName] = u"货1"_s;
            added[ColQty] = 3.0;
            added[ColAmount] = 30.0;
            sheet.append(added);
            const QString openingsBefore = Testing::rowsText(m_db, openingsOf13, {}, {u":"_s, u";"_s});
            const QString itemBefore = Testing::rowsText(m_db, itemRowOf13);

            const QList<Setup::ImportField> list = fields();
            const auto outcome = Setup::importSummary(m_db, {3, Setup::ImportMode::Overwrite, refused}, sheet, list,
                                                      Setup::mapColumns(Setup::sheetColumns(sheet), list.size()));
            ASSERT_TRUE(outcome.ok()) << qPrintable(outcome.error());
            const bool failed = refused && !c.refusal.isEmpty();
            EXPECT_EQ(outcome->counts.correct, failed ? 4 : 5);
            EXPECT_EQ(outcome->counts.failed, failed ? 1 : 0);
            EXPECT_EQ(outcome->log, failed ? QStringList{u"行号：5  "_s + c.refusal} : QStringList());
            if (failed) {
                EXPECT_EQ(Testing::rowsText(m_db, openingsOf13, {}, {u":"_s, u";"_s}), openingsBefore);
                EXPECT_EQ(Testing::rowsText(m_db, itemRowOf13), itemBefore);
                EXPECT_EQ(stockRows(13), c.before);
            } else {
                EXPECT_EQ(Testing::rowsText(m_db, openingsOf13, {}, {u":"_s, u";"_s}), c.rowsAfter);
                EXPECT_EQ(stockRows(13), c.after);
            }
            // The other rows imported.
            EXPECT_EQ(value(u"SELECT fname FROM icitem WHERE fitemid = 12"_s).toString(), u"普通水泥"_s);
            EXPECT_EQ(Testing::rowsText(m_db,
                                        u"SELECT ifnull(t.fstockid, '-'), t.fqty, t.famount FROM tblTimeStock AS t "
                                        "JOIN icitem AS i ON i.fitemid = t.fitemid WHERE i.fnumber = 'N1'"_s,
                                        {}, {u":"_s}),
                      u"-:3.0:30.0"_s);
            expectStockAsRebuilt();
        }
    }
}

// A row refused for negative stock leaves nothing behind for the later rows of its batch either: 砂's
// opening of 400 in 总仓库 (350 issued there) imported as 0 is refused, and a later row giving 砂 its
// opening of 400 again finds it as it stands, and keeps it in 总仓库.
TEST_F(ImExportFixture, ARowRefusedForNegativeStockLeavesTheOpeningAsTheLaterRowsFindIt)
{
    exec(u"INSERT INTO tblStock (fitemid, fnumber, fname) VALUES (1, '01', '总仓库')"_s);
    exec(u"INSERT INTO tblStockbal (fitemid, fstockid, fqty, famount) VALUES (13, 1, 400, 4000)"_s);
    exec(u"INSERT INTO icstockbill (finterid, ftrantype, fdate, fcancellation, fstockid1, fstockid2) "
         "VALUES (1, 3, '2024-03-10', 0, 1, 0)"_s);
    exec(u"INSERT INTO icstockbillentry (finterid, fentryid, fitemid, fqty, famount) VALUES (1, 1, 13, 350, 3500)"_s);
    ASSERT_TRUE(Stock::rebuildTimeStock(m_db).ok());
    QList<QVariantList> sheet = exported();
    QVariantList again = sheet[4];
    sheet[4][ColQty] = 0.0;
    sheet[4][ColAmount] = 0.0;
    again[ColQty] = 400.0;
    again[ColAmount] = 4000.0;
    sheet.append(again); // row 6

    const QList<Setup::ImportField> list = fields();
    const auto outcome = Setup::importSummary(m_db, {3, Setup::ImportMode::Overwrite, true}, sheet, list,
                                              Setup::mapColumns(Setup::sheetColumns(sheet), list.size()));
    ASSERT_TRUE(outcome.ok()) << qPrintable(outcome.error());
    EXPECT_EQ(outcome->counts.correct, 4);
    EXPECT_EQ(outcome->log, QStringList{u"行号：5  不允许负库存：仓库\"总仓库\" 出库前库存 50，出库后库存 -350"_s});
    EXPECT_EQ(Testing::rowsText(m_db, u"SELECT ifnull(fstockid, '-'), fqty, famount FROM tblStockbal WHERE fitemid = 13"_s, {},
                                {u":"_s, u";"_s}),
              u"1:400.0:4000.0"_s);
    EXPECT_EQ(stockRows(13), QStringList{u"1:50/500"_s});
    expectStockAsRebuilt();
}

// An opening is judged unchanged at the decimals stock is held with, not at those shown: in a set
// that shows two quantity decimals but holds four, 水泥's 15 / 160 imported as 15.0004 is a change of
// its opening, and so is 160.0004, an amount being held as it is stored; both go to its first row and
// into current stock. A quantity below the held decimals away leaves the rows as they are.
TEST_F(ImExportFixture, AnOpeningIsJudgedUnchangedAtTheDecimalsStockIsHeldWith)
{
    exec(u"INSERT OR REPLACE INTO tblSystemInfo (ftypeid, fname, fvalue) VALUES (8, '小数点位数', '2'), "
         "(48, '库存数量最多小数位', '4')"_s);
    struct Case
    {
        const char *name;
        double qty;
        double amount;
        QString openings; // 水泥's opening rows afterwards: warehouse:quantity:amount
    };
    const Case cases[] = {
        {"a quantity finer than shown", 15.0004, 160, u"1:10.0004:100.0;2:5.0:60.0"_s},
        // The change added to the first row's amount: 100 + (160.0004 - 160) as doubles add.
        {"an amount finer than cents", 15, 160.0004, u"1:10.0:100.00040000000001;2:5.0:60.0"_s},
        {"a quantity below the held decimals away", 15.00004, 160, u"1:10.0:100.0;2:5.0:60.0"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        exec(u"DELETE FROM tblStockbal WHERE fitemid = 12 AND ftypeid IS NULL"_s);
        exec(u"INSERT INTO tblStockbal (fitemid, fstockid, fqty, famount) VALUES (12, 1, 10, 100), (12, 2, 5, 60)"_s);
        ASSERT_TRUE(Stock::rebuildTimeStock(m_db).ok());
        QList<QVariantList> sheet = exported();
        sheet[3][ColQty] = c.qty;
        sheet[3][ColAmount] = c.amount;
        const auto outcome = import(sheet, Setup::ImportMode::Overwrite);
        ASSERT_TRUE(outcome.ok()) << qPrintable(outcome.error());
        EXPECT_EQ(outcome->counts.correct, 4);
        EXPECT_EQ(Testing::rowsText(m_db,
                                    u"SELECT ifnull(fstockid, '-'), fqty, famount FROM tblStockbal WHERE fitemid = 12 "
                                    "AND ftypeid IS NULL ORDER BY fstockid"_s,
                                    {}, {u":"_s, u";"_s}),
                  c.openings);
        expectStockAsRebuilt();
    }
}

// After a carry-forward an item's opening, as the sheet gives it, counts the period-opening rows of the
// base period too: those rows stay as they are, and the opening-data rows take the rest where they
// stand. 水泥's opening is 15 / 160 of opening data and 3 / 30 carried forward in 总仓库 (1).
TEST_F(ImExportFixture, AfterACarryForwardTheImportChangesTheOpeningDataAndLeavesThePeriodRows)
{
    exec(u"INSERT INTO tblSystemInfo (ftypeid, fname, fvalue) VALUES (46, '结转年度', '2024'), (47, '结转期间', '3')"_s);
    exec(u"INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fitemid, fstockid, fqty, famount) "
         "VALUES (2024, 3, 1, 12, 1, 3, 30)"_s);
    const QString rowsOf12 = u"SELECT ifnull(ftypeid, '-'), ifnull(fstockid, '-'), fqty, famount FROM tblStockbal "
                             "WHERE fitemid = 12 ORDER BY ftypeid, fstockid"_s;
    const QString periodRows = u"1:1:3.0:30.0;2:1:99.0:990.0"_s;
    struct Case
    {
        const char *name;
        double qty;
        double amount;
        QString rows; // 水泥's rows afterwards: type:warehouse:quantity:amount
    };
    const Case cases[] = {
        {"as exported", 18, 190, u"-:1:10.0:100.0;-:2:5.0:60.0;"_s + periodRows},
        {"raised", 20, 210, u"-:1:12.0:120.0;-:2:5.0:60.0;"_s + periodRows},
        {"lowered to what was carried forward", 3, 30, u"-:1:0.0:0.0;"_s + periodRows},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        exec(u"DELETE FROM tblStockbal WHERE fitemid = 12 AND ftypeid IS NULL"_s);
        exec(u"INSERT INTO tblStockbal (fitemid, fstockid, fqty, famount) VALUES (12, 1, 10, 100), (12, 2, 5, 60)"_s);
        ASSERT_TRUE(Stock::rebuildTimeStock(m_db).ok());
        QList<QVariantList> sheet = exported();
        ASSERT_EQ(sheet[3][ColQty].toDouble(), 18) << "the opening as the sheet gives it";
        ASSERT_EQ(sheet[3][ColAmount].toDouble(), 190);
        sheet[3][ColQty] = c.qty;
        sheet[3][ColAmount] = c.amount;
        const auto outcome = import(sheet, Setup::ImportMode::Overwrite);
        ASSERT_TRUE(outcome.ok()) << qPrintable(outcome.error());
        EXPECT_EQ(outcome->counts.correct, 4);
        EXPECT_EQ(Testing::rowsText(m_db, rowsOf12, {}, {u":"_s, u";"_s}), c.rows);
        EXPECT_EQ(exported()[3][ColQty].toDouble(), c.qty) << "exported again as imported";
        expectStockAsRebuilt();
    }
}

TEST_F(ImExportFixture, TheClassListsHoldTheTreeClassesInIdOrder)
{
    const auto classes = Setup::loadItemClasses(m_db);
    ASSERT_TRUE(classes.ok());
    QStringList names;
    for (const Setup::ImExportClass &c : *classes)
        names.append(u"%1:%2:%3"_s.arg(c.id).arg(c.name, c.table));
    EXPECT_EQ(names,
              (QStringList{u"1:客户:tblOrganization"_s, u"2:供应商:tblSupply"_s, u"3:货品:icitem"_s, u"4:仓库:tblStock"_s,
                           u"5:部门:tblDepartment"_s, u"8:工程:tblGC"_s, u"9:职员:tblEmp"_s}));
}

} // namespace

namespace {

// A row whose writes fail after some of them were done: its opening quantity of 99 is refused by a
// trigger when its opening row is written, after its tblItem and icitem rows and its id.
void refuseOpeningQuantity99(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    ASSERT_TRUE(query.exec(u"CREATE TRIGGER refuse99 BEFORE INSERT ON tblStockbal WHEN NEW.fqty = 99 "
                           "BEGIN SELECT RAISE(ABORT, '期初数量被拒绝'); END"_s));
}

TEST_F(ImExportFixture, ARowThatFailsInABatchIsRolledBackAloneAndTheOthersOfItsBatchStay)
{
    // Batches of three sheet rows: rows 2-4, 5-7 and 8.
    struct Case
    {
        const char *name;
        QList<int> wrongNumberRows;  // sheet rows whose 最低库存 is a word
        QList<int> refusedStockRows; // sheet rows whose opening quantity the trigger refuses
        QStringList log;             // the beginning of each line
        QStringList records;         // what exists afterwards: ids from 101 on, no id taken by a failed row
    };
    const QList<Case> cases{
        {"none fails", {}, {}, {}, {u"N1:101"_s, u"N2:102"_s, u"N3:103"_s, u"N4:104"_s, u"N5:105"_s, u"N6:106"_s, u"N7:107"_s}},
        {"a value in the middle of a batch",
         {6},
         {},
         {u"行号：6  最低库存输入不正确"_s},
         {u"N1:101"_s, u"N2:102"_s, u"N3:103"_s, u"N4:104"_s, u"N6:105"_s, u"N7:106"_s}},
        {"a write in the middle of a batch",
         {},
         {3},
         {u"行号：3  期初数量被拒绝"_s},
         {u"N1:101"_s, u"N3:102"_s, u"N4:103"_s, u"N5:104"_s, u"N6:105"_s, u"N7:106"_s}},
        {"first and last of a batch, and a batch's only row",
         {5},
         {7, 8},
         {u"行号：5  最低库存输入不正确"_s, u"行号：7  期初数量被拒绝"_s, u"行号：8  期初数量被拒绝"_s},
         {u"N1:101"_s, u"N2:102"_s, u"N3:103"_s, u"N5:104"_s}},
    };
    refuseOpeningQuantity99(m_db);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startWithoutNewRecords();
        QList<QVariantList> sheet = newRecordsSheet();
        for (int row : c.wrongNumberRows)
            sheet[row - 1][ColMinQty] = u"很多"_s;
        for (int row : c.refusedStockRows)
            sheet[row - 1][ColQty] = 99.0;
        QList<int> committed;
        int told = 0;
        const auto outcome = importInBatches(sheet,
                                             {3, 0,
                                              [&](const Setup::ImportCounts &, int rowsDone) {
                                                  committed.append(rowsDone);
                                                  return true;
                                              }},
                                             [&](const Setup::ImportCounts &) { ++told; });
        ASSERT_TRUE(outcome.ok()) << qPrintable(outcome.error());
        const int failed = int(c.log.size());
        EXPECT_EQ(outcome->counts.total, 7);
        EXPECT_EQ(outcome->counts.correct, 7 - failed);
        EXPECT_EQ(outcome->counts.failed, failed);
        ASSERT_EQ(outcome->log.size(), c.log.size()) << qPrintable(outcome->log.join(u'\n'));
        for (qsizetype line = 0; line < c.log.size(); ++line)
            EXPECT_TRUE(outcome->log.at(line).startsWith(c.log.at(line))) << qPrintable(outcome->log.at(line));
        EXPECT_EQ(outcome->stoppedAtRow, 0);
        EXPECT_TRUE(outcome->stop.ok());
        EXPECT_EQ(Setup::importOutcomeText(*outcome), Setup::importDoneText(outcome->counts));
        EXPECT_EQ(committed, (QList<int>{3, 6, 7})) << "a failed row ends no batch";
        EXPECT_EQ(told, 7);
        EXPECT_EQ(newRecords(), c.records);
        EXPECT_EQ(value(u"SELECT fmaxnum FROM tblMaxNum WHERE ftablename = 'tblItem'"_s).toInt(), 100 + 7 - failed);
        EXPECT_EQ(value(u"SELECT count(*) FROM icitem WHERE fnumber LIKE 'N%'"_s).toInt(), 7 - failed);
        EXPECT_EQ(value(u"SELECT count(*) FROM tblStockbal WHERE fitemid > 100"_s).toInt(), 7 - failed);
        expectStockAsRebuilt();
    }
}

// The entries a batch's codes name and what their opening rows come to are read when the batch
// begins: a later row of the same batch finds what an earlier one wrote, and nothing of a row that
// failed.
TEST_F(ImExportFixture, ALaterRowOfABatchFindsWhatAnEarlierRowWrote)
{
    struct Row
    {
        QString code;
        QString name;
        double qty;
        double amount;
    };
    struct Case
    {
        const char *name;
        QList<Row> rows;
        QString before;   // a statement run first, or none
        QString records;  // 水泥 and the new records afterwards: id:code:name
        int item;         // the record whose opening rows are checked
        QString openings; // its opening rows: warehouse:quantity:amount
        QStringList log;
    };
    const QList<Case> cases{
        {"a new code again, in other letters",
         {{u"N1"_s, u"货一"_s, 1, 10}, {u"n1"_s, u"货二"_s, 2, 20}},
         {},
         u"12:001:水泥;101:n1:货二"_s,
         101,
         u"-:2.0:20.0"_s,
         {}},
        {"an opening changed and written back as it was",
         {{u"001"_s, u"水泥"_s, 20, 200}, {u"001"_s, u"水泥"_s, 15, 160}},
         {},
         u"12:001:水泥"_s,
         12,
         u"1:15.0:160.0"_s, // raised in the first row, then lowered from the last up
         {}},
        {"a code whose first row failed",
         {{u"N2"_s, u"货一"_s, 99, 990}, {u"N2"_s, u"货二"_s, 3, 30}},
         {},
         u"12:001:水泥;101:N2:货二"_s,
         101,
         u"-:3.0:30.0"_s,
         {u"行号：2  期初数量被拒绝"_s}},
        {"a new id with opening rows no item kept",
         {{u"N3"_s, u"货一"_s, 0, 0}},
         u"INSERT INTO tblStockbal (fitemid, fstockid, fqty, famount) VALUES (101, 1, 5, 50)"_s,
         u"12:001:水泥;101:N3:货一"_s,
         101,
         u"1:0.0:0.0"_s,
         {}},
    };
    refuseOpeningQuantity99(m_db);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startWithoutNewRecords();
        exec(u"DELETE FROM tblStockbal WHERE fitemid > 100"_s);
        exec(u"DELETE FROM tblStockbal WHERE fitemid = 12 AND ftypeid IS NULL"_s);
        exec(u"INSERT INTO tblStockbal (fitemid, fstockid, fqty, famount) VALUES (12, 1, 10, 100), (12, 2, 5, 60)"_s);
        if (!c.before.isEmpty())
            exec(c.before);
        ASSERT_TRUE(Stock::rebuildTimeStock(m_db).ok());
        QList<QVariantList> sheet{exported().first()};
        for (const Row &r : c.rows) {
            QVariantList row(ImExportColumns);
            row[1] = r.code;
            row[ColName] = r.name;
            row[ColQty] = r.qty;
            row[ColAmount] = r.amount;
            sheet.append(row);
        }
        const auto outcome = import(sheet, Setup::ImportMode::Overwrite);
        ASSERT_TRUE(outcome.ok()) << qPrintable(outcome.error());
        EXPECT_EQ(outcome->log.size(), c.log.size());
        for (qsizetype line = 0; line < c.log.size() && line < outcome->log.size(); ++line)
            EXPECT_TRUE(outcome->log.at(line).startsWith(c.log.at(line))) << qPrintable(outcome->log.at(line));
        EXPECT_EQ(Testing::rowsText(m_db,
                                    u"SELECT a.fitemid, a.fnumber, i.fname FROM tblItem AS a JOIN icitem AS i ON i.fitemid = "
                                    "a.fitemid WHERE a.fitemid > 100 OR a.fitemid = 12 ORDER BY a.fitemid"_s,
                                    {}, {u":"_s, u";"_s}),
                  c.records);
        EXPECT_EQ(value(u"SELECT count(*) FROM tblItem WHERE fitemid > 100"_s).toInt(), c.records.count(u';'))
            << "an entry for each record, and none else";
        EXPECT_EQ(Testing::rowsText(m_db,
                                    u"SELECT ifnull(fstockid, '-'), fqty, famount FROM tblStockbal WHERE fitemid = ? "
                                    "AND ftypeid IS NULL ORDER BY fstockid"_s,
                                    {c.item}, {u":"_s, u";"_s}),
                  c.openings);
        expectStockAsRebuilt();
    }
}

// The codes of a batch go to the account set as one list: a code with quotes, a backslash and a tab
// in it finds its record as any other.
TEST_F(ImExportFixture, ACodeOfAnyCharactersFindsItsRecord)
{
    const QString code = u"砂\"2\\\t号"_s;
    exec(u"UPDATE tblItem SET fnumber = ? WHERE fitemid = 13"_s, {code});
    QVariantList row(ImExportColumns);
    row[1] = code;
    row[ColName] = u"细砂"_s;
    const auto outcome = import({exported().first(), row}, Setup::ImportMode::Overwrite);
    ASSERT_TRUE(outcome.ok()) << qPrintable(outcome.error());
    EXPECT_EQ(outcome->stoppedAtRow, 0) << qPrintable(outcome->stop.error());
    EXPECT_TRUE(outcome->log.isEmpty()) << qPrintable(outcome->log.join(u'\n'));
    EXPECT_EQ(value(u"SELECT fname FROM icitem WHERE fitemid = 13"_s).toString(), u"细砂"_s);
    EXPECT_EQ(value(u"SELECT count(*) FROM tblItem WHERE fitemid > 100"_s).toInt(), 0) << "no second record";
}

// The import keeps the journal of its rows' savepoints in memory and gives the connection its own
// setting back at the end. A connection with temporary tables or triggers keeps its setting all
// along: a change would drop them (here a trigger that refuses sheet row 3).
TEST_F(ImExportFixture, TheImportGivesTheConnectionItsTemporaryStoreAndItsTemporaryTriggersBack)
{
    struct Case
    {
        const char *name;
        bool temporaryTrigger;
        int storeDuringImport; // PRAGMA temp_store: 1 file, 2 memory
        int failed;            // sheet row 3, refused by the trigger
    };
    const QList<Case> cases{
        {"a connection without temporary objects", false, 2, 0},
        {"a connection with a temporary trigger", true, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startWithoutNewRecords();
        exec(u"DROP TRIGGER IF EXISTS temp.refuse99"_s);
        exec(u"PRAGMA temp_store = FILE"_s);
        if (c.temporaryTrigger)
            exec(u"CREATE TEMP TRIGGER refuse99 BEFORE INSERT ON main.tblStockbal WHEN NEW.fqty = 99 "
                 "BEGIN SELECT RAISE(ABORT, '期初数量被拒绝'); END"_s);
        QList<QVariantList> sheet = newRecordsSheet();
        sheet[2][ColQty] = 99.0;
        QList<int> stores;
        const auto outcome = importInBatches(
            sheet, {}, [&](const Setup::ImportCounts &) { stores.append(value(u"PRAGMA temp_store"_s).toInt()); });
        ASSERT_TRUE(outcome.ok()) << qPrintable(outcome.error());
        EXPECT_EQ(outcome->counts.failed, c.failed);
        for (const QString &line : outcome->log)
            EXPECT_TRUE(line.startsWith(u"行号：3  期初数量被拒绝"_s)) << qPrintable(line);
        EXPECT_EQ(stores, QList<int>(7, c.storeDuringImport));
        EXPECT_EQ(value(u"PRAGMA temp_store"_s).toInt(), 1);
        EXPECT_EQ(value(u"SELECT count(*) FROM sqlite_temp_master"_s).toInt(), c.temporaryTrigger ? 1 : 0);
    }
}

TEST_F(ImExportFixture, StoppingAfterABatchKeepsTheCommittedRowsAndSaysWhereItStopped)
{
    // Batches of three sheet rows (2-4, 5-7, 8); the import is told to stop after the n-th.
    struct Case
    {
        int stopAfter;
        int correct;
        int stoppedAtRow;
        QString text;
    };
    const QList<Case> cases{
        {1, 3, 5, u"导入已取消，其中3条正确，0条失败，第5行起未导入"_s},
        {2, 6, 8, u"导入已取消，其中6条正确，0条失败，第8行起未导入"_s},
        {3, 7, 0, u"导入完成，其中7条正确，0条失败"_s}, // after the last batch there is nothing left to stop
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stopAfter);
        startWithoutNewRecords();
        int batches = 0;
        const auto outcome = importInBatches(newRecordsSheet(),
                                             {3, 0, [&](const Setup::ImportCounts &, int) { return ++batches < c.stopAfter; }});
        ASSERT_TRUE(outcome.ok()) << qPrintable(outcome.error());
        EXPECT_EQ(batches, c.stopAfter);
        EXPECT_EQ(outcome->counts.correct, c.correct);
        EXPECT_EQ(outcome->counts.failed, 0);
        EXPECT_EQ(outcome->stoppedAtRow, c.stoppedAtRow);
        EXPECT_EQ(outcome->stop.wasCancelled(), c.stoppedAtRow > 0);
        EXPECT_EQ(Setup::importOutcomeText(*outcome), c.text);
        EXPECT_EQ(value(u"SELECT count(*) FROM tblItem WHERE fnumber LIKE 'N%'"_s).toInt(), c.correct);
        EXPECT_EQ(value(u"SELECT count(*) FROM tblStockbal WHERE fitemid IN "
                        "(SELECT fitemid FROM tblItem WHERE fnumber LIKE 'N%')"_s)
                      .toInt(),
                  c.correct);
        expectStockAsRebuilt();
    }
}

TEST_F(ImExportFixture, ABatchWhoseTransactionFailsStopsTheImportWithTheRowsCommittedBefore)
{
    // Another program holds the account set for writing once the first batch is committed; this
    // connection does not wait for it.
    startWithoutNewRecords();
    exec(u"PRAGMA busy_timeout = 0"_s);
    const QString other = u"other-program"_s;
    {
        const auto locker = Db::openAccountSet(m_path, other);
        ASSERT_TRUE(locker.ok()) << qPrintable(locker.error());
        QSqlQuery lock(*locker);
        const auto outcome = importInBatches(newRecordsSheet(), {3, 0, [&](const Setup::ImportCounts &, int) {
                                                                     EXPECT_TRUE(lock.exec(u"BEGIN IMMEDIATE"_s));
                                                                     return true;
                                                                 }});
        lock.exec(u"ROLLBACK"_s);
        ASSERT_TRUE(outcome.ok()) << qPrintable(outcome.error());
        EXPECT_EQ(outcome->counts.correct, 3);
        EXPECT_EQ(outcome->stoppedAtRow, 5);
        EXPECT_FALSE(outcome->stop.ok());
        EXPECT_FALSE(outcome->stop.wasCancelled());
        EXPECT_FALSE(outcome->stop.error().isEmpty());
        EXPECT_EQ(Setup::importOutcomeText(*outcome), u"导入中止，其中3条正确，0条失败，第5行起未导入"_s);
    }
    Db::closeConnection(other);
    EXPECT_EQ(newRecords(), (QStringList{u"N1:101"_s, u"N2:102"_s, u"N3:103"_s}));
    expectStockAsRebuilt();
}

// Another program adds an entry between two batches, taking the next item id as the record window
// does; the import's later rows go on after it, and the counter ends at the last id taken.
TEST_F(ImExportFixture, IdsAnotherProgramTakesBetweenBatchesAreNotTakenAgain)
{
    startWithoutNewRecords();
    const QString other = u"other-program"_s;
    {
        const auto writer = Db::openAccountSet(m_path, other);
        ASSERT_TRUE(writer.ok()) << qPrintable(writer.error());
        QStringList taken;
        const auto outcome = importInBatches(newRecordsSheet(), {3, 0, [&](const Setup::ImportCounts &, int) {
                                                                     const Result<qint64> id = Db::nextId(*writer,
                                                                                                          Db::CounterItems);
                                                                     EXPECT_TRUE(id.ok()) << qPrintable(id.error());
                                                                     if (id.ok())
                                                                         taken.append(QString::number(*id));
                                                                     return true;
                                                                 }});
        ASSERT_TRUE(outcome.ok()) << qPrintable(outcome.error());
        EXPECT_EQ(outcome->counts.correct, 7);
        EXPECT_TRUE(outcome->log.isEmpty()) << qPrintable(outcome->log.join(u'\n'));
        EXPECT_EQ(taken, (QStringList{u"104"_s, u"108"_s, u"110"_s}));
    }
    Db::closeConnection(other);
    EXPECT_EQ(newRecords(),
              (QStringList{u"N1:101"_s, u"N2:102"_s, u"N3:103"_s, u"N4:105"_s, u"N5:106"_s, u"N6:107"_s, u"N7:109"_s}));
    EXPECT_EQ(value(u"SELECT fmaxnum FROM tblMaxNum WHERE ftablename = 'tblItem'"_s).toInt(), 110);
}

// Ids beyond 32 bits are taken and stored whole, the opening stock posted under them; at the
// counter's end each further row is refused in words and nothing of it is written.
TEST_F(ImExportFixture, ImportedRecordsTakeWholeIdsUpToTheCountersEnd)
{
    startWithoutNewRecords();
    exec(u"UPDATE tblMaxNum SET fmaxnum = 4294967296 WHERE ftablename = 'tblItem'"_s);
    auto outcome = import(newRecordsSheet(), Setup::ImportMode::Append);
    ASSERT_TRUE(outcome.ok()) << qPrintable(outcome.error());
    EXPECT_EQ(outcome->counts.correct, 7);
    EXPECT_EQ(newRecords(),
              (QStringList{u"N1:4294967297"_s, u"N2:4294967298"_s, u"N3:4294967299"_s, u"N4:4294967300"_s, u"N5:4294967301"_s,
                           u"N6:4294967302"_s, u"N7:4294967303"_s}));
    EXPECT_EQ(value(u"SELECT fNBNumber FROM tblItem WHERE fnumber = 'N7'"_s).toString(), u".4294967303."_s);
    EXPECT_EQ(value(u"SELECT fqty FROM tblTimeStock WHERE fitemid = 4294967303"_s).toDouble(), 7);
    expectStockAsRebuilt();

    startWithoutNewRecords();
    exec(u"UPDATE tblMaxNum SET fmaxnum = 9223372036854775804 WHERE ftablename = 'tblItem'"_s);
    outcome = import(newRecordsSheet(), Setup::ImportMode::Append);
    ASSERT_TRUE(outcome.ok()) << qPrintable(outcome.error());
    EXPECT_EQ(outcome->counts.correct, 3);
    EXPECT_EQ(outcome->counts.failed, 4);
    const QString atEnd = u"内码已用到最大值 9223372036854775807，不能再增加新的基础资料!"_s;
    EXPECT_EQ(outcome->log,
              (QStringList{u"行号：5  "_s + atEnd, u"行号：6  "_s + atEnd, u"行号：7  "_s + atEnd, u"行号：8  "_s + atEnd}));
    EXPECT_EQ(newRecords(), (QStringList{u"N1:9223372036854775805"_s, u"N2:9223372036854775806"_s, u"N3:9223372036854775807"_s}));
    EXPECT_EQ(value(u"SELECT fmaxnum FROM tblMaxNum WHERE ftablename = 'tblItem'"_s).toLongLong(),
              Q_INT64_C(9223372036854775807));
    expectStockAsRebuilt();
}

TEST_F(ImExportFixture, ABatchEndsOnceItHasRunItsTime)
{
    // Each row takes at least 2 ms (its progress sleeps), a batch may run 1 ms: one row a batch.
    QList<int> committed;
    const auto outcome = importInBatches(newRecordsSheet(),
                                         {100, 1,
                                          [&](const Setup::ImportCounts &, int rowsDone) {
                                              committed.append(rowsDone);
                                              return true;
                                          }},
                                         [](const Setup::ImportCounts &) { QThread::msleep(2); });
    ASSERT_TRUE(outcome.ok()) << qPrintable(outcome.error());
    EXPECT_EQ(outcome->counts.correct, 7);
    EXPECT_EQ(committed, (QList<int>{1, 2, 3, 4, 5, 6, 7}));
}

} // namespace
