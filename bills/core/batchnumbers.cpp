/*
 * Reads an item's current-stock rows with one query into plain text rows, and searches such a list
 * in memory by part of a batch number. The search returns an index into the list it was given, so
 * it holds only while that list is unchanged.
 */
#include "bills/core/batchnumbers.h"

#include "common/db/query.h"

namespace Dovrak::Bills {

namespace {

// A quantity as the database holds it, without a format: whole numbers without decimals.
QString storedNumber(const QVariant &value)
{
    if (value.isNull())
        return QString();
    bool ok = false;
    const double number = value.toDouble(&ok);
    // Fifteen digits hide the last bits of a double: a stored 0.1 + 0.2 reads "0.3". A value that
    // does not convert keeps its text.
    return ok ? QString::number(number, 'g', 15) : value.toString();
}

} // namespace

Result<QList<BatchRow>> getBatchNoInfo(const QSqlDatabase &db, qint64 itemId)
{
    using Found = Result<QList<BatchRow>>;
    // The left join keeps stock rows whose unit is not found, and rowid settles the order within
    // one batch number.
    Result<QSqlQuery> query = Db::select(
        db,
        QStringLiteral("SELECT a.fqty, ifnull(a.fbatchno, '') AS fbatchno, b.fname AS fUnitName "
                       "FROM tblTimeStock AS a LEFT JOIN tblMeasureUnit AS b ON a.funitid = b.fitemid "
                       "WHERE a.fitemid = ? ORDER BY ifnull(a.fbatchno, ''), a.rowid"),
        {itemId});
    if (!query)
        return Found::failure(query.error());
    QList<BatchRow> rows;
    while (query->next())
        rows.append(BatchRow{query->value(1).toString(), query->value(2).toString(), storedNumber(query->value(0))});
    return rows;
}

int findBatchRow(const QList<BatchRow> &rows, const QString &text)
{
    // Every string contains the empty one, so without this check row 0 would always match.
    if (text.isEmpty())
        return -1;
    for (int row = 0; row < int(rows.size()); ++row) {
        if (rows.at(row).batchNo.contains(text, Qt::CaseInsensitive))
            return row;
    }
    return -1;
}

} // namespace Dovrak::Bills
