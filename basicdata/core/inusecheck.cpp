/*
 * Works out which bill columns can hold ids from a class, then probes them for one given id.
 * billReferences joins the columns fixed for every bill with those the layouts mark, and
 * isRecordInUse queries them in that order until one has a match. Only when no bill names the
 * record do warehouses and items go on to a look at stock. A failed read is returned as a failure,
 * which a caller must keep apart from an answer of false.
 */
#include "basicdata/core/inusecheck.h"

#include "basicdata/core/classschema.h"
#include "common/billlayout/billrecords.h"
#include "common/db/identifiers.h"
#include "common/db/query.h"
#include "common/db/statements.h"
#include "common/stock/openingrows.h"

namespace Dovrak::BasicData {

namespace {

const QString BillHeader = QStringLiteral("icstockbill");
const QString BillLines = QStringLiteral("icstockbillentry");
constexpr int WarehouseClassId = 4;

// Column names are compared without case, as SQLite does, so a layout field that repeats a fixed
// column in other letters is not queried twice. The first spelling and position are kept.
void addOnce(QList<BillReference> &references, const BillReference &reference)
{
    for (const BillReference &known : std::as_const(references)) {
        if (known.table == reference.table && known.column.compare(reference.column, Qt::CaseInsensitive) == 0)
            return;
    }
    references.append(reference);
}

BillReference referenceOf(const Bills::RecordColumn &column)
{
    return {column.line ? BillLines : BillHeader, column.column};
}

bool picksFromClass(const Bills::RecordColumn &column, int classId)
{
    return column.kind == Bills::FieldKind::ClassRecord && column.classId == classId;
}

// Whether the warehouse holds stock rows or balance rows (opening, period-opening or period-close
// rows) of any item: a row that names a warehouse gone would be reached by no list and no report.
Result<bool> holdsStockRows(Db::Statements &statements, qint64 warehouseId)
{
    // EXISTS gives one row of 0 or 1 even when both tables are empty. The id is bound twice, once
    // for each placeholder.
    const Result<QVariant> found = statements.scalar(
        QStringLiteral("SELECT EXISTS (SELECT 1 FROM tblTimeStock WHERE fstockid = ?) "
                       "OR EXISTS (SELECT 1 FROM tblStockbal WHERE fstockid = ?)"),
        {warehouseId, warehouseId});
    if (!found)
        return found.problem();
    return found->toInt() != 0;
}

} // namespace

Result<QList<BillReference>> billReferences(const QSqlDatabase &db, int classId)
{
    using Outcome = Result<QList<BillReference>>;
    Db::Statements statements(db);
    const Result<QList<Bills::RecordColumn>> named = Bills::layoutRecordColumns(statements);
    if (!named)
        return named.problem();
    QList<BillReference> references;
    for (const Bills::RecordColumn &column : Bills::fixedRecordColumns()) {
        if (picksFromClass(column, classId))
            addOnce(references, referenceOf(column));
    }
    for (const Bills::RecordColumn &column : *named) {
        if (!picksFromClass(column, classId))
            continue;
        const BillReference reference = referenceOf(column);
        // The name ends up in the SQL text of isRecordInUse. A bad one fails the whole call, since
        // leaving it out could make a record that is in use look free.
        if (!Db::isValidIdentifier(reference.column) || !Db::columnExists(db, reference.table, reference.column))
            return Outcome::failure(QStringLiteral("单据定义的字段 %1 不是 %2 的列").arg(reference.column, reference.table));
        addOnce(references, reference);
    }
    return references;
}

Result<bool> isRecordInUse(const QSqlDatabase &db, int classId, qint64 itemId)
{
    const Result<QList<BillReference>> references = billReferences(db, classId);
    if (!references)
        return Result<bool>::failure(references.error());
    for (const BillReference &reference : references.value()) {
        // Table and column names cannot be bound as parameters, so they are quoted into the text;
        // the id is bound.
        const Result<QVariant> used = Db::scalar(
            db,
            QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1")
                .arg(Db::quoteIdentifier(reference.table), Db::quoteIdentifier(reference.column)),
            {itemId});
        if (!used)
            return Result<bool>::failure(used.error());
        // The query selects the constant 1, so a valid value means a row matched, whatever the row
        // holds.
        if (used->isValid())
            return true;
    }
    Db::Statements statements(db);
    if (classId == WarehouseClassId)
        return holdsStockRows(statements, itemId);
    if (classId == ItemClassId)
        return Stock::hasStockHistory(statements, itemId);
    return false;
}

} // namespace Dovrak::BasicData
