#include "basicdata/core/mdlmain.h"

#include "basicdata/core/basicdatastate.h"

#include "common/db/connection.h"
#include "common/db/query.h"
#include "common/platform/messages.h"
#include "common/platform/profile.h"
#include "common/session/session.h"

namespace Dovrak::BasicData {

namespace {

Db::Connection &connection()
{
    static Db::Connection shared(mdlMain::ConnectionName);
    return shared;
}

} // namespace

namespace mdlMain {

Status openDB()
{
    connection().setConnectionString(moduleState().gDBConnectionString);
    return connection().open();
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
        return Result<bool>::failure(granted.error());
    return granted->isValid();
}

bool checkUserRight(const QString &code)
{
    if (session().isAdmin())
        return true;
    DbScope scope;
    if (!scope.ok()) {
        error(scope.error());
        return false;
    }
    const Result<bool> allowed = userHasRight(scope.db(), session().loginUserId, code);
    if (!allowed) {
        error(allowed.error());
        return false;
    }
    if (!*allowed)
        warning(MsgNoRight);
    return *allowed;
}

QString GetIniS(const QString &section, const QString &key, const QString &defaultValue)
{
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

} // namespace mdlMain

DbScope::DbScope()
{
    if (connection().isOpen())
        return;
    m_status = mdlMain::openDB();
    m_opened = m_status.ok();
}

DbScope::~DbScope()
{
    if (m_opened)
        mdlMain::closeDB();
}

} // namespace Dovrak::BasicData
