#include "main/core/admin/openingbalances.h"

#include "bills/core/billmessages.h"
#include "common/db/identifiers.h"
#include "common/db/numbers.h"
#include "common/db/query.h"
#include "common/db/statements.h"
#include "common/db/transaction.h"
#include "common/stock/openingrows.h"
#include "common/stock/postingplan.h"
#include "common/stock/stockposting.h"
#include "common/stock/zerorule.h"

#include <QSqlQuery>

#include <cmath>

namespace Dovrak::Admin {

namespace {

// A figure that an opening row may store, and current stock may then hold.
Status checkStorable(const OpeningEntry &entry)
{
    for (const double number : {entry.qty, entry.price, entry.amount}) {
        if (!isStorableNumber(number))
            return Status::refused(numberOutOfRangeMessage(QString::number(number)));
    }
    return {};
}

// The entry's item's opening rows changed as the item import changes them (Stock::changeOpening), the
// figures set beside the rows as the window lists them. An item that is gone is named as the window's
// row `row` (from 1) shows it.
Status saveEntry(Db::Statements &statements, const Stock::ZeroRule &rule, const OpeningEntry &entry, int row,
                 Stock::PostingPlan &plan)
{
    const Result<QList<Stock::OpeningDataRow>> old = Stock::readOpeningRows(statements, entry.itemId);
    if (!old)
        return Status::failure(old.error());
    if (!entry.changed && !old->isEmpty())
        return {};
    // Whatever the caller marked: every entry written is checked here, where it is known to be.
    if (Status storable = checkStorable(entry); !storable)
        return storable;
    const Status changed = Stock::changeOpening(
        statements, *old,
        {entry.itemId, {entry.qty, entry.price, entry.amount}, entry.memo, Stock::OpeningPrecision::shown(rule)}, plan);
    if (changed.is(Stock::OpeningRefusal::ItemGone)) {
        return Status::refused(
            Stock::OpeningRefusal::ItemGone,
            Bills::recordGoneMessage(row, Bills::shownRecord(QStringLiteral("货品"), entry.number, entry.name)));
    }
    return changed;
}

// One attempt at the save, inside its transaction: every entry written, what they move posted to
// current stock as one write, the rows that left empty removed. The places the save takes below zero
// where it lowers them.
Result<QList<Stock::NegativeStockRow>> writeOpenings(const QSqlDatabase &db, const QList<OpeningEntry> &entries)
{
    const Result<Stock::ZeroRule> rule = Stock::ZeroRule::read(db);
    if (!rule)
        return rule.problem();
    Stock::PostingPlan plan;
    Db::Statements statements(db);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (Status s = saveEntry(statements, *rule, entries.at(i), int(i) + 1, plan); !s)
            return s.problem();
    }
    const QList<Stock::StockMovement> changes = plan.changes();
    if (changes.isEmpty())
        return QList<Stock::NegativeStockRow>();
    Stock::StockPoster poster(db);
    if (const Status posted = poster.post(changes); !posted)
        return posted.problem();
    if (const Status cleaned = poster.removeZeroRows(*rule); !cleaned)
        return cleaned.problem();
    return poster.negativeStock(plan.lowered(), *rule);
}

} // namespace

Result<QList<OpeningBalance>> loadInitData(const QSqlDatabase &db, const QString &codeContains)
{
    const QString opening = Stock::openingDataCondition(QStringLiteral("s"));
    QString sql =
        QStringLiteral(
            "SELECT a.fitemid, a.fnumber, a.fname, ifnull(a.fmodel, ''), ifnull(a.funit, ''), "
            "  (SELECT count(*) FROM tblStockbal AS s WHERE s.fitemid = a.fitemid AND %1), "
            "  (SELECT ifnull(sum(s.fqty), 0) FROM tblStockbal AS s WHERE s.fitemid = a.fitemid AND %1), "
            "  (SELECT ifnull(sum(s.famount), 0) FROM tblStockbal AS s WHERE s.fitemid = a.fitemid AND %1), "
            "  (SELECT ifnull(s.fprice, 0) FROM tblStockbal AS s WHERE s.fitemid = a.fitemid AND %1 ORDER BY s.rowid LIMIT 1), "
            "  (SELECT ifnull(s.fmemory, '') FROM tblStockbal AS s WHERE s.fitemid = a.fitemid AND %1 ORDER BY s.rowid LIMIT 1) "
            "FROM icitem AS a")
            .arg(opening);
    QVariantList values;
    if (!codeContains.isEmpty()) {
        sql += QStringLiteral(" WHERE a.fnumber LIKE ?") + Db::LikeEscapeClause;
        values.append(QString(u'%' + Db::escapeLike(codeContains) + u'%'));
    }
    sql += QStringLiteral(" ORDER BY a.fnumber, a.fitemid");
    Result<QSqlQuery> query = Db::select(db, sql, values);
    if (!query)
        return Result<QList<OpeningBalance>>::failure(query.error());
    QList<OpeningBalance> balances;
    while (query->next()) {
        OpeningBalance b;
        b.itemId = query->value(0).toLongLong();
        b.number = query->value(1).toString();
        b.name = query->value(2).toString();
        b.model = query->value(3).toString();
        b.unit = query->value(4).toString();
        b.openingRows = query->value(5).toInt();
        b.qty = cleanZero(query->value(6).toDouble());
        b.amount = cleanZero(query->value(7).toDouble());
        b.price = query->value(8).toDouble();
        b.memo = query->value(9).toString();
        b.price = Stock::listedOpeningPrice(b.openingRows, b.price, b.qty, b.amount);
        balances.append(b);
    }
    return balances;
}

Status saveInitData(const QSqlDatabase &db, const QList<OpeningEntry> &entries, bool negativeStockRefused,
                    const Bills::NegativeStockHandler &handler)
{
    // The list the user agreed to with 继续: the save done again commits only when it leaves just those
    // places below zero.
    std::optional<QList<Stock::NegativeStockRow>> agreed;
    for (;;) {
        QList<Stock::NegativeStockRow> below;
        const Status saved = Db::inTransaction(db, [&]() -> Status {
            Result<QList<Stock::NegativeStockRow>> written = writeOpenings(db, entries);
            if (!written)
                return written.status();
            below = std::move(*written);
            if (below.isEmpty() || (agreed && Stock::sameNegativeStock(*agreed, below)))
                return {};
            // Rolled back before the list is shown: nobody waits for the person reading it.
            return Status::cancelled(Bills::BillRefusal::NegativeStock);
        });
        if (saved.ok() || !saved.is(Bills::BillRefusal::NegativeStock))
            return saved;
        Bills::NegativeStockWarning warning;
        warning.rows = below;
        warning.continueOffered = !negativeStockRefused;
        const bool keep = handler && handler(warning);
        if (!warning.continueOffered)
            return Status::refused(Bills::BillRefusal::NegativeStock);
        if (!keep)
            return Status::cancelled(Bills::BillRefusal::NegativeStock);
        agreed = below;
    }
}

} // namespace Dovrak::Admin
