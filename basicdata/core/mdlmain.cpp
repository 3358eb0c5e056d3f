/*
 * Keeps the one database connection that the component's calls share, looks up user rights, and
 * passes the INI calls on to the Dovrak functions of the same names. database() and closeDB() both
 * go through connection(), so a close ends it for everyone using it.
 */
#include "basicdata/core/mdlmain.h"

#include "common/db/query.h"
#include "common/platform/profile.h"

namespace Dovrak::BasicData::mdlMain {

Db::Connection &connection()
{
    static Db::Connection shared(ConnectionName);
    return shared;
}

void closeDB()
{
    connection().close();
}

QSqlDatabase database()
{
    return connection().database();
}

Result<bool> userHasRight(const QSqlDatabase &db, const QString &userId, const QString &code)
{
    const Result<QVariant> granted = Db::scalar(db,
                                                QStringLiteral("SELECT b.fitemid FROM tblUserPrivillenge AS a "
                                                               "JOIN tblSystemPrivillenge AS b ON a.fPrivillengeid = b.fitemid "
                                                               "WHERE a.fuserid = ? AND b.fnumber = ?"),
                                                {userId.toLongLong(), code});
    if (!granted)
        return granted.problem();
    // An invalid value means that no row matched; the id selected is not looked at.
    return granted->isValid();
}

QString GetIniS(const QString &section, const QString &key, const QString &defaultValue)
{
    // The Dovrak:: prefix is needed: without it the function would call itself without end.
    return Dovrak::GetIniS(section, key, defaultValue);
}

void SetIniS(const QString &section, const QString &key, const QString &value)
{
    Dovrak::SetIniS(section, key, value);
}

QString AppProfileName()
{
    return Dovrak::AppProfileName();
}

} // namespace Dovrak::BasicData::mdlMain
