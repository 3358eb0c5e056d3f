#include "main/core/login.h"

#include "main/core/accountsets/accountsetcheck.h"
#include "main/core/demoredating.h"
#include "main/core/systeminfo.h"
#include "schema/accountset.h"

#include "common/db/connection.h"
#include "common/db/query.h"
#include "common/db/setlock.h"
#include "common/platform/apppath.h"
#include "common/platform/clock.h"
#include "common/platform/passwordhash.h"
#include "common/session/sessionsettings.h"

#include <QSqlQuery>

namespace Dovrak::Login {

namespace {

const QString ConnectionName = QStringLiteral("Dovrak.login");

// Closes the login's own connection on every way out of the check.
class LoginConnection
{
public:
    ~LoginConnection() { Db::closeConnection(ConnectionName); }
};

Outcome refused(Refusal refusal, QString message, QString details = QString())
{
    Outcome outcome;
    outcome.refusal = refusal;
    outcome.message = std::move(message);
    outcome.details = std::move(details);
    return outcome;
}

Outcome databaseError(const QString &description)
{
    return refused(Refusal::DatabaseError, description);
}

// Finds the user and checks the password; fills the user part of `session`.
Outcome checkUser(const QSqlDatabase &db, const QString &userName, const QString &password, Session &session)
{
    Result<QSqlQuery> user = Db::select(db,
        QStringLiteral("SELECT fuserid, fUserName, fPassword, fusertype FROM tblUser "
                       "WHERE fUserName = ? COLLATE NOCASE ORDER BY fuserid"),
        {userName});
    if (!user)
        return databaseError(user.error());
    if (!user->next())
        return refused(Refusal::UnknownUser, userName + MsgUnknownUserSuffix);
    if (!PasswordHash::verifyPassword(password, user->value(2).toString()))
        return refused(Refusal::WrongPassword, MsgWrongPassword);
    session.loginUserId = user->value(0).toString();
    session.loginUserName = user->value(1).toString();
    session.userType = user->value(3).toInt();
    return {};
}

// The account set must be of our data version and kind.
Outcome checkAccountSet(const Session &session)
{
    if (session.dataVersion != AcceptedDataVersion)
        return refused(Refusal::WrongVersion, wrongVersionMessage(session.dataVersion));
    if (session.accountSetKind != AcceptedKind)
        return refused(Refusal::WrongKind, MsgWrongKind);
    return {};
}

} // namespace

QString wrongVersionMessage(const QString &dataVersion)
{
    return QStringLiteral("当前软件程序为") + AcceptedDataVersion + QStringLiteral("版,而账套文件为") + dataVersion
           + QStringLiteral("版，请联系Velno软件进行数据升级！");
}

Outcome checkLogin(const QString &accountSetPath, const QString &userName, const QString &password,
                   const Session &defaults)
{
    Session candidate = defaults;
    candidate.accountSetFile = accountSetPath;
    candidate.connectionString = accountSetPath;

    LoginConnection closeOnExit;
    // A damaged file, a foreign one and a set that another program is rewriting are refused here.
    QString cannotOpen;
    const Result<QSqlDatabase> db = AccountSets::openCheckedAccountSet(accountSetPath, ConnectionName, &cannotOpen);
    if (!db)
        return refused(Refusal::CannotOpen, cannotOpen, db.error());

    if (Outcome user = checkUser(*db, userName, password, candidate); !user.ok())
        return user;
    const Result<AccountSetMarks> marks = readSystemInfo(*db, candidate);
    if (!marks)
        return databaseError(marks.error());
    if (Outcome kind = checkAccountSet(candidate); !kind.ok())
        return kind;
    // A set written by an earlier version of the program gets the later schema steps (new indexes)
    // before anything works on it; each step is its own transaction.
    if (const Status upgraded = Schema::upgradeSchema(*db); !upgraded)
        return databaseError(upgraded.error());
    if (!marks->hasStartInfo)
        return refused(Refusal::NoStartInfo, QString());
    if (marks->demonstrationFlag == 1) {
        if (const Status redated = redateDemonstrationBills(*db, Clock::today()); !redated)
            return databaseError(redated.error());
    }
    Outcome accepted;
    accepted.session = candidate;
    return accepted;
}

void startSession(const Session &started)
{
    // Other programs see that this one has the set open (compaction and restore refuse it).
    Db::holdSessionAccountSet(started.accountSetFile);
    session() = started;
    SessionSettings::publishConnectionString(started.connectionString);
    SessionSettings::publishUser(started);
    SessionSettings::publishSystemSetup(started, gAppPath());
    SessionSettings::publishCurrentPeriod(started);
}

} // namespace Dovrak::Login
