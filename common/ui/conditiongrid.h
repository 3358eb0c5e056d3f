#pragma once

#include "common/ui/sheetmodel.h"

#include <QList>

namespace Dovrak {

// The columns of a find window's condition grid, as the grid numbers them: 0 the row header,
// 1 逻辑, 2 名称, 3 字段名称, 4 字段类型, 5 比较关系, 6 比较关系的值, 7 数值, 8 FIntemClassId,
// 9 取代码或名称, 10 核算项目或基础资料. All are text cells; 0, 3, 4, 6, 8, 9 and 10 are hidden
// and hold what the choices in 2 and 5 stand for. Widths, locks and cell types beyond these are the
// window's own.
QList<SheetColumn> conditionGridColumns();

} // namespace Dovrak
