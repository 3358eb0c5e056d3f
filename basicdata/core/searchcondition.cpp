#include "basicdata/core/searchcondition.h"

#include "basicdata/core/typedvalue.h"

#include "common/db/dates.h"
#include "common/db/identifiers.h"
#include "common/db/query.h"

#include <algorithm>
#include <optional>

namespace Dovrak::BasicData {

namespace {

const QString SavedSeparator = QStringLiteral(",&");

QString textOf(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace

SearchKind SearchField::searchKind() const
{
    const int number = kind.trimmed().toInt();
    return number >= 1 && number <= 3 ? SearchKind(number) : SearchKind::None;
}

Result<QList<SearchField>> readSearchFields(const QSqlDatabase &db, int classId)
{
    Result<QSqlQuery> query = Db::select(db,
        QStringLiteral("SELECT a.fTitleName, a.fFieldName, a.fNumType, a.fItemClassId, a.fNumberName, "
                       "coalesce(b.fItemType, 0) FROM tblFindInfoEntry2 AS a "
                       "LEFT JOIN tblItemClass AS b ON a.fItemClassId = b.fitemclassid "
                       "WHERE a.ftypeid = ? ORDER BY a.fEntryId LIMIT ?"),
        {classId + 6000, MaxSearchFields});
    if (!query)
        return Result<QList<SearchField>>::failure(query.error());
    QList<SearchField> fields{SearchField{NoSearchField, {}, {}, {}, {}, {}}};
    while (query.value().next()) {
        SearchField field;
        field.title = textOf(query.value().value(0));
        if (field.title.isEmpty())
            continue;
        field.fieldName = textOf(query.value().value(1)).trimmed();
        field.kind = textOf(query.value().value(2));
        field.classId = textOf(query.value().value(3));
        field.numberName = textOf(query.value().value(4));
        field.classKind = textOf(query.value().value(5));
        fields.append(field);
    }
    return fields;
}

const QList<Comparison> &comparisonsFor(SearchKind kind)
{
    static const QList<Comparison> numbers{
        {QStringLiteral("大于"), QStringLiteral(">")},    {QStringLiteral("大于等于"), QStringLiteral(">=")},
        {QStringLiteral("等于"), QStringLiteral("=")},    {QStringLiteral("小于"), QStringLiteral("<")},
        {QStringLiteral("小于等于"), QStringLiteral("<=")}, {QStringLiteral("不等于"), QStringLiteral("<>")}};
    static const QList<Comparison> texts{
        {QStringLiteral("等于"), QStringLiteral("=")},          {QStringLiteral("包含"), QStringLiteral("Like")},
        {QStringLiteral("不包含"), QStringLiteral("Not like")}, {QStringLiteral("不等于"), QStringLiteral("<>")},
        {QStringLiteral("为空"), QStringLiteral("Is null")},    {QStringLiteral("不为空"), QStringLiteral(" is not  null")},
        {QStringLiteral("大于等于"), QStringLiteral(">=")},     {QStringLiteral("小于等于"), QStringLiteral("<=")}};
    static const QList<Comparison> dates{
        {QStringLiteral("等于"), QStringLiteral("=")},   {QStringLiteral("不等于"), QStringLiteral("<>")},
        {QStringLiteral("大于"), QStringLiteral(">")},   {QStringLiteral("大于等于"), QStringLiteral(">=")},
        {QStringLiteral("小于"), QStringLiteral("<")},   {QStringLiteral("小于等于"), QStringLiteral("<=")}};
    static const QList<Comparison> none;
    switch (kind) {
    case SearchKind::Number: return numbers;
    case SearchKind::Text: return texts;
    case SearchKind::Date: return dates;
    case SearchKind::None: break;
    }
    return none;
}

void SearchRow::setField(const SearchField &field)
{
    title = field.title;
    fieldName = field.fieldName;
    kind = field.kind;
    classId = field.classId;
    numberName = field.numberName;
    classKind = field.classKind;
    comparison.clear();
    op.clear();
}

QString searchRowSaveText(const SearchRow &row)
{
    QStringList pieces;
    for (const QString &cell : {row.title, row.fieldName, row.kind, row.comparison, row.op, row.value,
                                row.classId, row.numberName, row.classKind})
        pieces.append(QString(cell).remove(SavedSeparator));
    const bool allEmpty = std::all_of(pieces.cbegin(), pieces.cend(), [](const QString &p) { return p.isEmpty(); });
    return allEmpty ? QString() : pieces.join(SavedSeparator);
}

SearchRow searchRowFromSaveText(const QString &text)
{
    const QStringList pieces = text.split(SavedSeparator);
    const auto piece = [&pieces](int index) { return index < pieces.size() ? pieces.at(index) : QString(); };
    return SearchRow{piece(0), piece(1), piece(2), piece(3), piece(4), piece(5), piece(6), piece(7), piece(8)};
}

QString searchRowIniKey(int classId)
{
    return QStringLiteral("JCZL") + QString::number(classId);
}

namespace {

std::optional<QString> operatorOf(SearchKind kind, const QString &comparison)
{
    for (const Comparison &c : comparisonsFor(kind)) {
        if (c.shown == comparison)
            return c.op;
    }
    return std::nullopt;
}

Result<SqlCondition> textCondition(const QString &field, const QString &comparison, const QString &value)
{
    const QString like = u'%' + Db::escapeLike(value) + u'%';
    if (comparison == u"包含")
        return SqlCondition{QStringLiteral(" and ( %1 LIKE ?%2 )").arg(field, Db::LikeEscapeClause), {like}};
    if (comparison == u"不包含")
        return SqlCondition{QStringLiteral(" and ( %1 NOT LIKE ?%2 )").arg(field, Db::LikeEscapeClause), {like}};
    // The class views show a missing text as '', so "empty" means either.
    if (comparison == u"为空")
        return SqlCondition{QStringLiteral(" and ( %1 IS NULL OR %1 = '' )").arg(field), {}};
    if (comparison == u"不为空")
        return SqlCondition{QStringLiteral(" and ( %1 IS NOT NULL AND %1 <> '' )").arg(field), {}};
    const std::optional<QString> op = operatorOf(SearchKind::Text, comparison);
    return SqlCondition{QStringLiteral(" and ( %1 %2 ? )").arg(field, *op), {value}};
}

Result<SqlCondition> numberCondition(const QString &field, const QString &op, const QString &value)
{
    const QString typed = value.trimmed();
    const std::optional<double> number = typed.isEmpty() ? 0.0 : parsePlainDecimal(typed);
    if (!number)
        return Result<SqlCondition>::refused(MsgNotANumber);
    return SqlCondition{QStringLiteral(" and ( %1 %2 ? )").arg(field, op), {*number}};
}

Result<SqlCondition> dateCondition(const QString &field, const QString &op, const QString &value)
{
    const QDate date = Db::parseDate(value.trimmed());
    if (!date.isValid())
        return Result<SqlCondition>::refused(MsgNotADate);
    return SqlCondition{QStringLiteral(" and ( date(%1) %2 ? )").arg(field, op), {Db::isoDate(date)}};
}

} // namespace

Result<SqlCondition> buildSeekSQL(const SearchRow &row)
{
    if (row.title.isEmpty() || row.comparison.isEmpty())
        return SqlCondition();
    SearchField field;
    field.kind = row.kind;
    const SearchKind kind = field.searchKind();
    const std::optional<QString> op = operatorOf(kind, row.comparison);
    if (!op)
        return SqlCondition();
    const Result<QString> column = Db::checkedIdentifier(row.fieldName.trimmed());
    if (!column)
        return Result<SqlCondition>::failure(column.error());
    switch (kind) {
    case SearchKind::Number: return numberCondition(*column, *op, row.value);
    case SearchKind::Text: return textCondition(*column, row.comparison, row.value);
    case SearchKind::Date: return dateCondition(*column, *op, row.value);
    case SearchKind::None: break;
    }
    return SqlCondition();
}

} // namespace Dovrak::BasicData
