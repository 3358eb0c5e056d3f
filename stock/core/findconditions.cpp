/*
 * Turns the rows of a find dialog into a parameterised SQL condition on the stock query.
 * readFindFields supplies the searchable fields and operatorsFor the operators that fit a field's
 * type. buildSeekSQL then walks the filled rows, writing checked column names into the SQL text
 * and the typed values into a list bound in the same order. It leaves its opening bracket
 * unclosed, and addMainSql adds the closing one, so callers that want a usable condition go
 * through addMainSql.
 */
#include "stock/core/findconditions.h"

#include "common/db/identifiers.h"
#include "common/db/query.h"

#include <QHash>
#include <QSqlQuery>

namespace Dovrak::TimeStock {

namespace {

QString textOf(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

} // namespace

Result<QList<FindField>> readFindFields(const QSqlDatabase &db)
{
    // The left join keeps fields that belong to no item class; they get item type 0.
    Result<QSqlQuery> rows = Db::select(db,
        QStringLiteral("SELECT a.fTitleName, a.fFieldName, a.fNumType, a.fItemClassId, a.fNumberName,"
                       " IFNULL(b.fItemType, 0) AS fItemType"
                       " FROM tblFindInfoEntry2 AS a LEFT JOIN tblItemClass AS b ON a.fitemclassid = b.fitemclassid"
                       " WHERE a.ftypeid = ? ORDER BY a.fEntryId"),
        {FindDefinitionType});
    if (!rows)
        return Result<QList<FindField>>::failure(rows.error());
    // The list starts with the NoField entry, which stands for no choice; buildSeekSQL skips rows
    // that carry this title.
    QList<FindField> fields{FindField{NoField, {}, {}, {}, {}, {}}};
    while (rows->next()) {
        FindField field{textOf(rows->value(0)), textOf(rows->value(1)), textOf(rows->value(2)),
                        textOf(rows->value(3)), textOf(rows->value(4)), textOf(rows->value(5))};
        if (!field.title.isEmpty())
            fields.append(field);
    }
    return fields;
}

// The lists are static, so the returned reference stays valid after the call. An unknown type gets
// an empty list, which sqlOperator turns into no operator.
const QList<FindOperator> &operatorsFor(int numType)
{
    static const QList<FindOperator> numbers{
        {QStringLiteral("大于"), QStringLiteral(">")},     {QStringLiteral("大于等于"), QStringLiteral(">=")},
        {QStringLiteral("等于"), QStringLiteral("=")},     {QStringLiteral("小于"), QStringLiteral("<")},
        {QStringLiteral("小于等于"), QStringLiteral("<=")}, {QStringLiteral("不等于"), QStringLiteral("<>")}};
    // sqlOperator does not use the symbols of this list; it has its own table for texts, because
    // the null tests take no value.
    static const QList<FindOperator> texts{
        {QStringLiteral("等于"), QStringLiteral("=")},          {QStringLiteral("包含"), QStringLiteral("Like")},
        {QStringLiteral("不包含"), QStringLiteral("Not like")}, {QStringLiteral("不等于"), QStringLiteral("<>")},
        {QStringLiteral("为空"), QStringLiteral("Is null")},    {QStringLiteral("不为空"), QStringLiteral(" is not  null")},
        {QStringLiteral("大于等于"), QStringLiteral(">=")},     {QStringLiteral("小于等于"), QStringLiteral("<=")}};
    static const QList<FindOperator> dates{
        {QStringLiteral("等于"), QStringLiteral("=")},     {QStringLiteral("不等于"), QStringLiteral("<>")},
        {QStringLiteral("大于"), QStringLiteral(">")},     {QStringLiteral("大于等于"), QStringLiteral(">=")},
        {QStringLiteral("小于"), QStringLiteral("<")},     {QStringLiteral("小于等于"), QStringLiteral("<=")}};
    static const QList<FindOperator> none;
    switch (numType) {
    case 1:
        return numbers;
    case 2:
        return texts;
    case 3:
        return dates;
    default:
        return none;
    }
}

// Rows count from 1 here, and the first needs no join word because nothing precedes it. The value
// is not checked, so a row with a blank value still counts as complete.
bool isRowComplete(int row, const FindRow &cells)
{
    if (isBlank(cells.title) || isBlank(cells.opName))
        return false;
    return row == 1 || !isBlank(cells.join);
}

namespace {

// The SQL operator of an operator name in a type's list; empty when the name is not one of them.
QString sqlOperator(int numType, const QString &name)
{
    if (numType == 2) {
        static const QHash<QString, QString> texts{
            {QStringLiteral("等于"), QStringLiteral(" = ?")},          {QStringLiteral("包含"), QStringLiteral(" LIKE ?")},
            {QStringLiteral("不包含"), QStringLiteral(" NOT LIKE ?")}, {QStringLiteral("不等于"), QStringLiteral(" <> ?")},
            {QStringLiteral("为空"), QStringLiteral(" IS NULL")},      {QStringLiteral("不为空"), QStringLiteral(" IS NOT NULL")},
            {QStringLiteral("大于等于"), QStringLiteral(" >= ?")},     {QStringLiteral("小于等于"), QStringLiteral(" <= ?")}};
        return texts.value(name);
    }
    // Numbers and dates take one value with each operator, so the symbol can be used directly:
    // type 1 with 大于等于 gives " >= ?".
    for (const FindOperator &op : operatorsFor(numType)) {
        if (op.name == name)
            return u' ' + op.symbol + QStringLiteral(" ?");
    }
    return QString();
}

} // namespace

// Two number rows, fqty1 大于 5 and then, joined by JoinAnd, fqty1 小于 9, give " AND (" fqty1 > ? "
// AND " fqty1 < ? with the values 5 and 9. There are no inner brackets, so AND binds tighter than
// OR when rows mix them.
Result<StockCondition> buildSeekSQL(const QList<FindRow> &rows)
{
    StockCondition condition;
    for (qsizetype index = 0; index < rows.size(); ++index) {
        const FindRow &row = rows.at(index);
        // The first row has no join word; the "1" merely gets it past the emptiness test below and
        // never reaches the SQL.
        const QString join = index == 0 ? QStringLiteral("1") : row.join;
        if (join.isEmpty() || row.title.isEmpty() || row.opName.isEmpty() || row.title == NoField)
            continue;
        bool typeOk = false;
        const int numType = row.numType.trimmed().toInt(&typeOk);
        const QString op = typeOk ? sqlOperator(numType, row.opName) : QString();
        if (op.isEmpty())
            continue;
        // A column name cannot be bound as a parameter, so it is checked before it becomes part of
        // the statement text.
        if (!Db::isValidIdentifier(row.fieldName))
            return Result<StockCondition>::failure(MsgUnknownConditionColumn + row.fieldName);

        // The first row that is kept opens the bracket, whatever its join word. The bracket holds
        // the OR rows together; without it an OR would bypass the conditions placed before or
        // after this group.
        QString prefix;
        if (condition.isEmpty())
            prefix = QStringLiteral(" AND (");
        else
            prefix = join == JoinAnd ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
        condition.sql += prefix + Db::quoteIdentifier(row.fieldName) + op;
        if (!condition.columns.contains(row.fieldName, Qt::CaseInsensitive))
            condition.columns.append(row.fieldName);
        // The null tests have no placeholder, so adding a value would put the list out of step
        // with the SQL.
        if (!op.contains(u'?'))
            continue;
        if (numType == 1) {
            const QString value = row.value.trimmed();
            bool ok = true;
            // An empty value counts as 0. The text is read in the C locale, so "1,5" fails and
            // ends the whole build with an error.
            const double number = value.isEmpty() ? 0.0 : value.toDouble(&ok);
            if (!ok)
                return Result<StockCondition>::failure(MsgConditionNotUnderstood + row.title + u' ' + row.value);
            condition.values.append(number);
        } else if (numType == 2 && (row.opName == QStringLiteral("包含") || row.opName == QStringLiteral("不包含"))) {
            condition.sql += Db::LikeEscapeClause;
            // The typed text is escaped first and the outer % signs are added afterwards, so these
            // two still act as wildcards.
            condition.values.append(QString(u'%' + Db::escapeLike(row.value) + u'%'));
        } else {
            condition.values.append(row.value);
        }
    }
    return condition;
}

Result<StockCondition> addMainSql(const QList<FindRow> &rows)
{
    Result<StockCondition> condition = buildSeekSQL(rows);
    // Without any usable row no bracket was opened, so the empty condition is returned as it is.
    if (condition && !condition->isEmpty())
        condition->sql += u')';
    return condition;
}

} // namespace Dovrak::TimeStock
