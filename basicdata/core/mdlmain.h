#pragma once

#include "common/db/connection.h"
#include "common/platform/result.h"

#include <QSqlDatabase>
#include <QString>

namespace Dovrak::BasicData {

// The component's connection, rights and INI services.
namespace mdlMain {

inline const QString ConnectionName = QStringLiteral("DovrakJCZL");

// The component's one shared connection. Operations open it on their call's account set for the
// time they need it (CallContext::withDatabase, Db::withConnection); closeDB closes it whoever
// opened it, as each call of the public classes does at its end.
Db::Connection &connection();
void closeDB();
QSqlDatabase database();

// Whether the user `userId` holds the right code ("Y04") in the database; a database error is a
// failure. Administrators are let through by the window's check before this is asked.
Result<bool> userHasRight(const QSqlDatabase &db, const QString &userId, const QString &code);

QString GetIniS(const QString &section, const QString &key, const QString &defaultValue);
void SetIniS(const QString &section, const QString &key, const QString &value);
QString AppProfileName();

} // namespace mdlMain

} // namespace Dovrak::BasicData
