#include "basicdata/core/itemunit.h"

#include "common/db/statements.h"
#include "common/stock/openingrows.h"

#include <optional>

namespace Dovrak::BasicData {

namespace {

// A unit with its record's factor, none where it has no record (no record id, or one the set lacks).
struct MeasuredUnit
{
    ItemUnit unit;
    std::optional<double> factor;
};

// The units of a change: the one item `itemId` keeps (none for a new item, or one the set lacks), named
// as its record names it, and the one the text `typed` (trimmed) names: the item's own record where it
// has that name, else the first record of that name by id, else the text without a record. One
// statement, as the import asks it for every row.
struct UnitChange
{
    std::optional<MeasuredUnit> before;
    MeasuredUnit after;
};

Result<UnitChange> readUnitChange(Db::Statements &statements, qint64 itemId, const QString &typed)
{
    UnitChange change{std::nullopt, {{typed, 0}, std::nullopt}};
    const Status read = statements.forEachRow(
        QStringLiteral("SELECT i.fitemid IS NOT NULL, ifnull(i.funit, ''), ifnull(i.funitid, 0), own.fitemid IS NOT NULL, "
                       "own.fname, ifnull(own.fxs, 0), n.fitemid, n.fname, ifnull(n.fxs, 0) "
                       "FROM (SELECT ? AS typed, ? AS item) AS q "
                       "LEFT JOIN icitem AS i ON i.fitemid = q.item "
                       "LEFT JOIN tblMeasureUnit AS own ON own.fitemid = i.funitid "
                       "LEFT JOIN tblMeasureUnit AS n ON q.typed <> '' AND n.fitemid = CASE WHEN own.fname = q.typed "
                       "THEN own.fitemid ELSE (SELECT min(u.fitemid) FROM tblMeasureUnit AS u WHERE u.fname = q.typed) END"),
        {typed, itemId}, [&](const Db::SqliteStatement &row) {
            if (row.value(0).toInt() != 0) {
                MeasuredUnit &before = change.before.emplace();
                before.unit = {row.value(1).toString().trimmed(), row.value(2).toLongLong()};
                if (row.value(3).toInt() != 0) {
                    before.factor = row.value(5).toDouble();
                    if (const QString name = row.value(4).toString(); !name.isEmpty())
                        before.unit.text = name;
                }
            }
            if (const QVariant named = row.value(6); !named.isNull()) {
                change.after.unit = {row.value(7).toString(), named.toLongLong()};
                change.after.factor = row.value(8).toDouble();
            }
            return false;
        });
    if (!read)
        return read.problem();
    return change;
}

// Whether quantities stored in unit `from` read the same in unit `to`: the same record, two records
// of the same factor, or, where either has no record to give a factor, the same text.
bool measuresAlike(const MeasuredUnit &from, const MeasuredUnit &to)
{
    if (from.factor && to.factor)
        return from.unit.recordId == to.unit.recordId || *from.factor == *to.factor;
    return from.unit.text.compare(to.unit.text, Qt::CaseInsensitive) == 0;
}

} // namespace

QString unitChangeRefusedMessage(const QString &from, const QString &to)
{
    const auto named = [](const QString &unit) {
        return unit.isEmpty() ? QStringLiteral("空") : QStringLiteral("\"") + unit + QStringLiteral("\"");
    };
    return QStringLiteral("计量单位不能由%1改为%2：该货品已有单据、期初余额或库存，已记的数量不随单位换算，"
                          "只能改为换算系数相同的单位!")
        .arg(named(from), named(to));
}

Result<ItemUnit> takeItemUnit(Db::Statements &statements, qint64 itemId, const QString &typed)
{
    const Result<UnitChange> change = readUnitChange(statements, itemId, typed.trimmed());
    if (!change)
        return change.problem();
    const std::optional<MeasuredUnit> &before = change->before;
    const MeasuredUnit &after = change->after;
    // An item that has no unit yet may be given one whatever its history: its quantities were stored in
    // no unit, and read the same in the one it is given (the daily report takes them as stored).
    const bool hadNoUnit = before && before->unit.text.isEmpty() && !before->factor;
    if (!before || hadNoUnit || measuresAlike(*before, after))
        return after.unit;
    const Result<bool> history = Stock::hasStockHistory(statements, itemId);
    if (!history)
        return history.problem();
    if (*history)
        return Result<ItemUnit>::refused(unitChangeRefusedMessage(before->unit.text, after.unit.text));
    return after.unit;
}

} // namespace Dovrak::BasicData
