// The stock ledger on golden cases (ledger-golden/<case>/): bills saved through the bill engine, the
// item and the dates, and the ledger the grid shows, worked out by hand. A case may add before.sql:
// statements run after the scenario is made, for what the bill engine does not write (balance rows,
// names of suppliers, departments and projects on bills).
//
// Criteria (criteria.txt):
//   item              the item's code
//   from, to          the ledger's dates, YYYY-MM-DD
//   quantityDecimals  intZeroNumber (default 0)
//   priceDecimals     intPriceNumber (default 2)
// The table holds every shown column but the bill id (column 0, checked by the ledger's own tests),
// each cell as shown. A column under a group title is named by both header rows ("收入/数量").

#include "reports/ledger/ledger.h"
#include "testsupport/goldentable.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

class LedgerGolden : public Dovrak::Testing::GoldenTableTest
{ };

TEST_P(LedgerGolden, ShowsTheLedgerOfTheItem)
{
    runCaseScript();
    if (HasFatalFailure())
        return;
    const QDate from = QDate::fromString(criterion(QStringLiteral("from")), Qt::ISODate);
    const QDate to = QDate::fromString(criterion(QStringLiteral("to")), Qt::ISODate);
    ASSERT_TRUE(from.isValid() && to.isValid()) << "from and to must be dates";
    Dovrak::Ledger::LedgerSettings settings;
    settings.quantityDecimals = intCriterion(QStringLiteral("quantityDecimals"), 0);
    settings.priceDecimals = intCriterion(QStringLiteral("priceDecimals"), 2);
    const qint64 item =
        value(QStringLiteral("SELECT fitemid FROM icitem WHERE fnumber = ?"), {criterion(QStringLiteral("item"))}).toLongLong();
    ASSERT_NE(item, 0) << "no item of that code";

    const Dovrak::Result<Dovrak::Ledger::LedgerPage> page = Dovrak::Ledger::computeLedger(m_db, item, from, to, settings);
    ASSERT_TRUE(page.ok()) << qPrintable(page.error());
    EXPECT_TRUE(Dovrak::Testing::sameTable(expected(), Dovrak::Testing::textOfTable(page->table, {.firstColumn = 1})));
}

INSTANTIATE_TEST_SUITE_P(Cases, LedgerGolden, ::testing::ValuesIn(Dovrak::Testing::goldenCases(DOVRAK_TEST_DATA)),
                         Dovrak::Testing::goldenCaseName);

} // namespace
