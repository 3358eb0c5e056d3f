#include "common/ui/conditiongrid.h"

#include <gtest/gtest.h>

#include <utility>

namespace Dovrak {

TEST(ConditionGridColumns, TitlesInGridOrderAndOnlyTheChoicesShown)
{
    // Column by column: its title and whether it is shown. The join, the field, the comparison and the
    // value are shown; the others hold what those choices stand for.
    const QList<std::pair<QString, bool>> expected{
        {QString(), false},
        {QStringLiteral("逻辑"), true},
        {QStringLiteral("名称"), true},
        {QStringLiteral("字段名称"), false},
        {QStringLiteral("字段类型"), false},
        {QStringLiteral("比较关系"), true},
        {QStringLiteral("比较关系的值"), false},
        {QStringLiteral("数值"), true},
        {QStringLiteral("FIntemClassId"), false},
        {QStringLiteral("取代码或名称"), false},
        {QStringLiteral("核算项目或基础资料"), false},
    };
    const QList<SheetColumn> columns = conditionGridColumns();
    ASSERT_EQ(columns.size(), expected.size());
    for (int column = 0; column < columns.size(); ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(columns.at(column).title, expected.at(column).first);
        EXPECT_EQ(columns.at(column).hidden, !expected.at(column).second);
        EXPECT_FALSE(columns.at(column).locked);
    }
}

} // namespace Dovrak
