// The drill-down detail list on golden cases (detail-golden/<case>/): bills saved through the bill
// engine, the key and the dates of the drill-down, and the list the detail window shows, worked out
// by hand. A case may add before.sql: statements run after the scenario is made, for what the bill
// engine does not write (bills of the types no component writes, names of bill types).
//
// Criteria (criteria.txt):
//   key               the drill-down key (an item or category code)
//   from, to          the window's dates, YYYY-MM-DD
//   quantityDecimals  intZeroNumber (default 0)
//   priceDecimals     intPriceNumber (default 2)
//   itemWord          gItemAllName (default 货品)
// The table holds every column but the hidden bill id, each cell as shown. A column under a group
// title is named by both header rows ("入库/数量").

#include "common/report/detail.h"
#include "testsupport/goldentable.h"

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

class DetailGolden : public Dovrak::Testing::GoldenTableTest
{ };

TEST_P(DetailGolden, ListsTheLinesOfTheKey)
{
    runCaseScript();
    if (HasFatalFailure())
        return;
    const QDate from = QDate::fromString(criterion(u"from"_s), Qt::ISODate);
    const QDate to = QDate::fromString(criterion(u"to"_s), Qt::ISODate);
    ASSERT_TRUE(from.isValid() && to.isValid()) << "from and to must be dates";
    Report::DetailSettings settings;
    settings.quantityDecimals = intCriterion(u"quantityDecimals"_s, 0);
    settings.priceDecimals = intCriterion(u"priceDecimals"_s, 2);
    settings.itemWord = criterion(u"itemWord"_s, u"货品"_s);

    const Result<Report::Table> detail = Report::getDetail(m_db, from, to, criterion(u"key"_s), settings);
    ASSERT_TRUE(detail.ok()) << qPrintable(detail.error());
    EXPECT_TRUE(Dovrak::Testing::sameTable(expected(), Dovrak::Testing::textOfTable(*detail)));
}

INSTANTIATE_TEST_SUITE_P(Cases, DetailGolden, ::testing::ValuesIn(Dovrak::Testing::goldenCases(DOVRAK_TEST_DATA)),
                         Dovrak::Testing::goldenCaseName);

} // namespace
