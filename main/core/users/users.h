#pragma once

#include "common/platform/result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The users of an account set (tblUser): listing, adding, deleting, clearing and changing passwords.
// Passwords are kept as salted hashes (PasswordHash); an empty fPassword means "no password".
namespace Dovrak::Users {

inline constexpr int AdministratorType = 1;
inline constexpr int NormalType = 0;

inline const QString AdministratorTypeName = QStringLiteral("系统管理员");
inline const QString NormalTypeName = QStringLiteral("普通用户");

inline const QString MsgEmptyName = QStringLiteral("用户名称不能为空！");
inline const QString MsgPasswordsDiffer = QStringLiteral("两次输入的密码不一致！");
inline const QString MsgNameExists = QStringLiteral("用户名称已经存在！");
inline const QString MsgWrongOldPassword = QStringLiteral("旧密码输入错误！");
inline const QString MsgLoggedInUser = QStringLiteral("当前登陆的用户不能删除！");

struct UserRow
{
    qint64 id = 0;
    QString name;
    int type = NormalType;
};

QString userTypeName(int type);

// Every user, by id.
Result<QList<UserRow>> getUserList(const QSqlDatabase &db);

// The refusals of the rules below, for the window to pick icon and focus by; the refusal's text is
// the message the user is told.
enum class Refusal { EmptyName = 1, PasswordsDiffer, NameExists, WrongOldPassword, InUse };

struct NewUser
{
    QString name;
    QString password;
    QString confirmation;
    int type = AdministratorType;
};

// Adds a user: the trimmed name must be new (compared without regard to letter case), the password
// typed twice alike. The id comes from the 'tblUser' counter of tblMaxNum, taken in the same
// transaction as the insert. The new user's id.
Result<qint64> insertUser(const QSqlDatabase &db, const NewUser &user);

// The message of the first bill table in which `userId` made or checked a bill; empty when none.
Result<QString> usageOf(const QSqlDatabase &db, qint64 userId);

// Deletes the user unless a bill table uses it (the usage check and the delete in one transaction).
Status deleteUser(const QSqlDatabase &db, qint64 userId);

// Empties the password of `userId`.
Status clearPassword(const QSqlDatabase &db, qint64 userId);

// Changes the password of `userId` after checking the old one; the row is updated in place.
Status changePassword(const QSqlDatabase &db, qint64 userId, const QString &oldPassword, const QString &newPassword,
                      const QString &confirmation);

} // namespace Dovrak::Users
