#pragma once

#include "common/platform/result.h"

#include <QSqlDatabase>
#include <QString>

namespace Dovrak::BasicData {

inline const QString MsgNoItemClass = QStringLiteral("基础资料类别不存在!");

// A class of basic data (tblItemClass) whose table and view names have been checked: plain
// identifiers that exist in the account set.
struct ItemClass
{
    int id = 0;
    QString name;  // fItemName
    QString table; // fItemTable
    QString view;  // fViewName
};

// Reads and checks the class. A class without a row, or whose table or view is not a usable name,
// is refused with the reason.
Result<ItemClass> readItemClass(const QSqlDatabase &db, int classId);

// The name when it is an identifier that exists as a table or view of the account set.
Status checkTableName(const QSqlDatabase &db, const QString &name);

} // namespace Dovrak::BasicData
