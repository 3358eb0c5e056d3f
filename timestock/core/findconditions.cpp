/*
 * Turns the rows of a find dialog into a query condition and supplies the fields and comparisons
 * to choose from. buildSeekSQL passes on every row it is given, so a caller that wants incomplete
 * rows left out must ask isRowComplete first.
 */
#include "timestock/core/findconditions.h"

namespace Dovrak::TimeStock {

namespace {

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

} // namespace

Result<QList<FindField>> readFindFields(const QSqlDatabase &db)
{
    const Result<QList<Query::CriteriaField>> rows = Query::readCriteriaFields(db, FindDefinitionType);
    if (!rows)
        return Result<QList<FindField>>::failure(rows.error());
    // The list opens with the "no field" entry, so it is not empty even when no definition has a
    // title.
    QList<FindField> fields{FindField{NoField, {}, {}, {}, {}, {}}};
    for (const Query::CriteriaField &row : *rows) {
        if (!row.title.isEmpty())
            fields.append(FindField{row.title, row.fieldName, row.numType, row.classId, row.numberName, row.classKind});
    }
    return fields;
}

const QList<Query::Comparison> &operatorsFor(int numType)
{
    // The range is checked before the cast: 0 or 4 becomes None.
    const Query::FieldType type = numType >= 1 && numType <= 3 ? Query::FieldType(numType) : Query::FieldType::None;
    return Query::comparisons(type);
}

bool isRowComplete(int row, const FindRow &cells)
{
    if (isBlank(cells.title) || isBlank(cells.opName))
        return false;
    // Rows count from 1, and the first has nothing before it to be joined to.
    return row == 1 || !isBlank(cells.join);
}

namespace {

// The dialog's own wording of a row that cannot be compared.
QString criteriaMessage(const Query::CriteriaFault &fault)
{
    if (fault.error == Query::CriteriaError::BadField)
        return MsgUnknownConditionColumn + fault.criterion.fieldName;
    // Quotes the comparison if that was at fault, otherwise the value.
    const QString held = fault.error == Query::CriteriaError::BadComparison ? fault.criterion.comparison : fault.valueText;
    return MsgConditionNotUnderstood + fault.criterion.title + u' ' + held;
}

} // namespace

Result<Query::Condition> buildSeekSQL(const QList<FindRow> &rows)
{
    QList<Query::Criterion> criteria;
    criteria.reserve(rows.size());
    for (const FindRow &row : rows)
        criteria.append({row.join, row.title, row.fieldName, Query::fieldType(row.numType), row.opName, row.value});
    return Query::buildCriteria(criteria, criteriaMessage);
}

Result<Query::Condition> addMainSql(const QList<FindRow> &rows)
{
    return buildSeekSQL(rows);
}

} // namespace Dovrak::TimeStock
