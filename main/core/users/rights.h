#pragma once

#include "common/platform/result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The rights of normal users: the groups and rights of tblSystemPrivillenge and the grants of
// tblUserPrivillenge. Administrators hold every right without grants.
namespace Dovrak::Rights {

// A group or a right: its id, its code and its name.
struct RightEntry
{
    int id = 0;
    QString number;
    QString name;
    bool granted = false; // rights only: whether the user holds it

    // "(" code ")" name, as the tree and the grid show it.
    QString caption() const { return u'(' + number + u')' + name; }
};

// The groups of rights, in the order of their codes.
Result<QList<RightEntry>> getPrivillengeInfo(const QSqlDatabase &db);

// The rights of a group (group 0: every right), in the order of their codes, each marked granted
// when `userId` holds it.
Result<QList<RightEntry>> loadRightItems(const QSqlDatabase &db, int groupId, qint64 userId);

// Writes the grants of the rights in `shown` for `userId` in one transaction: the rights granted
// there are granted, the others revoked; grants of rights not in `shown` stay as they are.
Status saveUserRight(const QSqlDatabase &db, qint64 userId, const QList<RightEntry> &shown);

} // namespace Dovrak::Rights
