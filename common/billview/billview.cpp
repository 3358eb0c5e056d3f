#include "common/billview/billview.h"

#include "common/db/identifiers.h"
#include "common/db/query.h"
#include "common/stock/billtypes.h"

#include <QSqlQuery>

#include <cmath>

namespace Dovrak::BillView {

using namespace Bills;

namespace {

// The column roles the viewer treats (SystemColumnRole).
constexpr int NotFilledRole = 20;

const QString TagSeparator = QStringLiteral("&*&");

// The field name of a header field: its definition tag up to the first separator, as the label
// keeps it.
QString headerFieldName(const HeaderField &field)
{
    return field.definitionTag.section(TagSeparator, 0, 0);
}

Result<BillIdentity> noBill()
{
    return Result<BillIdentity>::refused(ViewProblem::NoBill, MsgReadError);
}

// The value of `name` in a view row; a failure naming the column when the view lacks it.
Result<QVariant> column(const QSqlRecord &row, const QString &name)
{
    const int index = row.indexOf(name);
    if (index < 0)
        return Result<QVariant>::failure(QStringLiteral("单据视图中没有列 ") + name);
    return row.value(index);
}

QString text(const QVariant &value)
{
    return value.isNull() || !value.isValid() ? QString() : value.toString();
}

bool isAbsoluteRole(const BillLayout &layout, int column)
{
    for (const int role : {Role::Qty, Role::Price, Role::PriceWithTax, Role::Amount, Role::AmountWithTax}) {
        if (layout.roleColumn(role) == column)
            return true;
    }
    return false;
}

// |value| (× 100 for a rate); an empty value stays empty, a text that is no number stays as it is.
QVariant absolute(const QVariant &value, double factor)
{
    const std::optional<double> number = numberOf(value);
    if (!number)
        return value.isNull() ? QVariant() : value;
    const double shown = std::fabs(*number * factor);
    return QVariant(shown == 0 ? 0.0 : shown);
}

QVariant cellValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        return QVariant(value.toDouble());
    default:
        return value;
    }
}

} // namespace

std::optional<KindNames> kindNames(int billType)
{
    // The bill kinds and the names they take until tblMaxBillNo names them (the kind table of the
    // bill components has the same; a test keeps the two alike). The view is the bill type's.
    static const QMap<int, QString> names = {
        {Stock::BillTypeId::Receipt, QStringLiteral("采购入库单")},
        {Stock::BillTypeId::Issue, QStringLiteral("生产领料单")},
        {Stock::BillTypeId::Stocktake, QStringLiteral("盘点单")},
        {Stock::BillTypeId::Transfer, QStringLiteral("调拨单")},
    };
    if (!names.contains(billType))
        return std::nullopt;
    return KindNames{names.value(billType), Stock::billType(billType).viewName()};
}

Result<BillIdentity> findBill(const QSqlDatabase &db, qint64 billId)
{
    BillIdentity bill;
    bill.billId = billId;
    const Result<QVariant> type = Db::scalar(db, QStringLiteral("SELECT ftrantype FROM icstockbill WHERE finterid = ?"),
                                             {billId});
    if (!type)
        return type.problem();
    if (!type->isValid() || type->isNull())
        return noBill();
    bill.billType = type->toInt();

    const Result<QVariant> name = Db::scalar(db, QStringLiteral("SELECT fNewBillName FROM tblMaxBillNo WHERE ftypeid = ?"),
                                             {bill.billType});
    if (!name)
        return name.problem();
    const Result<QVariant> view = Db::scalar(db, QStringLiteral("SELECT fView FROM tblFindInfo WHERE ftypeid = ?"),
                                             {bill.billType});
    if (!view)
        return view.problem();
    bill.name = text(*name).trimmed();
    bill.view = text(*view).trimmed();
    if (bill.name.isEmpty() || bill.view.isEmpty()) {
        const std::optional<KindNames> kind = kindNames(bill.billType);
        if (!kind)
            return noBill();
        if (bill.name.isEmpty())
            bill.name = kind->name;
        if (bill.view.isEmpty())
            bill.view = kind->view;
    }
    // The view's name goes into the statement: it must be a plain name of a table or view.
    if (!Db::isValidIdentifier(bill.view) || !Db::tableExists(db, bill.view))
        return Result<BillIdentity>::failure(MsgReadError, QStringLiteral("单据视图不存在: ") + bill.view);
    return bill;
}

bool showsSignedFigures(int billType)
{
    // A stocktake's lines are signed counts, a loss below zero, whatever its red flag: the entry
    // window loads them so too. Every other kind stores its red lines negated and shows them positive.
    return billType == Stock::BillTypeId::Stocktake;
}

LayoutRules viewerLayoutRules()
{
    return {.spareColumns = 4,
            .nonNegativeRoles = {Role::Qty, Role::Price, Role::PriceWithTax, Role::Rate, Role::Amount, Role::AmountWithTax},
            .amountIsQtyTimesPrice = false};
}

Result<BillLayout> readViewerLayout(const QSqlDatabase &db, int billType)
{
    return BillLayout::read(db, billType, viewerLayoutRules());
}

Result<ViewedBill> fillBill(const BillLayout &layout, const QList<QSqlRecord> &rows)
{
    if (rows.isEmpty())
        return Result<ViewedBill>::refused(ViewProblem::NoBill, MsgReadError);
    ViewedBill bill;
    const QSqlRecord &first = rows.first();
    QList<QVariant> fixed;
    for (const char16_t *name : {u"fbillno", u"fOperatorName", u"fCheckerName", u"fdate"}) {
        const Result<QVariant> value = column(first, QString::fromUtf16(name));
        if (!value)
            return value.problem();
        fixed.append(*value);
    }
    bill.billNo = text(fixed.at(0));
    bill.operatorName = text(fixed.at(1));
    bill.checkerName = text(fixed.at(2));
    bill.date = text(fixed.at(3));
    for (const HeaderField &field : layout.headerFields()) {
        const QString name = headerFieldName(field) + (field.isLookUp() ? QStringLiteral("Name") : QString());
        const Result<QVariant> value = column(first, name);
        if (!value)
            return value.problem();
        bill.headerTexts.append(text(*value).trimmed());
    }

    int defined = 0; // the defined columns come first, the spare ones after them
    while (defined < layout.columnCount() && !layout.column(defined + 1).spare)
        ++defined;
    const int itemColumn = layout.roleColumn(Role::ItemCode);
    const int notFilled = layout.roleColumn(NotFilledRole);
    const int rateColumn = layout.roleColumn(Role::Rate);
    const bool signedFigures = showsSignedFigures(layout.billType());
    const std::pair<int, const char16_t *> itemFields[] = {
        {Role::ItemCode, u"fitemIdNumber"}, {Role::ItemName, u"fItemIdname"}, {Role::Model, u"fModel"}, {Role::Unit, u"funit"}};
    for (const QSqlRecord &row : rows) {
        const Result<QVariant> status = column(row, QStringLiteral("fstatus"));
        const Result<QVariant> red = column(row, QStringLiteral("frob"));
        if (!status)
            return status.problem();
        if (!red)
            return red.problem();
        bill.checked = status->toInt() == 1;
        bill.red = red->toInt() == 1;

        QVariantList line(layout.columnCount());
        // The item's code, name, model and unit, where the layout has their columns and the view
        // their values.
        for (const auto &[role, name] : itemFields) {
            const int c = layout.roleColumn(role);
            const int index = row.indexOf(QString::fromUtf16(name));
            if (c >= 1 && c <= defined && index >= 0)
                line[c - 1] = cellValue(row.value(index));
        }
        for (int c = 1; c <= defined; ++c) {
            const GridColumn &definition = layout.column(c);
            const QString field = definition.fieldName();
            if (c == itemColumn || c == notFilled || field.isEmpty() || definition.insertFlag != 1)
                continue;
            // Two definitions of one column name two fields: no column of the view holds both.
            if (definition.fieldNames.size() > 1)
                continue;
            const Result<QVariant> value = column(row, definition.isLookUp() ? field + QStringLiteral("Name") : field);
            if (!value)
                return value.problem();
            if (definition.isLookUp())
                line[c - 1] = cellValue(*value);
            else if (c == rateColumn)
                line[c - 1] = absolute(*value, 100);
            else if (isAbsoluteRole(layout, c) && !signedFigures)
                line[c - 1] = absolute(*value, 1);
            else
                line[c - 1] = cellValue(*value);
        }
        bill.lines.append(line);
    }
    return bill;
}

Result<ViewedBill> loadBill(const QSqlDatabase &db, const BillIdentity &bill, const BillLayout &layout)
{
    const Result<QString> view = Db::checkedIdentifier(bill.view);
    if (!view)
        return view.problem();
    Result<QSqlQuery> query = Db::select(
        db, QStringLiteral("SELECT * FROM ") + *view + QStringLiteral(" WHERE finterid = ? ORDER BY forderid"), {bill.billId});
    if (!query)
        return query.problem();
    QList<QSqlRecord> rows;
    while (query->next())
        rows.append(query->record());
    return fillBill(layout, rows);
}

std::optional<double> numberOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const double number = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok) : value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

std::optional<double> ViewedBillLines::number(int line, int column) const
{
    if (line < 0 || line >= m_bill.lines.size() || column < 1 || column > m_bill.lines.at(line).size())
        return std::nullopt;
    return numberOf(m_bill.lines.at(line).at(column - 1));
}

void ViewedBillLines::setNumber(int line, int column, double value)
{
    if (line < 0 || line >= m_bill.lines.size() || column < 1 || column > m_bill.lines.at(line).size())
        return;
    m_bill.lines[line][column - 1] = value;
}

QMap<int, double> setSumCell(LineCells &lines, const BillLayout &layout, int column)
{
    const int q = layout.roleColumn(Role::Qty);
    const int p = layout.roleColumn(Role::Price);
    const int pt = layout.roleColumn(Role::PriceWithTax);
    const int r = layout.roleColumn(Role::Rate);
    const int a = layout.roleColumn(Role::AmountWithTax);
    const auto cell = [&lines](int line, int c) { return c >= 1 ? lines.number(line, c) : std::nullopt; };
    const auto set = [&lines](int line, int c, double value) {
        if (c >= 1 && std::isfinite(value))
            lines.setNumber(line, c, value);
    };
    // The rate as a fraction: the cell shows per cent; an empty rate counts 0.
    const auto rate = [&](int line) { return cell(line, r).value_or(0.0) / 100.0; };
    // The price from the price with tax, where the rate leaves a divisor.
    const auto priceFromPriceWithTax = [&](int line) {
        const std::optional<double> withTax = cell(line, pt);
        const double divisor = 1 + rate(line);
        if (withTax && divisor != 0)
            set(line, p, *withTax / divisor);
    };

    if (column >= 1 && column == r) {
        for (int line = 0; line < lines.lineCount(); ++line) {
            const std::optional<double> qty = cell(line, q);
            const std::optional<double> amount = cell(line, a);
            const double divisor = qty.value_or(0) * (1 + rate(line));
            if (qty && amount && divisor != 0)
                set(line, p, *amount / divisor);
        }
    } else if (column >= 1 && column == a) {
        for (int line = 0; line < lines.lineCount(); ++line) {
            const std::optional<double> qty = cell(line, q);
            const std::optional<double> amount = cell(line, a);
            if (qty && amount && *qty != 0)
                set(line, pt, *amount / *qty);
            priceFromPriceWithTax(line);
        }
    } else if (column >= 1 && column == pt) {
        for (int line = 0; line < lines.lineCount(); ++line)
            priceFromPriceWithTax(line);
    }

    QMap<int, double> totals;
    for (const int summed : layout.summedColumns()) {
        double total = 0;
        for (int line = 0; line < lines.lineCount(); ++line)
            total += lines.number(line, summed).value_or(0.0);
        totals.insert(summed, total);
    }
    return totals;
}

} // namespace Dovrak::BillView
