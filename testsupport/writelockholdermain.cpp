// write_lock_holder <set>: the other program of Testing::WriteLockHolder. It opens the set as the
// program does, begins a write transaction, says "ready" (or "failed <error>"), holds the transaction
// until its input ends and then rolls it back.

#include "testsupport/otherprogrammain.h"

#include "common/db/transaction.h"

using namespace Dovrak;

int main(int argc, char **argv)
{
    return Testing::runOtherProgram(argc, argv, 1, QStringLiteral("write_lock_holder <set>"),
                                    QStringLiteral("write-lock-holder"), [](QSqlDatabase &db, const QStringList &) {
        const Db::Transaction holding(db);
        if (!holding.isActive()) {
            Testing::answerLine(QStringLiteral("failed ") + holding.error());
            return 1;
        }
        Testing::answerLine(QStringLiteral("ready"));
        Testing::answerEachCommand([](const QString &) { return QStringLiteral("holding"); });
        return 0;
    });
}
