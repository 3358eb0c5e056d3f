#pragma once

// A change of a stored bill, for the cost-run tests that change bills beside the runs (and the other
// program they start).

#include "bills/core/billdraft.h"
#include "common/db/query.h"
#include "common/platform/result.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace Dovrak::Testing {

// The stored bill `interId` as a draft for BillEngine::updateBill, the quantity of its first line set
// to `qty` (its amount at the line's price); the other lines as stored.
inline Result<Bills::BillDraft> changedBillDraft(const QSqlDatabase &db, int interId, double qty)
{
    Result<QSqlQuery> header = Db::select(
        db, QStringLiteral("SELECT ftrantype, fdate, frob, fbillno, fstockid1, fstockid2 FROM icstockbill WHERE finterid = ?"),
        {interId});
    if (!header)
        return header.problem();
    if (!header->next())
        return Result<Bills::BillDraft>::failure(QStringLiteral("no bill %1").arg(interId));
    Bills::BillDraft draft;
    draft.billType = header->value(0).toInt();
    draft.date = QDate::fromString(header->value(1).toString().left(10), Qt::ISODate);
    draft.rob = header->value(2).toInt();
    draft.billNo = header->value(3).toString();
    draft.headerFields = {{QStringLiteral("fstockid1"), header->value(4)}, {QStringLiteral("fstockid2"), header->value(5)}};
    draft.lineColumns = {QStringLiteral("fitemid"), QStringLiteral("fqty"), QStringLiteral("fprice"), QStringLiteral("famount")};
    Result<QSqlQuery> lines = Db::select(
        db,
        QStringLiteral(
            "SELECT fentryid, fitemid, fqty, fprice, famount FROM icstockbillentry WHERE finterid = ? ORDER BY forderid"),
        {interId});
    if (!lines)
        return lines.problem();
    while (lines->next()) {
        const bool first = draft.lines.isEmpty();
        const double price = lines->value(3).toDouble();
        const double lineQty = first ? qty : lines->value(2).toDouble();
        draft.lines.append(
            {lines->value(0).toInt(), {lines->value(1), lineQty, price, first ? lineQty * price : lines->value(4).toDouble()}});
    }
    return draft;
}

} // namespace Dovrak::Testing
