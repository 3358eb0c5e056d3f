#include "basicdata/core/recordmaintenance.h"

#include "basicdata/core/inusecheck.h"

#include "basicdata/core/outcomes.h"
#include "common/db/identifiers.h"

#include "common/db/query.h"
#include "common/db/transaction.h"

namespace Dovrak::BasicData {

namespace {

// Why the record may not be deleted; none when it may.
SaveOutcome checkDeletable(const QSqlDatabase &db, int classId, int itemId)
{
    Result<QSqlQuery> row = Db::select(db,
        QStringLiteral("SELECT coalesce(fislock, 0), fname FROM tblItem WHERE fitemid = ?"), {itemId});
    if (!row)
        return SaveOutcome::failed(row.error());
    if (!row.value().next())
        return SaveOutcome::refused(MsgRecordMissing);
    if (row.value().value(0).toInt() == 1)
        return SaveOutcome::refused(row.value().value(1).toString() + MsgLockedNoDeleteSuffix);
    const Result<bool> used = isRecordInUse(db, classId, itemId);
    if (!used)
        return SaveOutcome::failed(used.error());
    if (*used)
        return SaveOutcome::refused(MsgRecordInUse);
    return succeeded(itemId);
}

// Sets the lock flag to `locked` unless it already stands there. An empty flag counts as neither, so
// such a record can be locked as well as unlocked. A record that is gone is said to be gone.
SaveOutcome setLock(const QSqlDatabase &db, int itemId, int locked, const QString &alreadyMessage)
{
    Result<QSqlQuery> row = Db::select(db, QStringLiteral("SELECT fislock FROM tblItem WHERE fitemid = ?"), {itemId});
    if (!row)
        return SaveOutcome::failed(row.error());
    if (!row.value().next())
        return SaveOutcome::refused(MsgRecordMissing);
    const QVariant flag = row.value().value(0);
    if (!flag.isNull() && flag.toInt() == locked)
        return SaveOutcome::refused(alreadyMessage);
    if (const Status set = Db::execute(db, QStringLiteral("UPDATE tblItem SET fislock = ? WHERE fitemid = ?"),
                                       {locked, itemId}); !set)
        return SaveOutcome::failed(set.error());
    return succeeded(itemId);
}

} // namespace

SaveOutcome delDetail(const QSqlDatabase &db, const ItemClass &itemClass, int itemId)
{
    Db::Transaction transaction(db);
    if (!transaction.isActive())
        return SaveOutcome::failed(transaction.error());
    if (const SaveOutcome deletable = checkDeletable(db, itemClass.id, itemId); !deletable.ok)
        return deletable;
    if (const Status deleted = Db::execute(db, QStringLiteral("DELETE FROM tblItem WHERE fitemid = ?"), {itemId}); !deleted)
        return SaveOutcome::failed(deleted.error());
    if (!itemClass.table.isEmpty()) {
        const Status deleted = Db::execute(db,
            QStringLiteral("DELETE FROM %1 WHERE fitemid = ?").arg(Db::quoteIdentifier(itemClass.table)), {itemId});
        if (!deleted)
            return SaveOutcome::failed(deleted.error());
    }
    return commitOutcome(transaction, itemId);
}

SaveOutcome lockDetail(const QSqlDatabase &db, int itemId)
{
    return setLock(db, itemId, 1, MsgAlreadyLocked);
}

SaveOutcome unlockDetail(const QSqlDatabase &db, int itemId)
{
    return setLock(db, itemId, 0, MsgNotLocked);
}

SaveOutcome deleteCategory(const QSqlDatabase &db, int classId, int categoryId)
{
    Db::Transaction transaction(db);
    if (!transaction.isActive())
        return SaveOutcome::failed(transaction.error());
    const Result<QVariant> child = Db::scalar(db,
        QStringLiteral("SELECT fitemid FROM tblItem WHERE fparentid = ? LIMIT 1"), {categoryId});
    if (!child)
        return SaveOutcome::failed(child.error());
    if (child->isValid())
        return SaveOutcome::refused(MsgCategoryHasChildren);
    const Status deleted = Db::execute(db,
        QStringLiteral("DELETE FROM tblItem WHERE fitemid = ? AND fitemclassid = ? AND fisdetail = 0"),
        {categoryId, classId});
    if (!deleted)
        return SaveOutcome::failed(deleted.error());
    return commitOutcome(transaction, categoryId);
}

} // namespace Dovrak::BasicData
