#pragma once

#include "basicdata/core/itemclass.h"
#include "basicdata/core/recordsave.h"

#include <QSqlDatabase>
#include <QString>

namespace Dovrak::BasicData {

inline const QString MsgConfirmDelete = QStringLiteral("确定要删除吗？");
inline const QString MsgRecordDeleted = QStringLiteral("数据删除成功！");
inline const QString MsgLockedNoDeleteSuffix = QStringLiteral("已经禁用,不能删除!");
inline const QString MsgRecordInUse = QStringLiteral("该项目已经使用,不能删除!");
inline const QString MsgConfirmLock = QStringLiteral("确定要禁用吗？");
inline const QString MsgLocked = QStringLiteral("禁用成功！");
inline const QString MsgAlreadyLocked = QStringLiteral("该项目已经禁用！");
inline const QString MsgConfirmUnlock = QStringLiteral("确定要反禁用吗？");
inline const QString MsgUnlocked = QStringLiteral("反禁用成功！");
inline const QString MsgNotLocked = QStringLiteral("该项目未禁用！");
inline const QString MsgCategoryDeleted = QStringLiteral("删除成功!");
inline const QString MsgCategoryHasChildren = QStringLiteral("该分类下面还有明细，不能删除!");

// Right codes of the list window's commands, after the component's right prefix ("Y").
namespace RightCode {
inline const QString NewCategory = QStringLiteral("01");
inline const QString EditCategory = QStringLiteral("02");
inline const QString DeleteCategory = QStringLiteral("03");
inline const QString NewRecord = QStringLiteral("04");
inline const QString EditRecord = QStringLiteral("05");
inline const QString DeleteRecord = QStringLiteral("06");
} // namespace RightCode

// Deletes the record from tblItem and from the class's table in one transaction, unless it is
// locked or in use (isRecordInUse: a bill refers to it, an item has a history in stock, or stock or
// balance rows stand in a warehouse), checked inside that transaction; every refusal of use says
// MsgRecordInUse. An item deleted takes its opening rows that hold nothing with it.
Status delDetail(const QSqlDatabase &db, const ItemClass &itemClass, qint64 itemId);

// Sets or clears the lock flag; an already locked (unlocked) record is refused, and so is one that
// no longer exists (MsgRecordMissing).
Status lockDetail(const QSqlDatabase &db, qint64 itemId);
Status unlockDetail(const QSqlDatabase &db, qint64 itemId);

// Deletes an empty category; one with a category or record below it is refused.
Status deleteCategory(const QSqlDatabase &db, int classId, qint64 categoryId);

} // namespace Dovrak::BasicData
