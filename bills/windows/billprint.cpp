#include "bills/windows/billprint.h"

#include "common/billlayout/billlayoutwidgets.h"
#include "common/db/dates.h"
#include "common/db/identifiers.h"
#include "common/db/query.h"
#include "common/print/defaulttemplates.h"
#include "common/print/recordfeed.h"
#include "common/print/templatestore.h"
#include "common/print/valueformat.h"

#include <QSqlRecord>

namespace Dovrak::Bills {

namespace {

constexpr int TextField = 1;
constexpr int NumberField = 3;

// The column of the bill view that shows a grid column: the item's code and name, the name of a
// looked-up record, and the stored column itself otherwise.
QString viewColumnOf(const GridColumn &column)
{
    switch (column.role) {
    case Role::ItemCode:
        return QStringLiteral("fitemidNumber");
    case Role::ItemName:
        return QStringLiteral("fitemidName");
    case Role::Model:
        return QStringLiteral("fmodel");
    case Role::Unit:
        return QStringLiteral("fUnit");
    default:
        break;
    }
    const QString name = column.fieldName();
    if (name.isEmpty())
        return QString();
    return column.isLookUp() ? name + QStringLiteral("Name") : name;
}

struct Lines
{
    QStringList columns;
    QList<QVariantList> rows;
};

Result<Lines> readLines(const QSqlDatabase &db, const QString &view, qint64 billId)
{
    Result<QSqlQuery> query = Db::select(
        db, QStringLiteral("SELECT * FROM %1 WHERE finterid = ? ORDER BY forderid").arg(Db::quoteIdentifier(view)), {billId});
    if (!query)
        return Result<Lines>::failure(query.error());
    Lines lines;
    const QSqlRecord record = query->record();
    for (int c = 0; c < record.count(); ++c)
        lines.columns.append(record.fieldName(c));
    while (query->next()) {
        QVariantList row;
        for (int c = 0; c < record.count(); ++c)
            row.append(query->value(c));
        lines.rows.append(row);
    }
    return lines;
}

QVariant firstValue(const Lines &lines, const QString &name)
{
    if (lines.rows.isEmpty())
        return QVariant();
    for (int c = 0; c < int(lines.columns.size()); ++c) {
        if (lines.columns.at(c).compare(name, Qt::CaseInsensitive) == 0)
            return lines.rows.first().value(c);
    }
    return QVariant();
}

// A date nobody entered prints empty, whatever field a template binds its column to: the bill's date
// and the layout's line columns of dates hold no value where they hold the set's blank date.
void leaveBlankDatesEmpty(Lines &lines, const BillLayout &layout)
{
    QStringList dateColumns{QStringLiteral("fdate")};
    for (int c = 1; c <= layout.columnCount(); ++c) {
        const GridColumn &column = layout.column(c);
        if (column.cellKind == CellKind::Date && !column.isLookUp())
            dateColumns.append(viewColumnOf(column));
    }
    for (int c = 0; c < int(lines.columns.size()); ++c) {
        if (!dateColumns.contains(lines.columns.at(c), Qt::CaseInsensitive))
            continue;
        for (QVariantList &row : lines.rows) {
            if (Db::isBlankDate(Db::parseDate(row.at(c).toString())))
                row[c] = QVariant();
        }
    }
}

// Figures print as the window shows them: each number column of the grid with the decimals of its
// cells (their thousands grouped, as every printed figure).
void formatAsTheWindowShows(Print::Template &tmpl, const BillLayout &layout)
{
    for (int c = 1; c <= layout.columnCount(); ++c) {
        const GridColumn &column = layout.column(c);
        const QString field = viewColumnOf(column);
        if (column.isNumeric() && !field.isEmpty())
            tmpl.setFieldFormat(field, Print::fixedDecimalsFormat(sheetCellType(column, false, false).decimals));
    }
}

} // namespace

Print::BillPrinting billPrinting(const QString &billName, const QString &viewName, const BillLayout &layout)
{
    return {viewName, [billName, layout](Print::Template &tmpl) {
                tmpl.title = billName;
                formatAsTheWindowShows(tmpl, layout);
            }};
}

Print::Template defaultBillTemplate(const QString &billName, const BillLayout &layout)
{
    QList<Print::ColumnSpec> printColumns;
    QList<bool> summed;
    for (int c = 1; c <= layout.columnCount(); ++c) {
        const GridColumn &column = layout.column(c);
        const QString field = viewColumnOf(column);
        if (!column.visible || column.spare || field.isEmpty())
            continue;
        const bool numeric = column.isNumeric();
        printColumns.append(Print::ColumnSpec{field, column.caption, column.width > 0 ? column.width : 1000,
                                              numeric ? NumberField : TextField, numeric});
        summed.append(column.summed && numeric);
    }
    Print::Template tmpl = Print::defaultTemplateForColumns(billName, printColumns);
    for (int k = 0; k < int(summed.size()) && k < int(tmpl.table.columns.size()); ++k)
        tmpl.table.columns[k].sum = summed.at(k);
    tmpl.table.totalRow = summed.contains(true);
    return tmpl;
}

Result<BillReport> makeBillReport(const QSqlDatabase &db, const BillPrintRequest &request, const BillLayout &layout)
{
    const Result<std::optional<Print::StoredBillTemplate>> stored = Print::loadBillPrint(db, request.billType);
    if (!stored)
        return Result<BillReport>::failure(stored.error());

    BillReport printed;
    printed.report = std::make_unique<Print::Report>();
    QString view = request.viewName;
    if (stored->has_value()) {
        const Print::StoredBillTemplate &row = **stored;
        const Status loaded = printed.report->loadFromBytes(row.content);
        if (loaded) {
            printed.usesTemplate = true;
            // The template's view feeds it when there is such a view; it is a name read from the
            // account set, so it is checked before it becomes part of a statement.
            const QString named = row.viewName.trimmed();
            if (!named.isEmpty() && Db::isValidIdentifier(named) && Db::tableExists(db, named))
                view = named;
        } else {
            printed.problem = loaded.error();
        }
    }
    if (!printed.usesTemplate)
        printed.report->setTemplate(defaultBillTemplate(request.billName, layout));
    billPrinting(request.billName, request.viewName, layout).asPrinted(printed.report->layout());

    if (!Db::isValidIdentifier(view))
        return Result<BillReport>::failure(QStringLiteral("视图名称“%1”无效").arg(view));
    Result<Lines> lines = readLines(db, view, request.billId);
    if (!lines)
        return Result<BillReport>::failure(lines.error());
    leaveBlankDatesEmpty(*lines, layout);

    Print::Report *report = printed.report.get();
    if (!printed.usesTemplate) {
        // The plain layout's criteria line: the bill's number and date; its footer: who made it.
        report->setControlText(Print::BandKind::ReportHeader, 2,
                               QStringLiteral("单据编号: ") + firstValue(*lines, QStringLiteral("fbillno")).toString());
        report->setControlText(Print::BandKind::ReportHeader, 3,
                               QStringLiteral("日期: ") + Db::shownDate(firstValue(*lines, QStringLiteral("fdate")).toString()));
        report->appendControlText(Print::BandKind::ReportFooter, 2,
                                  firstValue(*lines, QStringLiteral("foperatorName")).toString());
    }
    // Every output starts from an empty record set and takes the lines read here.
    report->onFetchRecord = [report, columns = lines->columns, rows = lines->rows] {
        Print::fetchRecordsFromRows(report->records(), columns, rows);
    };
    return Result<BillReport>(std::move(printed));
}

} // namespace Dovrak::Bills
