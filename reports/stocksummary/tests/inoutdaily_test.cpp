// The daily and date-range receive–issue–stock reports: which lines count where, the units, the
// hiding boxes, the grid and the run's texts, and the drill-down's list of one item, on bills
// written row by row (the types no bill window writes among them).

#include "reports/stocksummary/inoutdaily.h"

#include "common/report/detail.h"
#include "testsupport/accountsetfixture.h"
#include "testsupport/figureblocks.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

namespace SS = Dovrak::StockSummary;

struct DailyTestLine
{
    qint64 item = 0;
    double qty = 0;
    qint64 unit = 0;
    QString batch{};
};

class InOutDailyTest : public Dovrak::Testing::AccountSetTest
{
protected:
    static constexpr qint64 Piece = 9001; // 个, factor 1
    static constexpr qint64 Dozen = 9002; // 打, factor 12
    static constexpr qint64 Main = 200;   // 001 主仓
    static constexpr qint64 Branch = 201; // 002 分仓

    void SetUp() override
    {
        AccountSetTest::SetUp();
        exec(u"INSERT INTO tblMeasureUnit (fitemid, fname, fxs) VALUES (9001, '个', 1), (9002, '打', 12), (9003, '坏', 0)"_qs);
        for (const auto &[id, code, name] : {std::tuple{Main, u"001"_qs, u"主仓"_qs}, std::tuple{Branch, u"002"_qs, u"分仓"_qs}})
            exec(u"INSERT INTO tblStock (fitemid, fnumber, fname) VALUES (?, ?, ?)"_qs, {id, code, name});
    }

    void addItem(qint64 id, const QString &code, qint64 unit = Piece, double minQty = 0, double maxQty = 0)
    {
        exec(u"INSERT INTO icitem (fitemid, fnumber, fname, fmodel, funit, funitid, fMinQty, fMaxQty) "
             "VALUES (?, ?, ?, 'M', 'x', ?, ?, ?)"_qs,
             {id, code, QString(u"品"_qs + code), unit, minQty, maxQty});
    }

    void addBalance(qint64 item, qint64 stock, double qty)
    {
        exec(u"INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fitemid, fstockid, fqty, famount) "
             "VALUES (2024, 1, 0, ?, ?, ?, 0)"_qs,
             {item, stock, qty});
    }

    // A bill of any stored type, written as the tables hold it.
    void addBill(int type, const QDate &date, qint64 stock1, qint64 stock2, const QList<DailyTestLine> &lines,
                 bool cancelled = false)
    {
        const qint64 id = ++m_lastBill;
        exec(u"INSERT INTO icstockbill (finterid, fbillno, ftrantype, fdate, fcancellation, fstockid1, fstockid2) "
             "VALUES (?, ?, ?, ?, ?, ?, ?)"_qs,
             {id, u"B%1"_qs.arg(id, 3, 10, QChar(u'0')), type, date.toString(Qt::ISODate), cancelled ? 1 : 0, stock1, stock2});
        int entry = 0;
        for (const DailyTestLine &line : lines) {
            exec(u"INSERT INTO icstockbillentry (finterid, fentryid, fitemid, funitid, fqty, fprice, famount, fbatchno) "
                 "VALUES (?, ?, ?, ?, ?, 1, ?, ?)"_qs,
                 {id, ++entry, line.item, line.unit == 0 ? Piece : line.unit, line.qty, line.qty, line.batch});
        }
    }

    // Item 01: opening 10 at 001, two lines on 2 December, the day's lines on 5 December of every kind,
    // a cancelled bill, and a receipt on the 6th.
    void addDecember()
    {
        addItem(1, u"01"_qs, Piece, 5, 0);
        addBalance(1, Main, 10);
        addBill(1, {2024, 12, 2}, Main, 0, {{1, 5}});
        addBill(3, {2024, 12, 2}, Main, 0, {{1, 3}});
        addBill(1, {2024, 12, 5}, Main, 0, {{1, 1, Dozen}}); // 12 pieces
        addBill(3, {2024, 12, 5}, Main, 0, {{1, 4}});
        addBill(9, {2024, 12, 5}, Branch, Main, {{1, 2}}); // 001 → 002
        addBill(5, {2024, 12, 5}, Main, 0, {{1, -1}});     // a loss of 1
        addBill(4, {2024, 12, 5}, Branch, 0, {{1, 1}});    // sales issue
        addBill(7, {2024, 12, 5}, Branch, 0, {{1, 3}});    // other receipt
        addBill(3, {2024, 12, 5}, Main, 0, {{1, 100}}, true);
        addBill(1, {2024, 12, 6}, Main, 0, {{1, 50}});
    }

    SS::DailyCriteria day(const QDate &date) const
    {
        SS::DailyCriteria criteria;
        criteria.from = date;
        criteria.to = date;
        return criteria;
    }

    QList<SS::DailyRecord> records(const SS::DailyCriteria &criteria, int decimals = 0)
    {
        SS::DailySettings settings;
        settings.quantityDecimals = decimals;
        const Dovrak::Result<QList<SS::DailyRecord>> result = SS::dailyRecords(m_db, criteria, settings);
        EXPECT_TRUE(result.ok()) << qPrintable(result.error());
        return result.ok() ? *result : QList<SS::DailyRecord>();
    }

    qint64 m_lastBill = 0;
};

struct DailyQuantities
{
    QString stockCode;
    double opening;
    double receipts;
    double issues;
    double closing;
};

void expectDailyRows(const QList<SS::DailyRecord> &rows, const QList<DailyQuantities> &expected, const char *what)
{
    ASSERT_EQ(rows.size(), expected.size()) << what;
    for (int i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].stockCode, expected[i].stockCode) << what << " row " << i;
        EXPECT_DOUBLE_EQ(rows[i].qty1, expected[i].opening) << what << " row " << i;
        EXPECT_DOUBLE_EQ(rows[i].qty2, expected[i].receipts) << what << " row " << i;
        EXPECT_DOUBLE_EQ(rows[i].qty3, expected[i].issues) << what << " row " << i;
        EXPECT_DOUBLE_EQ(rows[i].qty4, expected[i].closing) << what << " row " << i;
    }
}

TEST_F(InOutDailyTest, TheDayCountsItsKindsAsTheBoxesSay)
{
    addDecember();
    struct DailyBoxCase
    {
        const char *what;
        bool byWarehouse;
        bool transfers;
        bool stocktakes;
        QList<DailyQuantities> rows;
    };
    // Opening 10 + 5 − 3 = 12 (all at 001). The day: receipts 12 (a dozen) and 3 (type 7, at 002), issues
    // 4 and 1 (type 4, at 002); the transfer of 2 goes out of 001 into 002; the stocktake is −1 at 001.
    const QList<DailyBoxCase> cases{
        {"per item, no box", false, false, false, {{{}, 12, 15, 5, 22}}},
        {"per item, transfers", false, true, false, {{{}, 12, 17, 7, 22}}},
        {"per item, stocktakes", false, false, true, {{{}, 12, 14, 5, 21}}},
        {"by warehouse, no box", true, false, false, {{u"001"_qs, 12, 12, 4, 20}, {u"002"_qs, 0, 3, 1, 2}}},
        {"by warehouse, both boxes", true, true, true, {{u"001"_qs, 12, 11, 6, 17}, {u"002"_qs, 0, 5, 1, 4}}},
    };
    for (const DailyBoxCase &c : cases) {
        SS::DailyCriteria criteria = day({2024, 12, 5});
        criteria.byWarehouse = c.byWarehouse;
        criteria.withTransfers = c.transfers;
        criteria.withStocktakes = c.stocktakes;
        expectDailyRows(records(criteria), c.rows, c.what);
    }
}

TEST_F(InOutDailyTest, TheOpeningTakesEveryEarlierLineWhateverTheBoxes)
{
    addDecember();
    // Before the 6th: 12 + 15 − 5 with the transfer netting to 0 and the stocktake's −1: 21.
    SS::DailyCriteria after = day({2024, 12, 6});
    after.report = SS::DailyReport::DateRange;
    after.to = QDate(2024, 12, 31);
    expectDailyRows(records(after), {{{}, 21, 50, 0, 71}}, "6 to 31 December");
    after.byWarehouse = true;
    // 001: 12 + 12 − 4 − 2 − 1 = 17; 002: 3 − 1 + 2 = 4.
    expectDailyRows(records(after), {{u"001"_qs, 17, 50, 0, 67}, {u"002"_qs, 4, 0, 0, 4}}, "by warehouse");

    SS::DailyCriteria month = day({2024, 12, 1});
    month.report = SS::DailyReport::DateRange;
    month.to = QDate(2024, 12, 5);
    expectDailyRows(records(month), {{{}, 10, 20, 8, 22}}, "1 to 5 December");

    // A start after the end: no movement, the closing is the opening.
    SS::DailyCriteria reversed = day({2024, 12, 6});
    reversed.report = SS::DailyReport::DateRange;
    reversed.to = QDate(2024, 12, 1);
    expectDailyRows(records(reversed), {{{}, 21, 0, 0, 21}}, "reversed");
}

TEST_F(InOutDailyTest, LinesBecomeTheItemsUnitAndNoLineIsLost)
{
    addItem(4, u"04"_qs, Dozen);
    struct DailyUnitCase
    {
        qint64 unit;
        double qty;
        double inDozens;
    };
    const QList<DailyUnitCase> cases{
        {Piece, 24, 2}, // 24 × 1 ÷ 12
        {Dozen, 3, 3},  // the item's own unit
        {9003, 5, 5},   // a factor of 0: as stored
        {9999, 7, 7},   // a unit that does not exist: as stored
    };
    QList<DailyTestLine> lines;
    double expected = 0;
    for (const DailyUnitCase &c : cases) {
        lines.append({4, c.qty, c.unit});
        expected += c.inDozens;
    }
    addBill(1, {2024, 12, 5}, Main, 0, lines);
    const QList<SS::DailyRecord> rows = records(day({2024, 12, 5}));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_DOUBLE_EQ(rows[0].qty2, expected);
    EXPECT_EQ(rows[0].unit, u"打"_qs); // the item's unit by its record
}

// The opening and period rows of tblStockbal are each in a unit of their own, as the lines are: an item
// whose unit changed after its opening was entered (or a close summed its lines in another unit) opens
// at its rows turned into its unit, not at their figures as stored.
TEST_F(InOutDailyTest, OpeningAndPeriodRowsBecomeTheItemsUnitByTheirOwn)
{
    addItem(4, u"04"_qs, Dozen);
    exec(u"INSERT INTO tblStockbal (fitemid, fstockid, funitid, fqty, famount) VALUES "
         "(4, 200, 9001, 24, 0), "   // 24 pieces: 2 dozen
         "(4, 200, 9002, 3, 0), "    // 3 dozen
         "(4, 201, NULL, 5, 0), "    // no unit: as stored
         "(4, 201, 9003, 6, 0)"_qs); // a factor of 0: as stored
    // A period-opening row of November, which counts only once a carry-forward made November the base.
    exec(u"INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fitemid, fstockid, funitid, fqty, famount) "
         "VALUES (2024, 11, 1, 4, 200, 9001, 36, 0)"_qs);
    SS::DailyCriteria criteria = day({2024, 12, 5});
    criteria.byWarehouse = true;
    // 001: 2 + 3 = 5; 002: 5 + 6 = 11.
    expectDailyRows(records(criteria), {{u"001"_qs, 5, 0, 0, 5}, {u"002"_qs, 11, 0, 0, 11}}, "opening rows");

    exec(u"INSERT INTO tblSystemInfo (ftypeid, fname, fvalue) VALUES (46, '结转年度', '2024'), (47, '结转期间', '11')"_qs);
    // 001 adds November's 36 pieces, 3 dozen: 8.
    expectDailyRows(records(criteria), {{u"001"_qs, 8, 0, 0, 8}, {u"002"_qs, 11, 0, 0, 11}}, "with the period row");
    criteria.byWarehouse = false;
    expectDailyRows(records(criteria), {{{}, 19, 0, 0, 19}}, "per item");
}

TEST_F(InOutDailyTest, HidingBoxesAndRangesChooseTheRows)
{
    addItem(1, u"01"_qs);
    addItem(2, u"02"_qs);
    addItem(3, u"03"_qs);
    addItem(4, u"0301"_qs);
    addBalance(1, Main, 7);                       // no movement on the day
    addBill(1, {2024, 12, 5}, Main, 0, {{2, 4}}); // moves, closes at 0
    addBill(3, {2024, 12, 5}, Main, 0, {{2, 4}});
    addBill(1, {2024, 12, 5}, Branch, 0, {{3, 1}, {4, 2}});
    addBalance(3, Main, 0); // nothing at all: no row

    const auto codes = [&](const SS::DailyCriteria &criteria) {
        QStringList list;
        for (const SS::DailyRecord &row : records(criteria))
            list.append(row.code);
        return list.join(u',');
    };
    SS::DailyCriteria criteria = day({2024, 12, 5});
    EXPECT_EQ(codes(criteria), u"01,02,03,0301"_qs);
    criteria.hideWithoutMovement = true;
    EXPECT_EQ(codes(criteria), u"02,03,0301"_qs);
    criteria.hideZeroBalance = true;
    EXPECT_EQ(codes(criteria), u"03,0301"_qs);

    SS::DailyCriteria ranges = day({2024, 12, 5});
    ranges.items = {u"02"_qs, u"03"_qs}; // prefix-inclusive: 0301 lies under 03
    EXPECT_EQ(codes(ranges), u"02,03,0301"_qs);
    ranges.warehouses = {u"002"_qs, QString()};
    EXPECT_EQ(codes(ranges), u"03,0301"_qs);
}

TEST_F(InOutDailyTest, RowsRunByItemCodeThenWarehouseCodeRegardlessOfLetterCase)
{
    exec(u"INSERT INTO tblStock (fitemid, fnumber, fname) VALUES (202, 'b', '乙仓'), (203, 'A', '甲仓')"_qs);
    // The ids run against the codes: items a2, B, A1; warehouses 001, 002, b, A, each item's lines met
    // in that order of the warehouses.
    addItem(5, u"a2"_qs);
    addItem(6, u"B"_qs);
    addItem(7, u"A1"_qs);
    for (const qint64 stock : {Main, Branch, qint64(202), qint64(203)})
        addBill(1, {2024, 12, 5}, stock, 0, {{5, 1}, {6, 1}, {7, 1}});

    SS::DailyCriteria criteria = day({2024, 12, 5});
    criteria.byWarehouse = true;
    QStringList listed;
    for (const SS::DailyRecord &row : records(criteria))
        listed.append(row.code + u'@' + row.stockCode);
    // Folded, "a" and "b" come after the digits; "A1" before "a2" before "B", "A" before "b".
    EXPECT_EQ(listed.join(u','), u"A1@001,A1@002,A1@A,A1@b,a2@001,a2@002,a2@A,a2@b,B@001,B@002,B@A,B@b"_qs);
}

TEST_F(InOutDailyTest, TheGridHasTheDaysColumnsAndATotalRow)
{
    addDecember();
    addItem(2, u"02"_qs, Piece, 0, 40);
    addBalance(2, Branch, 6);
    SS::DailyCriteria criteria = day({2024, 12, 5});
    criteria.byWarehouse = true;
    criteria.withTransfers = true;
    SS::DailySettings settings;
    settings.quantityDecimals = 2;
    const Dovrak::Result<Dovrak::Report::Table> result = SS::inOutDaily(m_db, criteria, settings);
    ASSERT_TRUE(result.ok()) << qPrintable(result.error());
    const Dovrak::Report::Table &table = *result;
    const QStringList captions{u"日期"_qs,         u"日期"_qs,     u"仓库名称"_qs, u"物料代码"_qs, u"物料名称"_qs,
                               u"规格型号"_qs,     u"昨日结存"_qs, u"今日收入"_qs, u"今日发出"_qs, u"今日结存"_qs,
                               u"默认计量单位"_qs, u"最低库存"_qs, u"最高库存"_qs};
    ASSERT_EQ(table.columnCount(), 13);
    EXPECT_EQ(table.headerRows(), 1);
    for (int c = 0; c < 13; ++c)
        EXPECT_EQ(table.column(c).title(0), captions[c]) << c;
    EXPECT_EQ(table.column(6).format, u"#,###.##"_qs);

    // 01 at 001: 12, 12, 4 + 2, 18; 01 at 002: 0, 3 + 2, 1, 4; 02 at 002: 6, 0, 0, 6; then the total.
    const QList<QStringList> expected{
        {u"01"_qs,
         u"2024-12-05"_qs,
         u"主仓"_qs,
         u"01"_qs,
         u"品01"_qs,
         u"M"_qs,
         u"12"_qs,
         u"12"_qs,
         u"6"_qs,
         u"18"_qs,
         u"个"_qs,
         u"5"_qs,
         {}},
        {u"01"_qs,
         u"2024-12-05"_qs,
         u"分仓"_qs,
         u"01"_qs,
         u"品01"_qs,
         u"M"_qs,
         {},
         u"5"_qs,
         u"1"_qs,
         u"4"_qs,
         u"个"_qs,
         u"5"_qs,
         {}},
        {u"02"_qs, u"2024-12-05"_qs, u"分仓"_qs, u"02"_qs, u"品02"_qs, u"M"_qs, u"6"_qs, {}, {}, u"6"_qs, u"个"_qs, {}, u"40"_qs},
        {{}, u"合计"_qs, {}, {}, {}, {}, u"18"_qs, u"17"_qs, u"7"_qs, u"28"_qs, {}, {}, {}},
    };
    ASSERT_EQ(table.rowCount(), expected.size());
    for (int r = 0; r < table.rowCount(); ++r) {
        for (int c = 0; c < 13; ++c)
            EXPECT_EQ(table.cellText(r, c), expected[r].value(c)) << r << "," << c;
    }
    EXPECT_EQ(table.row(3).kind, Dovrak::Report::RowKind::Total);
    EXPECT_EQ(table.drillKeys(0).code, u"01"_qs);
    EXPECT_TRUE(table.drillKeys(3).code.isEmpty());
}

TEST_F(InOutDailyTest, NoRowsLeaveTheHeaderAlone)
{
    SS::DailyCriteria criteria = day({2024, 12, 5});
    criteria.report = SS::DailyReport::DateRange;
    const Dovrak::Result<Dovrak::Report::Table> result = SS::inOutDaily(m_db, criteria, {});
    ASSERT_TRUE(result.ok()) << qPrintable(result.error());
    EXPECT_EQ(result->columnCount(), 12);
    EXPECT_EQ(result->rowCount(), 0);
    EXPECT_EQ(result->column(5).title(0), u"昨日结存"_qs);
    EXPECT_EQ(result->column(9).title(0), u"默认计量单位"_qs);
}

TEST(InOutDailyCompactRows, TheRowsWorkOutTheirCellsAsTheTableHoldsThem)
{
    SS::DailyRecord a;
    a.code = u"0101"_qs;
    a.name = u"品A"_qs;
    a.unit = u"个"_qs;
    a.qty2 = 2.5;
    a.qty3 = 1;
    a.qty4 = 1.5;
    a.maxQty = 10;
    SS::DailyRecord b;
    b.code = u"0102"_qs;
    b.name = u"品B"_qs;
    b.model = u"M2"_qs;
    b.qty1 = 4;
    b.qty3 = 4;
    b.minQty = 1;
    SS::DailyCriteria criteria;
    criteria.report = SS::DailyReport::DateRange;
    criteria.from = QDate(2024, 12, 1);
    criteria.to = QDate(2024, 12, 31);
    SS::DailySettings settings;
    settings.quantityDecimals = 1;
    const SS::DailyRows rows({a, b}, criteria, settings);

    // Per item: 12 columns; two rows and the total.
    ASSERT_EQ(rows.columnCount(), 12);
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.headerRows(), 1);
    EXPECT_EQ(rows.column(5).title(0), u"昨日结存"_qs);
    const QList<QStringList> expected{
        {u"0101"_qs, {}, u"0101"_qs, u"品A"_qs, {}, {}, u"2.5"_qs, u"1"_qs, u"1.5"_qs, u"个"_qs, {}, u"10"_qs},
        {u"0102"_qs, {}, u"0102"_qs, u"品B"_qs, u"M2"_qs, u"4"_qs, {}, u"4"_qs, {}, {}, u"1"_qs, {}},
        {{}, u"合计"_qs, {}, {}, {}, u"4"_qs, u"2.5"_qs, u"5"_qs, u"1.5"_qs, {}, {}, {}},
    };
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 12; ++c)
            EXPECT_EQ(rows.cellText(r, c), expected[r].value(c)) << r << "," << c;
    }
    EXPECT_EQ(rows.value(0, 6), QVariant(2.5));
    EXPECT_FALSE(rows.value(0, 5).isValid()); // an opening of 0 is an empty cell
    EXPECT_EQ(rows.value(1, 4), QVariant(u"M2"_qs));
    EXPECT_EQ(rows.displayText(0, 6), u"2.5"_qs);
    EXPECT_EQ(rows.displayText(2, 7), u"5"_qs);
    EXPECT_EQ(rows.rowKind(1), Dovrak::Report::RowKind::Data);
    EXPECT_EQ(rows.rowKind(2), Dovrak::Report::RowKind::Total);
    EXPECT_FALSE(rows.rowHidden(1));
    EXPECT_EQ(rows.drillKeys(1).code, u"0102"_qs);
    EXPECT_EQ(rows.drillKeys(1).from, QDate(2024, 12, 1));
    EXPECT_EQ(rows.drillKeys(1).to, QDate(2024, 12, 31));
    EXPECT_TRUE(rows.drillKeys(2).code.isEmpty());

    // The Table made of them holds the same cells.
    const Dovrak::Report::Table table = rows.toTable();
    ASSERT_EQ(table.rowCount(), 3);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(table.rowKind(r), rows.rowKind(r)) << r;
        for (int c = 0; c < 12; ++c) {
            EXPECT_EQ(table.value(r, c), rows.value(r, c)) << r << "," << c;
            EXPECT_EQ(table.displayText(r, c), rows.displayText(r, c)) << r << "," << c;
        }
    }
    // The figures a grid reads a block at a time are the table's, the total row's among them; by
    // warehouse they stand one column further right.
    Dovrak::Testing::expectFigureBlocksAsCells(rows, table, {0, 1, 2});
    criteria.byWarehouse = true;
    a.stockName = u"一号库"_qs;
    b.stockName = u"二号库"_qs;
    const SS::DailyRows byWarehouse({a, b}, criteria, settings);
    ASSERT_EQ(byWarehouse.columnCount(), 13);
    Dovrak::Testing::expectFigureBlocksAsCells(byWarehouse, byWarehouse.toTable(), {0, 2});
    EXPECT_EQ(SS::DailyRows().rowCount(), 0);
}

TEST(InOutDailyRun, KindsTextsAndTips)
{
    SS::DailyCriteria daily;
    daily.from = daily.to = QDate(2024, 12, 5);
    daily.items = {QString(), u" 02 "_qs};
    SS::DailyCriteria range = daily;
    range.report = SS::DailyReport::DateRange;
    range.to = QDate(2024, 12, 31);
    range.warehouses = {u"001"_qs, u"003"_qs};
    range.byWarehouse = true;

    const Dovrak::Report::Run one = SS::dailyRun(daily);
    EXPECT_EQ(one.kind, 66);
    EXPECT_TRUE(one.criteriaText(1).isEmpty());
    EXPECT_EQ(one.criteriaText(2), u"2024-12-05"_qs);
    EXPECT_EQ(one.criteriaText(3), u" 小于等于02"_qs);
    EXPECT_EQ(one.criteriaText(4), u" 全部"_qs);
    EXPECT_EQ(one.tip, u"日期: 2024-12-05\r\n物料代码: 小于等于02  仓库代码: 全部"_qs);

    const Dovrak::Report::Run two = SS::dailyRun(range);
    EXPECT_EQ(two.kind, 71);
    EXPECT_EQ(two.criteriaText(1), u"2024-12-05"_qs);
    EXPECT_EQ(two.criteriaText(2), u"2024-12-31"_qs);
    EXPECT_EQ(two.criteriaText(4), u"001--003"_qs);
    EXPECT_EQ(two.tip, u"起始日期： 2024-12-05截止日期：2024-12-31\r\n物料代码: 小于等于02  仓库代码:001--003"_qs);
    EXPECT_EQ(two.from, QDate(2024, 12, 5));
    EXPECT_EQ(two.to, QDate(2024, 12, 31));

    daily.byWarehouse = true;
    range.byWarehouse = false;
    EXPECT_EQ(SS::dailyReportKind(daily), 67);
    EXPECT_EQ(SS::dailyReportKind(range), 70);
    EXPECT_EQ(SS::dailyQuantityFormat(0), u"#,###"_qs);
    EXPECT_EQ(SS::dailyQuantityFormat(3), u"#,###.###"_qs);
}

TEST_F(InOutDailyTest, TheDrillDownListsTheWholeCodesLinesWithBothHalvesOfATransfer)
{
    addItem(1, u"01"_qs);
    addItem(2, u"012"_qs);
    addBill(1, {2024, 12, 5}, Main, 0, {{1, 4, Piece, u"b2"_qs}, {1, 5, Piece, u"b1"_qs}, {2, 9}});
    addBill(9, {2024, 12, 5}, Branch, Main, {{1, 2}});
    addBill(1, {2024, 12, 6}, Main, 0, {{1, 1}});

    Dovrak::Report::DetailSettings settings;
    const Dovrak::Result<Dovrak::Report::Table> list = Dovrak::Report::getItemDetail(m_db, {2024, 12, 5}, {2024, 12, 5},
                                                                                     u" 01 "_qs, settings, true);
    ASSERT_TRUE(list.ok()) << qPrintable(list.error());
    // Receipt B001 by batch (b1 before b2), then the transfer B002: received at 002, sent from 001.
    // Item 012 and the line of the 6th are not listed.
    ASSERT_EQ(list->rowCount(), 5);
    const QList<std::array<QString, 4>> expected{
        {u"B001"_qs, u"主仓"_qs, u"5"_qs, {}},
        {u"B001"_qs, u"主仓"_qs, u"4"_qs, {}},
        {u"B002"_qs, u"分仓"_qs, u"2"_qs, {}},
        {u"B002"_qs, u"主仓"_qs, {}, u"2"_qs},
    };
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(list->cellText(r, 2), expected[r][0]) << r;
        EXPECT_EQ(list->cellText(r, 4), expected[r][1]) << r;
        EXPECT_EQ(list->cellText(r, 11), expected[r][2]) << r;
        EXPECT_EQ(list->cellText(r, 15), expected[r][3]) << r;
        EXPECT_EQ(list->cellText(r, 6), u"01"_qs) << r;
    }
    EXPECT_EQ(list->cellText(4, 1), u"合计"_qs);
    EXPECT_EQ(list->cellText(4, 11), u"11"_qs);
    EXPECT_EQ(list->cellText(4, 15), u"2"_qs);

    const Dovrak::Result<Dovrak::Report::Table> nothing = Dovrak::Report::getItemDetail(m_db, {2024, 12, 7}, {2024, 12, 31},
                                                                                        u"01"_qs, settings, false);
    ASSERT_TRUE(nothing.ok());
    EXPECT_EQ(nothing->rowCount(), 0);
}

} // namespace
