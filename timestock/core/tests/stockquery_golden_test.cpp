// The current-stock query on golden cases (golden/<case>/): bills saved through the bill engine, the
// query's criteria, and the table the grid shows, worked out by hand.
//
// Criteria (criteria.txt), each optional:
//   member            browser (default), batch, find or direct
//   sort              item (default) or warehouse
//   quantityDecimals  intZeroNumber (default 0)
//   priceDecimals     intPriceNumber (default 2)
//   itemNumber, itemName, model, stockName   the browser's filter boxes
//   condition         a condition text as callers hand it in
// The table holds the columns the grid shows (hidden ones left out), each cell in its column's format.

#include "timestock/core/stockquery.h"

#include "common/db/numbers.h"
#include "testsupport/goldentable.h"

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::TimeStock;
using namespace Qt::Literals::StringLiterals;

namespace {

// A cell as the grid shows it: empty, a number in its column's format, or the text.
QString shownCell(const QVariant &value, const QString &format)
{
    if (!value.isValid() || value.isNull())
        return QString();
    const bool numeric = value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int
        || value.typeId() == QMetaType::LongLong;
    if (format.isEmpty() || !numeric)
        return cellText(value);
    return formatNumber(value.toDouble(), format);
}

Dovrak::Testing::TextTable tableOf(const StockGrid &grid)
{
    Dovrak::Testing::TextTable table;
    QList<int> shown;
    for (int column = 0; column < grid.columnCount(); ++column) {
        if (grid.columns.at(column).hidden)
            continue;
        shown.append(column);
        table.titles.append(grid.columns.at(column).title);
    }
    for (int row = 0; row < grid.rowCount(); ++row) {
        QStringList cells;
        for (int column : std::as_const(shown))
            cells.append(shownCell(grid.cell(row, column), grid.columns.at(column).format));
        table.rows.append(cells);
    }
    return table;
}

class StockQueryGolden : public Dovrak::Testing::GoldenTableTest
{
protected:
    // The query the criteria describe; fails the test on a criterion it cannot read.
    StockQuery query()
    {
        StockQuery query;
        const QString member = criterion(u"member"_s, u"browser"_s);
        const QMap<QString, Member> members = {{u"browser"_s, Member::Browser},
                                               {u"batch"_s, Member::BrowserBatch},
                                               {u"find"_s, Member::Find},
                                               {u"direct"_s, Member::Direct}};
        EXPECT_TRUE(members.contains(member)) << "unknown member " << qPrintable(member);
        query.member = members.value(member, Member::Browser);

        const QString sort = criterion(u"sort"_s, u"item"_s);
        EXPECT_TRUE(sort == u"item" || sort == u"warehouse") << "unknown sort " << qPrintable(sort);
        query.sort = sort == u"warehouse" ? SortOrder::ByWarehouse : SortOrder::ByItem;
        query.intZeroNumber = intCriterion(u"quantityDecimals"_s, 0);
        query.intPriceNumber = intCriterion(u"priceDecimals"_s, 2);

        query.condition = filterCondition(criterion(u"itemNumber"_s), criterion(u"itemName"_s), criterion(u"model"_s),
                                          criterion(u"stockName"_s));
        const QString text = criterion(u"condition"_s);
        if (!text.isEmpty()) {
            const Result<Query::Condition> parsed = parseConditionText(text);
            EXPECT_TRUE(parsed.ok()) << qPrintable(parsed.error());
            if (parsed)
                query.condition &= *parsed;
        }
        return query;
    }
};

TEST_P(StockQueryGolden, ShowsTheExpectedTable)
{
    const StockQuery stockQuery = query();
    ASSERT_FALSE(HasFailure());
    const Result<StockGrid> grid = runStockQuery(m_db, stockQuery);
    ASSERT_TRUE(grid.ok()) << qPrintable(grid.error());
    EXPECT_TRUE(Dovrak::Testing::sameTable(expected(), tableOf(*grid)));
}

INSTANTIATE_TEST_SUITE_P(Cases, StockQueryGolden, ::testing::ValuesIn(Dovrak::Testing::goldenCases(DOVRAK_TEST_DATA)),
                         Dovrak::Testing::goldenCaseName);

} // namespace
