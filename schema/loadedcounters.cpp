/*
 * Brings stored counters level with loaded rows through a fixed list of SQL statements, run in
 * order on the caller's connection until one fails.
 */
#include "schema/loadedcounters.h"

#include "common/db/query.h"

namespace Dovrak::Schema {

Status raiseCountersToData(const QSqlDatabase &db)
{
    // The insert comes first because the updates change only counter rows that exist. In SQLite,
    // max() of two arguments is NULL when either is, so ifnull turns the NULL of an empty table
    // into a number. A counter at 5 with a highest id of 12 becomes 12; one at 20 stays.
    const QString statements[] = {
        QStringLiteral("INSERT OR IGNORE INTO tblMaxNum (ftablename, fmaxnum) VALUES ('ICStockBill', 0), ('tblItem', 0), "
                       "('tblSubType', 0), ('tblUser', 1)"),
        QStringLiteral("UPDATE tblMaxNum SET fmaxnum = max(fmaxnum, ifnull((SELECT max(finterid) FROM icstockbill), 0)) "
                       "WHERE ftablename = 'ICStockBill'"),
        QStringLiteral("UPDATE tblMaxNum SET fmaxnum = max(fmaxnum, ifnull((SELECT max(fitemid) FROM tblItem), 0)) "
                       "WHERE ftablename = 'tblItem'"),
        QStringLiteral("UPDATE tblMaxNum SET fmaxnum = max(fmaxnum, ifnull((SELECT max(fitemid) FROM tblSubType), 0)) "
                       "WHERE ftablename = 'tblSubType'"),
        QStringLiteral("UPDATE tblMaxNum SET fmaxnum = max(fmaxnum, ifnull((SELECT max(fuserid) FROM tblUser), 1)) "
                       "WHERE ftablename = 'tblUser'"),
        QStringLiteral("UPDATE tblMaxBillNo SET fbillno = max(fbillno, ifnull((SELECT max(CAST(b.fBillNumber AS INTEGER)) "
                       "FROM icstockbill AS b WHERE b.ftrantype = tblMaxBillNo.ftypeid), 0)) WHERE ftypeid < 100"),
    };
    for (const QString &statement : statements) {
        const Status done = Db::execute(db, statement);
        if (!done)
            return done;
    }
    return {};
}

} // namespace Dovrak::Schema
