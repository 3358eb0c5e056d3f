/*
 * Carries chosen receipt lines into a bill in three steps. The two id lists become distinct pairs,
 * the pairs select rows of the receipt view in batches, and the sorted rows are written into the
 * model's header and grid. View and layout meet by column name, so a field without a namesake in
 * the view keeps what it holds, while the item, its name, model and unit are found by role. The
 * first two steps return a failure instead of a partial result; the last reports its error beside
 * the count of lines already written.
 */
#include "bills/core/receiptpull.h"

#include "bills/core/billmodel.h"
#include "common/db/query.h"

#include <QSet>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>

namespace Dovrak::Bills {

namespace {

const QString ReceiptView = QStringLiteral("vGIn");
// Pairs per statement: two bound values each, well inside SQLite's limit of bound values.
constexpr int PairsPerQuery = 200;
// Rows kept below the line being written, as the grid grows while lines arrive.
constexpr int RowsBelowPulledLine = 6;

// A view value as the bill model holds header texts and the item's texts: numbers to 15 significant
// digits, everything else as its text.
QString valueText(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    // Fifteen digits hide binary rounding: 0.1 + 0.2 reads as 0.3, not 0.30000000000000004.
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

// A quantity, price or amount of a receipt line as the bill shows it: its absolute value, times
// `factor` for a rate. An empty value stays empty.
Result<BillCell> absoluteCell(const QVariant &value, double factor, const QString &name)
{
    // Tested before the conversion, since an empty text would otherwise be refused as not numeric.
    if (value.isNull() || !value.isValid() || value.toString().trimmed().isEmpty())
        return BillCell();
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return Result<BillCell>::failure(QStringLiteral("字段%1的值“%2”不是数值").arg(name, value.toString()));
    return BillCell::number(std::fabs(number) * factor);
}

bool isAbsolutePullRole(int role)
{
    return role == Role::Qty || role == Role::Price || role == Role::PriceWithTax || role == Role::Amount
        || role == Role::AmountWithTax;
}

} // namespace

Result<QList<ReceiptLine>> receiptSelection(const QString &billIds, const QString &entryIds)
{
    using Chosen = Result<QList<ReceiptLine>>;
    const QStringList bills = billIds.split(u',', Qt::SkipEmptyParts);
    const QStringList entries = entryIds.split(u',', Qt::SkipEmptyParts);
    // Empty parts are already dropped, so "7,8," counts as two entries. The lists are paired by
    // position, which is why their lengths must agree.
    if (bills.size() != entries.size())
        return Chosen::failure(QStringLiteral("选择的单据与分录不对应"));
    QList<ReceiptLine> lines;
    QSet<QString> seen;
    for (qsizetype k = 0; k < bills.size(); ++k) {
        bool billOk = false;
        bool entryOk = false;
        const qint64 bill = bills.at(k).trimmed().toLongLong(&billOk);
        const int entry = entries.at(k).trimmed().toInt(&entryOk);
        if (!billOk || !entryOk)
            return Chosen::failure(QStringLiteral("选择的单据号“%1”无效").arg(bills.at(k) + u',' + entries.at(k)));
        // The key is built from the parsed numbers, so "07" and "7" are the same bill. The colon
        // keeps bill 1, entry 23 apart from bill 12, entry 3.
        const QString key = QString::number(bill) + u':' + QString::number(entry);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        lines.append({bill, entry});
    }
    return lines;
}

int ViewRows::column(const QString &name) const
{
    for (int k = 0; k < int(columns.size()); ++k) {
        if (columns.at(k).compare(name, Qt::CaseInsensitive) == 0)
            return k;
    }
    return -1;
}

Result<ViewRows> readReceiptLines(const QSqlDatabase &db, const QList<ReceiptLine> &lines)
{
    ViewRows read;
    // The sort keys are kept beside each row because the order has to be made across batches:
    // lines of one receipt may fall into different queries.
    struct Keyed
    {
        qlonglong bill;
        qlonglong order;
        QVariantList values;
    };
    QList<Keyed> keyed;
    // 450 lines run as batches of 200, 200 and 50, binding 400, 400 and 100 values. An empty list
    // runs no query and gives neither columns nor rows.
    for (qsizetype start = 0; start < lines.size(); start += PairsPerQuery) {
        QStringList conditions;
        QVariantList values;
        for (qsizetype k = start; k < std::min(lines.size(), start + PairsPerQuery); ++k) {
            conditions.append(QStringLiteral("(finterid = ? AND fentryid = ?)"));
            values << lines.at(k).first << lines.at(k).second;
        }
        Result<QSqlQuery> query = Db::select(
            db, QStringLiteral("SELECT * FROM %1 WHERE %2").arg(ReceiptView, conditions.join(QStringLiteral(" OR "))), values);
        if (!query)
            return Result<ViewRows>::failure(query.error());
        const QSqlRecord record = query->record();
        // The names are taken once; each batch selects all columns of the same view, so they fit
        // the later rows too.
        if (read.columns.isEmpty()) {
            for (int c = 0; c < record.count(); ++c)
                read.columns.append(record.fieldName(c));
        }
        const int billColumn = read.column(QStringLiteral("finterid"));
        const int orderColumn = read.column(QStringLiteral("forderid"));
        while (query->next()) {
            QVariantList row;
            row.reserve(record.count());
            for (int c = 0; c < record.count(); ++c)
                row.append(query->value(c));
            keyed.append(Keyed{row.value(billColumn).toLongLong(), row.value(orderColumn).toLongLong(), row});
        }
    }
    // Bill and order pairs 5/2, 3/9, 5/1 come out as 3/9, 5/1, 5/2. Rows with equal keys keep the
    // order in which they were read.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const Keyed &a, const Keyed &b) { return a.bill != b.bill ? a.bill < b.bill : a.order < b.order; });
    for (Keyed &row : keyed)
        read.rows.append(std::move(row.values));
    return read;
}

PullOutcome pullReceiptLines(const QSqlDatabase &db, BillModel &model, const ViewRows &lines)
{
    const BillLayout &layout = model.layout();
    const int itemCode = layout.roleColumn(Role::ItemCode);
    const int itemName = layout.roleColumn(Role::ItemName);
    const int itemModel = layout.roleColumn(Role::Model);
    const int unit = layout.roleColumn(Role::Unit);

    // After the last row holding anything; a row with text but no item is written over.
    int last = -1;
    // Searches upwards and stops at the lowest row with content. Rows count from 0 but grid
    // columns from 1, hence the inclusive column bound.
    for (int row = model.rowCount() - 1; row >= 0 && last < 0; --row) {
        for (int column = 1; column <= layout.columnCount(); ++column) {
            if (!model.cell(row, column).isEmpty()) {
                last = row;
                break;
            }
        }
    }
    // If row 2 is the last with content, writing starts at row 3 when it has an item and at row 2
    // when it has only other text. An empty grid leaves last at -1 and starts at row 0.
    int target = std::max(0, last);
    if (last >= 0 && itemCode > 0 && !model.cell(last, itemCode).isEmpty())
        target = last + 1;

    PullOutcome outcome;
    outcome.firstRow = target;
    // A column the view lacks gives an invalid value, which the helpers turn into an empty text,
    // an empty cell or id 0 rather than an error.
    const auto value = [&lines](const QVariantList &row, const QString &name) {
        const int column = lines.column(name);
        return column < 0 ? QVariant() : row.value(column);
    };
    const auto text = [&](const QVariantList &row, const QString &name) { return valueText(value(row, name)).trimmed(); };

    for (const QVariantList &row : lines.rows) {
        // The unit first: a line whose unit cannot be read is not written.
        const qint64 item = storedRecordId(value(row, QStringLiteral("fitemid")));
        // A layout without a unit column skips the look-up, so it cannot stop the pull.
        const Result<QString> unitText = unit > 0 ? newLineUnit(db, item) : Result<QString>(QString());
        if (!unitText) {
            outcome.error = unitText.error();
            return outcome;
        }
        if (target >= model.rowCount())
            model.setRowCount(target + 1);

        // The header takes the values of the line: the last line's stay.
        const QList<HeaderField> &header = layout.headerFields();
        for (int field = 0; field < int(header.size()); ++field) {
            const QString &name = header.at(field).fieldName;
            if (name.isEmpty() || lines.column(name) < 0)
                continue;
            // A look-up field takes three view columns: fstockid would read its id from fstockid,
            // its code from fstockidNumber and its name from fstockidName.
            if (header.at(field).isLookUp())
                model.setHeaderRecord(field,
                                      RecordRef{storedRecordId(value(row, name)), text(row, name + QStringLiteral("Number")),
                                                text(row, name + QStringLiteral("Name"))});
            else
                model.setHeaderText(field, text(row, name));
        }

        const QString code = valueText(value(row, QStringLiteral("fitemIdNumber")));
        // The cell shows the code and also carries the record, so the line keeps the item's id and
        // not just its text.
        if (itemCode > 0)
            model.setCell(target, itemCode,
                          BillCell::text(code, RecordRef{item, code, valueText(value(row, QStringLiteral("fItemIdname")))}));
        if (itemName > 0)
            model.setCell(target, itemName, BillCell::text(valueText(value(row, QStringLiteral("fItemIdname")))));
        if (itemModel > 0)
            model.setCell(target, itemModel, BillCell::text(valueText(value(row, QStringLiteral("fModel")))));
        if (unit > 0)
            model.setCell(target, unit, BillCell::text(*unitText));

        for (int column = 1; column <= layout.columnCount(); ++column) {
            const GridColumn &definition = layout.column(column);
            // The four columns written above are passed over; otherwise a namesake in the view
            // could replace the item's current unit with the one stored on the receipt. Spare
            // columns stay untouched.
            if (column == itemCode || column == itemName || column == itemModel || column == unit || definition.spare)
                continue;
            const QString name = definition.fieldName();
            if (name.isEmpty() || lines.column(name) < 0)
                continue;
            if (definition.isLookUp()) {
                // The name serves both as the visible text and as the record's name, so the two
                // agree.
                const QString shown = valueText(value(row, name + QStringLiteral("Name")));
                model.setCell(target, column,
                              BillCell::text(shown,
                                             RecordRef{storedRecordId(value(row, name)),
                                                       valueText(value(row, name + QStringLiteral("Number"))), shown}));
                continue;
            }
            // The view's rate is a fraction and the cell shows per cent: 0.17 becomes 17, and
            // -0.17 does too. The other roles keep factor 1, so a quantity of -3 becomes 3.
            if (definition.role == Role::Rate || isAbsolutePullRole(definition.role)) {
                const Result<BillCell> shown = absoluteCell(value(row, name), definition.role == Role::Rate ? 100 : 1, name);
                if (!shown) {
                    outcome.error = shown.error();
                    return outcome;
                }
                model.setCell(target, column, *shown);
                continue;
            }
            model.setCell(target, column, storedCell(definition, value(row, name)));
        }

        // Counted only when the line is complete, so a line stopped by a value that is not numeric
        // is left out of rowsWritten.
        ++outcome.rowsWritten;
        // At row 3 of 10, 3 + 1 + 6 reaches 10 and one row is added; at row 2 the sum is 9 and the
        // grid stays as it is.
        if (target + 1 + RowsBelowPulledLine >= model.rowCount())
            model.setRowCount(model.rowCount() + 1);
        ++target;
    }
    return outcome;
}

} // namespace Dovrak::Bills
