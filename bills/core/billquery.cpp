#include "bills/core/billquery.h"

#include "common/db/dates.h"
#include "common/db/identifiers.h"
#include "common/db/query.h"

#include <QLocale>

#include <optional>

namespace Dovrak::Bills {

namespace {

const QString DateColumn = QStringLiteral("fdate");

// The comparisons of the three field types, each a caption and what it compares.
enum class Compare { Greater, GreaterEqual, Equal, Less, LessEqual, NotEqual, Contains, NotContains, IsEmpty, IsNotEmpty };

struct Comparison
{
    const char16_t *caption;
    Compare compare;
};

constexpr Comparison NumberComparisons[] = {
    {u"大于", Compare::Greater}, {u"大于等于", Compare::GreaterEqual}, {u"等于", Compare::Equal},
    {u"小于", Compare::Less},    {u"小于等于", Compare::LessEqual},    {u"不等于", Compare::NotEqual},
};

constexpr Comparison TextComparisons[] = {
    {u"等于", Compare::Equal},         {u"包含", Compare::Contains},  {u"不包含", Compare::NotContains},
    {u"不等于", Compare::NotEqual},    {u"为空", Compare::IsEmpty},   {u"不为空", Compare::IsNotEmpty},
    {u"大于等于", Compare::GreaterEqual}, {u"小于等于", Compare::LessEqual},
};

constexpr Comparison DateComparisons[] = {
    {u"等于", Compare::Equal},   {u"不等于", Compare::NotEqual}, {u"大于", Compare::Greater},
    {u"大于等于", Compare::GreaterEqual}, {u"小于", Compare::Less}, {u"小于等于", Compare::LessEqual},
};

template<size_t N>
std::optional<Compare> findComparison(const Comparison (&table)[N], const QString &caption)
{
    for (const Comparison &c : table) {
        if (caption == QString::fromUtf16(c.caption))
            return c.compare;
    }
    return std::nullopt;
}

template<size_t N>
QStringList captionsOf(const Comparison (&table)[N])
{
    QStringList captions;
    for (const Comparison &c : table)
        captions.append(QString::fromUtf16(c.caption));
    return captions;
}

const char *sqlOperator(Compare compare)
{
    switch (compare) {
    case Compare::Greater: return " > ?";
    case Compare::GreaterEqual: return " >= ?";
    case Compare::Equal: return " = ?";
    case Compare::Less: return " < ?";
    case Compare::LessEqual: return " <= ?";
    case Compare::NotEqual: return " <> ?";
    default: return "";
    }
}

// A number typed into the grid: empty counts as 0; anything else must read as a number.
std::optional<double> numberValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return 0.0;
    if (value.typeId() != QMetaType::QString) {
        bool ok = false;
        const double number = value.toDouble(&ok);
        return ok ? std::optional<double>(number) : std::nullopt;
    }
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return 0.0;
    bool ok = false;
    double number = QLocale::c().toDouble(text, &ok);
    if (!ok)
        number = QLocale::c().toDouble(QString(text).remove(u','), &ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

QDate dateValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    return Db::parseDate(value.toString().trimmed());
}

// A date compared as whole days: stored dates may carry a time, so "equal" is the day's range.
Result<QString> dateCondition(const QString &column, Compare compare, const QDate &day, QVariantList &values)
{
    const QString from = Db::isoDate(day);
    const QString next = Db::dayAfter(day);
    switch (compare) {
    case Compare::Equal:
        values << from << next;
        return QStringLiteral("(%1 >= ? AND %1 < ?)").arg(column);
    case Compare::NotEqual:
        values << from << next;
        return QStringLiteral("(%1 < ? OR %1 >= ?)").arg(column);
    case Compare::Greater:
        values << next;
        return QStringLiteral("%1 >= ?").arg(column);
    case Compare::GreaterEqual:
        values << from;
        return QStringLiteral("%1 >= ?").arg(column);
    case Compare::Less:
        values << from;
        return QStringLiteral("%1 < ?").arg(column);
    case Compare::LessEqual:
        values << next;
        return QStringLiteral("%1 < ?").arg(column);
    default:
        return Result<QString>::failure(QStringLiteral("日期条件不正确"));
    }
}

// The condition of one counting row, without its joint.
Result<QString> rowCondition(const CriteriaRow &row, int rowNumber, QVariantList &values)
{
    const Result<QString> column = Db::checkedIdentifier(row.fieldName);
    if (!column)
        return column;
    switch (row.type) {
    case FieldType::Number: {
        const std::optional<Compare> compare = findComparison(NumberComparisons, row.comparison);
        if (!compare)
            break;
        const std::optional<double> number = numberValue(row.value);
        if (!number)
            return Result<QString>::failure(
                QStringLiteral("第%1行查询条件的数值不正确: %2").arg(rowNumber).arg(row.value.toString()));
        values << *number;
        return QString(*column + QString::fromLatin1(sqlOperator(*compare)));
    }
    case FieldType::Text: {
        const std::optional<Compare> compare = findComparison(TextComparisons, row.comparison);
        if (!compare)
            break;
        const QString text = row.value.isValid() ? row.value.toString() : QString();
        switch (*compare) {
        case Compare::Contains:
        case Compare::NotContains:
            values << QString(u'%' + Db::escapeLike(text) + u'%');
            return QString(*column + (*compare == Compare::Contains ? QStringLiteral(" LIKE ?") : QStringLiteral(" NOT LIKE ?"))
                           + Db::LikeEscapeClause);
        // The bill tables keep an empty text where no value was typed, so empty counts with NULL.
        case Compare::IsEmpty:
            return QStringLiteral("(%1 IS NULL OR %1 = '')").arg(*column);
        case Compare::IsNotEmpty:
            return QStringLiteral("(%1 IS NOT NULL AND %1 <> '')").arg(*column);
        default:
            values << text;
            return QString(*column + QString::fromLatin1(sqlOperator(*compare)));
        }
    }
    case FieldType::Date: {
        const std::optional<Compare> compare = findComparison(DateComparisons, row.comparison);
        if (!compare)
            break;
        const QDate day = dateValue(row.value);
        if (!day.isValid())
            return Result<QString>::failure(
                QStringLiteral("第%1行查询条件的日期不正确: %2").arg(rowNumber).arg(row.value.toString()));
        return dateCondition(*column, *compare, day, values);
    }
    case FieldType::None:
        break;
    }
    return Result<QString>::failure(QStringLiteral("第%1行的比较关系不正确: %2").arg(rowNumber).arg(row.comparison));
}

SqlCondition equals(const QString &column, int value)
{
    return {QStringLiteral(" AND %1 = ?").arg(Db::quoteIdentifier(column)), {value}, {column}};
}

SqlCondition dateRange(const QDate &from, const QDate &toExclusive)
{
    const QString column = Db::quoteIdentifier(DateColumn);
    return {QStringLiteral(" AND %1 >= ? AND %1 < ?").arg(column), {Db::isoDate(from), Db::isoDate(toExclusive)}, {DateColumn}};
}

} // namespace

void SqlCondition::append(const SqlCondition &other)
{
    sql += other.sql;
    values += other.values;
    for (const QString &column : other.columns) {
        if (!columns.contains(column, Qt::CaseInsensitive))
            columns.append(column);
    }
}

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

Result<QList<QueryField>> readQueryFields(const QSqlDatabase &db, int billType)
{
    Result<QSqlQuery> query = Db::select(
        db,
        QStringLiteral("SELECT a.fTitleName, a.fFieldName, a.fNumType, a.fItemClassId, a.fNumberName, "
                       "ifnull(b.fItemType, 0) FROM tblFindInfoEntry2 AS a "
                       "LEFT JOIN tblItemClass AS b ON a.fItemClassId = b.fitemclassid "
                       "WHERE a.ftypeid = ? ORDER BY a.fEntryId"),
        {billType});
    if (!query)
        return Result<QList<QueryField>>::failure(query.error());
    QList<QueryField> fields;
    int rows = 0;
    while (query->next()) {
        if (++rows > MaxQueryFields)
            return Result<QList<QueryField>>::failure(QStringLiteral("查询条件字段超过%1个").arg(MaxQueryFields));
        QueryField field;
        field.title = query->value(0).toString();
        field.fieldName = query->value(1).toString();
        field.numType = query->value(2).toString();
        field.itemClassId = query->value(3).toString();
        field.numberName = query->value(4).toString();
        field.classKind = query->value(5).toString();
        if (!field.title.isEmpty())
            fields.append(field);
    }
    return fields;
}

QStringList comparisonCaptions(FieldType type)
{
    switch (type) {
    case FieldType::Number: return captionsOf(NumberComparisons);
    case FieldType::Text: return captionsOf(TextComparisons);
    case FieldType::Date: return captionsOf(DateComparisons);
    case FieldType::None: break;
    }
    return {};
}

QStringList dateComparisonForms()
{
    return {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral(">"),
            QStringLiteral(">="), QStringLiteral("<"), QStringLiteral("<=")};
}

QStringList connectorCaptions()
{
    return {ConnectorAnd, ConnectorOr};
}

Result<SqlCondition> buildSeekSQL(const QList<CriteriaRow> &rows)
{
    SqlCondition condition;
    for (int i = 0; i < rows.size(); ++i) {
        const CriteriaRow &row = rows.at(i);
        const bool hasConnector = i == 0 || !row.connector.isEmpty();
        if (!hasConnector || row.title.isEmpty() || row.comparison.isEmpty())
            continue;
        QVariantList values;
        const Result<QString> compared = rowCondition(row, i + 1, values);
        if (!compared)
            return Result<SqlCondition>::failure(compared.error());
        if (condition.isEmpty())
            condition.sql = QStringLiteral(" AND ( ");
        else if (row.connector.compare(ConnectorAnd, Qt::CaseInsensitive) == 0)
            condition.sql += QStringLiteral(" AND ");
        else
            condition.sql += QStringLiteral(" OR ");
        condition.sql += *compared;
        condition.values += values;
        if (!condition.columns.contains(row.fieldName, Qt::CaseInsensitive))
            condition.columns.append(row.fieldName);
    }
    if (!condition.isEmpty())
        condition.sql += QStringLiteral(" )");
    return condition;
}

Result<SqlCondition> buildSeekSQLB(const QDate &from, const QDate &to, const QList<CriteriaBoxValue> &boxes)
{
    const QString date = Db::quoteIdentifier(DateColumn);
    SqlCondition condition{QStringLiteral(" AND ( %1 >= ? AND %1 < ?").arg(date), {Db::isoDate(from), Db::dayAfter(to)}, {DateColumn}};
    for (const CriteriaBoxValue &box : boxes) {
        const QString text = box.text.trimmed();
        if (text.isEmpty())
            continue;
        const Result<QString> column = Db::checkedIdentifier(box.fieldName);
        if (!column)
            return Result<SqlCondition>::failure(column.error());
        condition.sql += QStringLiteral(" AND %1 LIKE ?").arg(*column) + Db::LikeEscapeClause;
        condition.values << QString(u'%' + Db::escapeLike(text) + u'%');
        if (!condition.columns.contains(box.fieldName, Qt::CaseInsensitive))
            condition.columns.append(box.fieldName);
    }
    condition.sql += QStringLiteral(" )");
    return condition;
}

SqlCondition buildMainSQL(const StateFilter &filter, const QDate &today)
{
    SqlCondition condition;
    switch (filter.period) {
    case 1:
        condition.append(dateRange(today, today.addDays(1)));
        break;
    case 2: {
        const QDate first(today.year(), today.month(), 1);
        condition.append(dateRange(first, first.addMonths(1)));
        break;
    }
    case 3: {
        const QDate first(today.year(), 1, 1);
        condition.append(dateRange(first, first.addYears(1)));
        break;
    }
    default:
        break;
    }
    if (filter.checked == 1 || filter.checked == 2)
        condition.append(equals(QStringLiteral("fstatus"), filter.checked == 1 ? 1 : 0));
    if (filter.cancelled == 1 || filter.cancelled == 2)
        condition.append(equals(QStringLiteral("fcancellation"), filter.cancelled == 1 ? 1 : 0));
    if (filter.redBlue == 0 || filter.redBlue == 1)
        condition.append(equals(QStringLiteral("frob"), filter.redBlue));
    return condition;
}

QString CriteriaBox::tag() const
{
    return QStringLiteral("%1,%2,%3").arg(classId).arg(writesName ? 1 : 0).arg(fieldName);
}

namespace {

CriteriaBox box(const char16_t *label, int classId, bool writesName, const char16_t *field, bool pickerShown = true)
{
    return {QString::fromUtf16(label), classId, writesName, QString::fromUtf16(field), pickerShown};
}

// The classes whose picker a box opens: the core window's, and the receipt window's, which also
// offers projects and every class up to 9 but 7.
const QList<int> CorePickerClasses = {1, 2, 3, 4, 5, 6, 9};
const QList<int> ReceiptPickerClasses = {1, 2, 3, 4, 5, 6, 8, 9};

QList<BillQueryForm> makeForms()
{
    BillQueryForm receipt;
    receipt.billType = 1;
    receipt.boxes = {box(u"工程名称：", 8, true, u"fProjectIdName"),  box(u"供应商名称：", 2, true, u"fsupplyidname"),
                     box(u"货品代码：", 3, false, u"fitemidnumber"), box(u"货品名称：", 3, true, u"fitemidname"),
                     box(u"规格型号：", 0, false, u"fmodel", false), box(u"备注：", 0, false, u"fmemory", false),
                     box(u"仓    库：", 4, true, u"fstockid1name")};
    receipt.pickerClasses = ReceiptPickerClasses;
    receipt.redBlueShown = true;
    receipt.redCaption = QStringLiteral("红字");
    receipt.blueCaption = QStringLiteral("蓝字");
    receipt.fixesStatesInSelection = true;
    receipt.plainQueryErrors = false;

    // Issues take the receipt window's box picker, so that projects, departments and staff are picked.
    BillQueryForm issue;
    issue.billType = 3;
    issue.boxes = {box(u"工程名称：", 8, true, u"fProjectIdName"),  box(u"领料部门：", 5, true, u"fdeptidname"),
                   box(u"货品代码：", 3, false, u"fitemidnumber"), box(u"货品名称：", 3, true, u"fitemidname"),
                   box(u"规格型号：", 0, false, u"fmodel", false), box(u"备注：", 0, false, u"fmemory", false),
                   box(u"仓    库：", 4, true, u"fstockid1name"),  box(u"领料人：", 9, true, u"femperidname")};
    issue.pickerClasses = ReceiptPickerClasses;
    issue.redBlueShown = true;
    issue.redCaption = QStringLiteral("红字");
    issue.blueCaption = QStringLiteral("蓝字");

    // The stocktake window shows the picture beside its project box and, like the receipt window,
    // opens the project picker from it.
    BillQueryForm stocktake;
    stocktake.billType = 5;
    stocktake.boxes = {box(u"工程名称：", 8, true, u"fProjectIdName"),  box(u"仓库名称：", 4, true, u"fstockid1name"),
                       box(u"货品代码：", 3, false, u"fitemidnumber"), box(u"货品名称：", 3, true, u"fitemidname"),
                       box(u"规格型号：", 0, false, u"fmodel", false), box(u"备   注：", 0, false, u"fmemory", false)};
    stocktake.pickerClasses = ReceiptPickerClasses;
    stocktake.redCaption = QStringLiteral("退货");
    stocktake.blueCaption = QStringLiteral("采购");
    stocktake.fixesStatesInSelection = true;
    stocktake.plainQueryErrors = false;

    BillQueryForm transfer;
    transfer.billType = 9;
    transfer.boxes = {box(u"调入仓库：", 4, true, u"fStockid1name"),   box(u"调出仓库：", 4, true, u"fstockid2name"),
                      box(u"货品代码：", 3, false, u"fitemidnumber"), box(u"货品名称：", 3, true, u"fitemidname"),
                      box(u"规格型号：", 0, false, u"fmodel", false), box(u"备   注：", 0, false, u"fmemory", false)};
    transfer.pickerClasses = CorePickerClasses;
    transfer.redCaption = QStringLiteral("退库");
    transfer.blueCaption = QStringLiteral("出库");

    return {receipt, issue, stocktake, transfer};
}

} // namespace

const BillQueryForm &billQueryForm(int billType)
{
    static const QList<BillQueryForm> forms = makeForms();
    for (const BillQueryForm &form : forms) {
        if (form.billType == billType)
            return form;
    }
    Q_ASSERT_X(false, "billQueryForm", "not a bill type of a bill component");
    return forms.last();
}

} // namespace Dovrak::Bills
