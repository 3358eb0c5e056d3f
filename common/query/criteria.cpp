/*
 * Turns the rows of a criteria grid into one bound SQL condition, and reads the field definitions
 * for such a grid. buildCriteria takes the rows in order, passes over incomplete ones and hands
 * the others to rowCondition, which checks the field name and the comparison before it reads the
 * value as the field's type and lets that type's helper write the SQL. Typed values go only into
 * the bound list, while column names enter the text quoted. The first faulty row ends the work
 * with the caller's wording.
 */
#include "common/query/criteria.h"

#include "common/db/dates.h"
#include "common/db/identifiers.h"
#include "common/db/query.h"

#include <QRegularExpression>

#include <cmath>
#include <variant>

namespace Dovrak::Query {

FieldType fieldType(const QString &numType)
{
    const QString type = numType.trimmed();
    if (type == u'1')
        return FieldType::Number;
    if (type == u'2')
        return FieldType::Text;
    if (type == u'3')
        return FieldType::Date;
    return FieldType::None;
}

// The lists are static so that the returned reference stays valid, the empty one for None
// included. A caption is the key comparisonOf looks up: change one, and rows that hold the old
// caption fail with BadComparison. The symbols play no part in the SQL built here.
const QList<Comparison> &comparisons(FieldType type)
{
    static const QList<Comparison> numbers{{QStringLiteral("大于"), QStringLiteral(">"), Compare::Greater},
                                           {QStringLiteral("大于等于"), QStringLiteral(">="), Compare::GreaterEqual},
                                           {QStringLiteral("等于"), QStringLiteral("="), Compare::Equal},
                                           {QStringLiteral("小于"), QStringLiteral("<"), Compare::Less},
                                           {QStringLiteral("小于等于"), QStringLiteral("<="), Compare::LessEqual},
                                           {QStringLiteral("不等于"), QStringLiteral("<>"), Compare::NotEqual}};
    static const QList<Comparison> texts{{QStringLiteral("等于"), QStringLiteral("="), Compare::Equal},
                                         {QStringLiteral("包含"), QStringLiteral("Like"), Compare::Contains},
                                         {QStringLiteral("不包含"), QStringLiteral("Not like"), Compare::NotContains},
                                         {QStringLiteral("不等于"), QStringLiteral("<>"), Compare::NotEqual},
                                         {QStringLiteral("为空"), QStringLiteral("Is null"), Compare::IsEmpty},
                                         {QStringLiteral("不为空"), QStringLiteral(" is not  null"), Compare::IsNotEmpty},
                                         {QStringLiteral("大于等于"), QStringLiteral(">="), Compare::GreaterEqual},
                                         {QStringLiteral("小于等于"), QStringLiteral("<="), Compare::LessEqual}};
    static const QList<Comparison> dates{{QStringLiteral("等于"), QStringLiteral("="), Compare::Equal},
                                         {QStringLiteral("不等于"), QStringLiteral("<>"), Compare::NotEqual},
                                         {QStringLiteral("大于"), QStringLiteral(">"), Compare::Greater},
                                         {QStringLiteral("大于等于"), QStringLiteral(">="), Compare::GreaterEqual},
                                         {QStringLiteral("小于"), QStringLiteral("<"), Compare::Less},
                                         {QStringLiteral("小于等于"), QStringLiteral("<="), Compare::LessEqual}};
    static const QList<Comparison> none;
    switch (type) {
    case FieldType::Number:
        return numbers;
    case FieldType::Text:
        return texts;
    case FieldType::Date:
        return dates;
    case FieldType::None:
        break;
    }
    return none;
}

std::optional<Compare> comparisonOf(FieldType type, const QString &caption)
{
    for (const Comparison &c : comparisons(type)) {
        if (c.caption == caption)
            return c.compare;
    }
    return std::nullopt;
}

std::optional<double> parseNumber(const QString &text)
{
    // ASCII digits only: \d would take other scripts' digits, which toDouble does not read.
    static const QRegularExpression plain(QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    const QString trimmed = text.trimmed();
    // The pattern asks for a digit on at least one side of the point, so "7." and ".5" pass while
    // ".", "1e5" and "1,000" do not.
    if (!plain.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double number = trimmed.toDouble(&ok);
    // The pattern sets no limit on length: some hundreds of digits pass it but overflow a double,
    // and are refused here.
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

namespace {

QString valueText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        return Db::isoDate(value.toDate());
    return value.isValid() ? value.toString() : QString();
}

// A number cell holds a number, other cells text; an empty value compares with 0.
std::optional<double> numberValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return 0.0;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        const double number = value.toDouble();
        return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
    }
    case QMetaType::QString: {
        const QString text = value.toString();
        return text.trimmed().isEmpty() ? std::optional<double>(0.0) : parseNumber(text);
    }
    default:
        return std::nullopt;
    }
}

QDate dateValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    return Db::parseDate(value.toString());
}

// The leading blank lets the operator follow the quoted name directly. The empty default stands
// for the comparisons without a plain operator, which textCondition handles in cases of their own
// before it calls this.
const char *sqlOperator(Compare compare)
{
    switch (compare) {
    case Compare::Greater:
        return " > ?";
    case Compare::GreaterEqual:
        return " >= ?";
    case Compare::Equal:
        return " = ?";
    case Compare::Less:
        return " < ?";
    case Compare::LessEqual:
        return " <= ?";
    case Compare::NotEqual:
        return " <> ?";
    default:
        return "";
    }
}

// Form::Term promises that a join may put AND or OR beside the text without parentheses, so sql
// must be a single comparison or bring its own. A bare "a < ? OR a >= ?" joined by AND would bind
// only one half to its neighbour.
Condition term(const QString &sql, const QVariantList &values, const QString &column)
{
    return Condition(sql, values, {column}, Condition::Form::Term);
}

// A day compared as a whole: stored dates may carry a time.
Condition dateCondition(const QString &column, Compare compare, const QDate &day)
{
    const QString name = quoted(column);
    const QString from = Db::isoDate(day);
    const QString next = Db::dayAfter(day);
    // For 2024-03-05, from is 2024-03-05 and next is 2024-03-06. 等于 is then >= 2024-03-05 AND <
    // 2024-03-06, which takes in a stored 2024-03-05 14:30; 大于 starts at 2024-03-06 and 小于等于 ends
    // just before it.
    switch (compare) {
    case Compare::Equal:
        return term(QStringLiteral("(%1 >= ? AND %1 < ?)").arg(name), {from, next}, column);
    case Compare::NotEqual:
        return term(QStringLiteral("(%1 < ? OR %1 >= ?)").arg(name), {from, next}, column);
    case Compare::Greater:
        return term(name + QStringLiteral(" >= ?"), {next}, column);
    case Compare::GreaterEqual:
        return term(name + QStringLiteral(" >= ?"), {from}, column);
    case Compare::Less:
        return term(name + QStringLiteral(" < ?"), {from}, column);
    default: // LessEqual: the only date comparison left
        return term(name + QStringLiteral(" < ?"), {next}, column);
    }
}

// The rows without a date (`without`) or with one: a date left empty is stored as the set's blank
// date, and older rows may hold NULL or an empty text; the blank date compared as a whole day.
Condition noDateCondition(const QString &column, bool without)
{
    const QString name = quoted(column);
    const QVariantList blankDay{Db::storedBlankDate(), Db::dayAfter(Db::blankDate())};
    if (without)
        return term(QStringLiteral("(%1 IS NULL OR %1 = '' OR (%1 >= ? AND %1 < ?))").arg(name), blankDay, column);
    // The empty text sorts below any date, so without the <> '' test the < ? branch would take it
    // for an early date. NULL fails that test as well, because comparing it gives NULL, not true.
    return term(QStringLiteral("(%1 <> '' AND (%1 < ? OR %1 >= ?))").arg(name), blankDay, column);
}

Condition textCondition(const QString &column, Compare compare, const QString &text)
{
    const QString name = quoted(column);
    switch (compare) {
    case Compare::Contains:
        return contains(column, text);
    case Compare::NotContains:
        // escapeLike and the escape clause belong together: one marks the wildcards in the typed
        // text, the other tells SQL what the mark is. 不包含 does not find a NULL column, because NOT
        // LIKE on NULL gives NULL.
        return term(name + QStringLiteral(" NOT LIKE ?") + Db::LikeEscapeClause, {QString(u'%' + Db::escapeLike(text) + u'%')},
                    column);
    // Where no text was typed the tables hold an empty text or NULL: both count as empty.
    case Compare::IsEmpty:
        return term(QStringLiteral("(%1 IS NULL OR %1 = '')").arg(name), {}, column);
    case Compare::IsNotEmpty:
        return term(QStringLiteral("(%1 IS NOT NULL AND %1 <> '')").arg(name), {}, column);
    default:
        return term(name + QString::fromLatin1(sqlOperator(compare)), {text}, column);
    }
}

// The condition of one counting row, or what is wrong with it.
std::variant<Condition, CriteriaError> rowCondition(const Criterion &row)
{
    if (!Db::isValidIdentifier(row.fieldName))
        return CriteriaError::BadField;
    const std::optional<Compare> compare = comparisonOf(row.type, row.comparison);
    if (!compare)
        return CriteriaError::BadComparison;
    switch (row.type) {
    case FieldType::Number: {
        const std::optional<double> number = numberValue(row.value);
        if (!number)
            return CriteriaError::NotANumber;
        return term(quoted(row.fieldName) + QString::fromLatin1(sqlOperator(*compare)), {*number}, row.fieldName);
    }
    case FieldType::Text: {
        // No value compares with the empty text, never with NULL (which matches nothing).
        const QString text = row.value.toString();
        return textCondition(row.fieldName, *compare, text.isNull() ? QStringLiteral("") : text);
    }
    case FieldType::Date: {
        const QDate day = dateValue(row.value);
        if (day.isValid())
            return dateCondition(row.fieldName, *compare, day);
        // Only an empty value with 等于 or 不等于 can mean no date. An order such as 大于 is refused with
        // an empty value, and text like "abc" stays a fault even where the flag is set.
        if (row.emptyDateIsNoDate && valueText(row.value).trimmed().isEmpty()
            && (*compare == Compare::Equal || *compare == Compare::NotEqual))
            return noDateCondition(row.fieldName, *compare == Compare::Equal);
        return CriteriaError::NotADate;
    }
    case FieldType::None:
        break;
    }
    return CriteriaError::BadComparison;
}

} // namespace

Result<Condition> buildCriteria(const QList<Criterion> &rows, const CriteriaWording &wording)
{
    // Rows joined by 与 bind closer than those joined by 或: the result is an OR of AND chains.
    Condition anyOf;
    // allOf is the AND chain being built, anyOf the OR of the chains already closed. Rows 甲 与 乙 或
    // 丙 与 丁 close 甲 AND 乙 at 或 and end as 甲 AND 乙 OR 丙 AND 丁.
    Condition allOf;
    bool started = false;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Criterion &row = rows.at(i);
        const bool hasConnector = i == 0 || !row.connector.isEmpty();
        if (!hasConnector || row.title.isEmpty() || row.title == NoField || row.comparison.isEmpty())
            continue;
        const std::variant<Condition, CriteriaError> made = rowCondition(row);
        if (const CriteriaError *error = std::get_if<CriteriaError>(&made)) {
            const QString text = wording(CriteriaFault{*error, int(i + 1), row, valueText(row.value)});
            return *error == CriteriaError::BadField ? Result<Condition>::failure(text) : Result<Condition>::refused(text);
        }
        const Condition &condition = std::get<Condition>(made);
        // Until one row has counted, the connector is ignored, so a 或 after passed-over rows does
        // not close an empty chain. Any connector other than 与 closes the chain, not just 或.
        if (started && row.connector.compare(ConnectorAnd, Qt::CaseInsensitive) != 0) {
            // An OR with the empty condition is empty, so the first chain is copied instead of
            // joined; joining it to an empty anyOf would lose it and restrict nothing.
            anyOf = anyOf.isEmpty() ? allOf : (anyOf || allOf);
            allOf = Condition();
        }
        allOf &= condition;
        started = true;
    }
    return anyOf.isEmpty() ? allOf : (anyOf || allOf);
}

Result<QList<CriteriaField>> readCriteriaFields(const QSqlDatabase &db, int definitionType, int limit)
{
    // The LEFT JOIN keeps fields whose class is not found, and ifnull gives them the kind "0".
    // SQLite takes a negative LIMIT as no limit, which the default of -1 relies on.
    Result<QSqlQuery> query = Db::select(
        db,
        QStringLiteral("SELECT a.fTitleName, a.fFieldName, a.fNumType, a.fItemClassId, a.fNumberName, "
                       "ifnull(b.fItemType, 0) FROM tblFindInfoEntry2 AS a "
                       "LEFT JOIN tblItemClass AS b ON a.fItemClassId = b.fitemclassid "
                       "WHERE a.ftypeid = ? ORDER BY a.fEntryId LIMIT ?"),
        {definitionType, limit});
    if (!query)
        return Result<QList<CriteriaField>>::failure(query.error());
    // Reads the row the query stands on, so it may be called only after next() has returned true.
    // The column numbers follow the SELECT, and CriteriaField's members stand in the same order: a
    // change to one needs the other.
    const auto text = [&query](int column) {
        const QVariant value = query->value(column);
        return value.isNull() ? QString() : value.toString();
    };
    QList<CriteriaField> fields;
    while (query->next())
        fields.append(CriteriaField{text(0), text(1), text(2), text(3), text(4), text(5)});
    return fields;
}

} // namespace Dovrak::Query
