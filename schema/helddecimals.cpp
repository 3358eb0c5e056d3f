#include "schema/helddecimals.h"

#include "common/db/numbers.h"
#include "common/db/query.h"
#include "common/db/systeminfo.h"
#include "common/stock/billtypes.h"
#include "common/stock/zerorule.h"

#include <algorithm>

namespace Dovrak::Schema {

namespace {

namespace SystemInfo = Db::SystemInfo;

// A trigger that fires BEFORE `event` WHEN `when` and raises row 48 to `decimals`, an expression of
// the row it fires for (an empty value and a value that is no whole number count as none, more than
// ZeroRule::MaxDecimals as that many), where the row holds fewer.
struct HeldTrigger
{
    QString name;
    QString event;
    QString when;
    QString decimals;
};

QString triggerSql(const HeldTrigger &trigger)
{
    const SystemInfo::Row &held = SystemInfo::HeldQuantityDecimals;
    const QString decimals =
        QStringLiteral("min(%1, max(0, CAST(%2 AS INTEGER)))").arg(Stock::ZeroRule::MaxDecimals).arg(trigger.decimals);
    return QStringLiteral("CREATE TRIGGER %1 BEFORE %2 WHEN %3 BEGIN "
                          "UPDATE tblSystemInfo SET fvalue = %4 WHERE ftypeid = %5 AND ifnull(CAST(fvalue AS INTEGER), 0) < %4; "
                          "INSERT INTO tblSystemInfo (ftypeid, fname, fvalue, fdescription) SELECT %5, '%6', %4, '%6' "
                          "WHERE NOT EXISTS (SELECT 1 FROM tblSystemInfo WHERE ftypeid = %5); END")
        .arg(trigger.name, trigger.event, trigger.when, decimals, QString::number(held.id), held.nameText());
}

// The decimals of the quantities stored in the lines of the bills that move stock and in the opening
// rows: the most decimals of the figures they stand for (decimalText), 15 at most.
Result<int> storedQuantityDecimals(const QSqlDatabase &db)
{
    Result<QSqlQuery> quantities = Db::select(
        db,
        QStringLiteral("SELECT b.fqty FROM icstockbillentry AS b INNER JOIN icstockbill AS a ON a.finterid = b.finterid "
                       "WHERE a.ftrantype IN (%1) UNION SELECT fqty FROM tblStockbal")
            .arg(Stock::stockMovingTypesSql()));
    if (!quantities)
        return quantities.problem();
    int most = 0;
    while (quantities->next()) {
        bool number = false;
        const double qty = quantities->value(0).toDouble(&number);
        if (!number)
            continue;
        const QString text = decimalText(qty);
        const qsizetype point = text.indexOf(u'.');
        if (point >= 0)
            most = std::max(most, int(text.size() - point - 1));
    }
    return std::min(most, Stock::ZeroRule::MaxDecimals);
}

} // namespace

Status keepHeldQuantityDecimals(const QSqlDatabase &db)
{
    const QString quantityColumn =
        QStringLiteral("OLD.ftypeid IN (%1) AND OLD.fFieldName = 'fqty' COLLATE NOCASE").arg(Stock::stockMovingTypesSql());
    const QString setsDecimals = QStringLiteral("OLD.ftypeid = %1").arg(SystemInfo::QuantityDecimals.id);
    const QString oldSetsDecimals = QStringLiteral("trim(ifnull(OLD.fvalue, ''))");
    const HeldTrigger triggers[] = {
        {QStringLiteral("tr_tblBillInfoEntry_held_update"),
         QStringLiteral("UPDATE OF ftypeid, fFieldName, fNumberDec ON tblBillInfoEntry"), quantityColumn,
         QStringLiteral("ifnull(OLD.fNumberDec, 0)")},
        {QStringLiteral("tr_tblBillInfoEntry_held_delete"), QStringLiteral("DELETE ON tblBillInfoEntry"), quantityColumn,
         QStringLiteral("ifnull(OLD.fNumberDec, 0)")},
        {QStringLiteral("tr_tblSystemInfo_held_update"), QStringLiteral("UPDATE ON tblSystemInfo"), setsDecimals,
         oldSetsDecimals},
        {QStringLiteral("tr_tblSystemInfo_held_delete"), QStringLiteral("DELETE ON tblSystemInfo"), setsDecimals,
         oldSetsDecimals},
        // A row 8 written anew (INSERT OR REPLACE, as the parameter window writes it) replaces the one there.
        {QStringLiteral("tr_tblSystemInfo_held_replace"), QStringLiteral("INSERT ON tblSystemInfo"),
         QStringLiteral("NEW.ftypeid = %1 AND EXISTS (SELECT 1 FROM tblSystemInfo WHERE ftypeid = %1)")
             .arg(SystemInfo::QuantityDecimals.id),
         QStringLiteral("(SELECT trim(ifnull(fvalue, '')) FROM tblSystemInfo WHERE ftypeid = %1)")
             .arg(SystemInfo::QuantityDecimals.id)},
    };
    for (const HeldTrigger &trigger : triggers) {
        Status made = Db::execute(db, QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(trigger.name));
        if (made)
            made = Db::execute(db, triggerSql(trigger));
        if (!made)
            return made;
    }
    const Result<int> stored = storedQuantityDecimals(db);
    if (!stored)
        return stored.status();
    const Result<QVariant> held = SystemInfo::value(db, SystemInfo::HeldQuantityDecimals);
    if (!held)
        return held.status();
    if (*stored <= (held->isValid() ? held->toInt() : 0))
        return {};
    return SystemInfo::write(db, SystemInfo::HeldQuantityDecimals, QString::number(*stored));
}

} // namespace Dovrak::Schema
