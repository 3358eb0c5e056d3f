#include "bills/core/billengine.h"

#include "bills/core/billkind.h"
#include "bills/core/billmessages.h"
#include "bills/core/freedserials.h"
#include "common/db/counters.h"
#include "common/db/dates.h"
#include "common/db/identifiers.h"
#include "common/db/numbers.h"
#include "common/db/statements.h"
#include "common/db/transaction.h"
#include "common/stock/stockposting.h"

#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace Dovrak::Bills {

namespace {

// Columns that the save writes itself; a layout may not name them as fields.
const QStringList HeaderColumnsOfTheSave = {
    QStringLiteral("finterid"),    QStringLiteral("fstatus"),     QStringLiteral("fcancellation"), QStringLiteral("fdate"),
    QStringLiteral("fOperator"),   QStringLiteral("ftrantype"),   QStringLiteral("fyear"),         QStringLiteral("fperiod"),
    QStringLiteral("frob"),        QStringLiteral("fBillNumber"), QStringLiteral("fbillno"),       QStringLiteral("fchecker"),
    QStringLiteral("fChangeStamp")};
const QStringList LineColumnsOfTheSave = {QStringLiteral("finterid"), QStringLiteral("forderid"), QStringLiteral("fentryid")};

QString placeholders(qsizetype count)
{
    QString marks;
    for (qsizetype i = 0; i < count; ++i)
        marks += QStringLiteral(", ?");
    return marks;
}

// A database error of a bill operation: the cause as its text.
Problem failed(const QString &error)
{
    return Status::failure(error).problem();
}

// Whether two negative-stock lists name the same items and warehouses with the same quantities: the
// list the user agreed to and the one a save would leave now.
bool sameRows(QList<Stock::NegativeStockRow> agreed, QList<Stock::NegativeStockRow> now)
{
    if (agreed.size() != now.size())
        return false;
    const auto byPlace = [](const Stock::NegativeStockRow &a, const Stock::NegativeStockRow &b) {
        if (a.itemId != b.itemId)
            return a.itemId < b.itemId;
        return a.stockId.toString() < b.stockId.toString();
    };
    std::sort(agreed.begin(), agreed.end(), byPlace);
    std::sort(now.begin(), now.end(), byPlace);
    const auto same = [](double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)}); };
    for (qsizetype i = 0; i < agreed.size(); ++i) {
        const Stock::NegativeStockRow &a = agreed.at(i);
        const Stock::NegativeStockRow &b = now.at(i);
        if (a.itemId != b.itemId || a.stockId.isNull() != b.stockId.isNull() || a.stockId.toString() != b.stockId.toString()
            || !same(a.billQty, b.billQty) || !same(a.stockQty, b.stockQty))
            return false;
    }
    return true;
}

// Why a value may not go into a number column: it is, or reads as, a number that is not finite or
// reaches StoredNumberLimit; empty when it may. A whole number handed over as one (a record's
// 64-bit id) is stored exactly as it is: the bound is for figures.
QString numberRefusal(const QVariant &value)
{
    if (value.isNull() || value.typeId() == QMetaType::LongLong)
        return QString();
    bool ok = false;
    const double number = value.toDouble(&ok);
    // Text too large for a double reads as an infinity that is not ok: SQLite would store it as one.
    if ((ok || std::isinf(number)) && !isStorableNumber(number))
        return numberOutOfRangeMessage(value.toString().trimmed());
    return QString();
}

// The draft's values of number columns, before anything is written: a caller that builds its own
// draft is held to the bound of the entry window's cells, so that no stock sum becomes infinite.
// A line value is refused naming its line (Place::row).
Status checkNumbers(const BillDraft &draft, const QList<bool> &numericHeader, const QList<bool> &numericLines)
{
    for (qsizetype k = 0; k < draft.headerFields.size(); ++k) {
        const QString refusal = numericHeader.at(k) ? numberRefusal(draft.headerFields.at(k).second) : QString();
        if (!refusal.isEmpty())
            return Status::refused(BillRefusal::InvalidCell, refusal);
    }
    for (qsizetype i = 0; i < draft.lines.size(); ++i) {
        const QVariantList &values = draft.lines.at(i).values;
        for (qsizetype k = 0; k < values.size(); ++k) {
            const QString refusal = numericLines.at(k) ? numberRefusal(values.at(k)) : QString();
            if (!refusal.isEmpty())
                return Status::refused(BillRefusal::InvalidCell, refusal, Place{-1, int(i), -1});
        }
    }
    return {};
}

// Draft values as the bill tables keep them: a date as its ISO text, and an empty date (an invalid
// QDate, or the set's blank date) as the blank date, which the date columns hold for "no date";
// figures, texts and ids as they are.
QVariantList boundValues(const QVariantList &values)
{
    QVariantList bound;
    bound.reserve(values.size());
    for (const QVariant &value : values) {
        if (value.typeId() != QMetaType::QDate)
            bound.append(value);
        else if (const QDate date = value.toDate(); Db::isBlankDate(date))
            bound.append(Db::storedBlankDate());
        else
            bound.append(Db::isoDate(date));
    }
    return bound;
}

enum class StateChange { Check, UnCheck, Delete, Cancel, UnCancel };

struct StoredBill
{
    qint64 interId = 0;
    int billType = 0;
    QString billNo;
    QString serial;
    bool checked = false;
    bool cancelled = false;
};

// Why a bill may not take a state change, or nothing when it may.
QString stateRefusal(StateChange change, const StoredBill &bill)
{
    switch (change) {
    case StateChange::Check:
        return bill.checked ? MsgIsChecked : bill.cancelled ? MsgIsCancelled : QString();
    case StateChange::UnCheck:
        return !bill.checked ? MsgNotChecked : bill.cancelled ? MsgIsCancelled : QString();
    case StateChange::Delete:
        return bill.checked ? MsgIsChecked : bill.cancelled ? MsgDeleteCancelled : QString();
    case StateChange::Cancel:
        return bill.checked ? MsgIsChecked : bill.cancelled ? MsgIsCancelled : QString();
    case StateChange::UnCancel:
        return bill.checked ? MsgIsChecked : !bill.cancelled ? MsgNotCancelled : QString();
    }
    return QString();
}

} // namespace

struct BillEngine::Private
{
    explicit Private(const QSqlDatabase &database) : db(database), statements(database), poster(database) { }

    QSqlDatabase db;
    Db::Statements statements;
    Stock::StockPoster poster;

    // What one attempt at a save wrote inside its transaction: the bill as it would be stored, the
    // movements its posting made and whether its kind checks negative stock.
    struct Written
    {
        SavedBill saved;
        QList<Stock::StockMovement> movements;
        bool checksNegativeStock = false;
    };

    // Columns of a bill table that a draft names: quoted, and whether each keeps numbers.
    struct Columns
    {
        QStringList quoted;
        QList<bool> numeric;
    };

    // The quoted names of `columns`: plain identifiers, columns of `table` and none of `reserved`.
    Result<Columns> checkedColumns(const QString &table, const QStringList &columns, const QStringList &reserved)
    {
        Columns checked;
        for (const QString &column : columns) {
            if (!Db::isValidIdentifier(column) || reserved.contains(column, Qt::CaseInsensitive))
                return Result<Columns>::failure(QStringLiteral("字段无效: %1.%2").arg(table, column));
            const Result<std::optional<Db::Affinity>> affinity = statements.columnAffinity(table, column);
            if (!affinity)
                return affinity.problem();
            if (!affinity->has_value())
                return Result<Columns>::failure(QStringLiteral("字段无效: %1.%2").arg(table, column));
            checked.quoted.append(Db::quoteIdentifier(column));
            checked.numeric.append(Db::holdsNumbers(**affinity));
        }
        return checked;
    }

    Result<Columns> headerColumns(const BillDraft &draft)
    {
        QStringList names;
        for (const auto &field : draft.headerFields)
            names.append(field.first);
        return checkedColumns(QStringLiteral("icstockbill"), names, HeaderColumnsOfTheSave);
    }

    static QVariantList headerValues(const BillDraft &draft)
    {
        QVariantList values;
        for (const auto &field : draft.headerFields)
            values.append(field.second);
        return boundValues(values);
    }

    // The line columns of `draft`, checked, each line holding a value for each.
    Result<Columns> lineColumns(const BillDraft &draft)
    {
        const Result<Columns> columns = checkedColumns(QStringLiteral("icstockbillentry"), draft.lineColumns,
                                                       LineColumnsOfTheSave);
        if (!columns)
            return columns;
        for (qsizetype i = 0; i < draft.lines.size(); ++i) {
            if (draft.lines.at(i).values.size() != draft.lineColumns.size())
                return Result<Columns>::failure(QStringLiteral("第%1行的数据与列数不符").arg(i + 1));
        }
        return columns;
    }

    static QString lineInsertSql(const Columns &columns)
    {
        QString names;
        for (const QString &column : columns.quoted)
            names += QStringLiteral(", ") + column;
        return QStringLiteral("INSERT INTO icstockbillentry (finterid, forderid, fentryid%1) VALUES (?, ?, ?%2)")
            .arg(names, placeholders(columns.quoted.size()));
    }

    // The statement that rewrites a stored line in place: its order, then the draft's columns, then
    // the bill and the line.
    static QString lineUpdateSql(const Columns &columns)
    {
        QString assignments;
        for (const QString &column : columns.quoted)
            assignments += QStringLiteral(", %1 = ?").arg(column);
        return QStringLiteral("UPDATE icstockbillentry SET forderid = ?%1 WHERE finterid = ? AND fentryid = ?").arg(assignments);
    }

    // What a save needs of a draft before its transaction: the quoted header columns and the
    // statement of the lines. Refused when a column is unknown or a number out of bounds.
    struct CheckedDraft
    {
        QStringList headerColumns;
        QString lineSql;
        QString lineUpdateSql;
    };

    Result<CheckedDraft> checkDraft(const BillDraft &draft)
    {
        // The set's blank date is its "no date": a bill so dated would be listed and reported as
        // having none.
        if (Db::isBlankDate(draft.date))
            return Result<CheckedDraft>::refused(BillRefusal::NoDate, MsgNoBillDate);
        const Result<Columns> header = headerColumns(draft);
        if (!header)
            return header.problem();
        const Result<Columns> lines = lineColumns(draft);
        if (!lines)
            return lines.problem();
        if (const Status numbers = checkNumbers(draft, header->numeric, lines->numeric); !numbers)
            return numbers.problem();
        return CheckedDraft{header->quoted, lineInsertSql(*lines), lineUpdateSql(*lines)};
    }

    // Inserts the lines of a new bill's `draft` (forderid and fentryid 1, 2, …) and returns the line
    // ids they took.
    Result<QList<int>> insertLines(const QString &sql, qint64 interId, const BillDraft &draft)
    {
        QList<int> entryIds;
        for (qsizetype i = 0; i < draft.lines.size(); ++i) {
            const int entryId = int(i + 1);
            const Status inserted = statements.execute(
                sql, QVariantList{interId, entryId, entryId} + boundValues(draft.lines.at(i).values));
            if (!inserted)
                return inserted.problem();
            entryIds.append(entryId);
        }
        return entryIds;
    }

    // Replaces the stored lines of bill `interId` by the lines of `draft` (forderid 1, 2, …) and
    // returns the line ids they took. A loaded line (its stored id in the draft, each id once) is
    // rewritten in place, so that the columns the draft does not name (the unit funitid, a column
    // the layout no longer shows) stay as they were; every other line is inserted with the next id
    // after the highest stored one, and the stored lines the draft no longer holds are deleted.
    Result<QList<int>> replaceLines(const CheckedDraft &checked, qint64 interId, const BillDraft &draft)
    {
        Result<QSqlQuery *> lines = statements.select(QStringLiteral("SELECT fentryid FROM icstockbillentry WHERE finterid = ?"),
                                                      {interId});
        if (!lines)
            return lines.problem();
        QSet<int> storedIds;
        int nextId = 1;
        while ((*lines)->next()) {
            const int id = (*lines)->value(0).toInt();
            storedIds.insert(id);
            nextId = qMax(nextId, id + 1);
        }
        (*lines)->finish();
        QList<int> entryIds;
        QSet<int> kept;
        for (const BillLine &line : draft.lines) {
            const bool keeps = line.entryId > 0 && storedIds.contains(line.entryId) && !kept.contains(line.entryId);
            entryIds.append(keeps ? line.entryId : nextId++);
            if (keeps)
                kept.insert(line.entryId);
        }
        for (const int id : std::as_const(storedIds)) {
            if (kept.contains(id))
                continue;
            const Status deleted = statements.execute(
                QStringLiteral("DELETE FROM icstockbillentry WHERE finterid = ? AND fentryid = ?"), {interId, id});
            if (!deleted)
                return deleted.problem();
        }
        for (qsizetype i = 0; i < draft.lines.size(); ++i) {
            const int entryId = entryIds.at(i);
            const QVariantList values = boundValues(draft.lines.at(i).values);
            const Status written = kept.contains(entryId)
                ? statements.execute(checked.lineUpdateSql, QVariantList{int(i + 1)} + values + QVariantList{interId, entryId})
                : statements.execute(checked.lineSql, QVariantList{interId, int(i + 1), entryId} + values);
            if (!written)
                return written.problem();
        }
        return entryIds;
    }

    // Applies the stored lines of a bill to current stock and removes the zero rows; the movements
    // it made.
    Result<QList<Stock::StockMovement>> postSaved(qint64 interId)
    {
        const Result<QList<Stock::StockMovement>> movements = poster.billMovements(interId, Stock::Posting::Apply);
        if (!movements)
            return movements.problem();
        if (const Status posted = poster.post(*movements); !posted)
            return posted.problem();
        if (const Status cleaned = poster.removeZeroRows(); !cleaned)
            return cleaned.problem();
        return *movements;
    }

    // Runs `write` (one attempt at a save) in a transaction of its own and commits it, unless the
    // save drives stock below zero: then it is rolled back before the list is put to `handler`, so
    // that no other program waits while the user reads it. On 继续 the save is written again in a
    // new transaction (numbers, states and stock may have changed meanwhile) and commits only when
    // the rows below zero are the ones agreed to, or there are none; another list is asked again.
    template<typename Write>
    Result<SavedBill> saveAsking(Write &&write, const SaveOptions &options, const NegativeStockHandler &handler)
    {
        std::optional<QList<Stock::NegativeStockRow>> agreed;
        for (;;) {
            QList<Stock::NegativeStockRow> below;
            {
                Db::Transaction transaction(db);
                if (!transaction.isActive())
                    return failed(transaction.error());
                const Result<Written> written = write();
                if (!written)
                    return written.problem();
                if (written->checksNegativeStock) {
                    Result<QList<Stock::NegativeStockRow>> rows = poster.negativeStock(written->movements);
                    if (!rows)
                        return rows.problem();
                    below = std::move(*rows);
                }
                if (below.isEmpty() || (agreed && sameRows(*agreed, below))) {
                    if (const Status committed = transaction.commit(); !committed)
                        return committed.problem();
                    return written->saved;
                }
                transaction.rollback();
            }
            NegativeStockWarning warning;
            warning.rows = below;
            warning.continueOffered = !options.negativeStockRefused;
            const bool keep = handler ? handler(warning) : false;
            if (!warning.continueOffered)
                return Result<SavedBill>::refused(BillRefusal::NegativeStock);
            if (!keep)
                return Result<SavedBill>::cancelled(BillRefusal::NegativeStock);
            agreed = below;
        }
    }

    Status postStored(qint64 interId, Stock::Posting posting)
    {
        const Result<QList<Stock::StockMovement>> movements = poster.billMovements(interId, posting);
        if (!movements)
            return movements.problem();
        return poster.post(*movements);
    }

    // The stored bills of `interIds` in id order, each once; the ids without a bill go to `missing`.
    Result<QList<StoredBill>> readBills(const QList<qint64> &interIds, QList<qint64> &missing)
    {
        QList<qint64> ids = interIds;
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        QList<StoredBill> bills;
        for (const qint64 interId : std::as_const(ids)) {
            Result<QSqlQuery *> query = statements.select(
                QStringLiteral("SELECT ftrantype, fbillno, fBillNumber, ifnull(fstatus, 0), ifnull(fcancellation, 0) "
                               "FROM icstockbill WHERE finterid = ?"),
                {interId});
            if (!query)
                return query.problem();
            QSqlQuery &row = **query;
            if (row.next())
                bills.append({interId, row.value(0).toInt(), row.value(1).toString(), row.value(2).toString().trimmed(),
                              row.value(3).toInt() == 1, row.value(4).toInt() != 0});
            else
                missing.append(interId);
            row.finish();
        }
        return bills;
    }

    Status changeStates(const QList<qint64> &interIds, StateChange change, qint64 checkerId, QList<qint64> *missing)
    {
        QList<qint64> gone;
        const Status changed = Db::inTransaction(db, [&]() -> Status {
            gone.clear();
            const Result<QList<StoredBill>> bills = readBills(interIds, gone);
            if (!bills)
                return bills.problem();
            if (bills->isEmpty())
                return Status::refused(BillRefusal::NotFound, MsgNoBillRead);
            for (const StoredBill &bill : *bills) {
                const QString refusal = stateRefusal(change, bill);
                if (!refusal.isEmpty())
                    return Status::refused(BillRefusal::WrongState, MsgBillPrefix + bill.billNo + refusal);
            }
            for (const StoredBill &bill : *bills) {
                if (const Status done = changeState(bill, change, checkerId); !done)
                    return done;
            }
            if (change == StateChange::Delete || change == StateChange::Cancel || change == StateChange::UnCancel)
                return poster.removeZeroRows();
            return {};
        });
        if (changed && missing)
            *missing = gone;
        return changed;
    }

    Status changeState(const StoredBill &bill, StateChange change, qint64 checkerId)
    {
        switch (change) {
        case StateChange::Check:
            return statements.execute(QStringLiteral("UPDATE icstockbill SET fchecker = ?, fstatus = 1 WHERE finterid = ?"),
                                      {checkerId, bill.interId});
        case StateChange::UnCheck:
            return statements.execute(QStringLiteral("UPDATE icstockbill SET fchecker = 0, fstatus = 0 WHERE finterid = ?"),
                                      {bill.interId});
        case StateChange::Delete: {
            Status done = postStored(bill.interId, Stock::Posting::Reverse);
            if (done)
                done = freeBillSerial(db, bill.billType, bill.serial, bill.billNo);
            if (done)
                done = statements.execute(QStringLiteral("DELETE FROM icstockbill WHERE finterid = ?"), {bill.interId});
            if (done)
                done = statements.execute(QStringLiteral("DELETE FROM icstockbillentry WHERE finterid = ?"), {bill.interId});
            return done;
        }
        case StateChange::Cancel: {
            const Status reversed = postStored(bill.interId, Stock::Posting::Reverse);
            if (!reversed)
                return reversed;
            return statements.execute(QStringLiteral("UPDATE icstockbill SET fcancellation = 1 WHERE finterid = ?"),
                                      {bill.interId});
        }
        case StateChange::UnCancel: {
            const Status applied = postStored(bill.interId, Stock::Posting::Apply);
            if (!applied)
                return applied;
            return statements.execute(QStringLiteral("UPDATE icstockbill SET fcancellation = 0 WHERE finterid = ?"),
                                      {bill.interId});
        }
        }
        return {};
    }

    // One attempt at saving a new bill, inside the caller's transaction.
    Result<Written> writeNew(const BillDraft &draft, const BillKind &kind, const QStringList &columns, const QString &lineSql,
                             const QString &typedNo, const SaveOptions &options)
    {
        if (options.typedNumbers) {
            const Result<bool> taken = billNumberExists(statements, typedNo);
            if (!taken)
                return taken.problem();
            if (*taken)
                return Result<Written>::refused(BillRefusal::DuplicateNumber, MsgNewNumberTaken);
        }
        const Result<qint64> interId = Db::nextId(statements, Db::CounterBills);
        if (!interId)
            return interId.problem();
        const Result<std::optional<BillNumber>> number = takeBillNumber(statements, draft.billType, draft.date,
                                                                        options.reuseFreedSerials, typedNo);
        if (!number)
            return number.problem();
        if (!number->has_value())
            return Result<Written>::refused(BillRefusal::NoNumberingRule, MsgNoNumberingRule);

        QString names;
        for (const QString &column : columns)
            names += QStringLiteral(", ") + column;
        const QString headerSql = QStringLiteral(
                                      "INSERT INTO icstockbill (finterid, fstatus, fcancellation, fChangeStamp%1, fdate, "
                                      "fOperator, ftrantype, fyear, fperiod, frob, fBillNumber, fbillno) "
                                      "VALUES (?, 0, 0, 0%2, ?, ?, ?, ?, ?, ?, ?, ?)")
                                      .arg(names, placeholders(columns.size()));
        const Status header = statements.execute(headerSql,
                                                 QVariantList{*interId} + headerValues(draft)
                                                     + QVariantList{Db::isoDate(draft.date), options.operatorId, draft.billType,
                                                                    options.year, options.period, draft.rob, (*number)->serial,
                                                                    (*number)->billNo});
        if (!header)
            return header.problem();
        const Result<QList<int>> entryIds = insertLines(lineSql, *interId, draft);
        if (!entryIds)
            return entryIds.problem();
        Result<QList<Stock::StockMovement>> movements = postSaved(*interId);
        if (!movements)
            return movements.problem();
        return Written{SavedBill{*interId, (*number)->billNo, (*number)->serial, *entryIds, 0}, std::move(*movements),
                       kind.checksNegativeStock};
    }

    // One attempt at saving a change of bill `interId`, inside the caller's transaction.
    Result<Written> writeChange(qint64 interId, const BillDraft &draft, const CheckedDraft &statementsOfDraft,
                                const QString &billNo, const SaveOptions &options)
    {
        Result<QSqlQuery *> stored = statements.select(
            QStringLiteral("SELECT ftrantype, ifnull(fstatus, 0), ifnull(fcancellation, 0), fbillno, fBillNumber, fChangeStamp, "
                           "ifnull(frob, 0) FROM icstockbill WHERE finterid = ?"),
            {interId});
        if (!stored)
            return stored.problem();
        const bool found = (*stored)->next();
        const int billType = found ? (*stored)->value(0).toInt() : 0;
        const bool checked = found && (*stored)->value(1).toInt() == 1;
        const bool cancelled = found && (*stored)->value(2).toInt() != 0;
        const QString storedNo = found ? (*stored)->value(3).toString() : QString();
        const QString serial = found ? (*stored)->value(4).toString() : QString();
        const qint64 stamp = found ? (*stored)->value(5).toLongLong() : 0;
        const bool red = found && (*stored)->value(6).toInt() != 0;
        (*stored)->finish();
        const BillKind *kind = findBillKind(billType);

        // A typed number, or a number that is no longer the stored one, must be the bill's own.
        if (options.typedNumbers || (found && billNo != storedNo)) {
            const Result<bool> taken = billNumberExists(statements, billNo, interId);
            if (!taken)
                return taken.problem();
            if (*taken)
                return Result<Written>::refused(BillRefusal::DuplicateNumber, MsgNumberTaken);
        }
        if (!found)
            return Result<Written>::refused(BillRefusal::NotFound, MsgBillGone);
        if (checked)
            return Result<Written>::refused(BillRefusal::WrongState, MsgCheckedNoChange);
        if (cancelled)
            return Result<Written>::refused(BillRefusal::WrongState, MsgCancelledNoChange);
        // Saved by someone else since it was loaded: this change would replace theirs unseen.
        if (draft.changeStamp && *draft.changeStamp != stamp)
            return Result<Written>::refused(BillRefusal::ChangedMeanwhile, MsgChangedMeanwhile);
        // A bill stored red before its kind refused red ones stays as it is: shown, checked, deleted
        // or cancelled as stored, but never saved again as a red bill of that kind.
        if (red && kind && !kind->redRefusal.isEmpty())
            return Result<Written>::refused(BillRefusal::RedRefused, kind->redRefusal);

        Status done = postStored(interId, Stock::Posting::Reverse);
        if (!done)
            return done.problem();
        QString assignments = QStringLiteral("fdate = ?, fbillno = ?, fOperator = ?, fChangeStamp = ?");
        for (const QString &column : statementsOfDraft.headerColumns)
            assignments += QStringLiteral(", %1 = ?").arg(column);
        done = statements.execute(QStringLiteral("UPDATE icstockbill SET %1 WHERE finterid = ?").arg(assignments),
                                  QVariantList{Db::isoDate(draft.date), billNo, options.operatorId, stamp + 1}
                                      + headerValues(draft) + QVariantList{interId});
        if (!done)
            return done.problem();

        const Result<QList<int>> entryIds = replaceLines(statementsOfDraft, interId, draft);
        if (!entryIds)
            return entryIds.problem();
        Result<QList<Stock::StockMovement>> movements = postSaved(interId);
        if (!movements)
            return movements.problem();
        return Written{SavedBill{interId, billNo, serial, *entryIds, stamp + 1}, std::move(*movements),
                       kind && kind->checksNegativeStock};
    }
};

BillEngine::BillEngine(const QSqlDatabase &db) : d(std::make_unique<Private>(db)) { }

BillEngine::~BillEngine() = default;

QSqlDatabase BillEngine::database() const
{
    return d->db;
}

Result<SavedBill> BillEngine::insertBill(const BillDraft &draft, const SaveOptions &options, const NegativeStockHandler &handler)
{
    const BillKind *kind = findBillKind(draft.billType);
    if (!kind)
        return failed(QStringLiteral("单据类型 %1 不由单据组件处理").arg(draft.billType));
    if (draft.rob != 0 && !kind->redRefusal.isEmpty())
        return Result<SavedBill>::refused(BillRefusal::RedRefused, kind->redRefusal);
    const Result<Private::CheckedDraft> checked = d->checkDraft(draft);
    if (!checked)
        return checked.problem();
    const QString typedNo = options.typedNumbers ? draft.billNo.trimmed() : QString();
    if (options.typedNumbers && typedNo.isEmpty())
        return Result<SavedBill>::refused(BillRefusal::NoBillNumber, MsgNoBillNumber);
    return d->saveAsking([&] { return d->writeNew(draft, *kind, checked->headerColumns, checked->lineSql, typedNo, options); },
                         options, handler);
}

Result<SavedBill> BillEngine::updateBill(qint64 interId, const BillDraft &draft, const SaveOptions &options,
                                         const NegativeStockHandler &handler)
{
    const Result<Private::CheckedDraft> checked = d->checkDraft(draft);
    if (!checked)
        return checked.problem();
    const QString billNo = options.typedNumbers ? draft.billNo.trimmed() : draft.billNo;
    if (options.typedNumbers && billNo.isEmpty())
        return Result<SavedBill>::refused(BillRefusal::NoBillNumber, MsgNoBillNumber);
    return d->saveAsking([&] { return d->writeChange(interId, draft, *checked, billNo, options); }, options, handler);
}

Status BillEngine::checkBill(const QList<qint64> &interIds, qint64 checkerId, QList<qint64> *missing)
{
    return d->changeStates(interIds, StateChange::Check, checkerId, missing);
}

Status BillEngine::unCheckBill(const QList<qint64> &interIds, QList<qint64> *missing)
{
    return d->changeStates(interIds, StateChange::UnCheck, 0, missing);
}

Status BillEngine::deleteBill(const QList<qint64> &interIds, QList<qint64> *missing)
{
    return d->changeStates(interIds, StateChange::Delete, 0, missing);
}

Status BillEngine::cancelBill(const QList<qint64> &interIds, QList<qint64> *missing)
{
    return d->changeStates(interIds, StateChange::Cancel, 0, missing);
}

Status BillEngine::unCancelBill(const QList<qint64> &interIds, QList<qint64> *missing)
{
    return d->changeStates(interIds, StateChange::UnCancel, 0, missing);
}

Result<BillNumber> BillEngine::getBillNo(int billType, const QDate &date, bool reuseFreedSerials,
                                         const std::optional<QString> &keptSerial)
{
    return Bills::getBillNo(d->statements, billType, date, reuseFreedSerials, keptSerial);
}

MessageIcon refusalIcon(const Problem &problem, bool typedNumberClashIsCritical)
{
    if (problem.kind == Failure::Error)
        return MessageIcon::Error;
    switch (BillRefusal(problem.code)) {
    case BillRefusal::DuplicateNumber:
        return typedNumberClashIsCritical ? MessageIcon::Error : MessageIcon::Warning;
    case BillRefusal::NotFound:
    case BillRefusal::NoNumberingRule:
        return MessageIcon::Error;
    default:
        return MessageIcon::Warning;
    }
}

} // namespace Dovrak::Bills
