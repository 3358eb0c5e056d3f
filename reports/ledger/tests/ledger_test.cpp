// The stock ledger beside its golden cases: which items it lists, the item line, the bill id of a
// row, the types no component writes, the layout, and paging.

#include "reports/ledger/ledger.h"

#include "common/db/connection.h"
#include "testsupport/accountsetfixture.h"

#include <gtest/gtest.h>

#include <tuple>
#include <utility>

namespace {

using Dovrak::Ledger::LedgerCol::BalanceAmount;
using Dovrak::Ledger::LedgerCol::BalanceQty;
using Dovrak::Ledger::LedgerCol::BillId;
using Dovrak::Ledger::LedgerCol::InQty;
using Dovrak::Ledger::LedgerCol::OutQty;
using Dovrak::Ledger::LedgerCol::Summary;
using Dovrak::Ledger::LedgerCol::Warehouse;

// Gives every test below the same small stock. Item ids run in code order, so an expected list of
// ids also checks the sorting, and 01 beside 0101 tells a whole code from a prefix. The helpers
// write straight to the tables, so a test can store bill types and NULL values as it likes. Bills
// must be stored before the ledger that should show them is computed, as the queries read the
// tables through m_db.
class LedgerRows : public Dovrak::Testing::AccountSetTest
{
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        // Selections are compared with complete id lists, so an item left over from the base
        // set-up would break them.
        exec(QStringLiteral("DELETE FROM icitem"));
        item(1, QStringLiteral("01"));
        item(2, QStringLiteral("0101"));
        item(3, QStringLiteral("02"));
        item(4, QStringLiteral("03"));
        item(5, QStringLiteral("04"));
        item(6, QStringLiteral("05"));
        exec(QStringLiteral("INSERT INTO tblStock (fitemid, fnumber, fname) VALUES (10, 'W1', '甲库'), (11, 'W2', '乙库')"));
        exec(QStringLiteral("INSERT INTO tblOrganization (fitemid, fnumber, fname) VALUES (20, 'C1', '客户甲')"));
    }
    void item(int id, const QString &code)
    {
        // The name is built from the code (名01 for 01) and the model is left blank; a test that
        // needs a model sets it afterwards.
        exec(QStringLiteral("INSERT INTO icitem (fitemid, fnumber, fname, fmodel, funit) VALUES (?, ?, ?, '', '个')"),
             {id, code, QString(QStringLiteral("名") + code)});
    }
    // Stores a bill header with status 0. A stock2 of 0 stands for no second warehouse; in a
    // transfer (type 9) stock1 receives and stock2 gives. Customer, supplier and project are not
    // set here, so tests that need them update the row by its id afterwards.
    void bill(int id, int type, const QString &date, int stock1, int stock2 = 0, int cancelled = 0)
    {
        exec(QStringLiteral("INSERT INTO icstockbill (finterid, fbillno, ftrantype, fdate, fstockid1, fstockid2, fcancellation, "
                            "fstatus) VALUES (?, ?, ?, ?, ?, ?, ?, 0)"),
             {id, QStringLiteral("B%1").arg(id), type, date, stock1, stock2, cancelled});
    }
    // The bill id must be that of a stored header, as date, type and warehouse stand there.
    // Quantity and amount are QVariants so that a test can store NULL, which is not the same as 0.
    void line(int bill, int entry, int itemId, const QVariant &qty, const QVariant &amount)
    {
        exec(QStringLiteral(
                 "INSERT INTO icstockbillentry (finterid, fentryid, forderid, fitemid, fqty, famount) VALUES (?, ?, ?, ?, "
                 "?, ?)"),
             {bill, entry, entry, itemId, qty, amount});
    }
    QList<qint64> selected(const Dovrak::Ledger::LedgerCriteria &criteria)
    {
        const Dovrak::Result<QList<qint64>> ids = Dovrak::Ledger::selectLedgerItems(m_db, criteria);
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value. A failed query is reported here and the caller goes on with an empty
        // list.
        EXPECT_TRUE(ids.ok()) << qPrintable(ids.error());
        return ids ? *ids : QList<qint64>{};
    }
    // The range is fixed to March 2024 with default settings. Tests place bills in February to
    // make them opening data and in March to make them movements.
    Dovrak::Ledger::LedgerPage ledger(qint64 itemId)
    {
        const Dovrak::Result<Dovrak::Ledger::LedgerPage> page = Dovrak::Ledger::computeLedger(m_db, itemId, QDate(2024, 3, 1),
                                                                                              QDate(2024, 3, 31), {});
        EXPECT_TRUE(page.ok()) << qPrintable(page.error());
        return page ? *page : Dovrak::Ledger::LedgerPage{};
    }
};

TEST_F(LedgerRows, ItemsAreWholeCodesInCodeOrder)
{
    const QDate from(2024, 3, 1);
    const QDate to(2024, 3, 31);
    // No bills are stored in this test, so without movedOnly items are listed whether or not they
    // have moved.
    EXPECT_EQ(selected({.from = from, .to = to}), (QList<qint64>{1, 2, 3, 4, 5, 6}));
    // 0101 falls inside the range because codes compare as text: 01 < 0101 < 02.
    EXPECT_EQ(selected({.from = from, .to = to, .items = {QStringLiteral("01"), QStringLiteral("02")}}),
              (QList<qint64>{1, 2, 3}));
    // The upper code takes in no code beneath it; warehouse and project ranges narrow nothing.
    EXPECT_EQ(selected({.from = from,
                        .to = to,
                        .items = {QString(), QStringLiteral("01")},
                        .warehouses = {QStringLiteral("ZZ"), QStringLiteral("ZZ")},
                        .projects = {QStringLiteral("ZZ"), QString()}}),
              (QList<qint64>{1}));
}

// Bill n holds one line of item n, so an id in the result tells which bill counted as a movement.
// The six bills cover both edges of the range and the kinds that must not count.
TEST_F(LedgerRows, NotMovedItemsAreLeftOutWhenAsked)
{
    bill(1, 1, QStringLiteral("2024-03-01"), 10); // an unchecked receipt on the start date: moved
    line(1, 1, 1, 1, 10);
    bill(2, 9, QStringLiteral("2024-03-05"), 11, 10); // a transfer only: not moved
    line(2, 1, 2, 1, 10);
    bill(3, 3, QStringLiteral("2024-03-06"), 10, 0, 1); // a cancelled issue only: not moved
    line(3, 1, 3, 1, 10);
    bill(4, 0, QStringLiteral("2024-03-07"), 10); // opening data only: not moved
    line(4, 1, 4, 1, 10);
    bill(5, 3, QStringLiteral("2024-02-29"), 10); // before the start only: not moved
    line(5, 1, 5, 1, 10);
    bill(6, 8, QStringLiteral("2024-03-31"), 10); // a type no component writes, on the end date: moved
    // Quantity and amount are both 0, yet item 6 is expected in the list: the line's existence
    // makes the movement, not its sum.
    line(6, 1, 6, 0, 0);

    EXPECT_EQ(selected({.from = QDate(2024, 3, 1), .to = QDate(2024, 3, 31), .movedOnly = true}), (QList<qint64>{1, 6}));
    // Both conditions apply together. Item 1 has moved but its code lies below 02, while items 3,
    // 4 and 5 lie in the range but have not moved.
    EXPECT_EQ(
        selected(
            {.from = QDate(2024, 3, 1), .to = QDate(2024, 3, 31), .items = {QStringLiteral("02"), QString()}, .movedOnly = true}),
        (QList<qint64>{6}));
}

TEST_F(LedgerRows, TheItemLineNamesTheItemAndAMissingItemClearsIt)
{
    exec(QStringLiteral("UPDATE icitem SET fmodel = 'M8' WHERE fitemid = 1"));
    EXPECT_EQ(ledger(1).itemLine, QStringLiteral("货品代码：01，货品名称：名01，规格型号：M8"));
    // An empty model keeps its label, so the line ends right after the colon.
    EXPECT_EQ(ledger(2).itemLine, QStringLiteral("货品代码：0101，货品名称：名0101，规格型号："));
    // An id without an item is not an error: ledger() expects the computation to succeed. The page
    // then has an empty item line and two rows, with no unit to show.
    const Dovrak::Ledger::LedgerPage missing = ledger(99);
    EXPECT_EQ(missing.itemLine, QString());
    ASSERT_EQ(missing.table.rowCount(), 2);
    EXPECT_EQ(missing.table.displayText(0, Dovrak::Ledger::LedgerCol::Unit), QString());
}

TEST_F(LedgerRows, MovementRowsCarryTheirBillAndTypesNoComponentWritesStandOnTheirSide)
{
    bill(1, 7, QStringLiteral("2024-02-10"), 10); // other receipt before the start: opening
    line(1, 1, 1, 5, 50);
    bill(2, 4, QStringLiteral("2024-02-11"), 10); // sales issue before the start: opening
    line(2, 1, 1, 1, 10);
    bill(3, 4, QStringLiteral("2024-03-02"), 10); // sales issue: 发出, summary the customer
    // bill() leaves the customer unset, and the summary checked below is this customer's name.
    exec(QStringLiteral("UPDATE icstockbill SET fcustomerid = 20 WHERE finterid = 3"));
    line(3, 1, 1, 2, 20);
    bill(4, 6, QStringLiteral("2024-03-03"), 10); // stocktake gain: 收入; a NULL amount counts 0
    line(4, 1, 1, 1, QVariant());

    const Dovrak::Ledger::LedgerPage page = ledger(1);
    const Dovrak::Report::Table &t = page.table;
    // Opening rows ("" and 甲库), two movements, the total.
    ASSERT_EQ(t.rowCount(), 5);
    // Rows that stand for no single bill, here the opening row and the total, carry 0 as bill id.
    EXPECT_EQ(t.cellText(0, BillId), QStringLiteral("0"));
    // The February bills are netted into the opening of 甲库: 5 - 1 = 4 pieces and 50 - 10 = 40.
    EXPECT_EQ(t.number(1, BalanceQty), 4);
    EXPECT_EQ(t.number(1, BalanceAmount), 40);
    EXPECT_EQ(t.cellText(2, BillId), QStringLiteral("3"));
    // The bill id is held twice, as cell text and as the row's drill target, and the two must
    // agree.
    EXPECT_EQ(t.row(2).drill.billId, 3);
    // An issue shows its quantity as a positive number in the issue column; the sign takes effect
    // in the balance, 4 - 2 = 2.
    EXPECT_EQ(t.number(2, OutQty), 2);
    EXPECT_EQ(t.cellText(2, Summary), QStringLiteral("客户甲"));
    EXPECT_EQ(t.number(2, BalanceQty), 2);
    EXPECT_EQ(t.number(3, InQty), 1);
    // A NULL amount leaves the amount and price cells empty instead of showing 0, though the
    // quantity of 1 still shows.
    EXPECT_TRUE(t.cell(3, Dovrak::Ledger::LedgerCol::InAmount).isEmpty());
    EXPECT_TRUE(t.cell(3, Dovrak::Ledger::LedgerCol::InPrice).isEmpty());
    EXPECT_EQ(t.number(3, BalanceQty), 3);
    // The amount was 40 - 20 = 20 after the issue, and the NULL adds nothing, while the quantity
    // rises from 2 to 3.
    EXPECT_EQ(t.number(3, BalanceAmount), 20);
    EXPECT_EQ(t.row(4).kind, Dovrak::Report::RowKind::Total);
    EXPECT_EQ(t.cellText(4, BillId), QStringLiteral("0"));
}

TEST_F(LedgerRows, ARangesClosingIsTheNextRangesOpeningWithEveryStoredType)
{
    // On day d of March one line of d pieces for d × 10.5 of type 1, 2, 3, 4, 5, 6, 7, 8, 9 in turn,
    // between 甲库 and 乙库: +1 +2 -3 -4 +5 +6 +7 -8 and the transfer's ±9 leave 6 pieces for 63.
    for (int day = 1; day <= 9; ++day) {
        const int type = day;
        // Even days use 甲库 (10) and odd days 乙库 (11). For the transfer on day 9, 21 - 11 = 10
        // gives the other warehouse, so 9 pieces leave 甲库 for 乙库 and the sum over both stays the
        // same.
        const int stock = day % 2 == 0 ? 10 : 11;
        bill(day, type, QStringLiteral("2024-03-%1").arg(day, 2, 10, QLatin1Char('0')), stock, type == 9 ? 21 - stock : 0);
        line(day, 1, 1, day, day * 10.5);
    }
    const auto page = [this](const QDate &from, const QDate &to) {
        const Dovrak::Result<Dovrak::Ledger::LedgerPage> computed = Dovrak::Ledger::computeLedger(m_db, 1, from, to, {});
        EXPECT_TRUE(computed.ok()) << qPrintable(computed.error());
        return computed ? computed->table : Dovrak::Report::Table();
    };
    // The last row is the total, and its balance is the closing of the range.
    const auto closing = [](const Dovrak::Report::Table &t) {
        const int total = t.rowCount() - 1;
        return std::pair{t.number(total, BalanceQty), t.number(total, BalanceAmount)};
    };
    // The opening may be spread over several rows, each with its own part of the balance, so they
    // are added up. They stand first and have kind Subtotal; the loop stops at the first row of
    // another kind.
    const auto opening = [](const Dovrak::Report::Table &t) {
        std::pair<double, double> sum{0, 0};
        for (int r = 0; r < t.rowCount() && t.row(r).kind == Dovrak::Report::RowKind::Subtotal; ++r) {
            sum.first += t.number(r, BalanceQty);
            sum.second += t.number(r, BalanceAmount);
        }
        return sum;
    };
    const QDate first(2024, 3, 1);
    const QDate last(2024, 3, 31);
    EXPECT_EQ(opening(page(first, last)), (std::pair<double, double>{0, 0}));
    EXPECT_EQ(closing(page(first, last)), (std::pair<double, double>{6, 63}));
    // April has no movements, so the opening must carry all of March by itself.
    EXPECT_EQ(opening(page(QDate(2024, 4, 1), QDate(2024, 4, 30))), (std::pair<double, double>{6, 63}));
    // Moving the split one day at a time puts each type once just before and once just after the
    // boundary. A split on the 4th has 1 + 2 - 3 = 0 on both sides; one on the 5th has -4, so
    // negative balances must carry over too. The split on the 10th puts all nine bills into the
    // opening.
    for (int day = 2; day <= 10; ++day) {
        const QDate split(2024, 3, day);
        const auto before = closing(page(first, split.addDays(-1)));
        const auto after = opening(page(split, last));
        EXPECT_NEAR(before.first, after.first, 1e-9) << "split on the " << day;
        EXPECT_NEAR(before.second, after.second, 1e-9) << "split on the " << day;
        // The closing must not depend on the start date: what leaves the movements enters the
        // opening.
        EXPECT_EQ(closing(page(split, last)), (std::pair<double, double>{6, 63})) << "split on the " << day;
    }
}

TEST_F(LedgerRows, ABalanceBackToZeroWithinRoundingShowsEmptyCells)
{
    bill(1, 1, QStringLiteral("2024-03-02"), 10);
    // In binary floating point 0.1 + 0.2 - 0.3 leaves about 5.6e-17 rather than 0. An exact test
    // for zero would take that remainder for a balance and show it.
    line(1, 1, 1, 0.1, 0.1);
    line(1, 2, 1, 0.2, 0.2);
    bill(2, 3, QStringLiteral("2024-03-03"), 10);
    line(2, 1, 1, 0.3, 0.3);
    const Dovrak::Report::Table t = ledger(1).table;
    ASSERT_EQ(t.rowCount(), 5);
    // Row 3 is the issue, after the opening row and the two receipt lines; row 4 is the total,
    // which must drop the remainder as well.
    EXPECT_TRUE(t.cell(3, BalanceQty).isEmpty());
    EXPECT_TRUE(t.cell(3, BalanceAmount).isEmpty());
    EXPECT_TRUE(t.cell(4, BalanceQty).isEmpty());
}

TEST(LedgerLayout, TwentyTwoColumnsUnderTwoHeaderRowsWithTheSettingsFormats)
{
    // The decimals differ from each other and from the values the golden cases default to (0 and
    // 2), so a format that ignored the quantity setting would show up.
    const Dovrak::Report::Table t = Dovrak::Ledger::ledgerTable({.quantityDecimals = 3, .priceDecimals = 0});
    ASSERT_EQ(t.columnCount(), 22);
    EXPECT_EQ(t.headerRows(), 2);
    QList<int> hidden;
    for (int c = 0; c < t.columnCount(); ++c) {
        if (t.column(c).hidden)
            hidden.append(c);
    }
    // The bill id in column 0 is not among the hidden columns, so whoever reads the shown columns
    // must skip it by its index.
    EXPECT_EQ(hidden, (QList<int>{1, 2, 3, 5}));
    EXPECT_EQ(t.column(12).format, QStringLiteral("#,###0.###"));
    EXPECT_EQ(t.column(13).format, QStringLiteral("#,###.##"));
    EXPECT_EQ(t.column(14).format, QStringLiteral("#,###.##"));
    EXPECT_EQ(t.column(18).title(0), QStringLiteral("结余"));
    EXPECT_EQ(t.column(19).title(1), QStringLiteral("单价"));
    // Column 16 lies in the middle of a group. A lookup from inside must find the span that starts
    // at column 15 and covers 15 to 17. The ASSERT stops the test before a null pointer is used.
    ASSERT_NE(t.spanAt(0, 16), nullptr);
    EXPECT_EQ(t.spanAt(0, 16)->column, 15);
    EXPECT_EQ(t.spanAt(0, 16)->columnCount, 3);
    // A column without a group title is one header cell two rows high, found from its lower row as
    // well.
    ASSERT_NE(t.spanAt(1, 21), nullptr);
    EXPECT_EQ(t.spanAt(1, 21)->rowCount, 2);
    EXPECT_EQ(t.spanAt(0, 0), nullptr);
}

// One place in the list of items: index counts from 0 and count is the number of items. In the
// cases below, the first two flags of expected are off at the first item and the last two at the
// last item.
struct LedgerPagingCase
{
    int index;
    int count;
    Dovrak::Ledger::LedgerNavigation expected;
};

class LedgerPaging : public ::testing::TestWithParam<LedgerPagingCase>
{ };

TEST_P(LedgerPaging, CommandsFollowThePlaceInTheList)
{
    EXPECT_EQ(Dovrak::Ledger::ledgerNavigation(GetParam().index, GetParam().count), GetParam().expected);
}

// The single item is first and last at once, so all four flags are off. With three items, index 0
// turns off the first pair, index 2 the second pair, and index 1 neither.
INSTANTIATE_TEST_SUITE_P(Places, LedgerPaging,
                         ::testing::Values(LedgerPagingCase{0, 1, {false, false, false, false}},
                                           LedgerPagingCase{0, 3, {false, false, true, true}},
                                           LedgerPagingCase{1, 3, {true, true, true, true}},
                                           LedgerPagingCase{2, 3, {true, true, false, false}}));

// The pages of one query read the names they show once: a name changed after the first page shows
// from the next query on, while a record new since then is read when a page first names it.
TEST_F(LedgerRows, PagesOfOneQueryReadEachNameOnce)
{
    bill(1, 1, QStringLiteral("2024-03-02"), 10);
    line(1, 1, 1, 5, 50);
    bill(2, 1, QStringLiteral("2024-03-03"), 10);
    line(2, 1, 3, 2, 20);
    // What is kept between pages lives in this object, so it must outlast the calls that are to
    // share names. The lambda takes it by reference for the same reason.
    Dovrak::Ledger::LedgerPages pages({});
    const auto page = [&](qint64 itemId, Dovrak::Ledger::LedgerPages &kept) {
        const Dovrak::Result<Dovrak::Ledger::LedgerPage> ledger = kept.compute(m_db, itemId, QDate(2024, 3, 1),
                                                                               QDate(2024, 3, 31));
        EXPECT_TRUE(ledger.ok()) << qPrintable(ledger.error());
        return ledger ? ledger->table : Dovrak::Report::Table();
    };
    // Rows: the opening row, the receipt, the total.
    EXPECT_EQ(page(1, pages).cellText(1, Warehouse), QStringLiteral("甲库"));

    // The rename has to come after the first page, which has by then read 甲库, and before the
    // second, which names the same warehouse again.
    exec(QStringLiteral("UPDATE tblStock SET fname = '甲库改' WHERE fitemid = 10"));
    exec(QStringLiteral("INSERT INTO tblStock (fitemid, fnumber, fname) VALUES (12, 'W3', '丙库')"));
    bill(3, 1, QStringLiteral("2024-03-04"), 12);
    line(3, 1, 3, 1, 10);
    const Dovrak::Report::Table second = page(3, pages);
    // The opening row, the receipts of bills 2 and 3, and the total.
    ASSERT_EQ(second.rowCount(), 4);
    EXPECT_EQ(second.cellText(1, Warehouse), QStringLiteral("甲库")) << "read with the first page";
    EXPECT_EQ(second.cellText(2, Warehouse), QStringLiteral("丙库")) << "new since the first page";

    // A new object has kept nothing, so it reads the changed name from the table.
    Dovrak::Ledger::LedgerPages nextQuery({});
    EXPECT_EQ(page(3, nextQuery).cellText(1, Warehouse), QStringLiteral("甲库改"));
}

// One query's pages computed one after another, back and forth and with the dates changed between
// them, show what each shows computed alone: nothing a page keeps for the next leaks into it.
TEST_F(LedgerRows, PagesComputedOneAfterAnotherShowWhatEachShowsAlone)
{
    exec(QStringLiteral("INSERT INTO tblSupply (fitemid, fnumber, fname) VALUES (30, 'S1', '供应甲')"));
    // One project is named "0" and the other has a real name, so the check at the end can tell a
    // suppressed name from a shown one.
    exec(QStringLiteral("INSERT INTO tblGC (fitemid, fnumber, fname) VALUES (40, 'G1', '0'), (41, 'G2', '工程乙')"));
    bill(1, 1, QStringLiteral("2024-02-20"), 10); // a receipt before the start: opening
    exec(QStringLiteral("UPDATE icstockbill SET fsupplyid = 30, fProjectId = 41 WHERE finterid = 1"));
    line(1, 1, 1, 7, 70);
    line(1, 2, 3, 2, 25);
    bill(2, 1, QStringLiteral("2024-03-05"), 11);
    exec(QStringLiteral("UPDATE icstockbill SET fsupplyid = 30, fProjectId = 40 WHERE finterid = 2"));
    line(2, 1, 1, 3, 36);
    line(2, 2, 3, 1, 9);
    bill(3, 9, QStringLiteral("2024-03-05"), 10, 11); // a transfer from 乙库 into 甲库
    line(3, 1, 1, 2, 24);
    bill(4, 4, QStringLiteral("2024-03-20"), 10);
    exec(QStringLiteral("UPDATE icstockbill SET fcustomerid = 20 WHERE finterid = 4"));
    line(4, 1, 3, 1, 12);
    // Gives the line of bill 4 a remark of its own, 备注1, a text that no line of item 1 has.
    exec(QStringLiteral("UPDATE icstockbillentry SET fmemory = '备注' || fentryid WHERE finterid = 4"));

    // Turns a table into comparable text. Kind, drill bill and shade are added to each row because
    // the cell texts alone would not reveal a difference in them.
    const auto textsOf = [](const Dovrak::Report::Table &table) {
        QList<QStringList> rows;
        for (int r = 0; r < table.rowCount(); ++r) {
            QStringList row{QString::number(int(table.row(r).kind)), QString::number(table.row(r).drill.billId),
                            QString::number(table.row(r).shade)};
            for (int c = 0; c < table.columnCount(); ++c)
                row << table.displayText(r, c);
            rows << row;
        }
        return rows;
    };
    const Dovrak::Ledger::LedgerSettings settings{.quantityDecimals = 2, .priceDecimals = 3};
    Dovrak::Ledger::LedgerPages pages(settings);
    const std::pair<QDate, QDate> march{QDate(2024, 3, 1), QDate(2024, 3, 31)};
    const std::pair<QDate, QDate> year{QDate(2024, 1, 1), QDate(2024, 12, 31)};
    // The order matters: item 1 comes back after item 3, the dates widen and narrow again, and the
    // missing item 99 stands between two real ones. Over the whole year the February receipt is a
    // movement, while over March it is part of the opening.
    const std::tuple<qint64, std::pair<QDate, QDate>> paged[] = {{1, march}, {3, march}, {1, march}, {3, year},
                                                                 {99, year}, {1, year},  {3, march}};
    for (const auto &[itemId, dates] : paged) {
        const Dovrak::Result<Dovrak::Ledger::LedgerPage> inTurn = pages.compute(m_db, itemId, dates.first, dates.second);
        const Dovrak::Result<Dovrak::Ledger::LedgerPage> alone = Dovrak::Ledger::computeLedger(m_db, itemId, dates.first,
                                                                                               dates.second, settings);
        ASSERT_TRUE(inTurn.ok() && alone.ok());
        // Two tables without content would compare equal; even the page of a missing item has two
        // rows.
        EXPECT_GT(alone->table.rowCount(), 1);
        EXPECT_EQ(textsOf(inTurn->table), textsOf(alone->table))
            << "item " << itemId << " from " << qPrintable(dates.first.toString());
        EXPECT_EQ(inTurn->itemLine, alone->itemLine);
    }
    // The project named "0" shows as no name, on the line as on the opening row.
    const Dovrak::Result<Dovrak::Ledger::LedgerPage> first = pages.compute(m_db, 1, march.first, march.second);
    ASSERT_TRUE(first.ok());
    QStringList projects;
    for (int r = 0; r < first->table.rowCount(); ++r)
        projects << first->table.cellText(r, Dovrak::Ledger::LedgerCol::Project);
    // The six rows are the blank opening row, the opening under 工程乙, the receipt under the project
    // named "0", the two sides of the transfer, and the total.
    EXPECT_EQ(projects, (QStringList{QString(), QStringLiteral("工程乙"), QString(), QString(), QString(), QString()}));
}

} // namespace

// The window's connection may be closed after a page and opened anew for the next: the pages then
// read the new connection, and show what a page computed alone shows, a line stored in between too.
TEST_F(LedgerRows, PagesReadTheConnectionOpenedAnewBetweenThem)
{
    bill(1, 1, QStringLiteral("2024-03-02"), 10);
    line(1, 1, 1, 5, 50);
    const auto cells = [](const Dovrak::Report::Table &table) {
        QStringList texts;
        for (int r = 0; r < table.rowCount(); ++r) {
            for (int c = 0; c < table.columnCount(); ++c)
                texts << table.displayText(r, c);
        }
        return texts;
    };
    // Computes the same page through the kept object and on its own. If either fails, the EXPECT
    // reports it and two empty lists come back, so the comparison by the caller adds no second
    // message.
    const auto pageAndAlone = [&](Dovrak::Ledger::LedgerPages &pages) {
        const Dovrak::Result<Dovrak::Ledger::LedgerPage> page = pages.compute(m_db, 1, QDate(2024, 3, 1), QDate(2024, 3, 31));
        const Dovrak::Result<Dovrak::Ledger::LedgerPage> alone = Dovrak::Ledger::computeLedger(m_db, 1, QDate(2024, 3, 1),
                                                                                               QDate(2024, 3, 31), {});
        EXPECT_TRUE(page.ok() && alone.ok());
        return page && alone ? std::pair(cells(page->table), cells(alone->table)) : std::pair(QStringList(), QStringList());
    };
    // This object is created before the connection closes and used again afterwards, so nothing it
    // keeps may depend on the old connection still being open.
    Dovrak::Ledger::LedgerPages pages({});
    const auto [first, firstAlone] = pageAndAlone(pages);
    EXPECT_EQ(first, firstAlone);

    closeDatabase();
    const Dovrak::Result<QSqlDatabase> reopened = Dovrak::Db::openAccountSet(m_path, ConnectionName);
    ASSERT_TRUE(reopened.ok()) << qPrintable(reopened.error());
    // The helpers and both computations work through m_db, so it must hold the reopened connection
    // before the next bill is stored.
    m_db = *reopened;
    bill(2, 1, QStringLiteral("2024-03-03"), 10);
    line(2, 1, 1, 2, 20);
    const auto [second, secondAlone] = pageAndAlone(pages);
    EXPECT_EQ(second, secondAlone);
    // Equal lists alone could mean that both pages missed the new bill. The sizes count cells, so
    // one more row of 22 columns takes the list from 66 to 88.
    EXPECT_GT(second.size(), first.size()) << "the line stored in between shows";
}
