// The stock-level comparison on small fixtures: item rows with their levels and stock rows in
// tblTimeStock, read through the views vGNotice and vGNoticeBatchno. Each expected grid is worked out
// from the levels by hand on the figures shown, the levels and the stock rounded to the quantity
// decimals as every window shows them (halves away from zero): 缺少 = minimum − stock below the
// minimum, 超出 = stock − maximum above it, an unset level empty and compared with nothing, zeros of the
// levels and the stock shown empty.

#include "reports/levels/stocklevels.h"

#include "testsupport/accountsetfixture.h"
#include "testsupport/qstringprinting.h"
#include "testsupport/receiptpostings.h"

#include <gtest/gtest.h>

namespace {

using Dovrak::Levels::NoticeCriteria;
using Dovrak::Levels::NoticeLayout;

// The shown cells of a table, a row a line, cells split by "|", the row kind first ("row", "total").
QStringList levelsGridText(const Dovrak::Report::Table &table)
{
    QStringList lines;
    QStringList titles{QStringLiteral("kind")};
    for (int c = 0; c < table.columnCount(); ++c) {
        if (!table.column(c).hidden)
            titles.append(table.column(c).title(0));
    }
    lines.append(titles.join(u'|'));
    for (int r = 0; r < table.rowCount(); ++r) {
        QStringList cells{table.row(r).kind == Dovrak::Report::RowKind::Total ? QStringLiteral("total") : QStringLiteral("row")};
        for (int c = 0; c < table.columnCount(); ++c) {
            if (!table.column(c).hidden)
                cells.append(table.displayText(r, c));
        }
        lines.append(cells.join(u'|'));
    }
    return lines;
}

// The criteria the tests query with: every state, each state alone, and 只显示不足与超出物料.
struct StateCriteria
{
    NoticeCriteria all;
    NoticeCriteria overOnly;
    NoticeCriteria shortOnly;
    NoticeCriteria normalOnly;
    NoticeCriteria outOfLevels;

    StateCriteria()
    {
        overOnly.shortage = overOnly.normal = false;
        shortOnly.excess = shortOnly.normal = false;
        normalOnly.shortage = normalOnly.excess = false;
        outOfLevels.onlyOutOfLevels = true;
    }
};

// A query of the comparison and the lines of the grid it is expected to show.
struct QueryCase
{
    const char *what;
    NoticeLayout layout;
    NoticeCriteria criteria;
    QStringList expected;
};

class StockLevels : public Dovrak::Testing::AccountSetTest
{
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        exec(QStringLiteral("DELETE FROM icitem"));
        exec(QStringLiteral("DELETE FROM tblTimeStock"));
    }
    // An item with its levels (an invalid QVariant: not set) and its stock in one warehouse.
    void item(int id, const QString &code, const QVariant &minQty, const QVariant &maxQty, double stock,
              const QString &batch = QString())
    {
        exec(QStringLiteral("INSERT INTO icitem (fitemid, fnumber, fname, fmodel, funit, fMinQty, fMaxQty) "
                            "VALUES (?, ?, ?, 'M', '个', ?, ?)"),
             {id, code, QString(QStringLiteral("名") + code), minQty, maxQty});
        stockRow(id, stock, batch);
    }
    void stockRow(int id, double qty, const QString &batch = QString())
    {
        exec(QStringLiteral("INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount, fbatchno) VALUES (?, 1, ?, 0, ?)"),
             {id, qty, batch.isEmpty() ? QVariant() : QVariant(batch)});
    }
    QStringList grid(NoticeLayout layout, const NoticeCriteria &criteria, int decimals = 0)
    {
        Dovrak::Levels::NoticeSettings settings;
        settings.quantityDecimals = decimals;
        settings.itemWord = QStringLiteral("物料");
        const Dovrak::Result<Dovrak::Report::Table> table = Dovrak::Levels::compareLevels(m_db, layout, criteria, settings);
        EXPECT_TRUE(table.ok()) << qPrintable(table.error());
        return table ? levelsGridText(*table) : QStringList{};
    }
    static QString windowTitles()
    {
        return QStringLiteral("kind|物料代码|物料名称|规格型号|最低库存|最高库存|实存数量|超出|缺少|计量单位");
    }
};

TEST_F(StockLevels, WindowListsEachTickedStateAndSumsStockOverAndShort)
{
    item(1, QStringLiteral("01"), 5, 50, 3);                  // short by 2
    item(2, QStringLiteral("02"), 5, 10, 10);                 // at the maximum: normal
    item(3, QStringLiteral("03"), QVariant(), 10, 12);        // no minimum, over by 2
    item(4, QStringLiteral("04"), 0, 0, 0);                   // all zero: normal, cells empty
    item(5, QStringLiteral("05"), QVariant(), QVariant(), 7); // no levels: in no state
    item(6, QStringLiteral("06"), 5, 10, 5);                  // at the minimum: normal

    EXPECT_EQ(grid(NoticeLayout::Window, {}),
              (QStringList{windowTitles(), u"row|01|名01|M|5|50|3||2|个"_qs, u"row|02|名02|M|5|10|10|||个"_qs,
                           u"row|03|名03|M||10|12|2||个"_qs, u"row|04|名04|M||||||个"_qs, u"row|06|名06|M|5|10|5|||个"_qs,
                           u"total|合计|||||30|2|2|"_qs}));

    NoticeCriteria shortOnly;
    shortOnly.excess = false;
    shortOnly.normal = false;
    EXPECT_EQ(grid(NoticeLayout::Window, shortOnly),
              (QStringList{windowTitles(), u"row|01|名01|M|5|50|3||2|个"_qs, u"total|合计|||||3||2|"_qs}));

    NoticeCriteria overOnly;
    overOnly.shortage = false;
    overOnly.normal = false;
    EXPECT_EQ(grid(NoticeLayout::Window, overOnly),
              (QStringList{windowTitles(), u"row|03|名03|M||10|12|2||个"_qs, u"total|合计|||||12|2||"_qs}));

    NoticeCriteria none;
    none.shortage = none.excess = none.normal = false;
    EXPECT_EQ(grid(NoticeLayout::Window, none), QStringList{windowTitles()}) << "nothing ticked lists nothing, no total";
}

TEST_F(StockLevels, RoundsLevelsAndStockAsEveryFigureShownAndJudgesTheFiguresShown)
{
    item(1, QStringLiteral("01"), 2.5, 100, 2.5); // 2.5 shows 3, as in every window, minimum and stock alike
    item(2, QStringLiteral("02"), 3.5, 10, 3.5);  // 3.5 shows 4
    item(3, QStringLiteral("03"), 1, 10, 10.44);  // shows 10 at no decimals, 10.4 at one
    const Dovrak::Result<Dovrak::Report::Table> table = Dovrak::Levels::compareLevels(m_db, NoticeLayout::Window, {},
                                                                                      Dovrak::Levels::NoticeSettings{});
    ASSERT_TRUE(table.ok()) << qPrintable(table.error());
    ASSERT_EQ(table->rowCount(), 4);
    EXPECT_EQ(table->cellText(0, 5), u"3"_qs);
    EXPECT_EQ(table->cellText(0, 7), u"3"_qs);
    EXPECT_EQ(table->cellText(1, 5), u"4"_qs);
    EXPECT_EQ(table->cellText(1, 7), u"4"_qs);
    // 10 against a maximum of 10: at it, nothing over.
    EXPECT_EQ(table->cellText(2, 7), u"10"_qs);
    EXPECT_TRUE(table->cell(2, 8).isEmpty());
    EXPECT_TRUE(table->cell(2, 9).isEmpty());
    // The total adds the stock cells: 3 + 4 + 10.
    EXPECT_EQ(table->cellText(3, 7), u"17"_qs);

    // With one quantity decimal the levels and the stock show to one place: 10.4 is 0.4 over 10.
    EXPECT_EQ(grid(NoticeLayout::Window, {}, 1).at(3), u"row|03|名03|M|1|10|10.4|0.4||个"_qs);
}

TEST_F(StockLevels, OverAndShortAreTheDifferencesOfTheFiguresShown)
{
    item(1, QStringLiteral("01"), 1, 10, 10.4); // 10 at no decimals; 0.4 above the maximum at two
    item(2, QStringLiteral("02"), 5, 50, 2.5);  // 3 (as shown everywhere) at no decimals: 2 short; 2.5 short at two
    item(3, QStringLiteral("03"), 2, 3, 4);     // 1 above
    item(4, QStringLiteral("04"), 3, 9, 2);     // 1 short
    // At no decimals 超出 1 and 缺少 2 + 1 = 3, the stock 10 + 3 + 4 + 2 = 19; at two 超出 0.4 + 1 = 1.4,
    // 缺少 2.5 + 1 = 3.5, the stock 10.4 + 2.5 + 4 + 2 = 18.9.
    EXPECT_EQ(grid(NoticeLayout::Window, {}),
              (QStringList{windowTitles(), u"row|01|名01|M|1|10|10|||个"_qs, u"row|02|名02|M|5|50|3||2|个"_qs,
                           u"row|03|名03|M|2|3|4|1||个"_qs, u"row|04|名04|M|3|9|2||1|个"_qs, u"total|合计|||||19|1|3|"_qs}));
    EXPECT_EQ(
        grid(NoticeLayout::Window, {}, 2).mid(1),
        (QStringList{u"row|01|名01|M|1|10|10.4|0.4||个"_qs, u"row|02|名02|M|5|50|2.5||2.5|个"_qs, u"row|03|名03|M|2|3|4|1||个"_qs,
                     u"row|04|名04|M|3|9|2||1|个"_qs, u"total|合计|||||18.9|1.4|3.5|"_qs}));
    // The query window's per-item layout shows them the same way; its total sums the stock alone.
    const QStringList perItem = grid(NoticeLayout::PerItem, {});
    ASSERT_EQ(perItem.size(), 6);
    EXPECT_EQ(perItem.at(1), u"row|01|名01|M|1|10|10|||个"_qs);
    EXPECT_EQ(perItem.at(2), u"row|02|名02|M|5|50|3||2|个"_qs);
    EXPECT_EQ(perItem.at(5), u"total|合计|||||19|||"_qs);
}

TEST_F(StockLevels, EmptiesLevelsStockAndTotalThatRoundToZero)
{
    item(1, QStringLiteral("01"), 0.4, 0.4, 3); // levels round to 0: shown empty; 3 over them
    item(2, QStringLiteral("02"), 1, 5, -3.4);  // stock rounds to -3; short by 4
    item(3, QStringLiteral("03"), 0.2, 9, 0.3); // minimum and stock round to 0; normal
    // The stock total adds the cells, 3 − 3 + 0 = 0, and shows empty; 超出 3 and 缺少 4. To one decimal
    // the levels of 01 show 0.4 (2.6 over), 02 is 4.4 short and the stock total is 3 − 3.4 + 0.3.
    EXPECT_EQ(grid(NoticeLayout::Window, {}),
              (QStringList{windowTitles(), u"row|01|名01|M|||3|3||个"_qs, u"row|02|名02|M|1|5|-3||4|个"_qs,
                           u"row|03|名03|M||9||||个"_qs, u"total|合计||||||3|4|"_qs}));
    EXPECT_EQ(grid(NoticeLayout::Window, {}, 1).at(4), u"total|合计|||||-0.1|2.6|4.4|"_qs);
}

TEST_F(StockLevels, CompactRowsReadAsTheTableInEveryLayout)
{
    item(1, QStringLiteral("01"), 5, 50, 3, QStringLiteral("B1"));
    stockRow(1, 4.25, QStringLiteral("B2"));
    item(2, QStringLiteral("02"), QVariant(), 10, 12.5);
    item(3, QStringLiteral("03"), 0.4, QVariant(), 0);
    item(4, QStringLiteral("04"), 1, 2, 1.5);
    Dovrak::Levels::NoticeSettings settings;
    settings.quantityDecimals = 1;
    for (const NoticeLayout layout : {NoticeLayout::Window, NoticeLayout::PerItem, NoticeLayout::PerBatch}) {
        const Dovrak::Result<Dovrak::Report::Table> table = Dovrak::Levels::compareLevels(m_db, layout, {}, settings);
        const Dovrak::Result<Dovrak::Levels::NoticeRows> rows = Dovrak::Levels::noticeRows(m_db, layout, {}, settings);
        ASSERT_TRUE(table.ok() && rows.ok());
        ASSERT_EQ(rows->rowCount(), table->rowCount()) << int(layout);
        ASSERT_EQ(rows->columnCount(), table->columnCount()) << int(layout);
        EXPECT_GT(rows->rowCount(), 4) << int(layout);
        for (int r = 0; r < table->rowCount(); ++r) {
            EXPECT_EQ(rows->rowKind(r), table->rowKind(r)) << int(layout) << " row " << r;
            EXPECT_FALSE(rows->rowHidden(r));
            for (int c = 0; c < table->columnCount(); ++c) {
                EXPECT_EQ(rows->value(r, c), table->value(r, c)) << int(layout) << " cell " << r << ", " << c;
                EXPECT_EQ(rows->cellText(r, c), table->cellText(r, c)) << int(layout) << " cell " << r << ", " << c;
                EXPECT_EQ(rows->displayText(r, c), table->displayText(r, c)) << int(layout) << " cell " << r << ", " << c;
            }
        }
    }
}

TEST_F(StockLevels, CodeRangeTakesCodesHoldingAnEndPerItemAndBeginningWithItPerBatch)
{
    item(1, QStringLiteral("0012"), 0, 100, 1, QStringLiteral("B1"));
    item(2, QStringLiteral("01"), 0, 100, 1, QStringLiteral("B1"));
    item(3, QStringLiteral("0102"), 0, 100, 1, QStringLiteral("B1"));
    item(4, QStringLiteral("02"), 0, 100, 1, QStringLiteral("B1"));
    item(5, QStringLiteral("0201"), 0, 100, 1, QStringLiteral("B1"));
    item(6, QStringLiteral("03"), 0, 100, 1, QStringLiteral("B1"));
    item(7, QStringLiteral("1005"), 0, 100, 1, QStringLiteral("B1"));
    const auto codes = [this](NoticeLayout layout, const QString &from, const QString &to) {
        NoticeCriteria criteria;
        criteria.items = {from, to};
        QStringList listed;
        const QStringList lines = grid(layout, criteria);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QStringList cells = lines.at(i).split(u'|');
            if (cells.at(0) == u"row")
                listed.append(cells.at(1));
        }
        return listed.join(u' ');
    };
    // Lower 01: from 01 on, and 0012, which holds 01 (per item) but does not begin with it (per batch).
    EXPECT_EQ(codes(NoticeLayout::Window, u" 01 "_qs, QString()), u"0012 01 0102 02 0201 03 1005"_qs);
    EXPECT_EQ(codes(NoticeLayout::PerItem, u"01"_qs, QString()), u"0012 01 0102 02 0201 03 1005"_qs);
    EXPECT_EQ(codes(NoticeLayout::PerBatch, u"01"_qs, QString()), u"01 0102 02 0201 03 1005"_qs);
    // Upper 02: up to 02, and 0201 (begins with and holds 02); 1005 holds no 02.
    EXPECT_EQ(codes(NoticeLayout::PerItem, QString(), u"02"_qs), u"0012 01 0102 02 0201"_qs);
    EXPECT_EQ(codes(NoticeLayout::PerBatch, QString(), u"02"_qs), u"0012 01 0102 02 0201"_qs);
    // Upper 05: 1005 holds 05.
    EXPECT_EQ(codes(NoticeLayout::Window, QString(), u"05"_qs), u"0012 01 0102 02 0201 03 1005"_qs);
    EXPECT_EQ(codes(NoticeLayout::Window, u"0102"_qs, u"02"_qs), u"0102 02 0201"_qs);
}

TEST_F(StockLevels, CodeEndsAreTextNotPatternsAndIgnoreLetterCase)
{
    item(1, QStringLiteral("A%1"), 0, 100, 1);
    item(2, QStringLiteral("AB1"), 0, 100, 1);
    item(3, QStringLiteral("ab2"), 0, 100, 1);
    item(4, QStringLiteral("x'1"), 0, 100, 1);
    const auto codes = [this](const QString &from, const QString &to) {
        NoticeCriteria criteria;
        criteria.items = {from, to};
        QStringList listed;
        const QStringList lines = grid(NoticeLayout::PerItem, criteria);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QStringList cells = lines.at(i).split(u'|');
            if (cells.at(0) == u"row")
                listed.append(cells.at(1));
        }
        return listed.join(u' ');
    };
    // "%" is a plain character: only A%1 holds it; "z%" lies above every code and is held by none.
    EXPECT_EQ(codes(u"z%"_qs, QString()), QString());
    EXPECT_EQ(codes(QString(), u"%"_qs), u"A%1"_qs);
    // "ab" from below: ab2 and AB1 both lie from "ab" on whatever their case.
    EXPECT_EQ(codes(u"ab"_qs, u"AB9"_qs), u"AB1 ab2"_qs);
    EXPECT_EQ(codes(u"x'"_qs, QString()), u"x'1"_qs);
}

TEST_F(StockLevels, PerBatchListsEachBatchAndSumsTheStockAlone)
{
    item(1, QStringLiteral("01"), 5, 6, 3, QStringLiteral("B1"));
    stockRow(1, 4, QStringLiteral("B2"));
    stockRow(1, 4, QStringLiteral("B2"));
    item(2, QStringLiteral("02"), QVariant(), 1, 0);
    EXPECT_EQ(grid(NoticeLayout::PerBatch, {}),
              (QStringList{u"kind|货品代码|货品名称|规格型号|批次|最低库存|最高库存|实存数量|超出|缺少|计量单位"_qs,
                           u"row|01|名01|M|B1|5|6|3||2|个"_qs, u"row|01|名01|M|B2|5|6|8|2||个"_qs, u"row|02|名02|M|||1||||个"_qs,
                           u"total|合计||||||11|||"_qs}));
}

TEST_F(StockLevels, PerItemHasNoBatchColumnAndCanKeepOnlyRowsOutOfTheirLevels)
{
    item(1, QStringLiteral("01"), 5, 50, 3);
    item(2, QStringLiteral("02"), 5, 10, 7);
    item(3, QStringLiteral("03"), 1, 2, 9);
    item(4, QStringLiteral("04"), QVariant(), QVariant(), 9);
    const QString titles = u"kind|货品代码|货品名称|规格型号|最低库存|最高库存|实存数量|超出|缺少|计量单位"_qs;
    EXPECT_EQ(grid(NoticeLayout::PerItem, {}),
              (QStringList{titles, u"row|01|名01|M|5|50|3||2|个"_qs, u"row|02|名02|M|5|10|7|||个"_qs,
                           u"row|03|名03|M|1|2|9|7||个"_qs, u"row|04|名04|M|||9|||个"_qs, u"total|合计|||||28|||"_qs}));
    NoticeCriteria outOfLevels;
    outOfLevels.onlyOutOfLevels = true;
    EXPECT_EQ(
        grid(NoticeLayout::PerItem, outOfLevels),
        (QStringList{titles, u"row|01|名01|M|5|50|3||2|个"_qs, u"row|03|名03|M|1|2|9|7||个"_qs, u"total|合计|||||12|||"_qs}));
}

TEST_F(StockLevels, CriteriaTextNamesTheTrimmedRange)
{
    const auto text = [](const QString &from, const QString &to) {
        NoticeCriteria criteria;
        criteria.items = {from, to};
        return Dovrak::Levels::noticeCriteriaText(criteria);
    };
    EXPECT_EQ(text(QString(), u"  "_qs), u" 全部"_qs);
    EXPECT_EQ(text(QString(), u" 05"_qs), u" 小于等于05"_qs);
    EXPECT_EQ(text(u"02 "_qs, QString()), u" 大于等于02"_qs);
    EXPECT_EQ(text(u"01"_qs, u"02"_qs), u"01--02"_qs);
}

// Stock summed from several warehouses that differs from a level only by a double's own error is at
// the level in every query and every total: 0.1 + 0.2 + 0.3 (held as 0.6000000000000001 or 0.6,
// depending on the order of addition) at a maximum of 0.6, 0.1 + 0.7 (0.7999999999999999) at a
// minimum of 0.8, one stock row holding the running sum 0.1 + 0.2 (0.30000000000000004) at a
// maximum of 0.3. Stock a real amount beyond a level stays over or short. The stock rows are
// stored warehouse by warehouse, not item by item.
class SummedStockLevels : public StockLevels
{
protected:
    void SetUp() override
    {
        StockLevels::SetUp();
        const struct
        {
            int id;
            QVariant minQty;
            QVariant maxQty;
            QList<double> warehouses; // the stock in warehouses 1, 2, 3
        } items[] = {
            {1, 0, 0.6, {0.1, 0.2, 0.3}},          // at the maximum
            {2, 0, 0.6, {0.3, 0.2, 0.1}},          // at the maximum
            {3, 0.8, 5, {0.1, 0.7}},               // at the minimum
            {4, 0, 0.3, {0.1 + 0.2}},              // at the maximum
            {5, 0, 10, {10.1, 0.3}},               // 0.4 over
            {6, 1, 5, {0.1, 0.2, 0.3}},            // 0.4 short
            {7, QVariant(), 0.6, {0.1, 0.2, 0.3}}, // no minimum, at the maximum
        };
        for (const auto &each : items)
            exec(u"INSERT INTO icitem (fitemid, fnumber, fname, fmodel, funit, fMinQty, fMaxQty) "
                 "VALUES (?, ?, ?, 'M', '个', ?, ?)"_qs,
                 {each.id, u"0%1"_qs.arg(each.id), u"名0%1"_qs.arg(each.id), each.minQty, each.maxQty});
        for (int warehouse = 1; warehouse <= 3; ++warehouse) {
            for (const auto &each : items) {
                if (warehouse <= each.warehouses.size())
                    exec(u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES (?, ?, ?, 0)"_qs,
                         {each.id, warehouse, each.warehouses.at(warehouse - 1)});
            }
        }
    }
};

TEST_F(SummedStockLevels, StockAtALevelButForADoublesErrorIsNormalInEveryQueryAndTotal)
{
    const auto [all, overOnly, shortOnly, normalOnly, outOfLevels] = StateCriteria();
    // Rows a line with the code first, the totals last; the stock total adds the stock cells shown at
    // one decimal, 超出 and 缺少 add the differences (the window's own query only).
    const QString perItemTitles = u"kind|货品代码|货品名称|规格型号|最低库存|最高库存|实存数量|超出|缺少|计量单位"_qs;
    const QString perBatchTitles = u"kind|货品代码|货品名称|规格型号|批次|最低库存|最高库存|实存数量|超出|缺少|计量单位"_qs;
    const QueryCase cases[] = {
        // 07 has no minimum: in no state of it, so in none the window lists.
        {"window, every state",
         NoticeLayout::Window,
         all,
         {windowTitles(), u"row|01|名01|M||0.6|0.6|||个"_qs, u"row|02|名02|M||0.6|0.6|||个"_qs,
          u"row|03|名03|M|0.8|5|0.8|||个"_qs, u"row|04|名04|M||0.3|0.3|||个"_qs, u"row|05|名05|M||10|10.4|0.4||个"_qs,
          u"row|06|名06|M|1|5|0.6||0.4|个"_qs, u"total|合计|||||13.3|0.4|0.4|"_qs}},
        {"window, 超出",
         NoticeLayout::Window,
         overOnly,
         {windowTitles(), u"row|05|名05|M||10|10.4|0.4||个"_qs, u"total|合计|||||10.4|0.4||"_qs}},
        {"window, 缺少",
         NoticeLayout::Window,
         shortOnly,
         {windowTitles(), u"row|06|名06|M|1|5|0.6||0.4|个"_qs, u"total|合计|||||0.6||0.4|"_qs}},
        {"window, 正常",
         NoticeLayout::Window,
         normalOnly,
         {windowTitles(), u"row|01|名01|M||0.6|0.6|||个"_qs, u"row|02|名02|M||0.6|0.6|||个"_qs,
          u"row|03|名03|M|0.8|5|0.8|||个"_qs, u"row|04|名04|M||0.3|0.3|||个"_qs, u"total|合计|||||2.3|||"_qs}},
        {"per item",
         NoticeLayout::PerItem,
         all,
         {perItemTitles, u"row|01|名01|M||0.6|0.6|||个"_qs, u"row|02|名02|M||0.6|0.6|||个"_qs, u"row|03|名03|M|0.8|5|0.8|||个"_qs,
          u"row|04|名04|M||0.3|0.3|||个"_qs, u"row|05|名05|M||10|10.4|0.4||个"_qs, u"row|06|名06|M|1|5|0.6||0.4|个"_qs,
          u"row|07|名07|M||0.6|0.6|||个"_qs, u"total|合计|||||13.9|||"_qs}},
        {"per item, 只显示不足与超出物料",
         NoticeLayout::PerItem,
         outOfLevels,
         {perItemTitles, u"row|05|名05|M||10|10.4|0.4||个"_qs, u"row|06|名06|M|1|5|0.6||0.4|个"_qs, u"total|合计|||||11|||"_qs}},
        {"per batch",
         NoticeLayout::PerBatch,
         all,
         {perBatchTitles, u"row|01|名01|M|||0.6|0.6|||个"_qs, u"row|02|名02|M|||0.6|0.6|||个"_qs,
          u"row|03|名03|M||0.8|5|0.8|||个"_qs, u"row|04|名04|M|||0.3|0.3|||个"_qs, u"row|05|名05|M|||10|10.4|0.4||个"_qs,
          u"row|06|名06|M||1|5|0.6||0.4|个"_qs, u"row|07|名07|M|||0.6|0.6|||个"_qs, u"total|合计||||||13.9|||"_qs}},
        {"per batch, 只显示不足与超出物料",
         NoticeLayout::PerBatch,
         outOfLevels,
         {perBatchTitles, u"row|05|名05|M|||10|10.4|0.4||个"_qs, u"row|06|名06|M||1|5|0.6||0.4|个"_qs,
          u"total|合计||||||11|||"_qs}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(grid(c.layout, c.criteria, 1), c.expected) << c.what;
}

TEST_F(SummedStockLevels, StockThatShowsTheMaximumAtNoDecimalsIsAtIt)
{
    // 10.1 + 0.3 against 10 shows 10 at no decimals: a person reads 10 beside 10, at the maximum, and
    // the comparison says the same; 0.1 + 0.2 + 0.3 against 1 shows 1 and is not short.
    const StateCriteria by;
    EXPECT_EQ(grid(NoticeLayout::Window, by.overOnly), QStringList{windowTitles()});
    EXPECT_EQ(grid(NoticeLayout::Window, by.normalOnly),
              (QStringList{windowTitles(), u"row|01|名01|M||1|1|||个"_qs, u"row|02|名02|M||1|1|||个"_qs,
                           u"row|03|名03|M|1|5|1|||个"_qs, u"row|04|名04|M||||||个"_qs, u"row|05|名05|M||10|10|||个"_qs,
                           u"row|06|名06|M|1|5|1|||个"_qs, u"total|合计|||||14|||"_qs}));
}

// A level stored as a text (only a damaged set holds one) is read once, as the figure the text reads
// as typed ("1,000"), or as no level where it reads as none ("x"): the level cell shows that reading,
// and the state and 超出 and 缺少 follow it, in every query and total.
TEST_F(StockLevels, ALevelStoredAsATextIsOneReadingForTheStateAndTheCells)
{
    item(1, QStringLiteral("01"), QStringLiteral("x"), 10, 3);                              // no minimum: in no state
    item(2, QStringLiteral("02"), 1, QStringLiteral("x"), 30);                              // no maximum: in no state
    item(3, QStringLiteral("03"), QStringLiteral("1,000"), QStringLiteral("2,000"), 2500);  // 500 over
    item(4, QStringLiteral("04"), QStringLiteral("1,000"), 5000, 1000);                     // at the minimum: normal
    item(5, QStringLiteral("05"), QStringLiteral("1,000"), QStringLiteral(" 2,000 "), 400); // 600 short
    ASSERT_EQ(value(u"SELECT count(*) FROM icitem WHERE typeof(fMinQty) = 'text' OR typeof(fMaxQty) = 'text'"_qs).toInt(), 5);
    const auto rows = [this](NoticeLayout layout, bool shortage, bool excess, bool normal) {
        NoticeCriteria criteria;
        criteria.shortage = shortage;
        criteria.excess = excess;
        criteria.normal = normal;
        return grid(layout, criteria).mid(1);
    };
    const QString row01 = u"row|01|名01|M||10|3|||个"_qs;
    const QString row02 = u"row|02|名02|M|1||30|||个"_qs;
    const QString row03 = u"row|03|名03|M|1,000|2,000|2,500|500||个"_qs;
    const QString row04 = u"row|04|名04|M|1,000|5,000|1,000|||个"_qs;
    const QString row05 = u"row|05|名05|M|1,000|2,000|400||600|个"_qs;
    EXPECT_EQ(rows(NoticeLayout::Window, true, true, true),
              (QStringList{row03, row04, row05, u"total|合计|||||3,900|500|600|"_qs}));
    EXPECT_EQ(rows(NoticeLayout::Window, false, true, false), (QStringList{row03, u"total|合计|||||2,500|500||"_qs}));
    EXPECT_EQ(rows(NoticeLayout::Window, true, false, false), (QStringList{row05, u"total|合计|||||400||600|"_qs}));
    EXPECT_EQ(rows(NoticeLayout::Window, false, false, true), (QStringList{row04, u"total|合计|||||1,000|||"_qs}));
    EXPECT_EQ(rows(NoticeLayout::PerItem, true, true, true),
              (QStringList{row01, row02, row03, row04, row05, u"total|合计|||||3,933|||"_qs}));
    NoticeCriteria outOfLevels;
    outOfLevels.onlyOutOfLevels = true;
    EXPECT_EQ(grid(NoticeLayout::PerItem, outOfLevels).mid(1), (QStringList{row03, row05, u"total|合计|||||2,900|||"_qs}));
    EXPECT_EQ(grid(NoticeLayout::PerBatch, outOfLevels).mid(1),
              (QStringList{u"row|03|名03|M||1,000|2,000|2,500|500||个"_qs, u"row|05|名05|M||1,000|2,000|400||600|个"_qs,
                           u"total|合计||||||2,900|||"_qs}));
}

// 10,000 receipts of 1,234.5678 leave a stock row of 12,345,678 with the error of 10,000 additions
// (the posting's fqty = ifnull(fqty, 0) + ?). At four quantity decimals it shows 12,345,678 beside a
// minimum and maximum of 12,345,678 and is normal in every query; one more receipt of 0.0001 is a real
// amount over, shown as 0.0001.
TEST_F(StockLevels, StockOfTenThousandReceiptsAtBothLevelsIsNormalInEveryQuery)
{
    for (const int id : {1, 2}) {
        exec(QStringLiteral("INSERT INTO icitem (fitemid, fnumber, fname, fmodel, funit, fMinQty, fMaxQty) "
                            "VALUES (?, ?, ?, 'M', '个', 12345678, 12345678)"),
             {id, QStringLiteral("0%1").arg(id), QStringLiteral("名0%1").arg(id)});
        Dovrak::Testing::postReceipts(m_db, id, 1, 1234.5678, 10000);
    }
    Dovrak::Testing::postReceipts(m_db, 2, 1, 0.0001, 1);
    // The row holds the sum's error, which no query may take for a figure.
    ASSERT_NE(value(u"SELECT fqty FROM tblTimeStock WHERE fitemid = 1"_qs).toDouble(), 12345678.0);

    const QString at = u"row|01|名01|M|12,345,678|12,345,678|12,345,678|||个"_qs;
    const QString over = u"row|02|名02|M|12,345,678|12,345,678|12,345,678.0001|0.0001||个"_qs;
    const QString batchAt = u"row|01|名01|M||12,345,678|12,345,678|12,345,678|||个"_qs;
    const QString batchOver = u"row|02|名02|M||12,345,678|12,345,678|12,345,678.0001|0.0001||个"_qs;
    const auto [all, overOnly, shortOnly, normalOnly, outOfLevels] = StateCriteria();
    const QueryCase cases[] = {
        {"window, every state", NoticeLayout::Window, all, {at, over, u"total|合计|||||24,691,356.0001|0.0001||"_qs}},
        {"window, 正常", NoticeLayout::Window, normalOnly, {at, u"total|合计|||||12,345,678|||"_qs}},
        {"window, 超出", NoticeLayout::Window, overOnly, {over, u"total|合计|||||12,345,678.0001|0.0001||"_qs}},
        {"window, 缺少", NoticeLayout::Window, shortOnly, {}},
        {"per item", NoticeLayout::PerItem, all, {at, over, u"total|合计|||||24,691,356.0001|||"_qs}},
        {"per item, 只显示不足与超出物料", NoticeLayout::PerItem, outOfLevels, {over, u"total|合计|||||12,345,678.0001|||"_qs}},
        {"per batch", NoticeLayout::PerBatch, all, {batchAt, batchOver, u"total|合计||||||24,691,356.0001|||"_qs}},
        {"per batch, 只显示不足与超出物料",
         NoticeLayout::PerBatch,
         outOfLevels,
         {batchOver, u"total|合计||||||12,345,678.0001|||"_qs}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(grid(c.layout, c.criteria, 4).mid(1), c.expected) << c.what;
}

} // namespace
