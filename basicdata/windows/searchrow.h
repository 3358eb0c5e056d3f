#pragma once

#include "basicdata/core/searchcondition.h"

#include <QObject>

namespace Dovrak {
class Sheet;
}

namespace Dovrak::BasicData {

// The search row fps2 of the list window: one row of the editable sheet in which the user picks a
// field, a comparison and a value. Columns as the grid numbers them: 1 逻辑, 2 名称, 3 字段名称,
// 4 字段类型, 5 比较关系, 6 比较关系的值, 7 数值, 8 FIntemClassId, 9 取代码或名称,
// 10 核算项目或基础资料; 3, 4, 6, 8, 9 and 10 are hidden and shadow the choices in 2 and 5.
class SearchRowEditor : public QObject
{
    Q_OBJECT
public:
    enum Column {
        ColLogic = 1,
        ColTitle,
        ColFieldName,
        ColKind,
        ColComparison,
        ColOperator,
        ColValue,
        ColClassId,
        ColNumberName,
        ColClassKind,
        ColumnCount
    };

    explicit SearchRowEditor(Sheet *sheet, QObject *parent = nullptr);

    // buildConditionGrid: the fields offered, the saved row put back, the caller's find value in
    // the value cell.
    void build(const QList<SearchField> &fields, const QString &savedText, const QString &findValue);

    SearchRow row() const;
    void clearConditions();

    // A choice in the drop-down of column 2 (field) or 5 (comparison); -1 = none.
    void comboCloseUp(int column, int index);

private:
    void setUpColumns();
    void chooseField(int index);
    void setUpValueCell(const SearchField &field);
    void restore(const SearchRow &saved);
    void onCellEdited(int row, int column);

    Sheet *m_sheet;
    QList<SearchField> m_fields;
};

} // namespace Dovrak::BasicData
