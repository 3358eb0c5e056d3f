/*
 * Keeps the simple code lists: a list is a tblItemClass row of type '1', and its entries are
 * tblSubType rows that point back through fitemclassid. Both entry saves run checkEntry inside
 * their own transaction, ahead of the write. The user chooses a list's id, which is checked
 * against the class table, while entry ids come from a counter. Refusals carry a message for the
 * user, failures pass on the database error, and the single-row readers return an empty optional
 * when no row matches.
 */
#include "basicdata/core/codelists.h"

#include "common/db/counters.h"
#include "common/db/query.h"
#include "common/db/transaction.h"

namespace Dovrak::BasicData {

namespace {

// Looks for another entry of the list with the same code. `ownId` keeps an entry from clashing
// with itself, so saving entry 7 with its code unchanged passes; a new entry gives 0. The code is
// compared as given, so the caller trims it first.
Result<bool> entryCodeTaken(const QSqlDatabase &db, int classId, qint64 ownId, const QString &number)
{
    const Result<QVariant> taken = Db::scalar(
        db, QStringLiteral("SELECT 1 FROM tblSubType WHERE fnumber = ? AND fitemclassid = ? AND fitemid <> ?"),
        {number, classId, ownId});
    if (!taken)
        return Result<bool>::failure(taken.error());
    return taken->isValid();
}

// The checks both saves of an entry make before they write.
Status checkEntry(const QSqlDatabase &db, int classId, qint64 ownId, const QString &number, const QString &name)
{
    // Empty input is refused before any query runs.
    if (const Status checked = checkEntryInput(number, name); !checked)
        return checked;
    // Trimmed just as the saves store it: a typed " 01 " must collide with a stored "01".
    const Result<bool> taken = entryCodeTaken(db, classId, ownId, number.trimmed());
    if (!taken)
        return taken.problem();
    if (*taken)
        return Status::refused(MsgEntryCodeTaken);
    return {};
}

} // namespace

Result<QList<CodeListEntry>> readCodeListEntries(const QSqlDatabase &db, int classId)
{
    Result<QSqlQuery> query = Db::select(
        db, QStringLiteral("SELECT fitemid, fnumber, fname FROM tblSubType WHERE fitemclassid = ? ORDER BY fnumber"), {classId});
    if (!query)
        return Result<QList<CodeListEntry>>::failure(query.error());
    QList<CodeListEntry> entries;
    while (query.value().next())
        entries.append(
            {query.value().value(0).toLongLong(), query.value().value(1).toString(), query.value().value(2).toString()});
    return entries;
}

Result<std::optional<CodeListEntry>> readCodeListEntry(const QSqlDatabase &db, qint64 entryId)
{
    Result<QSqlQuery> query = Db::select(db, QStringLiteral("SELECT fitemid, fnumber, fname FROM tblSubType WHERE fitemid = ?"),
                                         {entryId});
    if (!query)
        return Result<std::optional<CodeListEntry>>::failure(query.error());
    if (!query.value().next())
        return std::optional<CodeListEntry>();
    return std::optional<CodeListEntry>(
        CodeListEntry{query.value().value(0).toLongLong(), query.value().value(1).toString(), query.value().value(2).toString()});
}

Status checkEntryInput(const QString &number, const QString &name)
{
    if (number.trimmed().isEmpty())
        return Status::refused(MsgEntryCodeEmpty);
    if (name.trimmed().isEmpty())
        return Status::refused(MsgEntryNameEmpty);
    return {};
}

Result<qint64> insertJCZL(const QSqlDatabase &db, int classId, const QString &number, const QString &name)
{
    return Db::inTransaction(db, [&]() -> Result<qint64> {
        if (const Status checked = checkEntry(db, classId, 0, number, name); !checked)
            return checked.problem();
        // Drawn only after the checks have passed, so a refused entry takes no number from the
        // counter.
        const Result<qint64> id = Db::nextId(db, Db::CounterListEntries);
        if (!id)
            return id.problem();
        const Status inserted = Db::execute(
            db, QStringLiteral("INSERT INTO tblSubType (fitemid, fnumber, fname, fitemclassid) VALUES (?, ?, ?, ?)"),
            {*id, number.trimmed(), name.trimmed(), classId});
        if (!inserted)
            return inserted.problem();
        return *id;
    });
}

// The list id serves only the uniqueness check; the UPDATE finds its row by entry id alone. The
// caller must pass the list the entry belongs to, or the code is compared with the wrong entries.
// The entry stays in its list.
Status updateJCZL(const QSqlDatabase &db, int classId, qint64 entryId, const QString &number, const QString &name)
{
    return Db::inTransaction(db, [&] {
        if (const Status checked = checkEntry(db, classId, entryId, number, name); !checked)
            return checked;
        return Db::execute(db, QStringLiteral("UPDATE tblSubType SET fnumber = ?, fname = ? WHERE fitemid = ?"),
                           {number.trimmed(), name.trimmed(), entryId});
    });
}

Status delJCZL(const QSqlDatabase &db, qint64 entryId)
{
    return Db::execute(db, QStringLiteral("DELETE FROM tblSubType WHERE fitemid = ?"), {entryId});
}

Result<QList<CodeList>> readCodeLists(const QSqlDatabase &db)
{
    Result<QSqlQuery> query = Db::select(
        db, QStringLiteral("SELECT fitemclassid, fItemName FROM tblItemClass WHERE fItemType = ? ORDER BY fitemclassid"),
        {CodeListItemType});
    if (!query)
        return Result<QList<CodeList>>::failure(query.error());
    QList<CodeList> lists;
    while (query.value().next())
        lists.append({query.value().value(0).toInt(), query.value().value(1).toString()});
    return lists;
}

Result<std::optional<QString>> readCodeListName(const QSqlDatabase &db, int classId)
{
    // A list whose name is NULL comes back as an empty text, while an invalid value means that no
    // row matched, as for the id of a tree class.
    const Result<QVariant> name = Db::scalar(
        db, QStringLiteral("SELECT coalesce(fItemName, '') FROM tblItemClass WHERE fitemclassid = ? AND fItemType = ?"),
        {classId, CodeListItemType});
    if (!name)
        return Result<std::optional<QString>>::failure(name.error());
    if (!name->isValid())
        return std::optional<QString>();
    return std::optional<QString>(name->toString());
}

// Reads the id in two steps: toInt rejects text such as "abc" or "1.5", then the range check
// rejects numbers such as 0 or 32768. Blanks around the number are allowed, so " 12 " gives 12.
Result<int> parseCodeListId(const QString &typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return Result<int>::refused(MsgListIdEmpty);
    bool isNumber = false;
    const int id = text.toInt(&isNumber);
    if (!isNumber || id < 1 || id > MaxCodeListId)
        return Result<int>::refused(MsgListIdInvalid);
    return id;
}

// Checks in the order id empty, name empty, id invalid: "abc" with an empty name is refused for
// the name. The empty test stands here as well as in parseCodeListId to keep that order.
Result<int> insertCodeList(const QSqlDatabase &db, const QString &typedId, const QString &name)
{
    if (typedId.trimmed().isEmpty())
        return Result<int>::refused(MsgListIdEmpty);
    if (name.trimmed().isEmpty())
        return Result<int>::refused(MsgEntryNameEmpty);
    const Result<int> id = parseCodeListId(typedId);
    if (!id)
        return id;
    return Db::inTransaction(db, [&]() -> Result<int> {
        // No filter on fItemType: tree classes and code lists share the ids of tblItemClass, so an
        // id used by either kind is taken.
        const Result<QVariant> taken = Db::scalar(db, QStringLiteral("SELECT 1 FROM tblItemClass WHERE fitemclassid = ?"), {*id});
        if (!taken)
            return taken.problem();
        if (taken->isValid())
            return Result<int>::refused(MsgListIdTaken);
        const Status inserted = Db::execute(
            db, QStringLiteral("INSERT INTO tblItemClass (fitemclassid, fItemName, fItemType, fItemTable) VALUES (?, ?, ?, '')"),
            {*id, name.trimmed(), CodeListItemType});
        if (!inserted)
            return inserted.problem();
        return id;
    });
}

Status renameCodeList(const QSqlDatabase &db, int classId, const QString &name)
{
    if (name.trimmed().isEmpty())
        return Status::refused(MsgEntryNameEmpty);
    // The type condition keeps a tree class from being renamed through this call.
    return Db::execute(db, QStringLiteral("UPDATE tblItemClass SET fItemName = ? WHERE fitemclassid = ? AND fItemType = ?"),
                       {name.trimmed(), classId, CodeListItemType});
}

} // namespace Dovrak::BasicData
