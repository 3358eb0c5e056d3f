// The movement layer: bill lines as signed movements by the bill-type table, items chosen by code
// through the item-code index, dates of whole days, sums by item and warehouse, and opening stock.

#include "common/db/connection.h"
#include "common/stock/billmovements.h"
#include "common/stock/readingconnection.h"
#include "testsupport/accountsetfixture.h"
#include "testsupport/storedtext.h"

#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <tuple>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

// Tests that store bills, bill lines and opening rows by plain SQL and check what the Stock
// functions read back from them. SetUp adds seven items whose codes carry the awkward cases, and
// each test adds the bills and lines it needs. Many tests then turn the result into short strings,
// so that one list comparison checks item, warehouse, sign, quantity and amount together. The
// later tests cover opening stock, the writing of line prices and the separate reading connection,
// which opens the same account set by its path.
class Movements : public Testing::AccountSetTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, because item() writes through the exec it inherits.
        AccountSetTest::SetUp();
        item(7, u"01.007"_s);
        item(8, u"01.008"_s);
        item(9, u"02.001"_s);
        // No arg() is applied here, so the code is literally B%1. As SQL patterns, B% and B_ would
        // both match B%1, B_1 and BX1, so these three codes show whether a prefix is taken
        // character by character.
        item(10, u"B%1"_s);
        item(11, u"B_1"_s);
        item(12, u"BX1"_s);
        // The quotation mark would end an SQL string early if the code were pasted into a
        // statement.
        item(13, u"O'1"_s);
    }
    // The code serves as the item's name too. The values are bound to placeholders, so percent
    // signs and quotation marks reach the table unchanged.
    void item(int id, const QString &code)
    {
        exec(u"INSERT INTO icitem (fitemid, fnumber, fname) VALUES (?, ?, ?)"_s, {id, code, code});
    }
    // A bill of one line (or more: further lines through line()).
    void bill(int id, int type, int stock1, int stock2, const QString &date, int cancelled = 0, int status = 0)
    {
        // For a transfer, stock1 is the warehouse that receives and stock2 the one that gives; the
        // other bills pass 0 as stock2. The bill number is made from the id, so bill 1 is B1,
        // which the detail tests rely on.
        exec(u"INSERT INTO icstockbill (finterid, fbillno, ftrantype, fdate, fstockid1, fstockid2, fcancellation, fstatus) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
             {id, u"B%1"_s.arg(id), type, date, stock1, stock2, cancelled, status});
    }
    // The entry number is stored as fentryid and as forderid. Quantities are given as a user would
    // enter them, so an issue of 5 is stored as 5 and gets its minus sign when it is read.
    void line(int bill, int entry, int itemId, double qty, double amount)
    {
        exec(u"INSERT INTO icstockbillentry (finterid, fentryid, forderid, fitemid, fqty, famount) VALUES (?, ?, ?, ?, ?, ?)"_s,
             {bill, entry, entry, itemId, qty, amount});
    }
    // Every movement of the query as "item@stock type qty/amount bill.line", in the order given.
    QStringList movements(const Stock::MovementQuery &query)
    {
        QStringList list;
        const Status done = Stock::forEachMovement(m_db, query, [&](const Stock::Movement &m) {
            list.append(
                u"%1@%2 t%3 %4/%5 %6.%7"_s.arg(m.itemId).arg(m.stockId).arg(m.type).arg(m.qty).arg(m.amount).arg(m.billId).arg(
                    m.lineId));
            return true;
        });
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value. After a failure the movements gathered so far are still returned and
        // compared.
        EXPECT_TRUE(done.ok()) << qPrintable(done.error());
        // The order is that of text, not of numbers: "7@1 t10" stands before "7@1 t3". Expected
        // lists must be written in this order, and the order in which movements are read is not
        // checked here.
        list.sort();
        return list;
    }
    // Makes one string for each item and warehouse, sorted so that the comparison does not depend
    // on the order in which the container is walked.
    static QStringList sums(const Stock::PlaceTotals &sums)
    {
        QStringList list;
        for (auto it = sums.cbegin(); it != sums.cend(); ++it)
            list.append(u"%1@%2 %3/%4"_s.arg(it.key().itemId).arg(it.key().stockId).arg(it->qty).arg(it->amount));
        list.sort();
        return list;
    }
};

TEST_F(Movements, SignsEveryLineByItsBillTypeAndSplitsATransfer)
{
    bill(1, 1, 1, 0, u"2024-03-01"_s); // receipt into 1
    line(1, 1, 7, 20, 200);
    line(1, 2, 8, 3, 30);
    bill(2, 3, 1, 0, u"2024-03-02"_s); // issue out of 1
    line(2, 1, 7, 5, 50);
    bill(3, 9, 2, 1, u"2024-03-03"_s); // transfer from 1 to 2
    line(3, 1, 7, 4, 40);
    bill(4, 5, 2, 0, u"2024-03-04"_s); // stocktake loss at 2, as stored
    line(4, 1, 7, -1, -10);
    bill(5, 7, 1, 0, u"2024-03-05"_s); // a type that moves nothing
    line(5, 1, 7, 99, 990);
    bill(6, 1, 1, 0, u"2024-03-06"_s, 1); // cancelled
    line(6, 1, 7, 50, 500);

    // The one line of bill 3 gives two movements: type 9 adds 4 at warehouse 2, and type 10 takes
    // 4 from warehouse 1. The stocktake loss keeps the minus it was stored with. Bills 5 and 6
    // leave no trace.
    EXPECT_EQ(movements({}),
              (QStringList{u"7@1 t1 20/200 1.1"_s, u"7@1 t10 -4/-40 3.1"_s, u"7@1 t3 -5/-50 2.1"_s, u"7@2 t5 -1/-10 4.1"_s,
                           u"7@2 t9 4/40 3.1"_s, u"8@1 t1 3/30 1.2"_s}));

    const Result<Stock::PlaceTotals> summed = Stock::sumMovements(m_db, {});
    ASSERT_TRUE(summed.ok());
    // Item 7 at warehouse 1 is 20 - 5 - 4 = 11, with amount 200 - 50 - 40 = 110; at warehouse 2 it
    // is 4 - 1 = 3, with amount 40 - 10 = 30.
    EXPECT_EQ(sums(*summed), (QStringList{u"7@1 11/110"_s, u"7@2 3/30"_s, u"8@1 3/30"_s}));
}

TEST_F(Movements, ChoosesItemsByCodeWithoutWildcards)
{
    int id = 1;
    // One receipt of one line for each item, so the items of the movements read must equal the
    // items selected, without repeats.
    for (const int itemId : {7, 8, 9, 10, 11, 12, 13}) {
        bill(id, 1, 1, 0, u"2024-03-01"_s);
        line(id, 1, itemId, 1, itemId);
        ++id;
    }
    struct Case
    {
        Stock::ItemSelection items;
        QList<qint64> ids;
    };
    // Conditions given together narrow each other: the codes 01 to 02 with prefix 02 leave item 9
    // alone. The upper end of a code range takes in the codes that begin with it, so 02 includes
    // 02.001. An id listed twice comes back once.
    const QList<Case> cases{
        {{.prefix = u"01"_s}, {7, 8}},
        {{.prefix = u" 01.00 "_s}, {7, 8}}, // blanks around the key do not count
        {{.prefix = u"B%"_s}, {10}},        // % is a plain character
        {{.prefix = u"B_"_s}, {11}},        // and so is _
        {{.prefix = u"b"_s}, {10, 11, 12}}, // codes compare without regard to case
        {{.prefix = u"O'"_s}, {13}},        // a quotation mark is a character of the code
        {{.prefix = u"03"_s}, {}},
        {{.codes = {u"01.008"_s, u"02"_s}}, {8, 9}},
        {{.codes = {u"01"_s, u"02"_s}, .prefix = u"02"_s}, {9}},
        {{.ids = QList<qint64>{9, 7, 9}}, {7, 9}},
        {{.prefix = u"01"_s, .ids = QList<qint64>{8, 9}}, {8}},
    };
    for (const Case &c : cases) {
        const Result<QList<qint64>> ids = Stock::selectedItemIds(m_db, c.items);
        ASSERT_TRUE(ids.ok());
        // Compared unsorted, so the ids must come in ascending order: 9, 7, 9 gives 7, 9.
        EXPECT_EQ(*ids, c.ids) << qPrintable(c.items.prefix) << " " << qPrintable(c.items.codes.from);
        Stock::MovementQuery query;
        // The same selection must choose the same items inside a movement query. Prefix 03 matches
        // no item and must give no movements, unlike a query without a selection, which reads all
        // items.
        query.items = c.items;
        QList<qint64> moved;
        ASSERT_TRUE(Stock::forEachMovement(m_db, query, [&](const Stock::Movement &m) {
                        moved.append(m.itemId);
                        return true;
                    }).ok());
        // The walk promises no order by item here, so the ids are sorted before they are compared.
        std::sort(moved.begin(), moved.end());
        EXPECT_EQ(moved, c.ids) << qPrintable(c.items.prefix);
    }
}

TEST_F(Movements, TakesWholeDaysAndAuditedBillsWhenAsked)
{
    // The bills stand at the edges of March: one second before it, on its first day, in the
    // evening of its last day, and on the day after. Compared as plain text, "2024-03-31 18:00:00"
    // is greater than "2024-03-31", so a simple upper bound would lose bill 3.
    bill(1, 1, 1, 0, u"2024-02-29 23:59:59"_s);
    line(1, 1, 7, 1, 1);
    bill(2, 1, 1, 0, u"2024-03-01"_s, 0, 1);
    line(2, 1, 7, 2, 2);
    bill(3, 1, 1, 0, u"2024-03-31 18:00:00"_s);
    line(3, 1, 7, 4, 4);
    bill(4, 1, 1, 0, u"2024-04-01"_s, 0, 1);
    line(4, 1, 7, 8, 8);

    Stock::MovementQuery march;
    march.from = QDate(2024, 3, 1);
    march.to = QDate(2024, 3, 31);
    EXPECT_EQ(movements(march), (QStringList{u"7@1 t1 2/2 2.1"_s, u"7@1 t1 4/4 3.1"_s}));
    march.items.prefix = u"01.007"_s; // through the item index, the same lines
    EXPECT_EQ(movements(march), (QStringList{u"7@1 t1 2/2 2.1"_s, u"7@1 t1 4/4 3.1"_s}));
    // The prefix set above stays in force. Bill 3 has status 0 and drops out; bill 2 has status 1
    // and stays.
    march.checkedOnly = true;
    EXPECT_EQ(movements(march), (QStringList{u"7@1 t1 2/2 2.1"_s}));

    // Without an end date the range is open, and bill 4 is the one bill on or after April 1.
    Stock::MovementQuery fromApril;
    fromApril.from = QDate(2024, 4, 1);
    EXPECT_EQ(movements(fromApril), (QStringList{u"7@1 t1 8/8 4.1"_s}));
}

TEST_F(Movements, ReadsTheDetailOfALineWhenAsked)
{
    bill(1, 3, 2, 0, u"2024-03-01"_s, 0, 1);
    exec(u"UPDATE icstockbill SET fProjectId = 30 WHERE finterid = 1"_s);
    // The entry number 4 differs from the order number 1. The tax amount is set apart from the
    // amount, so a mix-up of the two fields would show.
    exec(u"INSERT INTO icstockbillentry (finterid, fentryid, forderid, fitemid, funitid, fqty, fprice, famount, fmemory, "
         u"fbatchno, famountTax) "
         "VALUES (1, 4, 1, 8, 40, 3, 2.5, 7.5, 'note', 'L1', 9.25)"_s);
    Stock::MovementQuery query;
    query.withDetail = true;
    QList<Stock::Movement> read;
    ASSERT_TRUE(Stock::forEachMovement(m_db, query, [&](const Stock::Movement &m) {
                    read.append(m);
                    return true;
                }).ok());
    // Fatal on purpose: first() must not be called on an empty list.
    ASSERT_EQ(read.size(), 1);
    const Stock::Movement &m = read.first();
    EXPECT_EQ(m.billNo, u"B1"_s);
    EXPECT_EQ(m.status, 1);
    EXPECT_EQ(m.projectId, 30);
    EXPECT_EQ(m.unitId, 40);
    EXPECT_EQ(m.price, 2.5);
    EXPECT_EQ(m.memo, u"note"_s);
    EXPECT_EQ(m.batchNo, u"L1"_s);
    EXPECT_EQ(m.amountTax, 9.25) << "as stored, whatever the side";
    // The issue turns the quantity 3 into -3, while the tax amount above keeps its stored sign.
    EXPECT_EQ(m.qty, -3);
    EXPECT_EQ(m.date, u"2024-03-01"_s);
}

TEST_F(Movements, ReadsTheUnitTheSalesAmountTheBillsNumbersOrItsNumberAndTheMemoAloneOfTheDetailWhenAsked)
{
    bill(1, 9, 2, 1, u"2024-03-01"_s, 0, 1);
    exec(u"UPDATE icstockbill SET fProjectId = 30, fsupplyid = 51, fcustomerid = 52, fdeptid = 53 WHERE finterid = 1"_s);
    exec(u"INSERT INTO icstockbillentry (finterid, fentryid, forderid, fitemid, funitid, fqty, fprice, famount, fmemory, "
         "famountTax) VALUES (1, 4, 1, 8, 40, 3, 2.5, 7.5, 'note', 9.25)"_s);
    // The four flags go straight into the query fields of the same meaning. The last case also
    // brings the project, status and parties of the bill, but neither the unit nor the tax amount.
    struct Case
    {
        bool unit;
        bool billFields;
        bool amountTax;
        bool billNoAndMemo;
        // In the order read, since this list is not sorted: the receiving half, type 9, comes
        // before the giving half, type 10.
        QStringList expected;
    };
    // Both halves of the transfer carry what was asked; the other detail fields stay unread.
    const QList<Case> cases{
        {true, false, false, false, {u"8@2 t9 3/7.5 u40 p0 s0 0/0/0 a0 ''"_s, u"8@1 t10 -3/-7.5 u40 p0 s0 0/0/0 a0 ''"_s}},
        {false, true, false, false, {u"8@2 t9 3/7.5 u0 p30 s1 51/52/53 a0 ''"_s, u"8@1 t10 -3/-7.5 u0 p30 s1 51/52/53 a0 ''"_s}},
        {false, false, true, false, {u"8@2 t9 3/7.5 u0 p0 s0 0/0/0 a9.25 ''"_s, u"8@1 t10 -3/-7.5 u0 p0 s0 0/0/0 a9.25 ''"_s}},
        {false,
         false,
         false,
         true,
         {u"8@2 t9 3/7.5 u0 p30 s1 51/52/53 a0 'noteB1'"_s, u"8@1 t10 -3/-7.5 u0 p30 s1 51/52/53 a0 'noteB1'"_s}},
    };
    // Every item's lines with their bills read apart, and one item's lines joined to their bills.
    for (const Case &c : cases) {
        // Both ways of reading must give the same strings, so a field filled in on one way alone
        // fails the test.
        for (const bool chosen : {false, true}) {
            Stock::MovementQuery query;
            query.withUnit = c.unit;
            query.withBillFields = c.billFields;
            query.withAmountTax = c.amountTax;
            query.withBillNoAndMemo = c.billNoAndMemo;
            if (chosen)
                query.items.ids = QList<qint64>{8};
            QStringList read;
            ASSERT_TRUE(Stock::forEachMovement(m_db, query, [&](const Stock::Movement &m) {
                            // Each arg() fills the lowest marker left, so the calls must follow
                            // the numbers %1 to %13. The free text comes last, where a percent
                            // sign in it could not be taken for a marker. Empty quotes mean that
                            // neither memo nor bill number was read.
                            read.append(u"%1@%2 t%3 %4/%5 u%6 p%7 s%8 %9/%10/%11 a%12 '%13'"_s.arg(m.itemId)
                                            .arg(m.stockId)
                                            .arg(m.type)
                                            .arg(m.qty)
                                            .arg(m.amount)
                                            .arg(m.unitId)
                                            .arg(m.projectId)
                                            .arg(m.status)
                                            .arg(m.supplierId)
                                            .arg(m.customerId)
                                            .arg(m.departmentId)
                                            .arg(m.amountTax)
                                            .arg(m.memo + m.billNo));
                            return true;
                        }).ok());
            EXPECT_EQ(read, c.expected) << c.unit << c.billFields << c.amountTax << c.billNoAndMemo << chosen;
        }
    }
}

TEST_F(Movements, TypesWithoutPostingAreReadOnTheirSideWhenAsked)
{
    bill(1, 2, 1, 0, u"2024-03-01"_s); // finished goods in
    line(1, 1, 7, 6, 60);
    bill(2, 4, 1, 0, u"2024-03-02"_s); // sales issue
    line(2, 1, 7, 2, 20);
    bill(3, 8, 2, 1, u"2024-03-03"_s); // other issue: only fstockid1 counts
    line(3, 1, 7, 1, 10);
    bill(4, 0, 1, 0, u"2024-03-04"_s); // opening data: never a movement
    line(4, 1, 7, 9, 90);
    bill(5, 6, 1, 0, u"2024-03-05"_s, 1); // cancelled
    line(5, 1, 7, 5, 50);

    // By default none of these five bills gives a movement, although three of them are ordinary
    // uncancelled bills.
    EXPECT_EQ(movements({}), QStringList());
    Stock::MovementQuery sided;
    sided.sidedTypes = true;
    // Type 2 comes in as +6, while types 4 and 8 go out as -2 and -1. Bill 3 counts at warehouse 2
    // alone, its fstockid1, with no second half at warehouse 1. Opening data and the cancelled
    // bill stay out even with the flag.
    EXPECT_EQ(movements(sided), (QStringList{u"7@1 t2 6/60 1.1"_s, u"7@1 t4 -2/-20 2.1"_s, u"7@2 t8 -1/-10 3.1"_s}));
}

TEST_F(Movements, ReadsTheBillsWarehousesAndPartiesOfALine)
{
    bill(1, 9, 2, 1, u"2024-03-01"_s);
    exec(u"UPDATE icstockbill SET fsupplyid = 51, fcustomerid = 52, fdeptid = 53 WHERE finterid = 1"_s);
    line(1, 1, 7, 4, 40);
    Stock::MovementQuery query;
    query.withDetail = true;
    QStringList read;
    ASSERT_TRUE(Stock::forEachMovement(m_db, query, [&](const Stock::Movement &m) {
                    // Written as giving warehouse > receiving warehouse. Both halves carry the
                    // bill's two warehouses as stored, so both read 1>2.
                    read.append(u"t%1 %2>%3 %4/%5/%6"_s.arg(m.type)
                                    .arg(m.stock2)
                                    .arg(m.stock1)
                                    .arg(m.supplierId)
                                    .arg(m.customerId)
                                    .arg(m.departmentId));
                    return true;
                }).ok());
    EXPECT_EQ(read, (QStringList{u"t9 1>2 51/52/53"_s, u"t10 1>2 51/52/53"_s}));
}

TEST_F(Movements, ItemsWithLinesAreThoseOnAnUncancelledBillOfTheQuery)
{
    bill(1, 1, 1, 0, u"2024-03-01"_s);
    line(1, 1, 9, 0, 0); // a line of no quantity still names its item
    bill(2, 9, 2, 1, u"2024-03-02"_s);
    line(2, 1, 7, 1, 10);
    bill(3, 3, 1, 0, u"2024-03-03"_s, 1); // cancelled
    line(3, 1, 8, 1, 10);
    bill(4, 1, 1, 0, u"2024-04-01"_s); // after the range
    line(4, 1, 10, 1, 10);

    // A failed read and a read without items both return an empty list; the EXPECT inside tells
    // them apart.
    const auto ids = [&](const Stock::MovementQuery &query) {
        const Result<QList<qint64>> found = Stock::itemsWithLines(m_db, query);
        EXPECT_TRUE(found.ok()) << qPrintable(found.error());
        return found ? *found : QList<qint64>{};
    };
    Stock::MovementQuery march;
    march.from = QDate(2024, 3, 1);
    march.to = QDate(2024, 3, 31);
    // Item 7 comes from the transfer and item 9 from the line of no quantity, in ascending order.
    EXPECT_EQ(ids(march), (QList<qint64>{7, 9}));
    // The condition names the bill table by the alias a. It removes the transfer, the one bill in
    // March that holds item 7. The condition stays set for the check after it.
    march.bills = Query::Condition(u"a.ftrantype <> 9"_s, {}, {}, Query::Condition::Form::Term);
    EXPECT_EQ(ids(march), (QList<qint64>{9}));
    // Of the items in this code range, 7 is on the excluded transfer and 8 on a cancelled bill;
    // item 9 has code 02.001 and lies outside.
    march.items.codes = {u"01"_s, u"01.999"_s};
    EXPECT_EQ(ids(march), QList<qint64>{});
}

TEST_F(Movements, OpeningStockFollowsTheOneOpeningRule)
{
    exec(u"INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fstockid, fitemid, fqty, famount) VALUES "
         "(0, 0, 0, 1, 7, 10, 100), "      // opening data
         "(2024, 1, 2, 1, 7, 99, 990), "   // a period close row: never added
         "(2024, 1, 1, 1, 8, 99, 990)"_s); // a period opening row without a carry-forward: not counted
    bill(1, 1, 1, 0, u"2024-01-15"_s);
    line(1, 1, 7, 5, 50);
    bill(2, 3, 1, 0, u"2024-02-10"_s);
    line(2, 1, 7, 2, 20);
    line(2, 2, 8, 1, 10);

    // Opening stock stands before the bills of the given day: 10 + 5 = 15, and the issue of
    // February 10 itself does not count yet.
    const Result<Stock::PlaceTotals> atFebruary = Stock::openingSums(m_db, {}, QDate(2024, 2, 10));
    ASSERT_TRUE(atFebruary.ok());
    EXPECT_EQ(sums(*atFebruary), (QStringList{u"7@1 15/150"_s}));
    // One day later that issue counts. Item 8 has no opening data, so it goes to -1; the uncounted
    // row of 99 would have made it 98.
    const Result<Stock::PlaceTotals> afterIt = Stock::openingSums(m_db, {.prefix = u"01.008"_s}, QDate(2024, 2, 11));
    ASSERT_TRUE(afterIt.ok());
    EXPECT_EQ(sums(*afterIt), (QStringList{u"8@1 -1/-10"_s}));

    // After a carry-forward to period 2 of 2024, the period's opening rows hold what came before;
    // the bills before it no longer count.
    exec(u"INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fstockid, fitemid, fqty, famount) "
         "VALUES (2024, 2, 1, 1, 7, 15, 150)"_s);
    // With the opening data gone, the 15 can come from the row of period 2 alone.
    exec(u"DELETE FROM tblStockbal WHERE ftypeid = 0"_s);
    // Type 46 holds the carry-forward year and type 47 the period, both as text. OR REPLACE lets
    // the insert take the place of rows that already hold the same key.
    exec(u"INSERT OR REPLACE INTO tblSystemInfo (ftypeid, fname, fvalue, fdescription) VALUES (46, '结转年度', '2024', "
         u"'结转年度'), "
         "(47, '结转期间', '2', '结转期间')"_s);
    const Result<Stock::PlaceTotals> carried = Stock::openingSums(m_db, {.prefix = u"01.007"_s}, QDate(2024, 3, 1));
    ASSERT_TRUE(carried.ok());
    // 15 - 2 = 13, with amount 150 - 20 = 130. The January receipt is already within the 15; added
    // again, it would give 18.
    EXPECT_EQ(sums(*carried), (QStringList{u"7@1 13/130"_s}));
}

} // namespace

namespace {

TEST_F(Movements, OpeningRowsAreVisitedOneByOneWithTheirProject)
{
    exec(u"INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fstockid, fitemid, fqty, famount, fProjectId) VALUES "
         "(0, 0, 0, 1, 7, 10, 100, 300), "      // opening data of a project
         "(0, 0, 0, 1, 7, 0.4, 4, NULL), "      // a second row of the same item and warehouse, kept apart
         "(0, 0, 0, 2, 9, 3, 30, NULL), "       // another item, outside the prefix below
         "(2024, 1, 2, 1, 7, 99, 990, 300)"_s); // a period close row: never an opening row
    QStringList rows;
    const Status done = Stock::forEachOpeningRow(m_db, {.prefix = u"01"_s}, [&](const Stock::OpeningRow &row) {
        rows.append(u"%1@%2 p%3 %4/%5"_s.arg(row.itemId).arg(row.stockId).arg(row.projectId).arg(row.qty).arg(row.amount));
        return true;
    });
    ASSERT_TRUE(done.ok()) << qPrintable(done.error());
    rows.sort();
    // The two rows of item 7 are not added up to 10.4, and a project stored as NULL reads as 0.
    EXPECT_EQ(rows, (QStringList{u"7@1 p0 0.4/4"_s, u"7@1 p300 10/100"_s}));

    // Stopping early ends the walk without a failure.
    int visited = 0;
    // The first call raises visited to 1, and 1 < 1 is false, so the walk ends there although
    // three opening rows are stored.
    const Status stopped = Stock::forEachOpeningRow(m_db, {}, [&](const Stock::OpeningRow &) { return ++visited < 1; });
    EXPECT_TRUE(stopped.ok());
    EXPECT_EQ(visited, 1);
}

// A price written is the program's (the line reads as filled in, fPriceKept 0), and the bill of every
// line it changed gets its change stamp raised once in the writer's life, whatever the order of the
// lines (a first-in-first-out run writes a bill's lines in more than one batch when they fall into
// several); a line that already holds the price, its amount and the mark is not changed, and its
// bill keeps its stamp.
TEST_F(Movements, APriceWrittenRaisesTheStampOfEachBillItChangesOnce)
{
    for (int id = 1; id <= 5; ++id)
        bill(id, 3, 1, 0, u"2024-03-05"_s);
    exec(u"UPDATE icstockbill SET fChangeStamp = 5"_s);
    // The lines differ in what a write will change: bill 1 has two lines at another price, bill 3
    // already holds its price with mark 0, and bill 4 holds its price with mark 1.
    exec(u"INSERT INTO icstockbillentry (finterid, fentryid, forderid, fitemid, fqty, fprice, famount, fPriceKept) VALUES "
         "(1, 1, 1, 7, 2, 10, 20, 1), (1, 2, 2, 8, 3, 10, 30, 0), (2, 1, 1, 7, 4, 7, 28, 0), (3, 1, 1, 7, 1, 9, 9, 0), "
         "(4, 1, 1, 7, 1, 9, 9, 1), (5, 1, 1, 7, 1, 9, 9, 1)"_s);
    const auto stamps = [&] {
        return Testing::rowsText(m_db, u"SELECT finterid, fChangeStamp FROM icstockbill ORDER BY finterid"_s, {},
                                 {u":"_s, u" "_s});
    };
    {
        Stock::LinePriceWriter writer(m_db);
        // Bill 1 comes back after bill 2 and again at the end, so remembering just the last bill
        // would raise its stamp too often. The prices are written as 12.0 and 9.0 because the
        // tuples in the list must all have the same type.
        for (const auto &[billId, lineId, price] : {std::tuple(1, 1, 12.0), std::tuple(2, 1, 7.5), std::tuple(1, 2, 12.0),
                                                    std::tuple(3, 1, 9.0), std::tuple(4, 1, 9.0), std::tuple(1, 1, 12.0)}) {
            const Status written = writer.write(billId, lineId, price);
            ASSERT_TRUE(written.ok()) << qPrintable(written.error());
        }
    }
    // Bill 1 goes from 5 to 6 despite three writes. Bill 4 rises because its mark changed from 1
    // to 0, though its price stayed the same.
    EXPECT_EQ(stamps(), u"1:6 2:6 3:5 4:6 5:5"_s) << "bill 3 held the price already; bill 5 was not written";
    // The amount follows the new price: 2 x 12 = 24, 3 x 12 = 36 and 4 x 7.5 = 30. The line of
    // bill 5 keeps its mark of 1.
    EXPECT_EQ(Testing::rowsText(m_db,
                                u"SELECT finterid || '.' || fentryid, fprice, famount, fPriceKept FROM icstockbillentry "
                                "ORDER BY finterid, fentryid"_s,
                                {}, {u"/"_s, u" "_s}),
              u"1.1/12.0/24.0/0 1.2/12.0/36.0/0 2.1/7.5/30.0/0 3.1/9.0/9.0/0 4.1/9.0/9.0/0 5.1/9.0/9.0/1"_s);

    // The next run changes bill 1 again: its stamp rises again, once.
    Stock::LinePriceWriter next(m_db);
    ASSERT_TRUE(next.write(2, 1, 7.5).ok());
    ASSERT_TRUE(next.write(1, 1, 13).ok());
    ASSERT_TRUE(next.write(1, 2, 13).ok());
    // Bill 2 already held 7.5 and stays at 6; bill 1 goes to 7 for two changed lines. The writer
    // is still alive here, so the stamps must be stored by the writes and not when it ends.
    EXPECT_EQ(stamps(), u"1:7 2:6 3:5 4:6 5:5"_s);
}

TEST_F(Movements, TheReadingConnectionHasAPageCacheOf64MiB)
{
    const QString name = u"reading-connection-test"_s;
    {
        // The block ends the queries and the database handle before the connection is closed
        // below; Qt expects none of them to be left when a connection is removed.
        const Result<QSqlDatabase> reading = Stock::openReadingConnection(m_path, name);
        ASSERT_TRUE(reading.ok()) << qPrintable(reading.error());
        QSqlQuery cache(*reading);
        ASSERT_TRUE(cache.exec(u"PRAGMA cache_size"_s) && cache.next());
        // SQLite takes a negative cache size as KiB, not pages: 65536 KiB / 1024 = 64 MiB.
        EXPECT_EQ(cache.value(0).toInt(), -65536);
        QSqlQuery journal(*reading);
        ASSERT_TRUE(journal.exec(u"PRAGMA journal_mode"_s) && journal.next());
        EXPECT_EQ(journal.value(0).toString(), u"wal"_s) << "opened as every connection to an account set";
    }
    Db::closeConnection(name);
    // A path without a file must fail, where SQLite by default would create an empty database. The
    // name can be used again because the connection was closed first.
    EXPECT_FALSE(Stock::openReadingConnection(m_path + u".missing"_s, name).ok());
}

} // namespace
