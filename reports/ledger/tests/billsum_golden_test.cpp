// The bill summary on golden cases (billsum-golden/<case>/): bills saved through the bill engine, the
// criteria, and the grid the summary shows, worked out by hand. A case may add before.sql: statements
// run after the scenario is made, for what the bill engine does not write (projects on bills).
//
// Criteria (criteria.txt):
//   from, to                  the bill dates, YYYY-MM-DD
//   itemsFrom, itemsTo        the item range (default: none)
//   warehousesFrom, warehousesTo, projectsFrom, projectsTo   the other ranges (default: none)
//   byItem                    1: one row per item, as the older query window asks (default 0)
//   quantityDecimals          intZeroNumber (default 0)
//   priceDecimals             intPriceNumber (default 2)
// The table holds every column, the hidden column 0 (the drill-down's item code) as "#key", each cell
// as shown; a column under a group title is named by both header rows ("入库/数量").

#include "reports/ledger/billsum.h"
#include "testsupport/goldentable.h"

#include <gtest/gtest.h>

namespace {

Dovrak::Testing::TextTable billSumGoldenText(const Dovrak::Report::Table &table)
{
    Dovrak::Testing::TextTable text;
    for (int c = 0; c < table.columnCount(); ++c) {
        const QString top = table.column(c).title(0);
        const QString below = table.column(c).title(1);
        text.titles.append(c == 0 ? QStringLiteral("#key") : (below == top ? top : top + u'/' + below));
    }
    for (int r = 0; r < table.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table.columnCount(); ++c)
            cells.append(table.displayText(r, c));
        text.rows.append(cells);
    }
    return text;
}

class BillSumGolden : public Dovrak::Testing::GoldenTableTest
{ };

TEST_P(BillSumGolden, ShowsTheSummaryOfTheCriteria)
{
    runCaseScript();
    if (HasFatalFailure())
        return;
    Dovrak::Ledger::BillSumCriteria criteria;
    criteria.from = QDate::fromString(criterion(QStringLiteral("from")), Qt::ISODate);
    criteria.to = QDate::fromString(criterion(QStringLiteral("to")), Qt::ISODate);
    ASSERT_TRUE(criteria.from.isValid() && criteria.to.isValid()) << "from and to must be dates";
    criteria.items = {criterion(QStringLiteral("itemsFrom")), criterion(QStringLiteral("itemsTo"))};
    criteria.warehouses = {criterion(QStringLiteral("warehousesFrom")), criterion(QStringLiteral("warehousesTo"))};
    criteria.projects = {criterion(QStringLiteral("projectsFrom")), criterion(QStringLiteral("projectsTo"))};
    criteria.byWarehouseAndProject = intCriterion(QStringLiteral("byItem"), 0) == 0;
    Dovrak::Ledger::LedgerSettings settings;
    settings.quantityDecimals = intCriterion(QStringLiteral("quantityDecimals"), 0);
    settings.priceDecimals = intCriterion(QStringLiteral("priceDecimals"), 2);

    const Dovrak::Result<Dovrak::Report::Table> table = Dovrak::Ledger::billSum(m_db, criteria, settings);
    ASSERT_TRUE(table.ok()) << qPrintable(table.error());
    EXPECT_TRUE(Dovrak::Testing::sameTable(expected(), billSumGoldenText(*table)));
}

INSTANTIATE_TEST_SUITE_P(Cases, BillSumGolden, ::testing::ValuesIn(Dovrak::Testing::goldenCases(DOVRAK_TEST_DATA)),
                         Dovrak::Testing::goldenCaseName);

} // namespace
