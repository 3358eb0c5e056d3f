// Another program logging in to the same account set, for the tests of several programs opening one
// set at once.
//
//   login_other_program <set>   says "ready", then for each line "login" read from its input checks
//                               the login of 管理员 (no password) on the set as the login window does
//                               and says "ok" or "failed <text> | <details>"
//
// While a login waits for a write lock that another program holds, it first says "waiting" (once a
// login), so that a test knows how far the login has come. Its connections wait for a lock up to a
// minute. Like the program before its first login, it has no connection of its own to the set open
// (the login's glance at the set's lock would drop SQLite's locks of such a connection).

#include "common/db/busywait.h"
#include "common/db/connection.h"
#include "main/core/login.h"
#include "testsupport/otherprogrammain.h"

#include <QCoreApplication>

using namespace Dovrak;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        Testing::answerLine(QStringLiteral("usage: login_other_program <set>"));
        return 2;
    }
    Db::setBusyTimeout(60000);
    bool told = false;
    Db::setBusyWaitSign([&](Db::BusyWait moment) {
        if (moment == Db::BusyWait::Begins && !told) {
            told = true;
            Testing::answerLine(QStringLiteral("waiting"));
        }
    });
    Testing::answerLine(QStringLiteral("ready"));
    Testing::answerEachCommand([&](const QString &line) -> QString {
        if (line != u"login")
            return QStringLiteral("failed expected: login");
        told = false;
        const Result<Session> session = Login::checkLogin(arguments.at(1), QStringLiteral("管理员"), QString(), Session());
        return session ? QStringLiteral("ok") : QStringLiteral("failed %1 | %2").arg(session.error(), session.details());
    });
    return 0;
}
