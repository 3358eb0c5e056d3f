/*
 * Reads and replaces the page set-up row of a report kind, found by ftypeid. Loading tells a
 * failed read from a kind that has no row. Saving deletes before it inserts, so it works the same
 * whether or not a row was there.
 */
#include "timestock/core/printinfo.h"

#include "common/db/query.h"
#include "common/db/transaction.h"

#include <QSqlQuery>

namespace Dovrak::TimeStock {

Result<std::optional<PrintInfo>> loadPrintInfo(const QSqlDatabase &db, int reportKind)
{
    using Loaded = Result<std::optional<PrintInfo>>;
    Result<QSqlQuery> row = Db::select(
        db, QStringLiteral("SELECT fleft, fright, ftop, fbottom, fOrientation FROM tblPrintInfo WHERE ftypeid = ?"),
        {reportKind});
    if (!row)
        return Loaded::failure(row.error());
    if (!row->next())
        return std::optional<PrintInfo>();
    // The values are taken by position, so the column order in the SELECT and the order here must
    // change together; a NULL column reads as 0.
    return std::optional<PrintInfo>(PrintInfo{row->value(0).toInt(), row->value(1).toInt(), row->value(2).toInt(),
                                              row->value(3).toInt(), row->value(4).toInt()});
}

Status savePrintInfo(const QSqlDatabase &db, int reportKind, const PrintInfo &setup)
{
    Db::Transaction transaction(db);
    if (!transaction.isActive())
        return Status::failure(transaction.error());
    Status done = Db::execute(db, QStringLiteral("DELETE FROM tblPrintInfo WHERE ftypeid = ?"), {reportKind});
    if (done)
        done = Db::execute(db,
                           QStringLiteral("INSERT INTO tblPrintInfo (ftypeid, fleft, fright, ftop, fbottom, fOrientation) "
                                          "VALUES (?, ?, ?, ?, ?, ?)"),
                           {reportKind, setup.left, setup.right, setup.top, setup.bottom, setup.orientation});
    // Returns before the commit, so a failed insert does not cost the deleted row.
    if (!done)
        return done;
    return transaction.commit();
}

} // namespace Dovrak::TimeStock
