#include "basicdata/core/itemunit.h"

#include "common/db/statements.h"

#include <optional>

namespace Dovrak::BasicData {

namespace {

// A unit with its record's factor, none where it has no record (no record id, or one the set lacks).
struct MeasuredUnit
{
    ItemUnit unit;
    std::optional<double> factor;
};

// The unit item `itemId` keeps, named as its record names it; none for an item the set lacks.
Result<std::optional<MeasuredUnit>> storedItemUnit(Db::Statements &statements, qint64 itemId)
{
    std::optional<MeasuredUnit> stored;
    const Status read = statements.forEachRow(
        QStringLiteral("SELECT ifnull(i.funit, ''), ifnull(i.funitid, 0), u.fitemid IS NOT NULL, u.fname, ifnull(u.fxs, 0) "
                       "FROM icitem AS i LEFT JOIN tblMeasureUnit AS u ON u.fitemid = i.funitid WHERE i.fitemid = ?"),
        {itemId}, [&](const Db::SqliteStatement &row) {
            MeasuredUnit unit{{row.value(0).toString().trimmed(), row.value(1).toLongLong()}, std::nullopt};
            if (row.value(2).toInt() != 0) {
                unit.factor = row.value(4).toDouble();
                const QString name = row.value(3).toString();
                if (!name.isEmpty())
                    unit.unit.text = name;
            }
            stored = unit;
            return false;
        });
    if (!read)
        return read.problem();
    return stored;
}

// The unit the text `typed` (trimmed) names: the record `ownRecordId` where it has that name, else the
// first record of that name by id, else the text without a record.
Result<MeasuredUnit> unitNamed(Db::Statements &statements, const QString &typed, qint64 ownRecordId)
{
    MeasuredUnit named{{typed, 0}, std::nullopt};
    if (typed.isEmpty())
        return named;
    const Status read = statements.forEachRow(
        QStringLiteral("SELECT fitemid, fname, ifnull(fxs, 0) FROM tblMeasureUnit WHERE fname = ? "
                       "ORDER BY fitemid <> ?, fitemid LIMIT 1"),
        {typed, ownRecordId}, [&](const Db::SqliteStatement &row) {
            named.unit = {row.value(1).toString(), row.value(0).toLongLong()};
            named.factor = row.value(2).toDouble();
            return false;
        });
    if (!read)
        return read.problem();
    return named;
}

// Whether quantities stored in unit `from` read the same in unit `to`: the same record, two records
// of the same factor, or, where either has no record to give a factor, the same text.
bool measuresAlike(const MeasuredUnit &from, const MeasuredUnit &to)
{
    if (from.factor && to.factor)
        return from.unit.recordId == to.unit.recordId || *from.factor == *to.factor;
    return from.unit.text.compare(to.unit.text, Qt::CaseInsensitive) == 0;
}

// Whether the item has lines of any bill, opening or period rows, or rows of current stock.
Result<bool> hasStockHistory(Db::Statements &statements, qint64 itemId)
{
    const Result<QVariant> found = statements.scalar(
        QStringLiteral("SELECT EXISTS (SELECT 1 FROM icstockbillentry WHERE fitemid = ?) "
                       "OR EXISTS (SELECT 1 FROM tblStockbal WHERE fitemid = ?) "
                       "OR EXISTS (SELECT 1 FROM tblTimeStock WHERE fitemid = ?)"),
        {itemId, itemId, itemId});
    if (!found)
        return found.problem();
    return found->toInt() != 0;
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
    std::optional<MeasuredUnit> before;
    if (itemId != 0) {
        const Result<std::optional<MeasuredUnit>> stored = storedItemUnit(statements, itemId);
        if (!stored)
            return stored.problem();
        before = *stored;
    }
    const Result<MeasuredUnit> taken = unitNamed(statements, typed.trimmed(), before ? before->unit.recordId : 0);
    if (!taken)
        return taken.problem();
    if (!before || measuresAlike(*before, *taken))
        return taken->unit;
    const Result<bool> history = hasStockHistory(statements, itemId);
    if (!history)
        return history.problem();
    if (*history)
        return Result<ItemUnit>::refused(unitChangeRefusedMessage(before->unit.text, taken->unit.text));
    return taken->unit;
}

} // namespace Dovrak::BasicData
