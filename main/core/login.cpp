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
#include "common/platform/settingsstore.h"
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

// Finds the user and checks the password; fills the user part of `session`.
Status checkUser(const QSqlDatabase &db, const QString &userName, const QString &password, Session &session)
{
    Result<QSqlQuery> user = Db::select(db,
                                        QStringLiteral("SELECT fuserid, fUserName, fPassword, fusertype FROM tblUser "
                                                       "WHERE fUserName = ? COLLATE NOCASE ORDER BY fuserid"),
                                        {userName});
    if (!user)
        return user.problem();
    if (!user->next())
        return Status::refused(Refusal::UnknownUser, userName);
    if (!PasswordHash::verifyPassword(password, user->value(2).toString()))
        return Status::refused(Refusal::WrongPassword);
    session.loginUserId = user->value(0).toString();
    session.loginUserName = user->value(1).toString();
    session.userType = user->value(3).toInt();
    return {};
}

// The account set must be of our data version and kind.
Status checkAccountSet(const Session &session)
{
    if (session.dataVersion != AcceptedDataVersion)
        return Status::refused(Refusal::WrongVersion, session.dataVersion);
    if (session.accountSetKind != AcceptedKind)
        return Status::refused(Refusal::WrongKind);
    return {};
}

} // namespace

Result<Session> checkLogin(const QString &accountSetPath, const QString &userName, const QString &password,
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
        return Result<Session>::failure(cannotOpen, db.error());

    if (const Status user = checkUser(*db, userName, password, candidate); !user)
        return user.problem();
    const Result<AccountSetMarks> marks = readSystemInfo(*db, candidate);
    if (!marks)
        return marks.problem();
    if (const Status kind = checkAccountSet(candidate); !kind)
        return kind.problem();
    // A set written by an earlier version of the program gets the later schema steps (new indexes)
    // before anything works on it; each step is its own transaction.
    if (const Status upgraded = Schema::upgradeSchema(*db); !upgraded)
        return upgraded.problem();
    if (!marks->hasStartInfo)
        return Result<Session>::refused(Refusal::NoStartInfo);
    if (marks->demonstrationFlag == 1) {
        if (const Status redated = redateDemonstrationBills(*db, Clock::today()); !redated)
            return redated.problem();
    }
    return candidate;
}

void startSession(const Session &started)
{
    // Other programs see that this one has the set open (compaction and restore refuse it).
    Db::holdSessionAccountSet(started.accountSetFile);
    session() = started;
    const SettingsStore::Batch publishing;
    SessionSettings::publishConnectionString(started.connectionString);
    SessionSettings::publishUser(started);
    SessionSettings::publishSystemSetup(started, gAppPath());
    SessionSettings::publishCurrentPeriod(started);
}

} // namespace Dovrak::Login
