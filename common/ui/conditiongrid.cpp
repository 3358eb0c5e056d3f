/*
 * Builds a condition grid's columns from one ordered list of titles, where a title's position is
 * its column number, so a title inserted midway shifts the later columns and the shown numbers
 * tested below must follow.
 */
#include "common/ui/conditiongrid.h"

namespace Dovrak {

QList<SheetColumn> conditionGridColumns()
{
    const QStringList titles{QString(),
                             QStringLiteral("逻辑"),
                             QStringLiteral("名称"),
                             QStringLiteral("字段名称"),
                             QStringLiteral("字段类型"),
                             QStringLiteral("比较关系"),
                             QStringLiteral("比较关系的值"),
                             QStringLiteral("数值"),
                             QStringLiteral("FIntemClassId"),
                             QStringLiteral("取代码或名称"),
                             QStringLiteral("核算项目或基础资料")};
    // Shown are only the join (1), the field's title (2), the comparison's caption (5) and the value (7).
    QList<SheetColumn> columns;
    for (int column = 0; column < titles.size(); ++column) {
        SheetColumn sheetColumn{titles.at(column), CellType::text(), false, false};
        // Column 3 matches none of the four numbers and is hidden; column 5 fails one test and
        // shows. A title appended at the end starts hidden.
        sheetColumn.hidden = column != 1 && column != 2 && column != 5 && column != 7;
        columns.append(sheetColumn);
    }
    return columns;
}

} // namespace Dovrak
