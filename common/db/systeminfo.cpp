/*
 * Reads, writes and deletes single rows of tblSystemInfo by ftypeid, with each value bound to a
 * placeholder rather than put into the SQL text.
 */
#include "common/db/systeminfo.h"

#include "common/db/query.h"

#include <QStringList>
#include <QVariantList>

namespace Dovrak::Db::SystemInfo {

Result<QVariant> value(const QSqlDatabase &db, const Row &row)
{
    return scalar(db, QStringLiteral("SELECT fvalue FROM tblSystemInfo WHERE ftypeid = ?"), {row.id});
}

Status write(const QSqlDatabase &db, const Row &row, const QString &value)
{
    // OR REPLACE takes the place of an old row only where a unique key on ftypeid makes the two
    // collide.
    return execute(db,
                   QStringLiteral("INSERT OR REPLACE INTO tblSystemInfo (ftypeid, fname, fvalue, fdescription) "
                                  "VALUES (?, ?, ?, ?)"),
                   {row.id, row.nameText(), value, row.descriptionText()});
}

Status remove(const QSqlDatabase &db, const QList<Row> &rows)
{
    // An empty list is a success, and no statement is run.
    if (rows.isEmpty())
        return {};
    QStringList placeholders;
    QVariantList ids;
    // Three rows give IN (?, ?, ?) with three ids bound in the same order.
    for (const Row &row : rows) {
        placeholders.append(QStringLiteral("?"));
        ids.append(row.id);
    }
    return execute(db, QStringLiteral("DELETE FROM tblSystemInfo WHERE ftypeid IN (%1)").arg(placeholders.join(u", ")), ids);
}

} // namespace Dovrak::Db::SystemInfo
