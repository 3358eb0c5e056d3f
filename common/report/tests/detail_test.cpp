// The drill-down detail list: its columns, the key taken literally, the rows' bills and the names
// of bill types.

#include "common/report/detail.h"
#include "testsupport/accountsetfixture.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

class Detail : public Testing::AccountSetTest
{
protected:
    void item(int id, const QString &code)
    {
        exec(u"INSERT INTO icitem (fitemid, fnumber, fname, funit) VALUES (?, ?, ?, '个')"_s,
             {id, code, QString(u"物料"_s + code)});
    }
    void receipt(int id, int itemId, const QString &date, double qty = 1, double amount = 1)
    {
        exec(u"INSERT INTO icstockbill (finterid, fbillno, ftrantype, fdate, fstockid1) VALUES (?, ?, 1, ?, 0)"_s,
             {id, u"R%1"_s.arg(id), date});
        exec(u"INSERT INTO icstockbillentry (finterid, fentryid, forderid, fitemid, fqty, fprice, famount) "
             "VALUES (?, 1, 1, ?, ?, ?, ?)"_s,
             {id, itemId, qty, amount / qty, amount});
    }
    Report::Table detail(const QString &key, const QDate &from = QDate(2024, 3, 1), const QDate &to = QDate(2024, 3, 31))
    {
        const Result<Report::Table> table = Report::getDetail(m_db, from, to, key, {});
        EXPECT_TRUE(table.ok()) << qPrintable(table.error());
        return table.ok() ? *table : Report::Table();
    }
    static QStringList codes(const Report::Table &table)
    {
        QStringList list;
        for (int r = 0; r < table.rowCount(); ++r)
            list.append(table.cellText(r, 6));
        return list;
    }
};

TEST_F(Detail, HasTheColumnsOfTheDetailList)
{
    Report::DetailSettings settings;
    settings.itemWord = u"物料"_s;
    settings.quantityDecimals = 0;
    settings.priceDecimals = 0;
    const Report::Table none = Report::detailTable(settings);
    ASSERT_EQ(none.columnCount(), 18);
    EXPECT_EQ(none.headerRows(), 2);
    EXPECT_TRUE(none.column(0).hidden);
    EXPECT_EQ(none.column(6).title(0), u"物料代码"_s);
    EXPECT_EQ(none.column(7).title(1), u"物料名称"_s);
    EXPECT_EQ(none.column(15).title(0), u"出库"_s);
    EXPECT_EQ(none.column(15).title(1), u"数量"_s);
    ASSERT_NE(none.spanAt(0, 16), nullptr);
    EXPECT_EQ(none.spanAt(0, 16)->column, 14);
    ASSERT_NE(none.spanAt(1, 2), nullptr); // 单据编号 fills both header rows
    EXPECT_EQ(none.spanAt(1, 2)->rowCount, 2);

    const QList<std::array<int, 3>> decimals{{0, 0, 0}, {2, 3, 1}};
    for (const auto &[qtyDecimals, priceDecimals, row] : decimals) {
        settings.quantityDecimals = qtyDecimals;
        settings.priceDecimals = priceDecimals;
        const Report::Table table = Report::detailTable(settings);
        const QStringList formats{table.column(11).format, table.column(12).format, table.column(13).format,
                                  table.column(15).format, table.column(16).format, table.column(17).format};
        const QStringList expected = row == 0
            ? QStringList{u"#,###"_s, u"#,###.##"_s, u"#,###.##"_s, u"#,###"_s, u"#,###.##"_s, u"#,###.##"_s}
            : QStringList{u"#,###0.##"_s, u"#,###0.###"_s, u"#,###.##"_s, u"#,###0.##"_s, u"#,###0.###"_s, u"#,###.##"_s};
        EXPECT_EQ(formats, expected) << qtyDecimals << "/" << priceDecimals;
    }
}

TEST_F(Detail, TakesTheKeyLiterallyAsTheBeginningOfCodes)
{
    item(1, u"B%1"_s);
    item(2, u"BX1"_s);
    item(3, u"B_1"_s);
    item(4, u"O'1"_s);
    item(5, u"b%2"_s);
    for (int id = 1; id <= 5; ++id)
        receipt(id, id, u"2024-03-10"_s);

    const QList<std::pair<QString, QStringList>> cases{
        {u"B%"_s, {u"B%1"_s, u"b%2"_s, QString()}}, // the total row has no code
        {u"B_"_s, {u"B_1"_s, QString()}},
        {u"O'"_s, {u"O'1"_s, QString()}},
        {u" BX "_s, {u"BX1"_s, QString()}},
        {u"%"_s, {}},
        {u"'"_s, {}},
    };
    for (const auto &[key, expected] : cases)
        EXPECT_EQ(codes(detail(key)), expected) << qPrintable(key);
}

TEST_F(Detail, AnEmptyKeyListsNothing)
{
    item(1, u"01"_s);
    receipt(1, 1, u"2024-03-10"_s);
    for (const QString &key : {QString(), u"  "_s}) {
        const Report::Table table = detail(key);
        EXPECT_EQ(table.columnCount(), 18);
        EXPECT_EQ(table.rowCount(), 0) << "key [" << qPrintable(key) << "]";
    }
}

TEST_F(Detail, TakesBothDaysOfTheRangeAndLeadsToEachBill)
{
    item(1, u"01"_s);
    receipt(11, 1, u"2024-02-29 23:00:00"_s);
    receipt(12, 1, u"2024-03-01"_s);
    receipt(13, 1, u"2024-03-31 23:59:59"_s);
    receipt(14, 1, u"2024-04-01"_s);
    const Report::Table table = detail(u"01"_s);
    ASSERT_EQ(table.rowCount(), 3);
    EXPECT_EQ(table.row(0).drill.billId, 12);
    EXPECT_EQ(table.cellText(0, 0), u"12"_s);
    EXPECT_EQ(table.cellText(1, 1), u"2024-03-31"_s);
    EXPECT_EQ(table.row(1).drill.billId, 13);
    EXPECT_EQ(table.row(1).kind, Report::RowKind::Data);
    EXPECT_EQ(table.row(2).kind, Report::RowKind::Total);
    EXPECT_EQ(table.row(2).drill.billId, 0);
}

TEST_F(Detail, ShowsABillTypeByItsNameInTheNumberingRules)
{
    item(1, u"01"_s);
    receipt(1, 1, u"2024-03-10"_s);
    exec(u"UPDATE tblMaxBillNo SET fNewBillName = '进货单' WHERE ftypeid = 1"_s);
    EXPECT_EQ(detail(u"01"_s).cellText(0, 3), u"进货单"_s);
    exec(u"UPDATE tblMaxBillNo SET fNewBillName = NULL WHERE ftypeid = 1"_s);
    EXPECT_EQ(detail(u"01"_s).cellText(0, 3), u"调拨单"_s);
}

// The detail list's own query: prefix-inclusive ranges of items, warehouses and projects, the kinds
// ticked, the status, the order by bill id within a type.
class DetailQueryList : public Testing::AccountSetTest
{
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        exec(u"DELETE FROM icitem"_s);
        for (const auto &[id, code] : QList<std::pair<int, QString>>{
                 {1, u"01"_s}, {2, u"0101"_s}, {3, u"02"_s}, {4, u"0201"_s}, {5, u"03"_s}, {6, u"a'%"_s}}) {
            exec(u"INSERT INTO icitem (fitemid, fnumber, fname, funit) VALUES (?, ?, ?, '个')"_s, {id, code, code});
        }
        exec(u"INSERT INTO tblStock (fitemid, fnumber, fname) VALUES (10, 'W1', '甲库'), (11, 'W2', '乙库')"_s);
        exec(u"INSERT INTO tblGC (fitemid, fnumber, fname) VALUES (20, 'P1', '一号工地')"_s);
    }
    void bill(int id, int type, int stock1, int stock2 = 0, int status = 0, int project = 0,
              const QString &date = u"2024-03-10"_s)
    {
        exec(u"INSERT INTO icstockbill (finterid, fbillno, ftrantype, fdate, fstockid1, fstockid2, fstatus, fProjectId) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
             {id, u"N%1"_s.arg(100 - id), type, date, stock1, stock2, status, project});
    }
    void line(int billId, int entry, int itemId, double qty, double amount)
    {
        exec(u"INSERT INTO icstockbillentry (finterid, fentryid, forderid, fitemid, fqty, fprice, famount) "
             "VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
             {billId, entry, entry, itemId, qty, amount / qty, amount});
    }
    // Each row as "bill id type-name code", the total as "合计".
    QStringList rows(const Report::DetailCriteria &criteria)
    {
        const Result<Report::Table> table = Report::listDetail(m_db, criteria, {});
        EXPECT_TRUE(table.ok()) << qPrintable(table.error());
        QStringList list;
        for (int r = 0; table.ok() && r < table->rowCount(); ++r) {
            list.append(table->row(r).kind == Report::RowKind::Total
                            ? table->cellText(r, 1)
                            : table->cellText(r, 0) + u' ' + table->cellText(r, 3) + u' ' + table->cellText(r, 6));
        }
        return list;
    }
    static Report::DetailCriteria march() { return {.from = QDate(2024, 3, 1), .to = QDate(2024, 3, 31)}; }
};

TEST_F(DetailQueryList, CodeRangesArePrefixInclusive)
{
    bill(1, 1, 10);
    for (int item = 1; item <= 6; ++item)
        line(1, item, item, 1, 1);
    Report::DetailCriteria criteria = march();
    criteria.items = {u"01"_s, u"01"_s};
    EXPECT_EQ(rows(criteria), (QStringList{u"1 采购入库单 01"_s, u"1 采购入库单 0101"_s, u"合计"_s}));
    criteria.items = {u"02"_s, QString()};
    EXPECT_EQ(
        rows(criteria),
        (QStringList{u"1 采购入库单 02"_s, u"1 采购入库单 0201"_s, u"1 采购入库单 03"_s, u"1 采购入库单 a'%"_s, u"合计"_s}));
    criteria.items = {u"A'%"_s, u"a'%"_s};
    EXPECT_EQ(rows(criteria), (QStringList{u"1 采购入库单 a'%"_s, u"合计"_s}));
}

// Within a bill the lines go by item code regardless of case, of letters beyond ASCII too (Ä with ä,
// after every ASCII letter), and items whose codes differ only in case by id.
TEST_F(DetailQueryList, WithinABillLinesGoByItemCodeRegardlessOfCase)
{
    exec(u"DELETE FROM icitem"_s);
    const QList<std::pair<int, QString>> items{{1, u"b01"_s}, {2, u"A02"_s}, {3, u"ä02"_s}, {4, u"a01"_s},
                                               {5, u"x1"_s},  {6, u"X1"_s},  {7, u"Ä01"_s}};
    bill(1, 1, 10);
    for (const auto &[id, code] : items) {
        exec(u"INSERT INTO icitem (fitemid, fnumber, fname, funit) VALUES (?, ?, ?, '个')"_s, {id, code, code});
        line(1, 8 - id, id, 1, 1); // the lines stored against the order they are listed in
    }
    EXPECT_EQ(rows(march()),
              (QStringList{u"1 采购入库单 a01"_s, u"1 采购入库单 A02"_s, u"1 采购入库单 b01"_s, u"1 采购入库单 x1"_s,
                           u"1 采购入库单 X1"_s, u"1 采购入库单 Ä01"_s, u"1 采购入库单 ä02"_s, u"合计"_s}));
}

// Lines of items no longer in the basic data, whether their ids lie among the ids of the items or
// beyond them, come after every item with a code, without texts, each item in the order its first line
// was read and its lines together.
TEST_F(DetailQueryList, ItemsNoLongerInTheBasicDataFollowEveryCodeInTheOrderFirstRead)
{
    exec(u"DELETE FROM icitem WHERE fitemid = 4"_s);
    bill(1, 1, 10);
    line(1, 1, 99, 1, 1);
    line(1, 2, 3, 2, 2);
    line(1, 3, 4, 3, 3);
    line(1, 4, 99, 4, 4);
    line(1, 5, 2, 5, 5);
    const Result<Report::Table> table = Report::listDetail(m_db, march(), {});
    ASSERT_TRUE(table.ok()) << qPrintable(table.error());
    ASSERT_EQ(table->rowCount(), 6);
    const QList<std::pair<QString, double>> expected{
        {u"0101"_s, 5}, {u"02"_s, 2}, {QString(), 1}, {QString(), 4}, {QString(), 3}};
    for (int r = 0; r < int(expected.size()); ++r) {
        EXPECT_EQ(table->cellText(r, 6), expected[r].first) << "row " << r;
        EXPECT_EQ(table->number(r, 11), expected[r].second) << "row " << r;
    }
}

TEST_F(DetailQueryList, KindsStatusWarehousesAndProjectsNarrowTheLines)
{
    bill(1, 1, 10, 0, 1); // checked receipt at 甲库
    line(1, 1, 1, 1, 1);
    bill(2, 9, 11, 10, 0, 20); // transfer 甲库 -> 乙库, project 一号工地
    line(2, 1, 1, 1, 1);
    bill(3, 3, 11); // issue at 乙库
    line(3, 1, 1, 1, 1);
    bill(4, 5, 10); // stocktake at 甲库
    line(4, 1, 1, -1, -1);

    Report::DetailCriteria criteria = march();
    EXPECT_EQ(rows(criteria),
              (QStringList{u"1 采购入库单 01"_s, u"3 生产领料单 01"_s, u"4 盘点单 01"_s, u"2 仓库调拨单 01"_s, u"2 调拨单 01"_s,
                           u"合计"_s}));
    criteria.receipts = criteria.issues = criteria.stocktakes = false;
    EXPECT_EQ(rows(criteria), (QStringList{u"2 仓库调拨单 01"_s, u"2 调拨单 01"_s, u"合计"_s}));
    criteria.transfers = false;
    EXPECT_EQ(rows(criteria), QStringList());

    criteria = march();
    criteria.checkedOnly = true;
    EXPECT_EQ(rows(criteria), (QStringList{u"1 采购入库单 01"_s, u"合计"_s}));
    criteria = march();
    criteria.warehouses = {u"W2"_s, u"W2"_s}; // the transfer's receiving half and the issue stand at 乙库
    EXPECT_EQ(rows(criteria), (QStringList{u"3 生产领料单 01"_s, u"2 仓库调拨单 01"_s, u"合计"_s}));
    criteria = march();
    criteria.projects = {QString(), u"P"_s}; // only lines of a bill with a project
    EXPECT_EQ(rows(criteria), (QStringList{u"2 仓库调拨单 01"_s, u"2 调拨单 01"_s, u"合计"_s}));
}

TEST_F(DetailQueryList, WithinADateAndTypeBillsFollowTheirIdsAndTheTotalKeepsItsSums)
{
    // Bill 1 has the larger number; the list goes by id within the same date and type.
    bill(1, 1, 10);
    line(1, 1, 1, 3, 10);
    bill(2, 1, 10);
    line(2, 1, 1, -3, -10);
    bill(3, 1, 10);
    line(3, 1, 1, 2, 5);
    const Result<Report::Table> table = Report::listDetail(m_db, march(), {});
    ASSERT_TRUE(table.ok());
    ASSERT_EQ(table->rowCount(), 4);
    EXPECT_EQ(table->cellText(0, 0), u"1"_s);
    EXPECT_EQ(table->cellText(1, 0), u"2"_s);
    // Received 3 - 3 + 2 = 2, amount 10 - 10 + 5 = 5, price 2.5.
    EXPECT_EQ(table->number(3, 11), 2);
    EXPECT_EQ(table->number(3, 13), 5);
    EXPECT_EQ(table->number(3, 12), 2.5);
    EXPECT_TRUE(table->cell(3, 15).isEmpty());
}

TEST_F(DetailQueryList, TheCompactRowsShowWhatTheTableHolds)
{
    exec(u"INSERT INTO tblMeasureUnit (fitemid, fname) VALUES (30, '箱')"_s);
    bill(1, 1, 10);
    line(1, 1, 2, 3, 10);
    line(1, 2, 1, 1234.5, 98765.4321);
    exec(u"UPDATE icstockbillentry SET funitid = 30, fmemory = '急' WHERE finterid = 1 AND fentryid = 1"_s);
    bill(2, 9, 11, 10, 0, 20);
    line(2, 1, 1, 2, 7);
    bill(3, 3, 11);
    line(3, 1, 6, -1, -2.5);
    exec(u"UPDATE tblMaxBillNo SET fNewBillName = NULL WHERE ftypeid = 3"_s);
    const Report::DetailSettings settings{.quantityDecimals = 2, .priceDecimals = 3, .itemWord = u"物料"_s};
    const Result<Report::DetailRows> rows = Report::listDetailRows(m_db, march(), settings);
    ASSERT_TRUE(rows.ok()) << qPrintable(rows.error());
    const Report::Table table = rows->toTable();
    // Receipt lines (2), the issue, both halves of the transfer, the total.
    ASSERT_EQ(rows->rowCount(), 6);
    ASSERT_EQ(table.rowCount(), 6);
    ASSERT_EQ(rows->columnCount(), 18);
    EXPECT_EQ(rows->headerRows(), 2);
    EXPECT_EQ(rows->column(6).title(0), u"物料代码"_s);
    ASSERT_NE(rows->spanAt(0, 16), nullptr);
    EXPECT_EQ(rows->spanAt(0, 16)->column, 14);
    for (int r = 0; r < rows->rowCount(); ++r) {
        EXPECT_EQ(rows->rowKind(r), table.rowKind(r)) << r;
        EXPECT_FALSE(rows->rowHidden(r));
        EXPECT_EQ(rows->drillKeys(r).billId, table.drillKeys(r).billId) << r;
        EXPECT_EQ(rows->rowShade(r), table.rowShade(r)) << r;
        // Bill lines on RGB(255, 255, 218), the total on RGB(251, 233, 138).
        EXPECT_EQ(rows->rowShade(r), r == 5 ? 0xFBE98A : 0xFFFFDA) << r;
        for (int c = 0; c < rows->columnCount(); ++c) {
            EXPECT_EQ(rows->value(r, c), table.value(r, c)) << r << "/" << c;
            EXPECT_EQ(rows->cellText(r, c), table.cellText(r, c)) << r << "/" << c;
            EXPECT_EQ(rows->displayText(r, c), table.displayText(r, c)) << r << "/" << c;
        }
    }
    // Worked by hand, in the list's order (date, type, bill, code): item 01 received 1234.5 个 for
    // 98765.4321; item 0101 received 3 箱 for 10 (price 10 / 3), marked 急; the issue of a type without
    // a name shows as 调拨单 on the issue side; the transfer's halves at 乙库 and 甲库. The total
    // receives 1234.5 + 3 + 2 = 1239.5 for 98765.4321 + 10 + 7 and issues -1 + 2 = 1 for -2.5 + 7 = 4.5.
    EXPECT_EQ(rows->cellText(0, 0), u"1"_s);
    EXPECT_EQ(rows->cellText(0, 1), u"2024-03-10"_s);
    EXPECT_EQ(rows->cellText(0, 6), u"01"_s);
    EXPECT_EQ(rows->cellText(0, 10), u"个"_s);
    EXPECT_EQ(rows->displayText(0, 13), u"98,765.43"_s);
    EXPECT_FALSE(rows->value(0, 14).isValid());
    EXPECT_EQ(rows->cellText(1, 6), u"0101"_s);
    EXPECT_EQ(rows->cellText(1, 9), u"急"_s);
    EXPECT_EQ(rows->cellText(1, 10), u"箱"_s);
    EXPECT_EQ(rows->value(1, 11), QVariant(3.0));
    EXPECT_EQ(rows->displayText(1, 12), u"3.333"_s);
    EXPECT_EQ(rows->drillKeys(1).billId, 1);
    EXPECT_EQ(rows->cellText(2, 3), u"调拨单"_s);
    EXPECT_EQ(rows->value(2, 15), QVariant(-1.0));
    EXPECT_FALSE(rows->value(2, 11).isValid());
    EXPECT_EQ(rows->cellText(3, 4), u"乙库"_s);
    EXPECT_EQ(rows->cellText(3, 5), u"一号工地"_s);
    EXPECT_EQ(rows->value(3, 11), QVariant(2.0));
    EXPECT_EQ(rows->cellText(4, 4), u"甲库"_s);
    EXPECT_EQ(rows->value(4, 15), QVariant(2.0));
    EXPECT_EQ(rows->rowKind(5), Report::RowKind::Total);
    EXPECT_EQ(rows->cellText(5, 1), u"合计"_s);
    EXPECT_EQ(rows->displayText(5, 11), u"1,239.5"_s);
    EXPECT_DOUBLE_EQ(rows->value(5, 13).toDouble(), 98782.4321);
    EXPECT_EQ(rows->value(5, 15), QVariant(1.0));
    EXPECT_EQ(rows->value(5, 17), QVariant(4.5));
    EXPECT_EQ(rows->value(5, 16), QVariant(4.5));
    EXPECT_FALSE(rows->value(5, 0).isValid());
    EXPECT_EQ(rows->drillKeys(5).billId, 0);
}

TEST_F(DetailQueryList, TheQueryLeavesOutTheTypesNoComponentWritesThatTheDrillDownLists)
{
    // One line of each stored type 2, 4, 6, 7, 8 (no component writes them) beside a receipt.
    bill(1, 1, 10);
    line(1, 1, 1, 1, 1);
    for (const int type : {2, 4, 6, 7, 8}) {
        bill(type * 10, type, 10);
        line(type * 10, 1, 1, type, type * 2);
    }
    EXPECT_EQ(rows(march()), (QStringList{u"1 采购入库单 01"_s, u"合计"_s}));
    const Result<Report::Table> drilled = Report::getDetail(m_db, QDate(2024, 3, 1), QDate(2024, 3, 31), u"01"_s, {});
    ASSERT_TRUE(drilled.ok()) << qPrintable(drilled.error());
    // By type: 1, 2, 4, 6, 7, 8, then the total; 2, 6, 7 received, 4, 8 issued as stored.
    ASSERT_EQ(drilled->rowCount(), 7);
    const QList<std::pair<int, int>> sides{{11, 1}, {11, 2}, {15, 4}, {11, 6}, {11, 7}, {15, 8}};
    for (int r = 0; r < sides.size(); ++r) {
        const auto [column, qty] = sides.at(r);
        EXPECT_EQ(drilled->value(r, column), QVariant(double(qty))) << r;
        EXPECT_FALSE(drilled->value(r, column == 11 ? 15 : 11).isValid()) << r;
    }
    // Received 1 + 2 + 6 + 7 = 16 for 1 + 4 + 12 + 14 = 31; issued 4 + 8 = 12 for 8 + 16 = 24.
    EXPECT_EQ(drilled->value(6, 11), QVariant(16.0));
    EXPECT_EQ(drilled->value(6, 13), QVariant(31.0));
    EXPECT_EQ(drilled->value(6, 15), QVariant(12.0));
    EXPECT_EQ(drilled->value(6, 17), QVariant(24.0));
}

// The drill-down lists bills of one date and type by number regardless of case, letters beyond ASCII
// too (Ä with ä, after every ASCII letter), the bills of one number together by item code; the query
// window's list goes by bill id instead.
TEST_F(DetailQueryList, TheDrillDownListsBillsOfADateAndTypeByNumberRegardlessOfCase)
{
    const QList<std::pair<int, QString>> numbers{{1, u"b2"_s}, {2, u"B1"_s},  {3, u"ä1"_s}, {4, u"A3"_s},
                                                 {5, u"Ä0"_s}, {6, u"a10"_s}, {7, u"B1"_s}, {8, u"A-1"_s}};
    for (const auto &[id, number] : numbers) {
        exec(u"INSERT INTO icstockbill (finterid, fbillno, ftrantype, fdate, fstockid1) VALUES (?, ?, 1, '2024-03-10', 10)"_s,
             {id, number});
    }
    line(1, 1, 1, 1, 1);
    line(2, 1, 3, 2, 2);
    line(3, 1, 1, 3, 3);
    line(4, 1, 1, 4, 4);
    line(5, 1, 1, 5, 5);
    line(6, 1, 1, 6, 6);
    line(7, 1, 1, 7, 7); // bill 7's number is bill 2's: its line of item 01 comes before bill 2's of 02
    line(8, 1, 1, 8, 8);
    const Result<Report::Table> drilled = Report::getDetail(m_db, QDate(2024, 3, 1), QDate(2024, 3, 31), u"0"_s, {});
    ASSERT_TRUE(drilled.ok()) << qPrintable(drilled.error());
    QStringList listed;
    for (int r = 0; r + 1 < drilled->rowCount(); ++r)
        listed.append(drilled->cellText(r, 0) + u' ' + drilled->cellText(r, 2) + u' ' + drilled->cellText(r, 6));
    // "A-1" before "a10" ('-' below '1'), "a10" before "A3", "b2" after both "B1".
    EXPECT_EQ(listed,
              (QStringList{u"8 A-1 01"_s, u"6 a10 01"_s, u"4 A3 01"_s, u"7 B1 01"_s, u"2 B1 02"_s, u"1 b2 01"_s, u"5 Ä0 01"_s,
                           u"3 ä1 01"_s}));
    QStringList byId;
    for (const QString &row : rows(march()))
        byId.append(row.section(u' ', 0, 0));
    EXPECT_EQ(byId, (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"合计"_s}));
}

// Thousands of bills, their ids given out one after the other, and then bills whose ids lie far from
// them: each line keeps its own bill (id, number, figures) and a transfer's halves their bill's number.
TEST_F(DetailQueryList, ManyBillsAndBillsOfFarIdsEachKeepTheirOwnLines)
{
    constexpr int Bills = 6000;
    exec(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
         "INSERT INTO icstockbill (finterid, fbillno, ftrantype, fdate, fstockid1) "
         "SELECT i, 'N' || (? + 1 - i), 1, '2024-03-10', 10 FROM n"_s,
         {Bills, Bills});
    exec(u"INSERT INTO icstockbillentry (finterid, fentryid, forderid, fitemid, fqty, fprice, famount) "
         "SELECT finterid, 1, 1, 1 + finterid % 2, finterid, 1, finterid FROM icstockbill"_s);
    const qint64 farId = 5000000000;
    for (const qint64 id : {farId, qint64(Bills + 1)}) {
        exec(u"INSERT INTO icstockbill (finterid, fbillno, ftrantype, fdate, fstockid1, fstockid2) "
             "VALUES (?, ?, 9, '2024-03-10', 11, 10)"_s,
             {id, u"T%1"_s.arg(id)});
        line(int(id % 1000000), 1, 1, 1, 1);
        exec(u"UPDATE icstockbillentry SET finterid = ? WHERE finterid = ?"_s, {id, id % 1000000});
    }
    const Result<Report::DetailRows> list = Report::listDetailRows(m_db, march(), {});
    ASSERT_TRUE(list.ok()) << qPrintable(list.error());
    // The receipts by id, then the transfers' receiving halves and their sending halves, the total.
    ASSERT_EQ(list->rowCount(), Bills + 5);
    for (int r = 0; r < Bills; ++r) {
        const qint64 id = r + 1;
        ASSERT_EQ(list->drillKeys(r).billId, id) << r;
        ASSERT_EQ(list->cellText(r, 0), QString::number(id)) << r;
        ASSERT_EQ(list->cellText(r, 2), u"N%1"_s.arg(Bills + 1 - id)) << r;
        ASSERT_EQ(list->cellText(r, 6), id % 2 == 0 ? u"01"_s : u"0101"_s) << r;
        ASSERT_EQ(list->value(r, 11), QVariant(double(id))) << r;
    }
    const QList<qint64> halves{Bills + 1, farId, Bills + 1, farId};
    for (int h = 0; h < int(halves.size()); ++h) {
        const int r = Bills + h;
        EXPECT_EQ(list->drillKeys(r).billId, halves.at(h)) << r;
        EXPECT_EQ(list->cellText(r, 2), u"T%1"_s.arg(halves.at(h))) << r;
        EXPECT_EQ(list->cellText(r, 4), h < 2 ? u"乙库"_s : u"甲库"_s) << r;
        EXPECT_EQ(list->value(r, h < 2 ? 11 : 15), QVariant(1.0)) << r;
    }
    // Received 1 + 2 + … + 6000 = 18003000 and 1 on each transfer.
    EXPECT_EQ(list->value(Bills + 4, 11), QVariant(18003002.0));

    // The drill-down of the same lines, by number: each row still shows its own bill's number.
    const Result<Report::Table> drilled = Report::getDetail(m_db, QDate(2024, 3, 1), QDate(2024, 3, 31), u"0"_s, {});
    ASSERT_TRUE(drilled.ok()) << qPrintable(drilled.error());
    ASSERT_EQ(drilled->rowCount(), Bills + 5);
    for (int r = 0; r < Bills; ++r) {
        const qint64 id = drilled->drillKeys(r).billId;
        ASSERT_EQ(drilled->cellText(r, 2), u"N%1"_s.arg(Bills + 1 - id)) << r;
        ASSERT_EQ(drilled->number(r, 11), double(id)) << r;
        if (r > 0)
            ASSERT_LT(drilled->cellText(r - 1, 2), drilled->cellText(r, 2)) << r;
    }
}

// A key that takes a good share of the items (here half of them) lists their lines alone: no line of
// another item nor of an item no longer in the basic data, each line the one its bill holds.
TEST_F(DetailQueryList, AKeyOfManyItemsListsTheirLinesAlone)
{
    exec(u"DELETE FROM icitem"_s);
    exec(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
         "INSERT INTO icitem (fitemid, fnumber, fname, funit) "
         "SELECT i, CASE WHEN i <= 100 THEN 'A' ELSE 'B' END || printf('%03d', i), 'n' || i, '个' FROM n"_s);
    // 30 bills of 4 lines each, on three dates, of items spread over both halves and over an item id
    // no longer in the basic data (201 and up).
    double qtyOfA = 0;
    qsizetype linesOfA = 0;
    for (int b = 1; b <= 30; ++b) {
        bill(b, b % 3 == 0 ? 3 : 1, 10, 0, 0, 0, u"2024-03-%1"_s.arg(10 + b % 3));
        for (int l = 1; l <= 4; ++l) {
            const int item = (b * 37 + l * 53) % 205 + 1;
            line(b, l, item, b * 10 + l, b + l);
            if (item <= 100) {
                qtyOfA += b * 10 + l;
                ++linesOfA;
            }
        }
    }
    const Result<Report::Table> drilled = Report::getDetail(m_db, QDate(2024, 3, 1), QDate(2024, 3, 31), u"a"_s, {});
    ASSERT_TRUE(drilled.ok()) << qPrintable(drilled.error());
    ASSERT_GT(linesOfA, 10);
    ASSERT_EQ(drilled->rowCount(), linesOfA + 1);
    double listed = 0;
    for (int r = 0; r < int(linesOfA); ++r) {
        const QString code = drilled->cellText(r, 6);
        EXPECT_TRUE(code.startsWith(u'A')) << r << " " << qPrintable(code);
        // The bill's line of that item, as stored.
        const qint64 billId = drilled->drillKeys(r).billId;
        const double qty = drilled->number(r, drilled->value(r, 11).isValid() ? 11 : 15);
        const int l = int(qty) - int(billId) * 10;
        EXPECT_EQ(code, u"A%1"_s.arg(qint64((billId * 37 + l * 53) % 205 + 1), 3, 10, QChar(u'0'))) << r;
        listed += qty;
        if (r == 0)
            continue;
        // By date, type, bill number, then code.
        const auto key = [&](int row) {
            return std::tuple(drilled->cellText(row, 1), drilled->cellText(row, 3) != u"采购入库单"_s, drilled->cellText(row, 2),
                              drilled->cellText(row, 6));
        };
        EXPECT_LE(key(r - 1), key(r)) << r;
    }
    EXPECT_EQ(listed, qtyOfA);
    EXPECT_EQ(drilled->rowKind(int(linesOfA)), Report::RowKind::Total);
}

TEST(DetailQueryKinds, TypesFollowTheTickedKindsInTheirOrder)
{
    EXPECT_EQ(Report::DetailCriteria{}.types(), (QList<int>{1, 5, 3, 9, 10}));
    EXPECT_EQ((Report::DetailCriteria{.receipts = false, .stocktakes = false, .issues = true}.types()), (QList<int>{3, 9, 10}));
}

} // namespace
