/*
 * Checks, unchecks, deletes, cancels and restores stored bills. A command hands changeBills its
 * refusal tests and one change per bill; the whole set is read and tested before the first write.
 * Deleting and cancelling reverse the stock posting, restoring applies it again, and checking
 * leaves stock alone. No transaction is opened here, so a caller that wants all or nothing must
 * hold one and roll it back on failure.
 */
#include "bills/core/billstate.h"

#include "bills/core/freedserials.h"
#include "common/db/query.h"
#include "common/stock/stockposting.h"

#include <QSqlQuery>

#include <functional>

namespace Dovrak::Stock {

namespace {

// A snapshot taken before any change. It is not refreshed while the set is worked through, and it
// still supplies the serial and number when a bill is deleted.
struct StoredBill
{
    int interId = 0;
    int billType = 0;
    QString billNo;
    QString serial;
    bool checked = false;
    bool cancelled = false;
};

// Why a bill may not take a command, or nothing when it may.
using StateTest = std::function<QString(const StoredBill &)>;

const QString MsgChecked = QStringLiteral("的单据已经审核!操作不成功");
const QString MsgNotChecked = QStringLiteral("的单据未审核!操作不成功");
const QString MsgCancelled = QStringLiteral("的单据已经作废!操作不成功");
const QString MsgDeleteCancelled = QStringLiteral("的单据作废!操作不成功");
const QString MsgNotCancelled = QStringLiteral("的单据未作废!操作不成功");

Result<QList<StoredBill>> readBills(const QSqlDatabase &db, const QList<int> &interIds)
{
    QList<StoredBill> bills;
    // An id without a bill is passed over: of {5, 6} with only 5 stored, the command works on 5
    // alone. Ids should be distinct, because a repeated one is read, tested and changed again from
    // the same early snapshot.
    for (const int interId : interIds) {
        Result<QSqlQuery> query = Db::select(
            db,
            QStringLiteral("SELECT ftrantype, fbillno, fBillNumber, ifnull(fstatus, 0), ifnull(fcancellation, 0) "
                           "FROM icstockbill WHERE finterid = ?"),
            {interId});
        if (!query)
            return Result<QList<StoredBill>>::failure(query.error());
        if (query.value().next())
            bills.append({interId, query->value(0).toInt(), query->value(1).toString(), query->value(2).toString(),
                          query->value(3).toInt() == 1, query->value(4).toInt() != 0});
    }
    // Covers an empty id list as well as a list in which no id was found.
    if (bills.isEmpty())
        return Result<QList<StoredBill>>::failure(QStringLiteral("数据读取错误！"));
    return bills;
}

// Reads the set and applies the tests to every bill before anything changes; then `change` runs on
// each bill in turn.
Status changeBills(const QSqlDatabase &db, const QList<int> &interIds, const QList<StateTest> &tests,
                   const std::function<Status(const StoredBill &)> &change)
{
    const Result<QList<StoredBill>> bills = readBills(db, interIds);
    if (!bills)
        return Status::failure(bills.error());
    // The first refusal ends the command with nothing written. Tests run in list order, so a bill
    // that is both checked and cancelled is reported as checked by checkBill.
    for (const StoredBill &bill : *bills) {
        for (const StateTest &test : tests) {
            const QString refusal = test(bill);
            if (!refusal.isEmpty())
                return Status::failure(QStringLiteral("编号为:") + bill.billNo + refusal);
        }
    }
    for (const StoredBill &bill : *bills) {
        const Status changed = change(bill);
        if (!changed)
            return changed;
    }
    return {};
}

StateTest refuseChecked()
{
    return [](const StoredBill &bill) { return bill.checked ? MsgChecked : QString(); };
}

StateTest refuseCancelled(const QString &message)
{
    // The message is captured by value because the test outlives this call.
    return [message](const StoredBill &bill) { return bill.cancelled ? message : QString(); };
}

Status setState(const QSqlDatabase &db, const StoredBill &bill, const QString &assignments, const QVariantList &values)
{
    // The assignments become SQL text, so they must be fixed wording from this code; values belong
    // in the list. The id is appended last to match the final placeholder: checkBill binds the
    // checker, then the bill.
    return Db::execute(db, QStringLiteral("UPDATE icstockbill SET %1 WHERE finterid = ?").arg(assignments),
                       QVariantList(values) << bill.interId);
}

} // namespace

Status checkBill(const QSqlDatabase &db, const QList<int> &interIds, int checkerId)
{
    return changeBills(db, interIds, {refuseChecked(), refuseCancelled(MsgCancelled)}, [&](const StoredBill &bill) {
        return setState(db, bill, QStringLiteral("fchecker = ?, fstatus = 1"), {checkerId});
    });
}

Status unCheckBill(const QSqlDatabase &db, const QList<int> &interIds)
{
    const StateTest refuseOpen = [](const StoredBill &bill) { return bill.checked ? QString() : MsgNotChecked; };
    return changeBills(db, interIds, {refuseOpen, refuseCancelled(MsgCancelled)}, [&](const StoredBill &bill) {
        return setState(db, bill, QStringLiteral("fchecker = 0, fstatus = 0"), {});
    });
}

Status deleteBill(const QSqlDatabase &db, const QList<int> &interIds)
{
    // A cancelled bill is refused because cancelBill has already reversed its posting; a second
    // reversal would count its stock twice.
    return changeBills(db, interIds, {refuseChecked(), refuseCancelled(MsgDeleteCancelled)}, [&](const StoredBill &bill) {
        // The posting is reversed by id while the bill's rows still exist, so this step must stay
        // ahead of the deletes. Each later step runs only if the one before succeeded, and `done`
        // carries the first failure out.
        Status done = postBill(db, bill.interId, Posting::Reverse);
        if (done)
            done = freeBillSerial(db, bill.billType, bill.serial, bill.billNo);
        if (done)
            done = Db::execute(db, QStringLiteral("DELETE FROM icstockbill WHERE finterid = ?"), {bill.interId});
        if (done)
            done = Db::execute(db, QStringLiteral("DELETE FROM icstockbillentry WHERE finterid = ?"), {bill.interId});
        return done;
    });
}

Status cancelBill(const QSqlDatabase &db, const QList<int> &interIds)
{
    return changeBills(db, interIds, {refuseChecked(), refuseCancelled(MsgCancelled)}, [&](const StoredBill &bill) {
        const Status reversed = postBill(db, bill.interId, Posting::Reverse);
        // The flag is set only after the reversal succeeds, so it keeps telling whether the bill's
        // stock is in effect. The rows stay, which lets unCancelBill apply them again.
        return reversed ? setState(db, bill, QStringLiteral("fcancellation = 1"), {}) : reversed;
    });
}

Status unCancelBill(const QSqlDatabase &db, const QList<int> &interIds)
{
    // The mirror of cancelBill's test: a bill that is not cancelled still has its posting in
    // effect, and applying it again would double it.
    const StateTest refuseValid = [](const StoredBill &bill) { return bill.cancelled ? QString() : MsgNotCancelled; };
    return changeBills(db, interIds, {refuseChecked(), refuseValid}, [&](const StoredBill &bill) {
        const Status applied = postBill(db, bill.interId, Posting::Apply);
        return applied ? setState(db, bill, QStringLiteral("fcancellation = 0"), {}) : applied;
    });
}

} // namespace Dovrak::Stock
