#include "bills/core/billengine.h"

#include "bills/core/billkind.h"
#include "bills/core/billmessages.h"
#include "bills/core/freedserials.h"
#include "bills/core/statements.h"
#include "common/db/dates.h"
#include "common/db/identifiers.h"
#include "common/stock/stockposting.h"

#include <QSet>
#include <QSqlQuery>

#include <algorithm>

namespace Dovrak::Bills {

namespace {

// Columns that the save writes itself; a layout may not name them as fields.
const QStringList HeaderColumnsOfTheSave = {
    QStringLiteral("finterid"), QStringLiteral("fstatus"), QStringLiteral("fcancellation"), QStringLiteral("fdate"),
    QStringLiteral("fOperator"), QStringLiteral("ftrantype"), QStringLiteral("fyear"), QStringLiteral("fperiod"),
    QStringLiteral("frob"), QStringLiteral("fBillNumber"), QStringLiteral("fbillno"), QStringLiteral("fchecker")};
const QStringList LineColumnsOfTheSave = {QStringLiteral("finterid"), QStringLiteral("forderid"), QStringLiteral("fentryid")};

QString placeholders(qsizetype count)
{
    QString marks;
    for (qsizetype i = 0; i < count; ++i)
        marks += QStringLiteral(", ?");
    return marks;
}

SaveResult saveRefused(BillRefusal refusal, const QString &message)
{
    SaveResult result;
    static_cast<BillOutcome &>(result) = BillOutcome::refused(refusal, message);
    return result;
}

SaveResult saveFailed(const QString &error)
{
    return saveRefused(BillRefusal::Failed, error);
}

enum class StateChange { Check, UnCheck, Delete, Cancel, UnCancel };

struct StoredBill
{
    int interId = 0;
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
    explicit Private(const QSqlDatabase &database) : db(database), statements(database), poster(database) {}

    QSqlDatabase db;
    Statements statements;
    Stock::StockPoster poster;

    // One unit of work: BEGIN IMMEDIATE, so that the counters and states read inside it cannot be
    // changed by another writer before the commit; rolled back unless committed.
    class Unit
    {
    public:
        explicit Unit(Statements &statements) : m_statements(statements)
        {
            const Status begun = statements.execute(QStringLiteral("BEGIN IMMEDIATE"));
            m_active = begun.ok();
            m_error = begun.error();
        }
        ~Unit() { rollback(); }
        bool isActive() const { return m_active; }
        const QString &error() const { return m_error; }
        Status commit()
        {
            const Status committed = m_statements.execute(QStringLiteral("COMMIT"));
            if (!committed) {
                rollback();
                return committed;
            }
            m_active = false;
            return {};
        }
        void rollback()
        {
            if (m_active)
                m_statements.execute(QStringLiteral("ROLLBACK"));
            m_active = false;
        }

    private:
        Statements &m_statements;
        bool m_active = false;
        QString m_error;
    };

    // The quoted names of `columns`: plain identifiers, columns of `table` and none of `reserved`.
    Result<QStringList> checkedColumns(const QString &table, const QStringList &columns, const QStringList &reserved)
    {
        QStringList quoted;
        for (const QString &column : columns) {
            if (!Db::isValidIdentifier(column) || reserved.contains(column, Qt::CaseInsensitive))
                return Result<QStringList>::failure(QStringLiteral("字段无效: %1.%2").arg(table, column));
            const Result<bool> exists = statements.hasColumn(table, column);
            if (!exists)
                return Result<QStringList>::failure(exists.error());
            if (!*exists)
                return Result<QStringList>::failure(QStringLiteral("字段无效: %1.%2").arg(table, column));
            quoted.append(Db::quoteIdentifier(column));
        }
        return quoted;
    }

    Result<QStringList> headerColumns(const BillDraft &draft)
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
        return values;
    }

    Result<QString> lineInsertSql(const BillDraft &draft)
    {
        const Result<QStringList> columns = checkedColumns(QStringLiteral("icstockbillentry"), draft.lineColumns, LineColumnsOfTheSave);
        if (!columns)
            return Result<QString>::failure(columns.error());
        for (qsizetype i = 0; i < draft.lines.size(); ++i) {
            if (draft.lines.at(i).values.size() != draft.lineColumns.size())
                return Result<QString>::failure(QStringLiteral("第%1行的数据与列数不符").arg(i + 1));
        }
        QString names;
        for (const QString &column : *columns)
            names += QStringLiteral(", ") + column;
        return QStringLiteral("INSERT INTO icstockbillentry (finterid, forderid, fentryid%1) VALUES (?, ?, ?%2)")
            .arg(names, placeholders(columns->size()));
    }

    // The next id of the 'ICStockBill' counter, raised inside the transaction.
    Result<int> nextBillId()
    {
        const Result<int> raised =
            statements.executeCounted(QStringLiteral("UPDATE tblMaxNum SET fmaxnum = fmaxnum + 1 WHERE ftablename = 'ICStockBill'"));
        if (!raised)
            return Result<int>::failure(raised.error());
        if (*raised == 0) {
            const Status inserted =
                statements.execute(QStringLiteral("INSERT INTO tblMaxNum (ftablename, fmaxnum) VALUES ('ICStockBill', 1)"));
            if (!inserted)
                return Result<int>::failure(inserted.error());
            return 1;
        }
        const Result<QVariant> id = statements.scalar(QStringLiteral("SELECT fmaxnum FROM tblMaxNum WHERE ftablename = 'ICStockBill'"));
        if (!id)
            return Result<int>::failure(id.error());
        return id->toInt();
    }

    // Inserts the lines of `draft` (forderid 1, 2, …) and returns the line ids they took: a loaded
    // line keeps its stored id when `storedIds` holds it (each id once), every other line takes the
    // next id from `nextId`.
    Result<QList<int>> insertLines(const QString &sql, int interId, const BillDraft &draft, const QSet<int> &storedIds, int nextId)
    {
        QList<int> entryIds;
        QSet<int> used;
        for (qsizetype i = 0; i < draft.lines.size(); ++i) {
            const BillLine &line = draft.lines.at(i);
            int entryId = line.entryId;
            if (entryId <= 0 || !storedIds.contains(entryId) || used.contains(entryId))
                entryId = nextId++;
            used.insert(entryId);
            const Status inserted = statements.execute(sql, QVariantList{interId, int(i + 1), entryId} + line.values);
            if (!inserted)
                return Result<QList<int>>::failure(inserted.error());
            entryIds.append(entryId);
        }
        return entryIds;
    }

    // The negative-stock check of a save before its commit; true when the save may go on.
    Result<bool> negativeStockAccepted(const QList<Stock::StockMovement> &movements, const SaveOptions &options,
                                       const NegativeStockHandler &handler)
    {
        const Result<QList<Stock::NegativeStockRow>> rows = poster.negativeStock(movements);
        if (!rows)
            return Result<bool>::failure(rows.error());
        if (rows->isEmpty())
            return true;
        NegativeStockWarning warning;
        warning.rows = *rows;
        warning.continueOffered = !options.negativeStockRefused;
        const bool keep = handler ? handler(warning) : false;
        return keep && warning.continueOffered;
    }

    // Applies the stored lines of a bill to current stock, removes the zero rows and, when the kind
    // checks it, asks about negative stock. Ok(false) is a veto.
    Result<bool> postAndCheck(int interId, const BillKind *kind, const SaveOptions &options, const NegativeStockHandler &handler)
    {
        const Result<QList<Stock::StockMovement>> movements = poster.billMovements(interId, Stock::Posting::Apply);
        if (!movements)
            return Result<bool>::failure(movements.error());
        const Status posted = poster.post(*movements);
        if (!posted)
            return Result<bool>::failure(posted.error());
        const Status cleaned = poster.removeZeroRows();
        if (!cleaned)
            return Result<bool>::failure(cleaned.error());
        if (!kind || !kind->checksNegativeStock)
            return true;
        return negativeStockAccepted(*movements, options, handler);
    }

    Status postStored(int interId, Stock::Posting posting)
    {
        const Result<QList<Stock::StockMovement>> movements = poster.billMovements(interId, posting);
        if (!movements)
            return Status::failure(movements.error());
        return poster.post(*movements);
    }

    Result<QList<StoredBill>> readBills(const QList<int> &interIds)
    {
        QList<int> ids = interIds;
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        QList<StoredBill> bills;
        for (const int interId : std::as_const(ids)) {
            Result<QSqlQuery *> query = statements.select(
                QStringLiteral("SELECT ftrantype, fbillno, fBillNumber, ifnull(fstatus, 0), ifnull(fcancellation, 0) "
                               "FROM icstockbill WHERE finterid = ?"),
                {interId});
            if (!query)
                return Result<QList<StoredBill>>::failure(query.error());
            QSqlQuery &row = **query;
            if (row.next())
                bills.append({interId, row.value(0).toInt(), row.value(1).toString(), row.value(2).toString().trimmed(),
                              row.value(3).toInt() == 1, row.value(4).toInt() != 0});
            row.finish();
        }
        return bills;
    }

    BillOutcome changeStates(const QList<int> &interIds, StateChange change, int checkerId)
    {
        Unit unit(statements);
        if (!unit.isActive())
            return BillOutcome::refused(BillRefusal::Failed, unit.error());
        const Result<QList<StoredBill>> bills = readBills(interIds);
        if (!bills)
            return BillOutcome::refused(BillRefusal::Failed, bills.error());
        if (bills->isEmpty())
            return BillOutcome::refused(BillRefusal::NotFound, MsgNoBillRead);
        for (const StoredBill &bill : *bills) {
            const QString refusal = stateRefusal(change, bill);
            if (!refusal.isEmpty())
                return BillOutcome::refused(BillRefusal::WrongState, MsgBillPrefix + bill.billNo + refusal);
        }
        for (const StoredBill &bill : *bills) {
            const Status done = changeState(bill, change, checkerId);
            if (!done)
                return BillOutcome::refused(BillRefusal::Failed, done.error());
        }
        if (change == StateChange::Delete || change == StateChange::Cancel || change == StateChange::UnCancel) {
            const Status cleaned = poster.removeZeroRows();
            if (!cleaned)
                return BillOutcome::refused(BillRefusal::Failed, cleaned.error());
        }
        const Status committed = unit.commit();
        if (!committed)
            return BillOutcome::refused(BillRefusal::Failed, committed.error());
        return {};
    }

    Status changeState(const StoredBill &bill, StateChange change, int checkerId)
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
            return statements.execute(QStringLiteral("UPDATE icstockbill SET fcancellation = 1 WHERE finterid = ?"), {bill.interId});
        }
        case StateChange::UnCancel: {
            const Status applied = postStored(bill.interId, Stock::Posting::Apply);
            if (!applied)
                return applied;
            return statements.execute(QStringLiteral("UPDATE icstockbill SET fcancellation = 0 WHERE finterid = ?"), {bill.interId});
        }
        }
        return {};
    }
};

BillEngine::BillEngine(const QSqlDatabase &db) : d(std::make_unique<Private>(db)) {}

BillEngine::~BillEngine() = default;

QSqlDatabase BillEngine::database() const
{
    return d->db;
}

SaveResult BillEngine::insertBill(const BillDraft &draft, const SaveOptions &options, const NegativeStockHandler &handler)
{
    const BillKind *kind = findBillKind(draft.billType);
    if (!kind)
        return saveFailed(QStringLiteral("单据类型 %1 不由单据组件处理").arg(draft.billType));
    const Result<QStringList> columns = d->headerColumns(draft);
    if (!columns)
        return saveFailed(columns.error());
    const Result<QString> lineSql = d->lineInsertSql(draft);
    if (!lineSql)
        return saveFailed(lineSql.error());
    const QString typedNo = options.typedNumbers ? draft.billNo.trimmed() : QString();
    if (options.typedNumbers && typedNo.isEmpty())
        return saveRefused(BillRefusal::NoBillNumber, MsgNoBillNumber);

    Private::Unit unit(d->statements);
    if (!unit.isActive())
        return saveFailed(unit.error());
    if (options.typedNumbers) {
        const Result<bool> taken = billNumberExists(d->statements, typedNo);
        if (!taken)
            return saveFailed(taken.error());
        if (*taken)
            return saveRefused(BillRefusal::DuplicateNumber, MsgNewNumberTaken);
    }
    const Result<int> interId = d->nextBillId();
    if (!interId)
        return saveFailed(interId.error());
    const Result<std::optional<BillNumber>> number =
        takeBillNumber(d->statements, draft.billType, draft.date, options.reuseFreedSerials, typedNo);
    if (!number)
        return saveFailed(number.error());
    if (!number->has_value())
        return saveRefused(BillRefusal::NoNumberingRule, MsgNoNumberingRule);

    QString names;
    for (const QString &column : *columns)
        names += QStringLiteral(", ") + column;
    const QString headerSql = QStringLiteral("INSERT INTO icstockbill (finterid, fstatus, fcancellation%1, fdate, fOperator, "
                                             "ftrantype, fyear, fperiod, frob, fBillNumber, fbillno) "
                                             "VALUES (?, 0, 0%2, ?, ?, ?, ?, ?, ?, ?, ?)")
                                  .arg(names, placeholders(columns->size()));
    const Status header = d->statements.execute(
        headerSql, QVariantList{*interId} + Private::headerValues(draft)
                       + QVariantList{Db::isoDate(draft.date), options.operatorId, draft.billType, options.year, options.period,
                                      draft.rob, (*number)->serial, (*number)->billNo});
    if (!header)
        return saveFailed(header.error());
    const Result<QList<int>> entryIds = d->insertLines(*lineSql, *interId, draft, {}, 1);
    if (!entryIds)
        return saveFailed(entryIds.error());
    const Result<bool> accepted = d->postAndCheck(*interId, kind, options, handler);
    if (!accepted)
        return saveFailed(accepted.error());
    if (!*accepted)
        return saveRefused(BillRefusal::NegativeStock, QString());
    const Status committed = unit.commit();
    if (!committed)
        return saveFailed(committed.error());

    SaveResult result;
    result.saved = SavedBill{*interId, (*number)->billNo, (*number)->serial, *entryIds};
    return result;
}

SaveResult BillEngine::updateBill(int interId, const BillDraft &draft, const SaveOptions &options, const NegativeStockHandler &handler)
{
    const Result<QStringList> columns = d->headerColumns(draft);
    if (!columns)
        return saveFailed(columns.error());
    const Result<QString> lineSql = d->lineInsertSql(draft);
    if (!lineSql)
        return saveFailed(lineSql.error());
    const QString billNo = options.typedNumbers ? draft.billNo.trimmed() : draft.billNo;
    if (options.typedNumbers && billNo.isEmpty())
        return saveRefused(BillRefusal::NoBillNumber, MsgNoBillNumber);

    Private::Unit unit(d->statements);
    if (!unit.isActive())
        return saveFailed(unit.error());
    Result<QSqlQuery *> stored = d->statements.select(
        QStringLiteral("SELECT ftrantype, ifnull(fstatus, 0), ifnull(fcancellation, 0), fbillno FROM icstockbill WHERE finterid = ?"),
        {interId});
    if (!stored)
        return saveFailed(stored.error());
    const bool found = (*stored)->next();
    const int billType = found ? (*stored)->value(0).toInt() : 0;
    const bool checked = found && (*stored)->value(1).toInt() == 1;
    const bool cancelled = found && (*stored)->value(2).toInt() != 0;
    const QString storedNo = found ? (*stored)->value(3).toString() : QString();
    (*stored)->finish();

    // A typed number, or a number that is no longer the stored one, must be the bill's own.
    if (options.typedNumbers || (found && billNo != storedNo)) {
        const Result<bool> taken = billNumberExists(d->statements, billNo, interId);
        if (!taken)
            return saveFailed(taken.error());
        if (*taken)
            return saveRefused(BillRefusal::DuplicateNumber, MsgNumberTaken);
    }
    if (!found)
        return saveRefused(BillRefusal::NotFound, MsgBillGone);
    if (checked)
        return saveRefused(BillRefusal::WrongState, MsgCheckedNoChange);
    if (cancelled)
        return saveRefused(BillRefusal::WrongState, MsgCancelledNoChange);

    Status done = d->postStored(interId, Stock::Posting::Reverse);
    if (!done)
        return saveFailed(done.error());
    QString assignments = QStringLiteral("fdate = ?, fbillno = ?, fOperator = ?");
    for (const QString &column : *columns)
        assignments += QStringLiteral(", %1 = ?").arg(column);
    done = d->statements.execute(QStringLiteral("UPDATE icstockbill SET %1 WHERE finterid = ?").arg(assignments),
                                 QVariantList{Db::isoDate(draft.date), billNo, options.operatorId} + Private::headerValues(draft)
                                     + QVariantList{interId});
    if (!done)
        return saveFailed(done.error());

    Result<QSqlQuery *> lines = d->statements.select(QStringLiteral("SELECT fentryid FROM icstockbillentry WHERE finterid = ?"), {interId});
    if (!lines)
        return saveFailed(lines.error());
    QSet<int> storedIds;
    int lastId = 0;
    while ((*lines)->next()) {
        const int id = (*lines)->value(0).toInt();
        storedIds.insert(id);
        lastId = qMax(lastId, id);
    }
    (*lines)->finish();
    done = d->statements.execute(QStringLiteral("DELETE FROM icstockbillentry WHERE finterid = ?"), {interId});
    if (!done)
        return saveFailed(done.error());
    const Result<QList<int>> entryIds = d->insertLines(*lineSql, interId, draft, storedIds, lastId + 1);
    if (!entryIds)
        return saveFailed(entryIds.error());
    const Result<bool> accepted = d->postAndCheck(interId, findBillKind(billType), options, handler);
    if (!accepted)
        return saveFailed(accepted.error());
    if (!*accepted)
        return saveRefused(BillRefusal::NegativeStock, QString());
    const Status committed = unit.commit();
    if (!committed)
        return saveFailed(committed.error());

    Result<QVariant> serial = d->statements.scalar(QStringLiteral("SELECT fBillNumber FROM icstockbill WHERE finterid = ?"), {interId});
    SaveResult result;
    result.saved = SavedBill{interId, billNo, serial ? serial->toString() : QString(), *entryIds};
    return result;
}

BillOutcome BillEngine::checkBill(const QList<int> &interIds, int checkerId)
{
    return d->changeStates(interIds, StateChange::Check, checkerId);
}

BillOutcome BillEngine::unCheckBill(const QList<int> &interIds)
{
    return d->changeStates(interIds, StateChange::UnCheck, 0);
}

BillOutcome BillEngine::deleteBill(const QList<int> &interIds)
{
    return d->changeStates(interIds, StateChange::Delete, 0);
}

BillOutcome BillEngine::cancelBill(const QList<int> &interIds)
{
    return d->changeStates(interIds, StateChange::Cancel, 0);
}

BillOutcome BillEngine::unCancelBill(const QList<int> &interIds)
{
    return d->changeStates(interIds, StateChange::UnCancel, 0);
}

Result<BillNumber> BillEngine::getBillNo(int billType, const QDate &date, bool reuseFreedSerials, const std::optional<QString> &keptSerial)
{
    return Bills::getBillNo(d->statements, billType, date, reuseFreedSerials, keptSerial);
}

MessageIcon refusalIcon(BillRefusal refusal, bool typedNumberClashIsCritical)
{
    switch (refusal) {
    case BillRefusal::None:
        return MessageIcon::Information;
    case BillRefusal::DuplicateNumber:
        return typedNumberClashIsCritical ? MessageIcon::Error : MessageIcon::Warning;
    case BillRefusal::NotFound:
    case BillRefusal::Failed:
    case BillRefusal::NoNumberingRule:
        return MessageIcon::Error;
    default:
        return MessageIcon::Warning;
    }
}

} // namespace Dovrak::Bills
