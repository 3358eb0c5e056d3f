/*
 * Turns the entries of a bill query window into bound conditions and supplies the layout of that
 * window for four bill types. The advanced grid goes through readQueryFields, which offers the
 * fields, and then buildSeekSQL; the simple boxes go through buildSeekSQLB, and the choice lists
 * through buildMainSQL. These return separate conditions, which the caller joins. Nothing here
 * runs the bill query itself. The layouts are built once, on first use, and shared by reference
 * afterwards.
 */
#include "bills/core/billquery.h"

#include "common/db/identifiers.h"
#include "common/db/query.h"
#include "common/query/ranges.h"

#include <QSet>

namespace Dovrak::Bills {

namespace {

// Shared by the simple criteria and the period list, so both filter on the same date when their
// conditions are joined.
const QString DateColumn = QStringLiteral("fdate");

// The window's own wording of a row that cannot be compared.
QString criteriaMessage(const Query::CriteriaFault &fault)
{
    switch (fault.error) {
    case Query::CriteriaError::BadField:
        return QStringLiteral("非法的名称: %1").arg(fault.criterion.fieldName);
    case Query::CriteriaError::BadComparison:
        return QStringLiteral("第%1行的比较关系不正确: %2").arg(fault.row).arg(fault.criterion.comparison);
    case Query::CriteriaError::NotANumber:
        return QStringLiteral("第%1行查询条件的数值不正确: %2").arg(fault.row).arg(fault.valueText);
    case Query::CriteriaError::NotADate:
        // A date left empty has no text of its own to show: the message says what is missing.
        return QStringLiteral("第%1行查询条件的日期不正确: %2")
            .arg(fault.row)
            .arg(fault.valueText.trimmed().isEmpty() ? QStringLiteral("未输入日期") : fault.valueText);
    }
    // Reached only by an error value outside the four cases above; the message is then empty.
    return QString();
}

} // namespace

Result<QList<QueryField>> readQueryFields(const QSqlDatabase &db, int billType, const QString &viewName)
{
    const Result<QList<Query::CriteriaField>> rows = Query::readCriteriaFields(db, billType);
    if (!rows)
        return Result<QList<QueryField>>::failure(rows.error());
    // The view's columns, so that a row whose field the view no longer has is passed over.
    QSet<QString> available;
    if (!viewName.isEmpty()) {
        const Result<QString> view = Db::checkedIdentifier(viewName);
        if (!view)
            return Result<QList<QueryField>>::failure(view.error());
        Result<QSqlQuery> columns = Db::select(db, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {viewName});
        if (!columns)
            return Result<QList<QueryField>>::failure(columns.error());
        // SQLite column names ignore letter case, so both sides are compared in lower case: a row
        // with "FQty" matches a view column "fqty".
        while (columns->next())
            available.insert(columns->value(0).toString().toLower());
    }
    QList<QueryField> fields;
    for (const Query::CriteriaField &row : *rows) {
        if (row.title.isEmpty())
            continue;
        if (!viewName.isEmpty() && !available.contains(row.fieldName.trimmed().toLower()))
            continue;
        fields.append(QueryField{row.title, row.fieldName, row.numType, row.classId, row.numberName, row.classKind});
    }
    return fields;
}

QStringList comparisonCaptions(FieldType type)
{
    QStringList captions;
    for (const Query::Comparison &c : Query::comparisons(type))
        captions.append(c.caption);
    return captions;
}

QStringList dateComparisonForms()
{
    QStringList symbols;
    for (const Query::Comparison &c : Query::comparisons(FieldType::Date))
        symbols.append(c.symbol);
    return symbols;
}

QStringList connectorCaptions()
{
    return {ConnectorAnd, ConnectorOr};
}

Result<Query::Condition> buildSeekSQL(const QList<CriteriaRow> &rows)
{
    // The shared builder finds the faults; criteriaMessage is handed over only to word them for
    // this window.
    return Query::buildCriteria(rows, criteriaMessage);
}

Result<Query::Condition> buildSeekSQLB(const QDate &from, const QDate &to, const QList<CriteriaBoxValue> &boxes)
{
    // Starting from the date range keeps the result from being empty even when no box is filled.
    // With a box fmodel holding " A1 ", the result is the range and fmodel containing "A1"; a box
    // of blanks adds nothing.
    Query::Condition condition = Query::dateRange(DateColumn, from, to);
    for (const CriteriaBoxValue &box : boxes) {
        const QString text = box.text.trimmed();
        if (text.isEmpty())
            continue;
        // The name is tested before it reaches a condition, and one bad name fails the whole call
        // instead of dropping its box. A blank box is skipped earlier, so its name is not tested.
        const Result<QString> column = Db::checkedIdentifier(box.fieldName);
        if (!column)
            return Result<Query::Condition>::failure(column.error());
        condition &= Query::contains(box.fieldName, text);
    }
    return condition;
}

Query::Condition buildMainSQL(const StateFilter &filter, const QDate &today)
{
    // Each list adds its part with AND, and a code outside its cases adds nothing. With period 2,
    // checked 2 and the other lists at CodeAll, a `today` of 15 February 2024 gives dates from 1
    // to 29 February and fstatus 0.
    Query::Condition condition;
    switch (filter.period) {
    case 1:
        condition &= Query::dateRange(DateColumn, today, today);
        break;
    case 2: {
        const QDate first(today.year(), today.month(), 1);
        // Going to the first of the next month and back one day gives the last day for any month
        // length, leap years and the turn of the year included: 1 December becomes 1 January, then
        // 31 December.
        condition &= Query::dateRange(DateColumn, first, first.addMonths(1).addDays(-1));
        break;
    }
    case 3: {
        const QDate first(today.year(), 1, 1);
        condition &= Query::dateRange(DateColumn, first, QDate(today.year(), 12, 31));
        break;
    }
    default:
        break;
    }
    // The list codes are not the stored values: code 1 looks for 1, code 2 looks for 0. The
    // cancelled list below maps the same way.
    if (filter.checked == 1 || filter.checked == 2)
        condition &= Query::equals(QStringLiteral("fstatus"), filter.checked == 1 ? 1 : 0);
    if (filter.cancelled == 1 || filter.cancelled == 2)
        condition &= Query::equals(QStringLiteral("fcancellation"), filter.cancelled == 1 ? 1 : 0);
    // Here the codes equal the stored values, so 0 is a real choice and is passed on unchanged.
    if (filter.redBlue == 0 || filter.redBlue == 1)
        condition &= Query::equals(QStringLiteral("frob"), filter.redBlue);
    return condition;
}

QString CriteriaBox::tag() const
{
    // The receipt's first box gives "8,1,fProjectIdName". The field comes last and the flag is
    // written as 1 or 0.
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

// A setting not assigned here keeps its default from BillQueryForm, so stocktake and transfer have
// captions while their red/blue list stays hidden. Code and name boxes for goods share class 3 and
// differ in writesName, which decides what the picker fills in.
QList<BillQueryForm> makeForms()
{
    BillQueryForm receipt;
    receipt.billType = 1;
    receipt.boxes = {box(u"工程名称：", 8, true, u"fProjectIdName"), box(u"供应商名称：", 2, true, u"fsupplyidname"),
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
    issue.boxes = {box(u"工程名称：", 8, true, u"fProjectIdName"), box(u"领料部门：", 5, true, u"fdeptidname"),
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
    stocktake.boxes = {box(u"工程名称：", 8, true, u"fProjectIdName"), box(u"仓库名称：", 4, true, u"fstockid1name"),
                       box(u"货品代码：", 3, false, u"fitemidnumber"), box(u"货品名称：", 3, true, u"fitemidname"),
                       box(u"规格型号：", 0, false, u"fmodel", false), box(u"备   注：", 0, false, u"fmemory", false)};
    stocktake.pickerClasses = ReceiptPickerClasses;
    stocktake.redCaption = QStringLiteral("退货");
    stocktake.blueCaption = QStringLiteral("采购");
    stocktake.fixesStatesInSelection = true;
    stocktake.plainQueryErrors = false;

    BillQueryForm transfer;
    transfer.billType = 9;
    transfer.boxes = {box(u"调入仓库：", 4, true, u"fStockid1name"),  box(u"调出仓库：", 4, true, u"fstockid2name"),
                      box(u"货品代码：", 3, false, u"fitemidnumber"), box(u"货品名称：", 3, true, u"fitemidname"),
                      box(u"规格型号：", 0, false, u"fmodel", false), box(u"备   注：", 0, false, u"fmemory", false)};
    transfer.pickerClasses = CorePickerClasses;
    transfer.redCaption = QStringLiteral("退库");
    transfer.blueCaption = QStringLiteral("出库");

    // The order matters for the last place only: billQueryForm falls back on the last form, so one
    // appended after transfer becomes the fallback.
    return {receipt, issue, stocktake, transfer};
}

} // namespace

const BillQueryForm &billQueryForm(int billType)
{
    // The list is static and const, so the returned references stay valid until the program ends
    // and callers need not copy the form.
    static const QList<BillQueryForm> forms = makeForms();
    for (const BillQueryForm &form : forms) {
        if (form.billType == billType)
            return form;
    }
    // An unknown type stops a build with assertions on; otherwise the caller gets the transfer
    // form, whose billType (9) then differs from the one asked for.
    Q_ASSERT_X(false, "billQueryForm", "not a bill type of a bill component");
    return forms.last();
}

} // namespace Dovrak::Bills
