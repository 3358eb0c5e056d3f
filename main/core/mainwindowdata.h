#pragma once

#include "common/platform/result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace Dovrak {

// The rights list of a user: the codes of the granted rights joined by commas, with a comma before
// the first code and after every code (",A01,W01,"); empty when nothing is granted. A grant whose
// right no longer exists adds an empty element, which matches no code.
Result<QString> loadUserRights(const QSqlDatabase &db, const QString &userId);

// A user-defined class of basic data, offered in the menu 基础资料(&B).
struct UserClass
{
    int classId = 0;
    QString name;
};

// The tree classes (type '0') other than the fixed ones with their own menu entries, by class id.
Result<QList<UserClass>> loadUserClasses(const QSqlDatabase &db);

} // namespace Dovrak
