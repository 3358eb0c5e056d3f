#include "basicdata/core/recordmaintenance.h"

#include "basicdata/core/classschema.h"
#include "basicdata/core/inusecheck.h"

#include "common/db/identifiers.h"
#include "common/db/query.h"
#include "common/db/transaction.h"

namespace Dovrak::BasicData {

namespace {

// Why the record may not be deleted; success when it may.
Status checkDeletable(const QSqlDatabase &db, int classId, qint64 itemId)
{
    Result<QSqlQuery> row = Db::select(db, QStringLiteral("SELECT coalesce(fislock, 0), fname FROM tblItem WHERE fitemid = ?"),
                                       {itemId});
    if (!row)
        return row.problem();
    if (!row.value().next())
        return Status::refused(MsgRecordMissing);
    if (row.value().value(0).toInt() == 1)
        return Status::refused(row.value().value(1).toString() + MsgLockedNoDeleteSuffix);
    const Result<bool> used = isRecordInUse(db, classId, itemId);
    if (!used)
        return used.problem();
    if (*used)
        return Status::refused(MsgRecordInUse);
    return {};
}

// Sets the lock flag to `locked` unless it already stands there. An empty flag counts as neither, so
// such a record can be locked as well as unlocked. A record that is gone is said to be gone.
Status setLock(const QSqlDatabase &db, qint64 itemId, int locked, const QString &alreadyMessage)
{
    Result<QSqlQuery> row = Db::select(db, QStringLiteral("SELECT fislock FROM tblItem WHERE fitemid = ?"), {itemId});
    if (!row)
        return row.problem();
    if (!row.value().next())
        return Status::refused(MsgRecordMissing);
    const QVariant flag = row.value().value(0);
    if (!flag.isNull() && flag.toInt() == locked)
        return Status::refused(alreadyMessage);
    return Db::execute(db, QStringLiteral("UPDATE tblItem SET fislock = ? WHERE fitemid = ?"), {locked, itemId});
}

} // namespace

Status delDetail(const QSqlDatabase &db, const ItemClass &itemClass, qint64 itemId)
{
    return Db::inTransaction(db, [&] {
        if (const Status deletable = checkDeletable(db, itemClass.id, itemId); !deletable)
            return deletable;
        if (const Status deleted = Db::execute(db, QStringLiteral("DELETE FROM tblItem WHERE fitemid = ?"), {itemId}); !deleted)
            return deleted;
        if (!itemClass.table.isEmpty()) {
            if (const Status deleted = Db::execute(
                    db, QStringLiteral("DELETE FROM %1 WHERE fitemid = ?").arg(Db::quoteIdentifier(itemClass.table)), {itemId});
                !deleted)
                return deleted;
        }
        // An item that may go has no opening rows but those that hold nothing: they go with it.
        if (itemClass.id != ItemClassId)
            return Status();
        return Db::execute(db, QStringLiteral("DELETE FROM tblStockbal WHERE fitemid = ?"), {itemId});
    });
}

Status lockDetail(const QSqlDatabase &db, qint64 itemId)
{
    return setLock(db, itemId, 1, MsgAlreadyLocked);
}

Status unlockDetail(const QSqlDatabase &db, qint64 itemId)
{
    return setLock(db, itemId, 0, MsgNotLocked);
}

Status deleteCategory(const QSqlDatabase &db, int classId, qint64 categoryId)
{
    return Db::inTransaction(db, [&] {
        const Result<QVariant> child = Db::scalar(db, QStringLiteral("SELECT fitemid FROM tblItem WHERE fparentid = ? LIMIT 1"),
                                                  {categoryId});
        if (!child)
            return Status(child.problem());
        if (child->isValid())
            return Status::refused(MsgCategoryHasChildren);
        return Db::execute(db, QStringLiteral("DELETE FROM tblItem WHERE fitemid = ? AND fitemclassid = ? AND fisdetail = 0"),
                           {categoryId, classId});
    });
}

} // namespace Dovrak::BasicData
