#pragma once

#include "basicdata/core/recordsave.h"

#include "common/platform/result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace Dovrak::BasicData {

inline const QString MsgEntryCodeEmpty = QStringLiteral("代码不能为空！");
inline const QString MsgEntryNameEmpty = QStringLiteral("名称不能为空！");
inline const QString MsgEntryCodeTaken = QStringLiteral("代码已经存在,保存不成功!");
inline const QString MsgEntrySaved = QStringLiteral("数据保存成功！");
inline const QString MsgEntryChanged = QStringLiteral("数据修改成功！");
inline const QString MsgListIdEmpty = QStringLiteral("类别ID不能为空");
inline const QString MsgListIdInvalid = QStringLiteral("类别ID必须是1到32767之间的整数!");
inline const QString MsgListIdTaken = QStringLiteral("类别ID已经存在，请重新输入！");

// The class type of simple code lists in tblItemClass.fItemType.
inline const QString CodeListItemType = QStringLiteral("1");
inline constexpr int MaxCodeListId = 32767;

// One entry of a simple code list (tblSubType).
struct CodeListEntry
{
    qint64 id = 0;
    QString number;
    QString name;
};

// A simple code list (a tblItemClass row of type '1').
struct CodeList
{
    int id = 0;
    QString name;
};

// The entries of a list, by code.
Result<QList<CodeListEntry>> readCodeListEntries(const QSqlDatabase &db, int classId);
// One entry; none when it no longer exists.
Result<std::optional<CodeListEntry>> readCodeListEntry(const QSqlDatabase &db, qint64 entryId);

// Code and name, stored without blanks at both ends: the first empty one names itself.
Status checkEntryInput(const QString &number, const QString &name);

// Stores a new entry of list `classId`, its id taken from the counter 'tblSubType' in the same
// transaction. The outcome holds the new id.
Result<qint64> insertJCZL(const QSqlDatabase &db, int classId, const QString &number, const QString &name);
// Stores the edited entry; its code must stay unique within its list.
Status updateJCZL(const QSqlDatabase &db, int classId, qint64 entryId, const QString &number, const QString &name);
Status delJCZL(const QSqlDatabase &db, qint64 entryId);

// Every simple code list by id.
Result<QList<CodeList>> readCodeLists(const QSqlDatabase &db);
// The list's name; none when the id is no simple code list.
Result<std::optional<QString>> readCodeListName(const QSqlDatabase &db, int classId);

// A list id as typed: a whole number from 1 to 32767.
Result<int> parseCodeListId(const QString &typed);

// Adds a new list with the id the user chose; an id that any class already has is refused.
Result<int> insertCodeList(const QSqlDatabase &db, const QString &typedId, const QString &name);
Status renameCodeList(const QSqlDatabase &db, int classId, const QString &name);

} // namespace Dovrak::BasicData
