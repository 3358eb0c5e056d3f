#pragma once

#include "common/platform/result.h"

#include <QSqlDatabase>
#include <QString>

namespace Dovrak::BasicData {

// The component's connection, rights and INI services.
namespace mdlMain {

inline const QString ConnectionName = QStringLiteral("DovrakJCZL");

// Opens the component's one connection on gDBConnectionString; an open connection is kept as it is.
Status openDB();
void closeDB();
QSqlDatabase database();

// True when the logged-in user may use the right code ("Y04"): administrators always, others when
// the database grants it to them. Shows "您无此权限！请与系统管理员联系" when refused.
bool checkUserRight(const QString &code);

// The rights check without a message; a database error is a failure.
Result<bool> userHasRight(const QSqlDatabase &db, const QString &userId, const QString &code);

QString GetIniS(const QString &section, const QString &key, const QString &defaultValue);
void SetIniS(const QString &section, const QString &key, const QString &value);
QString AppProfileName();

} // namespace mdlMain

// One operation's use of the component's connection: opens it when needed and closes it at the
// end only when this scope opened it, so that operations can call each other.
class DbScope
{
public:
    DbScope();
    ~DbScope();
    DbScope(const DbScope &) = delete;
    DbScope &operator=(const DbScope &) = delete;

    bool ok() const { return m_status.ok(); }
    const QString &error() const { return m_status.error(); }
    QSqlDatabase db() const { return mdlMain::database(); }

private:
    Status m_status;
    bool m_opened = false;
};

} // namespace Dovrak::BasicData
