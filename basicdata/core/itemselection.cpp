/*
 * Reads an item for the selection panel and hands the chosen lines over to a bill through
 * tblItemInput. addItemsToBill clears the user's earlier rows, passes each panel line through
 * expandAssembly and inserts what comes back. The rows are kept apart by user id, so one user's
 * hand-over leaves those of others alone.
 */
#include "basicdata/core/itemselection.h"

#include "common/db/query.h"
#include "common/db/transaction.h"
#include "common/stock/zerorule.h"

namespace Dovrak::BasicData {

Result<std::optional<SelectableItem>> readSelectableItem(const QSqlDatabase &db, qint64 itemId)
{
    using Outcome = Result<std::optional<SelectableItem>>;
    // The sum over no stock rows is NULL, which coalesce turns into 0, so an item without stock
    // still reads as a quantity.
    Result<QSqlQuery> query = Db::select(
        db,
        QStringLiteral("SELECT fnumber, fname, fmodel, funit, "
                       "(SELECT coalesce(sum(fqty), 0) FROM tblTimeStock WHERE fitemid = icitem.fitemid) "
                       "FROM icitem WHERE fitemid = ?"),
        {itemId});
    if (!query)
        return Outcome::failure(query.error());
    if (!query.value().next())
        return std::optional<SelectableItem>();
    const QSqlQuery &row = query.value();
    SelectableItem item{itemId,
                        row.value(0).toString(),
                        row.value(1).toString(),
                        row.value(2).toString(),
                        row.value(3).toString(),
                        row.value(4).toDouble()};
    const Result<Stock::ZeroRule> rule = Stock::ZeroRule::read(db);
    if (!rule)
        return Outcome(rule.problem());
    item.heldDecimals = rule->heldQuantityDecimals();
    return std::optional<SelectableItem>(item);
}

namespace {

// The lines written for one panel line: the components of its first valid assembly, or itself.
Result<QList<HandOverLine>> expandAssembly(const QSqlDatabase &db, const HandOverLine &line)
{
    // The inner query picks the uncancelled assembly with the lowest finterid, a NULL cancellation
    // flag counting as not cancelled. Components come back in rowid order, which sets their order
    // in the bill.
    Result<QSqlQuery> parts = Db::select(
        db,
        QStringLiteral("SELECT fitemid1, coalesce(fstockid, 0), coalesce(fqty, 0) FROM iczzbillentry "
                       "WHERE finterid = (SELECT finterid FROM iczzbill WHERE fitemid = ? "
                       "AND coalesce(fcancellation, 0) = 0 ORDER BY finterid LIMIT 1) ORDER BY rowid"),
        {line.itemId});
    if (!parts)
        return Result<QList<HandOverLine>>::failure(parts.error());
    QList<HandOverLine> lines;
    while (parts.value().next()) {
        // The warehouse is the component's own, not the panel line's. With 2 of a component per
        // assembly and a panel quantity of 3, the line written has 6. Components are not expanded
        // in turn.
        lines.append({parts.value().value(0).toLongLong(), parts.value().value(1).toLongLong(),
                      parts.value().value(2).toDouble() * line.qty});
    }
    // Reached when the item has no valid assembly, and also when the chosen one has no lines;
    // later assemblies are not tried.
    if (lines.isEmpty())
        lines.append(line);
    return lines;
}

} // namespace

Status addItemsToBill(const QSqlDatabase &db, const QString &userId, const QList<HandOverLine> &lines)
{
    const qlonglong user = userId.toLongLong();
    return Db::inTransaction(db, [&] {
        // Runs in the same transaction as the inserts, so that the old rows and the new ones
        // change together. An empty list of lines just clears the user's rows.
        if (Status cleared = Db::execute(db, QStringLiteral("DELETE FROM tblItemInput WHERE fuserid = ?"), {user}); !cleared)
            return cleared;
        // Counts across all panel lines: if the first expands to two components they get 1 and 2,
        // and the next panel line starts at 3.
        qint64 entryId = 0;
        for (const HandOverLine &panelLine : lines) {
            const Result<QList<HandOverLine>> written = expandAssembly(db, panelLine);
            if (!written)
                return Status(written.problem());
            for (const HandOverLine &line : written.value()) {
                const Status inserted = Db::execute(
                    db,
                    QStringLiteral("INSERT INTO tblItemInput (fitemid, fstockid, fqty, fuserid, fEntryId) "
                                   "VALUES (?, ?, ?, ?, ?)"),
                    {line.itemId, line.stockId, line.qty, user, ++entryId});
                if (!inserted)
                    return inserted;
            }
        }
        return Status();
    });
}

} // namespace Dovrak::BasicData
