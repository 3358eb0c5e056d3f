/*
 * Keeps a grid's column widths as rows of t_QV_tableInfo and rebuilds the ordered list from them.
 * Saving deletes the old rows and inserts the new ones inside one transaction. Restoring reads
 * first and saves the grid's present widths only when nothing was read.
 */
#include "common/db/columnwidths.h"

#include "common/db/query.h"
#include "common/db/transaction.h"

#include <algorithm>

namespace Dovrak::ColumnWidths {

Result<QList<int>> readWidths(const QSqlDatabase &db, const QString &key, int kind)
{
    Result<QSqlQuery> rows = Db::select(
        db,
        QStringLiteral("SELECT fsequence, fwidth FROM t_QV_tableInfo WHERE ftablename = ? AND ftype = ? "
                       "ORDER BY fsequence"),
        {key, kind});
    if (!rows)
        return Result<QList<int>>::failure(rows.error());
    // The list's size is one more than the last column taken, so with ORDER BY a smaller fsequence
    // is a repeat and the first row wins. The upper bound also limits the padding one row can
    // cause.
    QList<int> widths;
    while (rows->next()) {
        bool ok = false;
        const qint64 sequence = rows->value(0).toLongLong(&ok);
        // A column number far beyond any grid is damage, not a column.
        if (!ok || sequence < 0 || sequence > 4096 || sequence < widths.size())
            continue;
        // Rows 0 and 2 give {w0, -1, w2}: at 2 the size is 1, so one -1 is added first.
        while (widths.size() < sequence)
            widths.append(-1);
        widths.append(rows->value(1).toInt());
    }
    return widths;
}

static Status replaceSet(const QSqlDatabase &db, const QString &key, int kind, const QList<int> &widths)
{
    Status done = Db::execute(db, QStringLiteral("DELETE FROM t_QV_tableInfo WHERE ftablename = ? AND ftype = ?"), {key, kind});
    // The first failed statement ends the loop. An empty list only deletes, and the set then reads
    // back as not stored.
    for (qsizetype column = 0; done && column < widths.size(); ++column)
        done = Db::execute(db,
                           QStringLiteral("INSERT INTO t_QV_tableInfo (ftablename, fwidth, fsequence, ftype) "
                                          "VALUES (?, ?, ?, ?)"),
                           {key, widths.at(column), int(column), kind});
    return done;
}

Status saveWidths(const QSqlDatabase &db, const QString &key, int kind, const QList<int> &widths)
{
    Db::Transaction transaction(db);
    if (!transaction.isActive())
        return Status::failure(transaction.error());
    if (Status replaced = replaceSet(db, key, kind, widths); !replaced)
        return replaced;
    return transaction.commit();
}

QList<int> usersWidths(const QList<int> &stored)
{
    // {900, -1} comes back unchanged, while {900, 1200} becomes {-1, -1}; an empty set stays
    // empty.
    if (std::any_of(stored.begin(), stored.end(), [](int width) { return width < 0; }))
        return stored;
    return QList<int>(stored.size(), NotUsers);
}

Result<std::optional<QList<int>>> restoreWidths(const QSqlDatabase &db, const QString &key, int kind,
                                                const QList<int> &presentWidths)
{
    using Restored = Result<std::optional<QList<int>>>;
    const Result<QList<int>> stored = readWidths(db, key, kind);
    if (!stored)
        return Restored::failure(stored.error());
    if (!stored->isEmpty())
        return std::optional<QList<int>>(*stored);
    // The first use of the window: what the grid shows now becomes its preset.
    if (Status saved = saveWidths(db, key, Preset, presentWidths); !saved)
        return Restored::failure(saved.error());
    // Only the preset was written: until a User set is saved, a later call for that kind comes
    // here again and replaces the preset.
    return std::optional<QList<int>>();
}

} // namespace Dovrak::ColumnWidths
