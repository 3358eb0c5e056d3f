// Another program saving bills on the same account set through the bill engine, for the tests that
// need two processes.
//
//   bill_other_saver <set>   opens the set, says "ready", then saves one bill for each line
//                            "<type> <item> <warehouse> <qty> <amount>" read from its input (dated
//                            2024-03-05, negative stock kept) and says "saved <id> <billno>" or
//                            "failed <error>", until its input ends
//
// The bill is a receipt, issue or stocktake of `warehouse` (fstockid1). Its connection waits for the
// write lock as every connection of the program does (the busy timeout of Db::openAccountSet).

#include "bills/core/billengine.h"
#include "testsupport/otherprogrammain.h"

using namespace Dovrak;

namespace {

const QString ConnectionName = QStringLiteral("other-saver");

Result<Bills::SavedBill> saveBill(Bills::BillEngine &engine, const QStringList &words)
{
    if (words.size() != 5)
        return Result<Bills::SavedBill>::failure(QStringLiteral("expected: <type> <item> <warehouse> <qty> <amount>"));
    const double qty = words.at(3).toDouble();
    const double amount = words.at(4).toDouble();
    Bills::BillDraft draft;
    draft.billType = words.at(0).toInt();
    draft.date = QDate(2024, 3, 5);
    draft.headerFields = {{QStringLiteral("fstockid1"), words.at(2).toInt()}};
    draft.lineColumns = {QStringLiteral("fitemid"), QStringLiteral("fqty"), QStringLiteral("fprice"), QStringLiteral("famount")};
    draft.lines.append({0, {words.at(1).toInt(), qty, qty == 0 ? 0.0 : amount / qty, amount}});
    Bills::SaveOptions options;
    options.operatorId = 1;
    options.year = 2024;
    options.period = 3;
    return engine.insertBill(draft, options, [](const Bills::NegativeStockWarning &) { return true; });
}

} // namespace

int main(int argc, char **argv)
{
    return Testing::runOtherProgram(
        argc, argv, 1, QStringLiteral("bill_other_saver <set>"), ConnectionName, [](QSqlDatabase &db, const QStringList &) {
            Bills::BillEngine engine(db);
            Testing::answerLine(QStringLiteral("ready"));
            Testing::answerEachCommand([&](const QString &line) -> QString {
                const Result<Bills::SavedBill> saved = saveBill(engine, line.split(u' ', Qt::SkipEmptyParts));
                return saved ? QStringLiteral("saved %1 %2").arg(saved->interId).arg(saved->billNo)
                             : QStringLiteral("failed ") + saved.error();
            });
            return 0;
        });
}
