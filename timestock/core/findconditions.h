#pragma once

#include "timestock/core/stockcondition.h"

#include "common/platform/result.h"
#include "common/query/criteria.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace Dovrak::TimeStock {

// The conditions of the find dialog frmTimeStockFind: rows of a criteria grid, each a field of the
// current-stock query, an operator and a value, joined by 与 (and) or 或 (or) in row order.

// The definition set of the current-stock query in tblFindInfoEntry2.
inline constexpr int FindDefinitionType = 3000;
using Query::NoField;
inline const QString &JoinAnd = Query::ConnectorAnd;
inline const QString &JoinOr = Query::ConnectorOr;

// A field offered in column 2 of the criteria grid, with what the hidden columns hold for it. Every
// value is text, as the drop-down lists hold it; entry 0 is "无" with everything else empty.
struct FindField
{
    QString title;      // fTitleName
    QString fieldName;  // fFieldName: the column of the query's detail rows
    QString numType;    // fNumType: "1" number, "2" text, "3" date
    QString classId;    // fItemClassId: basic-data class of the values; "" or "0" for none
    QString numberName; // fNumberName: "0" or "": the picker gives the code, otherwise the name
    QString itemType;   // fItemType of that class: "0" a class with a category tree, else a code list
};

// The fields of the definition set in fEntryId order, "无" first; rows without a title are left out.
// Every row is read, however many; a NULL column reads as empty text.
Result<QList<FindField>> readFindFields(const QSqlDatabase &db);

// The operators of a field type (1 number, 2 text, 3 date; none for any other type): their captions as
// the grid shows them (column 5) and the symbols they stand for (column 6), from the one table of
// Query::comparisons.
const QList<Query::Comparison> &operatorsFor(int numType);

// One row of the criteria grid, columns 1 to 10.
struct FindRow
{
    QString join;       // 1 逻辑: 与 or 或 (row 1 has none)
    QString title;      // 2 名称
    QString fieldName;  // 3 字段名称
    QString numType;    // 4 字段类型
    QString opName;     // 5 比较关系
    QString symbol;     // 6 比较关系的值
    QVariant value;     // 7 数值: the cell's number or date, or its text
    QString classId;    // 8
    QString numberName; // 9
    QString classKind;  // 10
};

// The rule for moving the cursor below a row: row 1 needs its field and operator, later rows their join
// as well (blanks alone count as empty). `row` counts from 1.
bool isRowComplete(int row, const FindRow &cells);

// buildSeekSQL: the condition of the rows (Query::buildCriteria), empty when no row counts. A row
// counts when its join (row 1: always), field and operator are filled and the field is not "无"; rows
// join in order with SQL's precedence (与 binds closer than 或). Values are bound: numbers as plain
// decimals (empty as 0; NaN, inf, "1,234.5" and "1e3" are refused), texts as texts (包含 and 不包含
// match the text literally), dates as whole days. A field name that is no plain column name fails
// with MsgUnknownConditionColumn; an operator that is not one of its type's, a number or a date that
// does not read as one is refused with MsgConditionNotUnderstood, the row's title and what it holds.
Result<Query::Condition> buildSeekSQL(const QList<FindRow> &rows);

// addMainSql: the condition that 确定 and the result window's refresh run; buildSeekSQL's.
Result<Query::Condition> addMainSql(const QList<FindRow> &rows);

} // namespace Dovrak::TimeStock
