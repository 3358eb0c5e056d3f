// The kind table and the members of the result-window family.

#include "common/report/definition.h"

#include <gtest/gtest.h>

using namespace Dovrak::Report;
using namespace Qt::StringLiterals;

namespace {

TEST(ReportKinds, IssueSummaryKindsShareTheTemplateOf200)
{
    // Each pair is a kind code and the template kind expected for it: 201 and 202 fall back on
    // 200, while 102 keeps its own and does not fall back on 100.
    const QList<std::array<int, 2>> cases{{200, 200}, {201, 200}, {202, 200}, {100, 100}, {102, 102}, {110, 110}, {68, 68}};
    for (const auto &[code, expected] : cases)
        EXPECT_EQ(templateKind(code), expected) << code;
    // A code without an entry gives a null pointer, as 69 does below, so the test must stop here
    // before reading the title.
    ASSERT_NE(kind(110), nullptr);
    EXPECT_EQ(kind(110)->title, u"入库汇总表"_s);
    EXPECT_EQ(kind(69), nullptr);
}

TEST(ReportDefinitions, MembersCarryTheirKeys)
{
    const Definition *one = definition(u"frmResult1"_s);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->widthKey, u"RfrmResult1"_s);
    EXPECT_EQ(one->lockColsKey, u"ReportA711"_s);
    EXPECT_EQ(one->kinds, QList<int>{100});
    EXPECT_EQ(one->fieldMap, FieldMap::VisibleColumns);

    const Definition *five = definition(u"frmResult5"_s);
    ASSERT_NE(five, nullptr);
    // Shares its lock key with frmResult1 but not its field map, so neither follows from the
    // other.
    EXPECT_EQ(five->fieldMap, FieldMap::ByPosition);
    EXPECT_EQ(five->lockColsKey, u"ReportA711"_s);

    const Definition *summary = definition(u"ItemInOutDateResult"_s);
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->lockColsKey, u"ReportA7"_s);
    // Entries count from 0 and fields from 1, so entry 4 belongs to f5.
    EXPECT_EQ(summary->fieldColumns.size(), 17);
    EXPECT_EQ(summary->fieldColumns.at(4), 7); // f5 is the unit, grid column 7
    EXPECT_EQ(summary->drillDown, DrillDown::RowDates);
    EXPECT_FALSE(summary->printHiddenRows);
    // Names match by exact case: frmResult1 was found above.
    EXPECT_EQ(definition(u"frmresult1"_s), nullptr);
}

} // namespace
