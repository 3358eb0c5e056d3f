#include "reports/stocksummary/inoutdaily.h"

#include "reports/stocksummary/inoutpass.h"
#include "reports/stocksummary/itemstocksums.h"

#include "common/db/numbers.h"
#include "common/db/query.h"
#include "common/query/condition.h"
#include "common/report/itemrecords.h"
#include "common/report/recordnames.h"
#include "common/stock/billtypes.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace Dovrak::StockSummary {

namespace {

struct DailyItem
{
    QString code;
    QString name;
    QString model;
    QString unit;
    qint64 unitId = 0;
    double minQty = 0;
    double maxQty = 0;
};

struct DailyWarehouse
{
    QString code;
    QString name;
};

struct DailyUnit
{
    QString name;
    double factor = 0;
};

struct DailySums
{
    double qty1 = 0;
    double qty2 = 0;
    double qty3 = 0;
};

template<typename T> Result<T> dailyFailure(const QSqlQuery &query)
{
    return Result<T>::failure(query.lastError().text());
}

Result<QHash<qint64, DailyUnit>> readDailyUnits(const QSqlDatabase &db)
{
    using Units = Result<QHash<qint64, DailyUnit>>;
    Result<QSqlQuery> query = Db::select(db, QStringLiteral("SELECT fitemid, fname, fxs FROM tblMeasureUnit"));
    if (!query)
        return Units(query.problem());
    QHash<qint64, DailyUnit> units;
    while (query->next())
        units.insert(query->value(0).toLongLong(), {query->value(1).toString(), query->value(2).toDouble()});
    if (query->lastError().isValid())
        return dailyFailure<QHash<qint64, DailyUnit>>(*query);
    return units;
}

// Every item, with the name of its unit: the unit record's, or the item's own unit text where the
// record is missing.
Result<QHash<qint64, DailyItem>> readDailyItems(const QSqlDatabase &db, const QHash<qint64, DailyUnit> &units)
{
    QHash<qint64, DailyItem> items;
    const Status read = Report::forEachItemRecord(db, [&](const Report::ItemRecord &record) {
        const auto unit = units.constFind(record.unitId);
        items.insert(record.id, {record.code, record.name, record.model,
                                 unit != units.cend() && !unit->name.isEmpty() ? unit->name : record.unit, record.unitId,
                                 record.minQty, record.maxQty});
    });
    if (!read)
        return Result<QHash<qint64, DailyItem>>(read.problem());
    return items;
}

Result<QHash<qint64, DailyWarehouse>> readDailyWarehouses(const QSqlDatabase &db)
{
    using Warehouses = Result<QHash<qint64, DailyWarehouse>>;
    Result<QSqlQuery> query = Db::select(db, QStringLiteral("SELECT fitemid, fnumber, fname FROM tblStock"));
    if (!query)
        return Warehouses(query.problem());
    QHash<qint64, DailyWarehouse> warehouses;
    while (query->next())
        warehouses.insert(query->value(0).toLongLong(), {query->value(1).toString(), query->value(2).toString()});
    if (query->lastError().isValid())
        return dailyFailure<QHash<qint64, DailyWarehouse>>(*query);
    return warehouses;
}

// Codes compare without regard to the case of ASCII letters, as the code columns do (NOCASE).
int dailyCompareCodes(const QString &a, const QString &b)
{
    const auto folded = [](QChar c) { return c >= u'A' && c <= u'Z' ? c.unicode() + (u'a' - u'A') : c.unicode(); };
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const int x = folded(a.at(i));
        const int y = folded(b.at(i));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The rank of each record among `records` (each once; null for none, which ranks first) by its code,
// as dailyCompareCodes orders them: records of equal codes share a rank. Rows are then sorted by ranks
// rather than by comparing their codes again and again.
template<typename Record> QHash<const Record *, quint32> dailyCodeRanks(std::vector<const Record *> records)
{
    static const QString noCode;
    const auto codeOf = [](const Record *record) -> const QString & { return record ? record->code : noCode; };
    std::sort(records.begin(), records.end(),
              [&](const Record *a, const Record *b) { return dailyCompareCodes(codeOf(a), codeOf(b)) < 0; });
    QHash<const Record *, quint32> ranks;
    ranks.reserve(qsizetype(records.size()));
    quint32 rank = 0;
    for (size_t k = 0; k < records.size(); ++k) {
        if (k > 0 && dailyCompareCodes(codeOf(records[k - 1]), codeOf(records[k])) != 0)
            ++rank;
        ranks.insert(records[k], rank);
    }
    return ranks;
}

namespace DailyColumn {
// Columns of the per-item layout; by warehouse every column from Code on is one further right.
enum : int { Key = 0, Date = 1, Code = 2, Name, Model, Qty1, Qty2, Qty3, Qty4, Unit, MinQty, MaxQty, Count };
} // namespace DailyColumn

} // namespace

QString dailyQuantityFormat(int decimals)
{
    QString format = QStringLiteral("#,###");
    if (decimals > 0)
        format += u'.' + QString(decimals, u'#');
    return format;
}

int dailyReportKind(const DailyCriteria &criteria)
{
    if (criteria.report == DailyReport::Daily)
        return criteria.byWarehouse ? 67 : 66;
    return criteria.byWarehouse ? 71 : 70;
}

Report::Run dailyRun(const DailyCriteria &criteria)
{
    Report::Run run;
    run.kind = dailyReportKind(criteria);
    run.from = criteria.from;
    run.to = criteria.to;
    run.byWarehouse = criteria.byWarehouse;
    const QString itemText = criteria.items.text();
    const QString stockText = criteria.warehouses.text();
    const QString codes = QStringLiteral("物料代码:") + itemText + QStringLiteral("  仓库代码:") + stockText;
    if (criteria.report == DailyReport::Daily) {
        run.criteriaTexts[1] = Query::dateText(criteria.from);
        run.tip = QStringLiteral("日期: ") + run.criteriaTexts[1] + QStringLiteral("\r\n") + codes;
    } else {
        run.criteriaTexts[0] = Query::dateText(criteria.from);
        run.criteriaTexts[1] = Query::dateText(criteria.to);
        run.tip = QStringLiteral("起始日期： ") + run.criteriaTexts[0] + QStringLiteral("截止日期：") + run.criteriaTexts[1]
            + QStringLiteral("\r\n") + codes;
    }
    run.criteriaTexts[2] = itemText;
    run.criteriaTexts[3] = stockText;
    return run;
}

Result<QList<DailyRecord>> dailyRecords(const QSqlDatabase &db, const DailyCriteria &criteria, const DailySettings &settings)
{
    using Records = Result<QList<DailyRecord>>;
    const int decimals = settings.quantityDecimals;

    const Result<QHash<qint64, DailyUnit>> units = readDailyUnits(db);
    if (!units)
        return Records(units.problem());
    const Result<QHash<qint64, DailyItem>> items = readDailyItems(db, *units);
    if (!items)
        return Records(items.problem());
    const Result<QHash<qint64, DailyWarehouse>> warehouses = readDailyWarehouses(db);
    if (!warehouses)
        return Records(warehouses.problem());
    std::optional<QSet<qint64>> stockIds;
    if (!criteria.warehouses.isEmpty()) {
        Result<QSet<qint64>> ids = Report::recordIdsInRange(db, QStringLiteral("tblStock"), criteria.warehouses);
        if (!ids)
            return Records(ids.problem());
        stockIds = std::move(*ids);
    }

    // The factor that turns a quantity of a unit into one of the item's unit; 1 where either unit is
    // unknown or has no factor above 0, so that no line is lost.
    // The items by id in a plain list where the ids are dense (as counters give them out), so that a
    // line's item is found without a hash look-up.
    std::vector<const DailyItem *> itemsById;
    bool dense = !items->isEmpty();
    qint64 highestId = 0;
    for (auto item = items->cbegin(); dense && item != items->cend(); ++item) {
        dense = item.key() >= 0;
        highestId = std::max(highestId, item.key());
    }
    if (dense && highestId < 4 * items->size() + 1024) {
        itemsById.assign(size_t(highestId) + 1, nullptr);
        for (auto item = items->cbegin(); item != items->cend(); ++item)
            itemsById[size_t(item.key())] = &item.value();
    }
    const auto itemOf = [&](qint64 itemId) -> const DailyItem * {
        if (!itemsById.empty())
            return itemId >= 0 && size_t(itemId) < itemsById.size() ? itemsById[size_t(itemId)] : nullptr;
        const auto item = items->constFind(itemId);
        return item != items->cend() ? &*item : nullptr;
    };
    const auto factorOf = [&](qint64 itemId, qint64 unitId) {
        if (unitId == 0)
            return 1.0;
        const DailyItem *item = itemOf(itemId);
        if (!item || item->unitId == unitId)
            return 1.0;
        const auto lineUnit = units->constFind(unitId);
        const auto itemUnit = units->constFind(item->unitId);
        if (lineUnit == units->cend() || itemUnit == units->cend() || lineUnit->factor <= 0 || itemUnit->factor <= 0)
            return 1.0;
        return lineUnit->factor / itemUnit->factor;
    };

    InOutPass pass;
    pass.items.codes = criteria.items;
    pass.items.form = Query::CodeRangeForm::PrefixInclusive;
    pass.from = criteria.from;
    pass.to = criteria.report == DailyReport::Daily ? criteria.from : criteria.to;
    pass.withUnit = true;
    pass.sidedTypes = true;

    ItemStockSums<DailySums> sums;
    const Status read = forEachInOutLine(db, pass, [&](InOutPhase phase, const Stock::Movement &line) {
        if (stockIds && !stockIds->contains(line.stockId))
            return;
        const double qty = line.qty * factorOf(line.itemId, line.unitId);
        DailySums &sum = sums[Stock::ItemStock{line.itemId, criteria.byWarehouse ? line.stockId : 0}];
        if (phase == InOutPhase::Opening) {
            sum.qty1 += qty;
            return;
        }
        switch (line.type) {
        case Stock::BillTypeId::Transfer:
        case Stock::BillTypeId::TransferSending:
            if (!criteria.withTransfers)
                return;
            break;
        case Stock::BillTypeId::Stocktake:
        case Stock::BillTypeId::StocktakeGain:
            if (!criteria.withStocktakes)
                return;
            break;
        default:
            break;
        }
        // The layer signs what leaves a warehouse negative: an issue shows as stored.
        if (Stock::billType(line.type).side == Stock::BillSide::Issue)
            sum.qty3 -= qty;
        else
            sum.qty2 += qty;
    });
    if (!read)
        return Records(read.problem());

    // The rows that stay, as their item, warehouse and sums, sorted by item code, then warehouse code;
    // the records are made in that order.
    struct DailyRow
    {
        const DailyItem *item;
        const DailyWarehouse *warehouse; // null: none (per item, or not found)
        const DailySums *sums;
    };
    std::vector<DailyRow> rows;
    rows.reserve(size_t(sums.size()));
    static const DailyItem unknownItem;
    for (const auto &sumsOfItem : sums.items()) {
        const auto found = items->constFind(sumsOfItem.itemId);
        const DailyItem &item = found != items->cend() ? *found : unknownItem;
        for (const auto &entry : sumsOfItem.entries) {
            const DailySums &sum = entry.sums;
            const double qty4 = sum.qty1 + sum.qty2 - sum.qty3;
            const bool quiet = isZero(Round(sum.qty2, decimals)) && isZero(Round(sum.qty3, decimals));
            const bool nothingLeft = isZero(Round(qty4, decimals));
            if ((quiet && nothingLeft && isZero(Round(sum.qty1, decimals))) || (criteria.hideWithoutMovement && quiet)
                || (criteria.hideZeroBalance && nothingLeft))
                continue;
            const DailyWarehouse *warehouse = nullptr;
            if (criteria.byWarehouse) {
                const auto stock = warehouses->constFind(entry.stockId);
                warehouse = stock != warehouses->cend() ? &*stock : nullptr;
            }
            rows.push_back({&item, warehouse, &sum});
        }
    }
    // Each item's and warehouse's code ranked once; the rows in the order of the two ranks.
    QHash<const DailyItem *, quint32> itemRanks;
    QHash<const DailyWarehouse *, quint32> warehouseRanks;
    {
        std::vector<const DailyItem *> rowItems;
        std::vector<const DailyWarehouse *> rowWarehouses;
        for (const DailyRow &row : rows) {
            if (rowItems.empty() || rowItems.back() != row.item)
                rowItems.push_back(row.item);
            if (!warehouseRanks.contains(row.warehouse)) {
                warehouseRanks.insert(row.warehouse, 0);
                rowWarehouses.push_back(row.warehouse);
            }
        }
        itemRanks = dailyCodeRanks(std::move(rowItems));
        warehouseRanks = dailyCodeRanks(std::move(rowWarehouses));
    }
    std::vector<std::pair<quint64, quint32>> order;
    order.reserve(rows.size());
    for (size_t k = 0; k < rows.size(); ++k)
        order.emplace_back(quint64(itemRanks.value(rows[k].item)) << 32 | warehouseRanks.value(rows[k].warehouse), quint32(k));
    std::sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first < b.first; });

    QList<DailyRecord> records;
    records.reserve(qsizetype(rows.size()));
    for (const auto &[key, place] : order) {
        const DailyRow &row = rows[place];
        DailyRecord record;
        takeItemTexts(record, *row.item);
        if (row.warehouse) {
            record.stockCode = row.warehouse->code;
            record.stockName = row.warehouse->name;
        }
        record.qty1 = row.sums->qty1;
        record.qty2 = row.sums->qty2;
        record.qty3 = row.sums->qty3;
        record.qty4 = row.sums->qty1 + row.sums->qty2 - row.sums->qty3;
        records.append(std::move(record));
    }
    sums.release();
    return records;
}

namespace {

// The columns and the header row of the grid, without rows.
Report::Table dailyHeader(const DailyCriteria &criteria, const DailySettings &settings)
{
    const QString quantity = dailyQuantityFormat(settings.quantityDecimals);
    const auto text = [](const QString &title) { return Report::textColumn({title}); };
    const auto number = [&](const QString &title) { return Report::numberColumn({title}, quantity); };
    QList<Report::Column> columns{text(QStringLiteral("日期")), text(QStringLiteral("日期"))};
    if (criteria.byWarehouse)
        columns.append(text(QStringLiteral("仓库名称")));
    columns << text(QStringLiteral("物料代码")) << text(QStringLiteral("物料名称")) << text(QStringLiteral("规格型号"))
            << number(QStringLiteral("昨日结存")) << number(QStringLiteral("今日收入")) << number(QStringLiteral("今日发出"))
            << number(QStringLiteral("今日结存")) << text(QStringLiteral("默认计量单位")) << number(QStringLiteral("最低库存"))
            << number(QStringLiteral("最高库存"));
    return Report::Table(columns, 1);
}

} // namespace

DailyRows::DailyRows(QList<DailyRecord> records, const DailyCriteria &criteria, const DailySettings &settings)
    : m_header(dailyHeader(criteria, settings)), m_records(std::move(records)),
      m_day(criteria.report == DailyReport::Daily ? Query::dateText(criteria.from) : QString()), m_from(criteria.from),
      m_to(criteria.report == DailyReport::Daily ? criteria.from : criteria.to), m_shift(criteria.byWarehouse ? 1 : 0)
{
    for (const DailyRecord &record : std::as_const(m_records)) {
        m_totals[0] += record.qty1;
        m_totals[1] += record.qty2;
        m_totals[2] += record.qty3;
        m_totals[3] += record.qty4;
    }
}

Report::RowKind DailyRows::rowKind(int r) const
{
    return isTotal(r) ? Report::RowKind::Total : Report::RowKind::Data;
}

Report::DrillKeys DailyRows::drillKeys(int r) const
{
    if (isTotal(r))
        return {};
    return Report::DrillKeys{m_records.at(r).code, m_from, m_to, 0};
}

std::optional<double> DailyRows::number(int r, int c) const
{
    const int k = c - m_shift;
    std::optional<double> value;
    if (k >= DailyColumn::Qty1 && k <= DailyColumn::Qty4) {
        if (isTotal(r)) {
            value = m_totals[k - DailyColumn::Qty1];
        } else {
            const DailyRecord &record = m_records.at(r);
            const double quantities[4] = {record.qty1, record.qty2, record.qty3, record.qty4};
            value = quantities[k - DailyColumn::Qty1];
        }
    } else if ((k == DailyColumn::MinQty || k == DailyColumn::MaxQty) && !isTotal(r)) {
        value = k == DailyColumn::MinQty ? m_records.at(r).minQty : m_records.at(r).maxQty;
    }
    // Zero quantities, minima and maxima show as empty cells.
    if (value && isZero(*value))
        return std::nullopt;
    return value;
}

QString DailyRows::text(int r, int c) const
{
    if (isTotal(r))
        return c == DailyColumn::Date ? QStringLiteral("合计") : QString();
    const DailyRecord &record = m_records.at(r);
    if (c == DailyColumn::Key)
        return record.code;
    if (c == DailyColumn::Date)
        return m_day;
    if (m_shift == 1 && c == DailyColumn::Code)
        return record.stockName;
    switch (c - m_shift) {
    case DailyColumn::Code:
        return record.code;
    case DailyColumn::Name:
        return record.name;
    case DailyColumn::Model:
        return record.model;
    case DailyColumn::Unit:
        return record.unit;
    default:
        return QString();
    }
}

Result<Report::Table> inOutDaily(const QSqlDatabase &db, const DailyCriteria &criteria, const DailySettings &settings)
{
    return Report::tableOf(inOutDailyRows(db, criteria, settings));
}

Result<DailyRows> inOutDailyRows(const QSqlDatabase &db, const DailyCriteria &criteria, const DailySettings &settings)
{
    Result<QList<DailyRecord>> records = dailyRecords(db, criteria, settings);
    if (!records)
        return Result<DailyRows>(records.problem());
    return DailyRows(std::move(*records), criteria, settings);
}

} // namespace Dovrak::StockSummary
