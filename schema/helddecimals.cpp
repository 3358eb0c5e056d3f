#include "schema/helddecimals.h"

#include "common/db/numbers.h"
#include "common/db/query.h"
#include "common/db/systeminfo.h"
#include "common/stock/billtypes.h"
#include "common/stock/openingstock.h"
#include "common/stock/zerorule.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Dovrak::Schema {

namespace {

namespace SystemInfo = Db::SystemInfo;

// An expression of decimals as the held-decimals rule reads it: an empty value and a value that is
// no whole number count as none, more than ZeroRule::MaxDecimals as that many.
QString decimalsSql(const QString &expression)
{
    return QStringLiteral("min(%1, max(0, CAST(%2 AS INTEGER)))").arg(Stock::ZeroRule::MaxDecimals).arg(expression);
}

// The decimals the set shows, as row 8 holds them (before the write, in a trigger): its value, or
// the default where the set has no row 8.
QString shownDecimalsSql()
{
    return QStringLiteral("ifnull((SELECT trim(ifnull(fvalue, '')) FROM tblSystemInfo WHERE ftypeid = %1), '%2')")
        .arg(SystemInfo::QuantityDecimals.id)
        .arg(Stock::ZeroRule::DefaultQuantityDecimals);
}

// A trigger that fires BEFORE `event` WHEN `when` and raises row 48 to `decimals`, an expression of
// the row it fires for (read by decimalsSql), where the row holds fewer.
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
    const QString decimals = decimalsSql(trigger.decimals);
    return QStringLiteral("CREATE TRIGGER %1 BEFORE %2 WHEN %3 BEGIN "
                          "UPDATE tblSystemInfo SET fvalue = %4 WHERE ftypeid = %5 AND ifnull(CAST(fvalue AS INTEGER), 0) < %4; "
                          "INSERT INTO tblSystemInfo (ftypeid, fname, fvalue, fdescription) SELECT %5, '%6', %4, '%6' "
                          "WHERE NOT EXISTS (SELECT 1 FROM tblSystemInfo WHERE ftypeid = %5); END")
        .arg(trigger.name, trigger.event, trigger.when, decimals, QString::number(held.id), held.nameText());
}

// Makes the triggers that raise row 48 before a write lowers the decimals of the set or of a
// quantity column, replacing those of an earlier version of the step.
Status makeHeldTriggers(const QSqlDatabase &db)
{
    const QString quantityColumn =
        QStringLiteral("OLD.ftypeid IN (%1) AND OLD.fFieldName = 'fqty' COLLATE NOCASE").arg(Stock::stockMovingTypesSql());
    const int setsRow = SystemInfo::QuantityDecimals.id;
    const QString setsRowExists = QStringLiteral("EXISTS (SELECT 1 FROM tblSystemInfo WHERE ftypeid = %1)").arg(setsRow);
    const HeldTrigger triggers[] = {
        {QStringLiteral("tr_tblBillInfoEntry_held_update"),
         QStringLiteral("UPDATE OF ftypeid, fFieldName, fNumberDec ON tblBillInfoEntry"), quantityColumn,
         QStringLiteral("ifnull(OLD.fNumberDec, 0)")},
        {QStringLiteral("tr_tblBillInfoEntry_held_delete"), QStringLiteral("DELETE ON tblBillInfoEntry"), quantityColumn,
         QStringLiteral("ifnull(OLD.fNumberDec, 0)")},
        // Also an update of another row onto row 8 (UPDATE OR REPLACE … SET ftypeid = 8), which takes
        // the place of the row 8 there without a delete trigger, or of none.
        {QStringLiteral("tr_tblSystemInfo_held_update"), QStringLiteral("UPDATE ON tblSystemInfo"),
         QStringLiteral("OLD.ftypeid = %1 OR NEW.ftypeid = %1").arg(setsRow), shownDecimalsSql()},
        {QStringLiteral("tr_tblSystemInfo_held_delete"), QStringLiteral("DELETE ON tblSystemInfo"),
         QStringLiteral("OLD.ftypeid = %1").arg(setsRow), QStringLiteral("trim(ifnull(OLD.fvalue, ''))")},
        // A row 8 written anew (INSERT OR REPLACE, as the parameter window writes it) replaces the one there.
        {QStringLiteral("tr_tblSystemInfo_held_replace"), QStringLiteral("INSERT ON tblSystemInfo"),
         QStringLiteral("NEW.ftypeid = %1 AND %2").arg(setsRow).arg(setsRowExists), shownDecimalsSql()},
        // A row 8 where there was none: the set showed the default, which fewer decimals lower. (A set
        // is made with row 8 at the default, and so without row 48.)
        {QStringLiteral("tr_tblSystemInfo_held_insert"), QStringLiteral("INSERT ON tblSystemInfo"),
         QStringLiteral("NEW.ftypeid = %1 AND NOT %2 AND %3 < %4")
             .arg(setsRow)
             .arg(setsRowExists, decimalsSql(QStringLiteral("trim(ifnull(NEW.fvalue, ''))")))
             .arg(Stock::ZeroRule::DefaultQuantityDecimals),
         shownDecimalsSql()},
    };
    for (const HeldTrigger &trigger : triggers) {
        Status made = Db::execute(db, QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(trigger.name));
        if (made)
            made = Db::execute(db, triggerSql(trigger));
        if (!made)
            return made;
    }
    return {};
}

// The decimals of the quantities people typed into the set: the lines of the bills that move stock
// (cancelled or not) and the rows of the opening data. The period rows (types 1 and 2, also those a
// carry-forward starts from) are sums the program wrote, whose residues are no figure anybody typed.
Result<int> typedQuantityDecimals(const QSqlDatabase &db)
{
    const Query::Condition openingData = Stock::OpeningStock().balanceCondition(QStringLiteral("s"));
    Result<QSqlQuery> quantities = Db::select(
        db,
        QStringLiteral("SELECT b.fqty FROM icstockbillentry AS b INNER JOIN icstockbill AS a ON a.finterid = b.finterid "
                       "WHERE a.ftrantype IN (%1) UNION SELECT s.fqty FROM tblStockbal AS s WHERE %2")
            .arg(Stock::stockMovingTypesSql(), openingData.sql()),
        openingData.values());
    if (!quantities)
        return quantities.problem();
    int most = 0;
    while (quantities->next()) {
        bool number = false;
        const double qty = quantities->value(0).toDouble(&number);
        if (number)
            most = std::max(most, typedFigureDecimals(qty));
    }
    return most;
}

// The decimals row 48 holds, as the held-decimals rule reads them (none where the set has no row 48).
Result<int> heldRowDecimals(const QSqlDatabase &db)
{
    const Result<QVariant> held = Db::scalar(
        db, QStringLiteral("SELECT %1 FROM tblSystemInfo WHERE ftypeid = ?").arg(decimalsSql(QStringLiteral("fvalue"))),
        {SystemInfo::HeldQuantityDecimals.id});
    if (!held)
        return held.problem();
    return held->toInt();
}

} // namespace

// How many units in its last place a figure worked out of typed figures may lie from its decimal.
constexpr double FigureResidueUlps = 64;

int typedFigureDecimals(double figure)
{
    if (!std::isfinite(figure))
        return 0;
    // The most decimals whose half unit a residue of figures of this size stays below. A figure worked
    // out of typed figures (a stocktake's difference, 100.7 - 99.6 = 1.1000000000000085) lies some tens
    // of units in its last place from its decimal: 64 units are allowed for.
    const double residue = FigureResidueUlps * std::numeric_limits<double>::epsilon() * std::fabs(figure);
    int decimals = 0;
    double halfUnit = 0.5;
    while (decimals < Stock::ZeroRule::MaxDecimals && halfUnit / 10 > residue) {
        halfUnit /= 10;
        ++decimals;
    }
    const QString text = decimalText(Round(figure, decimals));
    const qsizetype point = text.indexOf(u'.');
    return point < 0 ? 0 : int(text.size() - point - 1);
}

Status keepHeldQuantityDecimals(const QSqlDatabase &db)
{
    if (const Status made = makeHeldTriggers(db); !made)
        return made;
    const Result<int> typed = typedQuantityDecimals(db);
    if (!typed)
        return typed.status();
    const Result<int> held = heldRowDecimals(db);
    if (!held)
        return held.status();
    if (*typed <= *held)
        return {};
    return SystemInfo::write(db, SystemInfo::HeldQuantityDecimals, QString::number(*typed));
}

Status recountHeldQuantityDecimals(const QSqlDatabase &db)
{
    if (const Status made = makeHeldTriggers(db); !made)
        return made;
    // What the set holds stock at now: the decimals it shows and those of its quantity columns (its
    // layout), and row 48.
    const Result<QVariant> layout = Db::scalar(
        db,
        QStringLiteral(
            "SELECT max(%1, ifnull((SELECT max(%2) FROM tblBillInfoEntry WHERE ftypeid IN (%3) AND fFieldName = 'fqty'), 0))")
            .arg(decimalsSql(shownDecimalsSql()), decimalsSql(QStringLiteral("ifnull(fNumberDec, 0)")),
                 Stock::stockMovingTypesSql()));
    if (!layout)
        return layout.status();
    const Result<int> held = heldRowDecimals(db);
    if (!held)
        return held.status();
    const Result<int> typed = typedQuantityDecimals(db);
    if (!typed)
        return typed.status();
    // Row 48 matters where it is above the layout: written where the set holds stock at other
    // decimals than the recount, so that a set made anew (without row 48) stays without it.
    const int recounted = std::max(layout->toInt(), *typed);
    if (std::max(layout->toInt(), *held) == recounted)
        return {};
    return SystemInfo::write(db, SystemInfo::HeldQuantityDecimals, QString::number(recounted));
}

} // namespace Dovrak::Schema
