// Another program changing bills on the same account set through the bill engine, for the cost-run
// tests that need two processes.
//
//   costrun_other_program <set>   opens the set, says "ready", then carries out one command for each
//                                 line read from its input and says "done" or "failed <error>":
//     delete <id>                 deletes bill <id>
//     cancel <id>                 cancels bill <id>
//     change <id> <qty>           saves bill <id> again with the quantity of its first line changed
//                                 (its amount at the line's price)
//
// While a command waits for the write lock that another program holds, it says "busy" (once), so that
// the test can tell a command that went through at once from one that had to wait.

#include "bills/core/billengine.h"
#include "main/core/costing/tests/changedbill.h"
#include "testsupport/otherprogrammain.h"

#include <QSqlDriver>
#include <QThread>

#include <sqlite3.h>

using namespace Dovrak;

namespace {

const QString ConnectionName = QStringLiteral("costrun-other-program");

// Waits for the write lock as the program's connections do (up to a minute here), saying "busy" the
// first time it has to wait during a command.
int waitSayingBusy(void *said, int tries)
{
    bool &told = *static_cast<bool *>(said);
    if (!told) {
        Testing::answerLine(QStringLiteral("busy"));
        told = true;
    }
    if (tries >= 6000)
        return 0;
    QThread::msleep(10);
    return 1;
}

Status carryOut(const QSqlDatabase &db, Bills::BillEngine &engine, const QStringList &words)
{
    const int interId = words.value(1).toInt();
    // Stock taken below zero is kept, as the saves keep it.
    const auto keep = [](const Bills::NegativeStockWarning &) { return true; };
    if (words.size() == 2 && words.first() == u"delete")
        return engine.deleteBill({interId}, nullptr, {}, keep);
    if (words.size() == 2 && words.first() == u"cancel")
        return engine.cancelBill({interId}, nullptr, {}, keep);
    if (words.size() == 3 && words.first() == u"change") {
        const Result<Bills::BillDraft> draft = Testing::changedBillDraft(db, interId, words.at(2).toDouble());
        if (!draft)
            return draft.status();
        Bills::SaveOptions options;
        options.operatorId = 1;
        options.year = draft->date.year();
        options.period = draft->date.month();
        return engine.updateBill(interId, *draft, options, [](const Bills::NegativeStockWarning &) { return true; }).status();
    }
    return Status::failure(QStringLiteral("expected: delete <id> | cancel <id> | change <id> <qty>"));
}

} // namespace

int main(int argc, char **argv)
{
    return Testing::runOtherProgram(
        argc, argv, 1, QStringLiteral("costrun_other_program <set>"), ConnectionName, [](QSqlDatabase &db, const QStringList &) {
            bool told = false;
            sqlite3_busy_handler(*static_cast<sqlite3 *const *>(db.driver()->handle().constData()), waitSayingBusy, &told);
            Bills::BillEngine engine(db);
            Testing::answerLine(QStringLiteral("ready"));
            Testing::answerEachCommand([&](const QString &line) -> QString {
                told = false;
                const Status done = carryOut(db, engine, line.split(u' ', Qt::SkipEmptyParts));
                return done ? QStringLiteral("done") : QStringLiteral("failed ") + done.error();
            });
            return 0;
        });
}
