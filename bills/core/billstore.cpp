/*
 * Saves new and edited stock bills with SQL built from the column names in the draft. insertBill
 * and updateBill both pass the header columns through checkedColumns, write the header row, hand
 * the lines to insertLines and finish with postBill, so current stock follows what has just been
 * stored. An edit first reverses the posting of the stored bill. Progress is carried in one
 * Status: after a failed step the later ones are skipped, but what was already written stays until
 * the caller rolls back its transaction.
 */
#include "bills/core/billstore.h"

#include "bills/core/billnumber.h"
#include "common/db/counters.h"
#include "common/db/dates.h"
#include "common/db/identifiers.h"
#include "common/db/query.h"
#include "common/stock/stockposting.h"

#include <QSqlQuery>

namespace Dovrak::Stock {

namespace {

// Columns that the save writes itself; a layout may not name them as fields.
const QStringList HeaderColumnsOfTheSave = {
    QStringLiteral("finterid"), QStringLiteral("fstatus"), QStringLiteral("fcancellation"), QStringLiteral("fdate"),
    QStringLiteral("fOperator"), QStringLiteral("ftrantype"), QStringLiteral("fyear"), QStringLiteral("fperiod"),
    QStringLiteral("frob"), QStringLiteral("fBillNumber"), QStringLiteral("fbillno"), QStringLiteral("fchecker")};
// insertLines computes these three for each line, so a draft column with one of the names would
// stand twice in the INSERT.
const QStringList LineColumnsOfTheSave = {QStringLiteral("finterid"), QStringLiteral("forderid"), QStringLiteral("fentryid")};

// The quoted names of `columns`, each a plain identifier, a column of `table` and none of `reserved`.
Result<QStringList> checkedColumns(const QSqlDatabase &db, const QString &table, const QStringList &columns,
                                   const QStringList &reserved)
{
    // Column names cannot be bound as parameters and go into the SQL text itself, hence the three
    // tests on each. The result keeps the order of `columns`, because the callers bind their
    // values by position.
    QStringList quoted;
    for (const QString &column : columns) {
        // The identifier test stands first, so columnExists is asked only about plain names.
        // Reserved names are compared without regard to case, as SQL column names are.
        if (!Db::isValidIdentifier(column) || reserved.contains(column, Qt::CaseInsensitive)
            || !Db::columnExists(db, table, column))
            return Result<QStringList>::failure(QStringLiteral("字段无效: %1.%2").arg(table, column));
        quoted.append(Db::quoteIdentifier(column));
    }
    return quoted;
}

// A count of 3 gives "?,?,?". The callers leave the list out, with its leading comma, when there
// are no extra columns.
QString placeholders(qsizetype count)
{
    QStringList marks;
    marks.fill(QStringLiteral("?"), count);
    return marks.join(u',');
}

// Lines of a new bill are numbered 1, 2, … in order; an edited bill's loaded lines keep their ids
// and lines added in the window continue from `nextNewEntryId`.
Status insertLines(const QSqlDatabase &db, int interId, const BillDraft &draft, bool keepEntryIds, int nextNewEntryId)
{
    // Checked once before the loop, so a bad column name refuses the save even for a draft without
    // lines.
    const Result<QStringList> columns = checkedColumns(db, QStringLiteral("icstockbillentry"), draft.lineColumns, LineColumnsOfTheSave);
    if (!columns)
        return Status::failure(columns.error());
    const QString sql = QStringLiteral("INSERT INTO icstockbillentry (finterid, forderid, fentryid%1) VALUES (?, ?, ?%2)")
                            .arg(columns->isEmpty() ? QString() : u',' + columns->join(u','),
                                 columns->isEmpty() ? QString() : u',' + placeholders(columns->size()));
    for (qsizetype i = 0; i < draft.lines.size(); ++i) {
        const BillLine &line = draft.lines.at(i);
        if (line.values.size() != draft.lineColumns.size())
            return Status::failure(QStringLiteral("第%1行的数据与列数不符").arg(i + 1));
        // The counter moves only when a line takes a new id. With `nextNewEntryId` 6 and draft
        // lines whose ids are 1, 0, 5, 0, the stored ids become 1, 6, 5, 7.
        const int entryId = keepEntryIds && line.entryId > 0 ? line.entryId : nextNewEntryId++;
        // forderid is the position in this draft and is renumbered at each save, while fentryid
        // stays with a loaded line when lines are moved or removed.
        const Status inserted = Db::execute(db, sql, QVariantList{interId, int(i + 1), entryId} + line.values);
        if (!inserted)
            return inserted;
    }
    return {};
}

// Walks headerFields in the same order as headerValues; the two lists are matched by position in
// both statements, so neither may sort or skip a field.
Result<QStringList> headerColumns(const QSqlDatabase &db, const BillDraft &draft)
{
    QStringList names;
    for (const auto &field : draft.headerFields)
        names.append(field.first);
    return checkedColumns(db, QStringLiteral("icstockbill"), names, HeaderColumnsOfTheSave);
}

QVariantList headerValues(const BillDraft &draft)
{
    QVariantList values;
    for (const auto &field : draft.headerFields)
        values.append(field.second);
    return values;
}

// A new bill passes 0 as `interId`, an edited one its own id, so that keeping its number is no
// clash. A failed lookup comes back as a failure and is not taken for a free number.
Status refuseTakenNumber(const QSqlDatabase &db, const QString &billNo, int interId, const QString &message)
{
    const Result<bool> taken = billNumberExists(db, billNo, interId);
    if (!taken)
        return Status::failure(taken.error());
    return *taken ? Status::failure(message) : Status();
}

// The stored state that decides whether a bill may still be changed.
Status refuseUnchangeableBill(const QSqlDatabase &db, int interId)
{
    Result<QSqlQuery> bill = Db::select(
        db, QStringLiteral("SELECT ifnull(fstatus, 0), ifnull(fcancellation, 0) FROM icstockbill WHERE finterid = ?"), {interId});
    if (!bill)
        return Status::failure(bill.error());
    if (!bill.value().next())
        return Status::failure(QStringLiteral("数据读取错误!"));
    // Only the value 1 counts as checked, while any value but 0 counts as cancelled; NULL reads as
    // 0 in both. A bill with both marks gets the message for checked bills.
    if (bill->value(0).toInt() == 1)
        return Status::failure(QStringLiteral("该单据已经审核,不能修改,操作不成功"));
    if (bill->value(1).toInt() != 0)
        return Status::failure(QStringLiteral("该单据已经作废,不能修改,操作不成功！"));
    return {};
}

} // namespace

Result<SavedBill> insertBill(const QSqlDatabase &db, const BillDraft &draft, const NumberingChoice &numbering)
{
    // The names are checked before the counter is touched or a number taken, so a wrong layout
    // fails with nothing written.
    const Result<QStringList> columns = headerColumns(db, draft);
    if (!columns)
        return Result<SavedBill>::failure(columns.error());
    if (!numbering.typedBillNo.isEmpty()) {
        const Status free = refuseTakenNumber(db, numbering.typedBillNo, 0, QStringLiteral("单据编号不能重复!"));
        if (!free)
            return Result<SavedBill>::failure(free.error());
    }
    const Result<int> interId = Db::nextId(db, Db::CounterBills);
    if (!interId)
        return Result<SavedBill>::failure(interId.error());
    // The typed number goes in as well, empty when there is none. The row and the returned
    // SavedBill use the number and serial that come back, not the typed text.
    const Result<BillNumber> number =
        takeBillNumber(db, draft.billType, draft.date, numbering.reuseFreedSerials, numbering.typedBillNo);
    if (!number)
        return Result<SavedBill>::failure(number.error());

    // The two literal zeros store the bill as unchecked and not cancelled. The bound values follow
    // the column order: the id, the header fields, then eight fixed ones; two header fields make 1
    // + 2 + 8 = 11.
    const QString sql = QStringLiteral("INSERT INTO icstockbill (finterid, fstatus, fcancellation%1, fdate, fOperator, ftrantype, "
                                       "fyear, fperiod, frob, fBillNumber, fbillno) VALUES (?, 0, 0%2, ?, ?, ?, ?, ?, ?, ?, ?)")
                            .arg(columns->isEmpty() ? QString() : u',' + columns->join(u','),
                                 columns->isEmpty() ? QString() : u',' + placeholders(columns->size()));
    Status done = Db::execute(db, sql,
                              QVariantList{*interId} + headerValues(draft)
                                  + QVariantList{Db::isoDate(draft.date), draft.operatorId, draft.billType, draft.year,
                                                 draft.period, draft.rob, number->serial, number->billNo});
    // With `keepEntryIds` false the ids in the draft lines are ignored and numbering starts at 1.
    if (done)
        done = insertLines(db, *interId, draft, false, 1);
    // postBill is given only the bill's id, so the header and the lines must be stored before it
    // runs.
    if (done)
        done = postBill(db, *interId, Posting::Apply);
    if (!done)
        return Result<SavedBill>::failure(done.error());
    return SavedBill{*interId, number->billNo, number->serial};
}

Status updateBill(const QSqlDatabase &db, int interId, const BillDraft &draft, const QString &billNo, bool billNoTyped)
{
    const Result<QStringList> columns = headerColumns(db, draft);
    if (!columns)
        return Status::failure(columns.error());
    if (billNoTyped) {
        const Status free = refuseTakenNumber(db, billNo, interId, QStringLiteral("编号不能重复!"));
        if (!free)
            return free;
    }
    // The state is tested before stock is touched: a cancelled bill is already out of current
    // stock, and reversing it again would take it out twice.
    Status done = refuseUnchangeableBill(db, interId);
    // This must run while the old lines are still stored, since they are what was posted; after
    // the replacement the new quantities would be reversed instead.
    if (done)
        done = postBill(db, interId, Posting::Reverse);
    // The assignments and the bound values share one order: date, number, operator, header fields,
    // and last the id for the WHERE clause.
    QString assignments = QStringLiteral("fdate = ?, fbillno = ?, fOperator = ?");
    for (const QString &column : *columns)
        assignments += QStringLiteral(", %1 = ?").arg(column);
    if (done)
        done = Db::execute(db, QStringLiteral("UPDATE icstockbill SET %1 WHERE finterid = ?").arg(assignments),
                           QVariantList{Db::isoDate(draft.date), billNo, draft.operatorId} + headerValues(draft)
                               + QVariantList{interId});
    if (!done)
        return done;
    const Result<QVariant> lastEntry =
        Db::scalar(db, QStringLiteral("SELECT ifnull(max(fentryid), 0) FROM icstockbillentry WHERE finterid = ?"), {interId});
    if (!lastEntry)
        return Status::failure(lastEntry.error());
    done = Db::execute(db, QStringLiteral("DELETE FROM icstockbillentry WHERE finterid = ?"), {interId});
    if (done)
        done = insertLines(db, interId, draft, true, lastEntry->toInt() + 1);
    if (done)
        done = postBill(db, interId, Posting::Apply);
    return done;
}

} // namespace Dovrak::Stock
