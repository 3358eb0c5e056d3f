// write_lock_holder <set> write|whole-set: the other program of Testing::WriteLockHolder. It opens the
// set as the program does and takes what it was asked to hold: the write lock (a write transaction
// begun), or the whole set (exclusive locking mode, BEGIN EXCLUSIVE and a write, as a program that
// keeps the set to itself does). It says "ready" (or "failed <error>"), holds it until its input ends
// and then rolls back.

#include "testsupport/otherprogrammain.h"

#include "common/db/query.h"
#include "common/db/transaction.h"

#include <optional>

using namespace Dovrak;

namespace {

// Takes the whole set: no other connection can read it, let alone open it, until this one lets go.
Status holdWholeSet(const QSqlDatabase &db)
{
    for (const QString &sql : {QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"), QStringLiteral("BEGIN EXCLUSIVE"),
                               QStringLiteral("CREATE TABLE lock_holder_write (x INTEGER)")}) {
        if (const Status done = Db::execute(db, sql); !done)
            return done;
    }
    return {};
}

} // namespace

int main(int argc, char **argv)
{
    return Testing::runOtherProgram(argc, argv, 2, QStringLiteral("write_lock_holder <set> write|whole-set"),
                                    QStringLiteral("write-lock-holder"), [](QSqlDatabase &db, const QStringList &arguments) {
                                        const bool wholeSet = arguments.at(2) == u"whole-set";
                                        std::optional<Db::Transaction> writing;
                                        Status held;
                                        if (wholeSet) {
                                            held = holdWholeSet(db);
                                        } else {
                                            writing.emplace(db);
                                            if (!writing->isActive())
                                                held = Status::failure(writing->error());
                                        }
                                        if (!held) {
                                            Testing::answerLine(QStringLiteral("failed ") + held.error());
                                            return 1;
                                        }
                                        Testing::answerLine(QStringLiteral("ready"));
                                        Testing::answerEachCommand([](const QString &) { return QStringLiteral("holding"); });
                                        if (wholeSet)
                                            Db::execute(db, QStringLiteral("ROLLBACK"));
                                        return 0;
                                    });
}
