// The current-stock query: grouping, order, prices, zeros, the total row and conditions.

#include "timestock/core/stockquery.h"
#include "timestock/core/tests/stockfixture.h"

#include "bills/core/billengine.h"
#include "common/db/identifiers.h"

#include <tuple>

using namespace Dovrak;
using namespace Dovrak::TimeStock;
using namespace Qt::Literals::StringLiterals;

namespace {

// Each test starts with warehouses 101 and 102 under the codes 01 and 02, so sorting them by id or
// by code gives the same order.
class StockQueryTest : public TimeStock::Testing::StockTest
{
protected:
    // The base set-up has to run first: the warehouses are inserted into the account set it
    // prepares.
    void SetUp() override
    {
        StockTest::SetUp();
        addWarehouse(101, u"01"_s, u"主仓库"_s);
        addWarehouse(102, u"02"_s, u"工地仓"_s);
    }

    // A failed query marks the test as failed but still returns an empty grid. Callers that read a
    // row by index should therefore assert the row count first.
    StockGrid run(Member member, const Query::Condition &condition = {}, qint64 category = 0, SortOrder sort = SortOrder::ByItem,
                  int zero = 2, int price = 2)
    {
        const Result<StockGrid> grid = runStockQuery(m_db, StockQuery{member, condition, category, sort, zero, price});
        EXPECT_TRUE(grid) << qPrintable(grid.error());
        return grid ? *grid : StockGrid();
    }

    // The texts of a row as the grid holds them.
    static QStringList texts(const StockGrid &grid, int row)
    {
        // Hidden columns are included, so the B and R column constants index the list directly.
        // The column formats are not applied: 4800 stays 4800, without grouping.
        QStringList cells;
        for (int column = 0; column < grid.columnCount(); ++column)
            cells.append(cellText(grid.cell(row, column)));
        return cells;
    }

    // Runs over all rows, so where there is stock the list ends with the total row's cell.
    static QStringList column(const StockGrid &grid, int column)
    {
        QStringList cells;
        for (int row = 0; row < grid.rowCount(); ++row)
            cells.append(cellText(grid.cell(row, column)));
        return cells;
    }
};

TEST_F(StockQueryTest, AnAccountSetWithoutStockGivesNoRowAndNoTotal)
{
    addItem(1001, u"A01"_s, u"水泥"_s);
    for (Member member : {Member::Browser, Member::BrowserBatch, Member::Find, Member::Direct}) {
        const StockGrid grid = run(member);
        EXPECT_EQ(grid.rowCount(), 0);
        // The find member has a column layout of its own; the other three members share the
        // browser's.
        EXPECT_EQ(grid.columns.size(), member == Member::Find ? int(ResultColumnCount) : int(BrowserColumnCount));
    }
}

TEST_F(StockQueryTest, TheBrowserRowHoldsTheItemAndWarehouseInItsColumns)
{
    addItem(1001, u"A01"_s, u"水泥"_s, u"P.O42.5"_s, u"吨"_s, 5, 80);
    // The price is not stored but worked out from quantity and amount: 4800 / 12 = 400.
    addStock(1001, 101, 12, 4800);
    const StockGrid grid = run(Member::Browser);
    ASSERT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(texts(grid, 0),
              (QStringList{u"主仓库"_s, u"主仓库"_s, u"A01"_s, u"水泥"_s, u"P.O42.5"_s, QString(), u"12"_s, u"吨"_s, u"400"_s,
                           u"4800"_s, u"5"_s, u"80"_s, QString()}));
    // The browser leaves its item id cell empty, so the ids of a row are read through itemId() and
    // stockId(). The total row answers 0 for the item.
    EXPECT_EQ(grid.itemId(0), 1001);
    EXPECT_EQ(grid.stockId(0), 101);
    EXPECT_EQ(grid.kind(0), StockRowKind::Data);
    EXPECT_EQ(grid.kind(1), StockRowKind::Total);
    EXPECT_EQ(grid.itemId(1), 0);
    EXPECT_FALSE(grid.tintedDataRows);
    EXPECT_TRUE(grid.columns.at(BBatch).hidden);
    EXPECT_TRUE(grid.columns.at(BStockHidden).hidden);
    EXPECT_TRUE(grid.columns.at(BItemId).hidden);
}

TEST_F(StockQueryTest, TwoBatchesOfAnItemInAWarehouseAreOneBrowserLineAndTwoBatchLines)
{
    addItem(1001, u"A01"_s, u"水泥"_s);
    // B2 is added before B1, so the batch order expected below has to come from sorting and not
    // from the order of insertion.
    addStock(1001, 101, 10, 100, u"B2"_s);
    addStock(1001, 101, 5, 60, u"B1"_s);
    addStock(1001, 102, 1, 12, u"B1"_s);

    const StockGrid browser = run(Member::Browser);
    EXPECT_EQ(browser.dataRowCount(), 2);
    // 10 + 5 = 15 in the first warehouse and 1 in the second; the last entry, 16, is the total
    // row.
    EXPECT_EQ(column(browser, BQty), (QStringList{u"15"_s, u"1"_s, u"16"_s}));

    const StockGrid batches = run(Member::BrowserBatch);
    EXPECT_FALSE(batches.columns.at(BBatch).hidden);
    EXPECT_EQ(column(batches, BBatch), (QStringList{u"B1"_s, u"B2"_s, u"B1"_s, QString()}));
    EXPECT_EQ(column(batches, BStock), (QStringList{u"主仓库"_s, u"主仓库"_s, u"工地仓"_s, u"合计"_s}));

    // The find member sums the item over every warehouse.
    const StockGrid items = run(Member::Find);
    ASSERT_EQ(items.dataRowCount(), 1);
    // Quantity 10 + 5 + 1 = 16 and amount 100 + 60 + 12 = 172. The price is worked out from these
    // sums, 172 / 16 = 10.75, and is not an average of the batches' prices 10, 12 and 12.
    EXPECT_EQ(texts(items, 0),
              (QStringList{QString(), u"A01"_s, u"水泥"_s, QString(), u"16"_s, u"个"_s, u"10.75"_s, u"172"_s, QString(),
                           QString(), u"1001"_s}));
    EXPECT_TRUE(items.tintedDataRows);
}

TEST_F(StockQueryTest, GroupsWhoseQuantityAddsUpToZeroAreLeftOutAndNegativeOnesListed)
{
    addItem(1001, u"A01"_s, u"水泥"_s);
    addItem(1002, u"A02"_s, u"砂"_s);
    // In doubles 0.1 + 0.2 - 0.3 leaves about 5.6e-17, so a plain comparison with 0 would keep the
    // group and divide 30 by that remainder. The amount left over does not keep the group in the
    // list either.
    addStock(1001, 101, 0.1, 30);
    addStock(1001, 101, 0.2, 0);
    addStock(1001, 101, -0.3, 0); // sums to a hair off zero, amount 30
    addStock(1002, 101, -4, -10);
    const StockGrid grid = run(Member::Browser);
    ASSERT_EQ(grid.dataRowCount(), 1);
    EXPECT_EQ(texts(grid, 0).at(BItemNumber), u"A02"_s);
    EXPECT_EQ(texts(grid, 0).at(BQty), u"-4"_s);
    // Both sums are negative, so the price comes out positive: -10 / -4 = 2.5.
    EXPECT_EQ(texts(grid, 0).at(BPrice), u"2.5"_s);
}

// A place holds a quantity by the rule posting keeps its stock with. Receipts of 38,424,956.33 and
// 2,550.69 and an issue of all of it for a cent less leave -7.45e-9 beside 0.01: no quantity, at two
// held decimals as at ten (where the figures tell it apart), so no row, and no price of -1,342,177. At
// ten held decimals a receipt of 0.000000002 for 0.01 is a quantity, priced 5,000,000.
TEST_F(StockQueryTest, APlaceHoldsAQuantityByTheRulePostingKeepsItsStockWith)
{
    addItem(1007, u"01.007"_s, u"螺纹钢"_s);
    addItem(1008, u"01.008"_s, u"钢丝"_s);
    // Saves one bill of the given type on warehouse 101 through the bill engine, so that the stock
    // is posted by the real rule. The price is derived from the line's own amount and quantity to
    // keep the three figures consistent.
    const auto save = [&](int type, const QList<std::tuple<qint64, double, double>> &lines) {
        Bills::BillDraft draft;
        draft.billType = type;
        draft.date = QDate(2024, 3, 4);
        draft.headerFields = {{u"fstockid1"_s, 101}};
        draft.lineColumns = {u"fitemid"_s, u"fqty"_s, u"fprice"_s, u"famount"_s};
        for (const auto &[item, qty, amount] : lines)
            draft.lines.append({0, {item, qty, amount / qty, amount}});
        Bills::SaveOptions options;
        // Year and period must agree with the bill's date, March 2024.
        options.operatorId = 1;
        options.year = 2024;
        options.period = 3;
        const Result<Bills::SavedBill> saved = Bills::BillEngine(m_db).insertBill(draft, options);
        EXPECT_TRUE(saved.ok()) << qPrintable(saved.error());
    };
    save(1, {{1007, 38424956.33, 38424956.33}, {1007, 2550.69, 2550.69}});
    // The issue takes the whole 38,427,507.02 for 38,427,507.01, so an amount of 0.01 stays
    // without a quantity.
    save(3, {{1007, 38427507.02, 38427507.01}});
    // Posting writes the decimal the figures come to (0); an older version left the doubles' sum.
    exec(u"UPDATE tblTimeStock SET fqty = ? WHERE fitemid = 1007"_s, {38424956.33 + 2550.69 - 38427507.02});
    // Makes sure the remainder really is in the table; with a clean 0 there the cases below would
    // pass without testing anything. It is one step of a double at this size, 2^-27.
    ASSERT_NEAR(value(u"SELECT fqty FROM tblTimeStock WHERE fitemid = 1007"_s).toDouble(), -7.45e-9, 1e-10);

    struct HeldCase
    {
        int decimals;         // of the 数量 columns of receipts and issues
        QStringList listed;   // the items listed, in order
        QList<double> prices; // their prices
    };
    // The remainder of 1007 (7.45e-9) is larger than the true quantity of 1008 (2e-9), so no fixed
    // threshold can drop the one and keep the other. The price expected for 1008 is 0.01 /
    // 0.000000002 = 5,000,000.
    const HeldCase cases[] = {{2, {}, {}}, {10, {u"01.008"_s}, {5000000}}};
    for (const HeldCase &c : cases) {
        SCOPED_TRACE(c.decimals);
        // The cases share one account set and run in this order, each changing the held decimals
        // in place.
        exec(u"UPDATE tblBillInfoEntry SET fNumberDec = ? WHERE ftypeid IN (1, 3) AND fFieldName = 'fqty'"_s, {c.decimals});
        // Saved only once ten decimals are held, so the two-decimal case runs without any stock of
        // 1008.
        if (c.decimals == 10)
            save(1, {{1008, 0.000000002, 0.01}});
        for (Member member : {Member::Browser, Member::BrowserBatch, Member::Find, Member::Direct}) {
            const StockGrid grid = run(member);
            QStringList listed;
            QList<double> prices;
            // The lines hold the data rows without the total, and line.item is an index into
            // grid.items, not an item id. The prices are read as numbers here, before any cell
            // text is made of them.
            for (const StockLine &line : grid.lines) {
                listed.append(grid.items[size_t(line.item)].number.toString());
                prices.append(line.price);
            }
            EXPECT_EQ(listed, c.listed) << int(member);
            // Has to stop the test on a mismatch, since the loop below indexes c.prices by the
            // size of prices.
            ASSERT_EQ(prices.size(), c.prices.size());
            for (qsizetype k = 0; k < prices.size(); ++k)
                EXPECT_NEAR(prices[k], c.prices[k], 1e-6) << int(member);
        }
    }
}

TEST_F(StockQueryTest, StockWithoutItemOrWarehouseRecordStillCounts)
{
    // Neither 7777 nor 999 has a record. A query that required a matching item or warehouse would
    // drop this row and understate the total.
    addStock(7777, 999, 3, 9);
    const StockGrid browser = run(Member::Browser);
    ASSERT_EQ(browser.dataRowCount(), 1);
    // No names, no unit, and the minimum and maximum (0) shown empty.
    EXPECT_EQ(texts(browser, 0),
              (QStringList{QString(), QString(), QString(), QString(), QString(), QString(), u"3"_s, QString(), u"3"_s, u"9"_s,
                           QString(), QString(), QString()}));
    const StockGrid find = run(Member::Find);
    ASSERT_EQ(find.dataRowCount(), 1);
    // The id can only come from the stock row itself, as there is no item record to take it from.
    EXPECT_EQ(texts(find, 0).at(RItemId), u"7777"_s);
}

TEST_F(StockQueryTest, CellsFromTheModelColumnOnThatReadAsZeroAreEmpty)
{
    // Model, unit and batch are texts that read as zero. Amount, minimum and maximum are 0 as
    // numbers, and so is the price, 0 / 2.
    addItem(1001, u"A01"_s, u"水泥"_s, u"0"_s, u"0.00"_s);
    addStock(1001, 101, 2, 0, u"0"_s);
    const QStringList browser = texts(run(Member::BrowserBatch), 0);
    EXPECT_EQ(browser.at(BItemNumber), u"A01"_s);
    for (int c : {BModel, BBatch, BUnit, BPrice, BAmount, BMinQty, BMaxQty})
        EXPECT_EQ(browser.at(c), QString()) << c;
    // Only zeros are blanked: the quantity lies in the same range of columns and stays because it
    // is 2.
    EXPECT_EQ(browser.at(BQty), u"2"_s);
    // The result grid blanks from its quantity column on: the model (column 3) keeps its "0".
    const QStringList find = texts(run(Member::Find), 0);
    EXPECT_EQ(find.at(RModel), u"0"_s);
    EXPECT_EQ(find.at(RUnit), QString());
    EXPECT_EQ(find.at(RPrice), QString());
}

TEST_F(StockQueryTest, TheTotalRowAddsUpQuantityAndAmountOnly)
{
    addItem(1001, u"A01"_s, u"水泥"_s, u"m"_s, u"吨"_s, 5, 9);
    addItem(1002, u"A02"_s, u"砂"_s, u"m"_s, u"方"_s, 5, 9);
    addStock(1001, 101, 1.5, 10.25);
    addStock(1002, 102, 2.25, 0);
    for (Member member : {Member::Browser, Member::Direct, Member::Find}) {
        const StockGrid grid = run(member);
        // Each item lies in one warehouse, so the members that split by warehouse and the one that
        // does not all give two data rows, with the total at index 2.
        ASSERT_EQ(grid.rowCount(), 3);
        EXPECT_EQ(grid.kind(2), StockRowKind::Total);
        for (int c = 0; c < grid.columns.size(); ++c) {
            const QString text = cellText(grid.cell(2, c));
            // The label sits in column 1 in both layouts. Quantity and amount sit at different
            // places, so the grid itself tells their columns.
            if (c == 1)
                EXPECT_EQ(text, u"合计"_s);
            else if (c == grid.quantityColumn)
                EXPECT_EQ(text, u"3.75"_s);
            else if (c == grid.amountColumn)
                EXPECT_EQ(text, u"10.25"_s);
            else
                EXPECT_EQ(text, QString()) << c;
        }
    }
}

TEST_F(StockQueryTest, TheSortOptionsOrderByItemOrByWarehouseFirst)
{
    // The lower id has the later code, so sorting by id would put B01 first and fail. The stock
    // rows are also added in an order that neither sort option expects.
    addItem(1001, u"B01"_s, u"钢筋"_s);
    addItem(1002, u"A01"_s, u"水泥"_s);
    addStock(1001, 101, 1, 1);
    addStock(1001, 102, 1, 1);
    addStock(1002, 102, 1, 1);
    addStock(1002, 101, 1, 1);
    // Reduces each data row to code/warehouse, so one list states the whole order.
    const auto order = [&](Member member, SortOrder sort) {
        const StockGrid grid = run(member, {}, 0, sort);
        QStringList keys;
        for (int r = 0; r < grid.dataRowCount(); ++r)
            keys.append(texts(grid, r).at(BItemNumber) + u'/' + texts(grid, r).at(BStockHidden));
        return keys;
    };
    EXPECT_EQ(order(Member::Browser, SortOrder::ByItem),
              (QStringList{u"A01/主仓库"_s, u"A01/工地仓"_s, u"B01/主仓库"_s, u"B01/工地仓"_s}));
    EXPECT_EQ(order(Member::Browser, SortOrder::ByWarehouse),
              (QStringList{u"A01/主仓库"_s, u"B01/主仓库"_s, u"A01/工地仓"_s, u"B01/工地仓"_s}));
    EXPECT_EQ(order(Member::Direct, SortOrder::ByWarehouse),
              (QStringList{u"A01/主仓库"_s, u"A01/工地仓"_s, u"B01/主仓库"_s, u"B01/工地仓"_s}))
        << "the direct member always sorts by item";
}

TEST_F(StockQueryTest, TheConditionNarrowsTheRowsBeforeTheyAreSummed)
{
    addItem(1001, u"A01"_s, u"水泥"_s);
    addStock(1001, 101, 10, 100, u"B1"_s);
    addStock(1001, 101, 2, 30, u"B2"_s);
    // fqty1 stands for the quantity of a single stock row. Tested after summing, 10 + 2 = 12 would
    // pass and the line would show 12 and 130; tested before, the row of 2 drops out and leaves 10
    // and 100.
    const Result<Query::Condition> bigRows = parseConditionText(u" and fqty1 > 5"_s);
    ASSERT_TRUE(bigRows);
    const QStringList row = texts(run(Member::Browser, *bigRows), 0);
    EXPECT_EQ(row.at(BQty), u"10"_s);
    EXPECT_EQ(row.at(BAmount), u"100"_s);
    // Narrowed by warehouse, the find member sums that warehouse's rows only.
    addStock(1001, 102, 7, 70);
    // Without the condition the item would add up to 10 + 2 + 7 = 19.
    const QStringList find = texts(run(Member::Find, Query::contains(u"fStockName"_s, u"工地"_s)), 0);
    EXPECT_EQ(find.at(RQty), u"7"_s);
}

TEST_F(StockQueryTest, FiltersMatchTheirTextLiterallyQuotesAndWildcardsIncluded)
{
    // As a wildcard pattern A_ would match both A_1 and AB1, so the count of 1 below proves the
    // literal match.
    addItem(1001, u"A_1"_s, u"O'Neil 管件"_s);
    addItem(1002, u"AB1"_s, u"100% 棉"_s);
    addStock(1001, 101, 1, 1);
    addStock(1002, 101, 1, 1);
    // The blanks around the text are trimmed before matching, and the quote must not end the SQL
    // text.
    EXPECT_EQ(run(Member::Browser, filterCondition({}, u" O'Neil "_s, {}, {})).dataRowCount(), 1);
    EXPECT_EQ(run(Member::Browser, filterCondition(u"A_"_s, {}, {}, {})).dataRowCount(), 1) << "_ is no wildcard";
    EXPECT_EQ(run(Member::Browser, filterCondition({}, u"0%"_s, {}, {})).dataRowCount(), 1);
    EXPECT_EQ(run(Member::Browser, filterCondition({}, {}, {}, u"主仓"_s)).dataRowCount(), 2);
    // Filled boxes are joined with AND, and case is ignored: a matches the capital A of both
    // codes, then the name leaves only 1002.
    EXPECT_EQ(run(Member::Browser, filterCondition(u"a"_s, u"棉"_s, {}, u"主"_s)).dataRowCount(), 1);
    // Boxes holding nothing but white space add no condition at all.
    EXPECT_TRUE(filterCondition(u"  "_s, {}, u"\t"_s, {}).isEmpty());
}

TEST_F(StockQueryTest, ACategoryNarrowsTheBrowserToItemsWhoseCodeBeginsWithItsCode)
{
    // The underscore is a trap: as a wildcard 0_1 would also match the beginning of 001.002. The
    // items have no parent set, so belonging to the category is decided by the code alone and not
    // by fparentid.
    addCategory(900, u"0_1"_s, u"建材"_s);
    addItem(1001, u"0_1.001"_s, u"水泥"_s);
    addItem(1002, u"001.002"_s, u"砂"_s);
    addItem(1003, u"02.001"_s, u"钢筋"_s);
    addStock(1001, 101, 1, 1);
    addStock(1002, 101, 1, 1);
    addStock(1003, 101, 1, 1);
    const StockGrid narrowed = run(Member::Browser, {}, 900);
    ASSERT_EQ(narrowed.dataRowCount(), 1);
    EXPECT_EQ(texts(narrowed, 0).at(BItemNumber), u"0_1.001"_s);
    EXPECT_EQ(run(Member::BrowserBatch, {}, 900).dataRowCount(), 1);
    EXPECT_EQ(run(Member::Browser, {}, 0).dataRowCount(), 3);
    EXPECT_EQ(run(Member::Browser, {}, 4242).dataRowCount(), 3) << "a missing category filters nothing";
    EXPECT_EQ(run(Member::Find, {}, 900).dataRowCount(), 3) << "only the browser members take a category";
}

TEST_F(StockQueryTest, FormatsFollowTheDecimalSettings)
{
    // Each case gives the two settings and the formats they lead to. With no decimals, or a
    // negative number, the quantity format has no decimal part; a price setting of 0 gives
    // #,###.## instead.
    const struct
    {
        int zero;
        int price;
        QString quantity;
        QString priceFormat;
    } cases[] = {{2, 3, u"#,###0.##"_s, u"#,###0.###"_s}, {0, 0, u"#,###"_s, u"#,###.##"_s}, {-1, 1, u"#,###"_s, u"#,###0.#"_s}};
    for (const auto &c : cases) {
        for (Member member : {Member::Browser, Member::Find}) {
            const QList<StockColumn> columns = columnsOf(member, c.zero, c.price);
            const bool find = member == Member::Find;
            EXPECT_EQ(columns.at(find ? int(RQty) : int(BQty)).format, c.quantity);
            EXPECT_EQ(columns.at(find ? int(RMinQty) : int(BMinQty)).format, c.quantity);
            EXPECT_EQ(columns.at(find ? int(RMaxQty) : int(BMaxQty)).format, c.quantity);
            EXPECT_EQ(columns.at(find ? int(RPrice) : int(BPrice)).format, c.priceFormat);
            // The amount format does not depend on either setting.
            EXPECT_EQ(columns.at(find ? int(RAmount) : int(BAmount)).format, AmountFormat);
        }
    }
}

TEST_F(StockQueryTest, OnlyTheFindMemberRoundsItsPriceHalfToEven)
{
    addItem(1001, u"A01"_s, u"水泥"_s);
    addItem(1002, u"A02"_s, u"砂"_s);
    // 1 / 8 is exactly representable, so it is a true tie at two decimals: half to even gives 0.12
    // where rounding half up would give 0.13.
    addStock(1001, 101, 8, 1);  // 0.125
    addStock(1002, 101, 3, 10); // 3.333…
    const StockGrid find = run(Member::Find, {}, 0, SortOrder::ByItem, 2, 2);
    EXPECT_EQ(texts(find, 0).at(RPrice), u"0.12"_s);
    EXPECT_EQ(texts(find, 1).at(RPrice), u"3.33"_s);
    // The rounding comes before the blanking of zeros, so a price that rounds to 0 leaves its cell
    // empty.
    EXPECT_EQ(texts(run(Member::Find, {}, 0, SortOrder::ByItem, 2, 0), 0).at(RPrice), QString()) << "0.125 rounds to 0";
    const StockGrid browser = run(Member::Browser);
    EXPECT_EQ(texts(browser, 0).at(BPrice), u"0.125"_s);
    // The unrounded price is cut by the cell text alone, which gives 15 significant digits.
    EXPECT_EQ(texts(browser, 1).at(BPrice), u"3.33333333333333"_s);
}

TEST_F(StockQueryTest, TheDirectMemberKeepsTheItemIdInItsLastColumn)
{
    addItem(1001, u"A01"_s, u"水泥"_s);
    addStock(1001, 102, 1, 1);
    const StockGrid grid = run(Member::Direct);
    // The same column is hidden and empty for the browser, so code that reads the id from the cell
    // works with the direct member but not with the browser.
    EXPECT_EQ(texts(grid, 0).at(BItemId), u"1001"_s);
    EXPECT_TRUE(grid.tintedDataRows);
    EXPECT_EQ(texts(run(Member::Browser), 0).at(BItemId), QString());
}

TEST_F(StockQueryTest, AConditionOnAColumnTheMemberLacksIsRefusedByName)
{
    addItem(1001, u"A01"_s, u"水泥"_s);
    addStock(1001, 101, 1, 1);
    // Parsing knows nothing of the member, so the text is accepted here. The column is looked up
    // when the query runs, and the find member has no batch to compare.
    const Result<Query::Condition> batch = parseConditionText(u" and fbatchno = 'x'"_s);
    ASSERT_TRUE(batch);
    const Result<StockGrid> refused = runStockQuery(m_db, StockQuery{Member::Find, *batch});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), MsgUnknownConditionColumn + u"fbatchno"_s);
    // Success here means only that the column is known: the stock row has no batch, so nothing
    // matches x.
    EXPECT_TRUE(runStockQuery(m_db, StockQuery{Member::BrowserBatch, *batch}));
}

TEST_F(StockQueryTest, WorkTablesLeftByOlderVersionsAreHarmlessAndNoneIsMade)
{
    // The table has a shape of its own, so a query that reused it as a work table would fail. It
    // must still be there afterwards, and no table under the next number may appear.
    exec(u"CREATE TABLE t_QV_temp936 (x INTEGER)"_s);
    addItem(1001, u"A01"_s, u"水泥"_s);
    addStock(1001, 101, 1, 1);
    EXPECT_EQ(run(Member::Browser).dataRowCount(), 1);
    EXPECT_TRUE(Db::tableExists(m_db, u"t_QV_temp936"_s));
    EXPECT_FALSE(Db::tableExists(m_db, u"t_QV_temp937"_s));
}

TEST_F(StockQueryTest, CategoriesComeShallowFirstAndByCode)
{
    // Added in the order 902, 903, 901, with the child before its parent. Depth decides first, so
    // 903 comes last although its code 01.01 sorts before 02; a parent of smaller depth thus
    // precedes its children.
    addCategory(902, u"02"_s, u"五金"_s);
    addCategory(903, u"01.01"_s, u"水泥类"_s, 901, 2);
    addCategory(901, u"01"_s, u"建材"_s);
    // A detail item under 903, which must not turn up among the categories.
    addItem(1001, u"01.01.001"_s, u"水泥"_s, {}, {}, 0, 0, 903);
    const Result<QList<Category>> categories = readCategories(m_db);
    ASSERT_TRUE(categories);
    QStringList seen;
    for (const Category &c : *categories)
        seen.append(QStringLiteral("%1:%2(%3)<%4").arg(c.id).arg(c.name, c.number).arg(c.parentId));
    EXPECT_EQ(seen, (QStringList{u"901:建材(01)<0"_s, u"902:五金(02)<0"_s, u"903:水泥类(01.01)<901"_s}));
}

TEST(StockCells, ZeroReadingAndCellTexts)
{
    // Surrounding blanks, a sign and an exponent are accepted, and 1e-13 is near enough to count
    // as zero.
    for (const QString &zero : {u"0"_s, u"0.00"_s, u" -0 "_s, u"0e3"_s, u"0.0000000000001"_s})
        EXPECT_TRUE(readsAsZero(zero)) << qPrintable(zero);
    // The whole text has to read as a number: 00A begins with zeros but is no zero, and neither is
    // an empty text.
    for (const QString &other : {QString(), u"00A"_s, u"0.1"_s, u"零"_s, u"1,000"_s})
        EXPECT_FALSE(readsAsZero(other)) << qPrintable(other);
    // The double is 0.30000000000000004; at 15 significant digits it becomes 0.3.
    EXPECT_EQ(cellText(0.1 + 0.2), u"0.3"_s);
    EXPECT_EQ(cellText(QVariant()), QString());
    // A tiny negative value becomes a plain 0, without a minus sign.
    EXPECT_EQ(cellText(-1e-12), u"0"_s);
    EXPECT_EQ(cellText(QVariant(qint64(42))), u"42"_s);
}

} // namespace
