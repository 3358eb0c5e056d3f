#include "reports/stocksummary/inoutdaily.h"

#include "reports/stocksummary/inoutpass.h"
#include "reports/stocksummary/itemstocksums.h"

#include "common/db/numbers.h"
#include "common/db/query.h"
#include "common/query/condition.h"
#include "common/report/coderanks.h"
#include "common/report/itemrecords.h"
#include "common/report/recordnames.h"
#include "common/stock/billtypes.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <limits>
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
    quint32 rank = 0; // by code among the items of the rows (common/report/coderanks.h)
};

struct DailyWarehouse
{
    QString code;
    QString name;
    quint32 rank = 0; // by code (common/report/coderanks.h)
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
        items.insert(record.id,
                     {record.code, record.name, record.model,
                      unit != units.cend() && !unit->name.isEmpty() ? unit->name : record.unit, record.unitId, record.minQty,
                      record.maxQty});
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
    const QString itemLabel = QStringLiteral("物料代码:");
    const QString stockLabel = QStringLiteral("仓库代码:");
    const QString codes = itemLabel + itemText + QStringLiteral("  ") + stockLabel + stockText;
    // Each criteria text with the label the tip gives it.
    const QString from = Query::dateText(criteria.from);
    if (criteria.report == DailyReport::Daily) {
        const QString dayLabel = QStringLiteral("日期: ");
        run.setCriteria({QString(), dayLabel, itemLabel, stockLabel}, {QString(), from, itemText, stockText});
        run.tip = dayLabel + from + QStringLiteral("\r\n") + codes;
    } else {
        const QString to = Query::dateText(criteria.to);
        const QString fromLabel = QStringLiteral("起始日期： ");
        const QString toLabel = QStringLiteral("截止日期：");
        run.setCriteria({fromLabel, toLabel, itemLabel, stockLabel}, {from, to, itemText, stockText});
        run.tip = fromLabel + from + toLabel + to + QStringLiteral("\r\n") + codes;
    }
    return run;
}

namespace {

// A row of the report as the run lists it: where its texts are and its quantities. A fraction of a
// DailyRecord's size: a year's two hundred thousand rows are made on every run.
struct ListedDailyRow
{
    const DailyItem *item = nullptr;
    const DailyWarehouse *warehouse = nullptr; // null: none (per item, or not found)
    double qty[4] = {};                        // opening, receipts, issues, closing
};

// The rows of a run beside the texts they point to.
struct ListedDaily
{
    QHash<qint64, DailyUnit> units;
    QHash<qint64, DailyItem> items;
    QHash<qint64, DailyWarehouse> warehouses;
    DailyItem unknownItem; // the item of rows whose item is not found
    std::vector<ListedDailyRow> rows;

    // Hands each row to `visit` with its texts, in the order shown.
    void forEach(const std::function<void(const DailyRows::RecordView &)> &visit) const
    {
        static const QString none;
        for (const ListedDailyRow &row : rows) {
            const DailyItem &item = *row.item;
            const double numbers[6] = {row.qty[0], row.qty[1], row.qty[2], row.qty[3], item.minQty, item.maxQty};
            visit({item.code, item.name, item.model, item.unit, row.warehouse ? row.warehouse->name : none, numbers});
        }
    }
};

// Sums the lines and opening rows of the run per item, or item and warehouse, into opening, receipts
// and issues, each turned from its own unit into its item's.
Status sumDailyLines(const QSqlDatabase &db, const DailyCriteria &criteria, const ListedDaily &listed,
                     ItemStockSums<DailySums> &sums)
{
    std::optional<QSet<qint64>> stockIds;
    if (!criteria.warehouses.isEmpty()) {
        Result<QSet<qint64>> ids = Report::recordIdsInRange(db, QStringLiteral("tblStock"), criteria.warehouses);
        if (!ids)
            return ids.problem();
        stockIds = std::move(*ids);
    }
    const QHash<qint64, DailyUnit> &units = listed.units;
    const QHash<qint64, DailyItem> &items = listed.items;

    // The unit of each item, by id in a plain list where the ids are dense (as counters give them out),
    // so that a line's unit is compared with its item's without a hash look-up or a look at the item's
    // record far in memory; NoItem for an id that is no item.
    constexpr qint64 NoItem = std::numeric_limits<qint64>::min();
    std::vector<qint64> unitById;
    bool dense = !items.isEmpty();
    qint64 highestId = 0;
    for (auto item = items.cbegin(); dense && item != items.cend(); ++item) {
        dense = item.key() >= 0;
        highestId = std::max(highestId, item.key());
    }
    if (dense && highestId < 4 * items.size() + 1024) {
        unitById.assign(size_t(highestId) + 1, NoItem);
        for (auto item = items.cbegin(); item != items.cend(); ++item)
            unitById[size_t(item.key())] = item->unitId;
    }
    const auto unitOfItem = [&](qint64 itemId) -> qint64 {
        if (!unitById.empty())
            return itemId >= 0 && size_t(itemId) < unitById.size() ? unitById[size_t(itemId)] : NoItem;
        const auto item = items.constFind(itemId);
        return item != items.cend() ? item->unitId : NoItem;
    };
    // The factor that turns a quantity of a unit into one of the item's unit, for a line and an opening
    // row alike (each in the unit it was stored in); 1 where either unit is unknown or has no factor
    // above 0, so that no line is lost.
    const auto factorOf = [&](qint64 itemId, qint64 unitId) {
        if (unitId == 0)
            return 1.0;
        const qint64 itemUnitId = unitOfItem(itemId);
        if (itemUnitId == NoItem || itemUnitId == unitId)
            return 1.0;
        const auto lineUnit = units.constFind(unitId);
        const auto itemUnit = units.constFind(itemUnitId);
        if (lineUnit == units.cend() || itemUnit == units.cend() || lineUnit->factor <= 0 || itemUnit->factor <= 0)
            return 1.0;
        return lineUnit->factor / itemUnit->factor;
    };

    InOutPass pass;
    pass.items.codes = criteria.items;
    pass.items.form = Query::CodeRangeForm::PrefixInclusive;
    pass.from = criteria.from;
    pass.to = criteria.report == DailyReport::Daily ? criteria.from : criteria.to;
    pass.withUnit = true;
    pass.withAmount = false;
    pass.sidedTypes = true;

    return forEachInOutLine(db, pass, [&](InOutPhase phase, const Stock::Movement &line) {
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
}

// Lists the rows of `sums` that stay into listed.rows, sorted by item code, then warehouse code. A
// quantity is nothing only where `rule` finds it so at the held decimals: an issue of 0.0005 where a 数量
// column keeps four is the day's movement in a set that shows two.
void listDailyRows(const std::vector<ItemStockSums<DailySums>::Item> &sums, const DailyCriteria &criteria,
                   const Stock::ZeroRule &rule, ListedDaily &listed)
{
    // Each warehouse's code ranked once among all; each item's among the rows' items (the unknown item
    // at most once more) once they are known. The rows are then sorted by the two ranks.
    const quint32 noWarehouseRank = Report::rankAllByCode(listed.warehouses);
    std::vector<ListedDailyRow> rows;
    rows.reserve(size_t(sums.size()));
    std::vector<DailyItem *> rowItems;
    for (const auto &sumsOfItem : sums) {
        const auto found = listed.items.find(sumsOfItem.itemId);
        DailyItem &item = found != listed.items.end() ? *found : listed.unknownItem;
        const size_t firstRow = rows.size();
        for (const auto &entry : sumsOfItem.entries) {
            const DailySums &sum = entry.sums;
            const double qty4 = sum.qty1 + sum.qty2 - sum.qty3;
            const bool quiet = rule.isNoQuantity(sum.qty2) && rule.isNoQuantity(sum.qty3);
            const bool nothingLeft = rule.isNoQuantity(qty4);
            if ((quiet && nothingLeft && rule.isNoQuantity(sum.qty1)) || (criteria.hideWithoutMovement && quiet)
                || (criteria.hideZeroBalance && nothingLeft))
                continue;
            const DailyWarehouse *warehouse = nullptr;
            if (criteria.byWarehouse) {
                const auto stock = listed.warehouses.constFind(entry.stockId);
                warehouse = stock != listed.warehouses.cend() ? &*stock : nullptr;
            }
            rows.push_back({&item, warehouse, {sum.qty1, sum.qty2, sum.qty3, qty4}});
        }
        if (rows.size() > firstRow)
            rowItems.push_back(&item);
    }
    std::sort(rowItems.begin(), rowItems.end());
    rowItems.erase(std::unique(rowItems.begin(), rowItems.end()), rowItems.end());
    Report::rankByCode(std::move(rowItems));
    std::vector<std::pair<quint64, quint32>> order;
    order.reserve(rows.size());
    for (size_t k = 0; k < rows.size(); ++k) {
        const quint32 warehouseRank = rows[k].warehouse ? rows[k].warehouse->rank : noWarehouseRank;
        order.emplace_back(quint64(rows[k].item->rank) << 32 | warehouseRank, quint32(k));
    }
    std::sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    listed.rows.reserve(rows.size());
    for (const auto &[key, place] : order)
        listed.rows.push_back(rows[place]);
}

// Reads the lines of the run into `listed`: its rows and the texts they point to.
Status listDaily(const QSqlDatabase &db, const DailyCriteria &criteria, const DailySettings &settings, ListedDaily &listed)
{
    const Result<Stock::ZeroRule> rule = inOutZeroRule(db, settings.quantityDecimals);
    if (!rule)
        return rule.problem();
    Result<QHash<qint64, DailyUnit>> units = readDailyUnits(db);
    if (!units)
        return units.problem();
    listed.units = std::move(*units);
    Result<QHash<qint64, DailyItem>> items = readDailyItems(db, listed.units);
    if (!items)
        return items.problem();
    listed.items = std::move(*items);
    Result<QHash<qint64, DailyWarehouse>> warehouses = readDailyWarehouses(db);
    if (!warehouses)
        return warehouses.problem();
    listed.warehouses = std::move(*warehouses);

    ItemStockSums<DailySums> sums;
    if (const Status read = sumDailyLines(db, criteria, listed, sums); !read)
        return read;
    listDailyRows(sums.items(), criteria, *rule, listed);
    return {};
}

} // namespace

Result<QList<DailyRecord>> dailyRecords(const QSqlDatabase &db, const DailyCriteria &criteria, const DailySettings &settings)
{
    ListedDaily listed;
    if (const Status done = listDaily(db, criteria, settings, listed); !done)
        return Result<QList<DailyRecord>>(done.problem());
    QList<DailyRecord> records;
    records.reserve(qsizetype(listed.rows.size()));
    for (const ListedDailyRow &row : listed.rows) {
        DailyRecord record;
        takeItemTexts(record, *row.item);
        if (row.warehouse) {
            record.stockCode = row.warehouse->code;
            record.stockName = row.warehouse->name;
        }
        record.qty1 = row.qty[0];
        record.qty2 = row.qty[1];
        record.qty3 = row.qty[2];
        record.qty4 = row.qty[3];
        records.append(std::move(record));
    }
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

DailyRows::DailyRows(const QList<DailyRecord> &records, const DailyCriteria &criteria, const DailySettings &settings)
    : DailyRows(
        [&records](const std::function<void(const RecordView &)> &visit) {
            for (const DailyRecord &record : records) {
                const double numbers[6] = {record.qty1, record.qty2, record.qty3, record.qty4, record.minQty, record.maxQty};
                visit({record.code, record.name, record.model, record.unit, record.stockName, numbers});
            }
        },
        records.size(), criteria, settings)
{ }

DailyRows::DailyRows(const RecordSource &records, qsizetype count, const DailyCriteria &criteria, const DailySettings &settings)
    : m_header(dailyHeader(criteria, settings)),
      m_day(criteria.report == DailyReport::Daily ? Query::dateText(criteria.from) : QString()), m_from(criteria.from),
      m_to(criteria.report == DailyReport::Daily ? criteria.from : criteria.to), m_shift(criteria.byWarehouse ? 1 : 0)
{
    m_rows.reserve(size_t(count));
    records([this](const RecordView &record) {
        // The total row sums the four quantities.
        for (int k = 0; k < 4; ++k)
            m_totals[k] += record.numbers[k];
        Row row;
        row.item = m_texts.placeOfItem(record.code, record.name, record.model, record.unit);
        row.stock = m_texts.placeOfStockName(record.stockName);
        std::copy(std::begin(record.numbers), std::end(record.numbers), std::begin(row.numbers));
        m_rows.push_back(row);
    });
}

Report::RowKind DailyRows::rowKind(int r) const
{
    return isTotal(r) ? Report::RowKind::Total : Report::RowKind::Data;
}

Report::DrillKeys DailyRows::drillKeys(int r) const
{
    if (isTotal(r))
        return {};
    return Report::DrillKeys{m_texts.item(m_rows[size_t(r)].item).code, m_from, m_to, 0};
}

std::optional<double> DailyRows::number(int r, int c) const
{
    const int k = c - m_shift;
    std::optional<double> value;
    if (k >= DailyColumn::Qty1 && k <= DailyColumn::Qty4)
        value = isTotal(r) ? m_totals[k - DailyColumn::Qty1] : m_rows[size_t(r)].numbers[k - DailyColumn::Qty1];
    else if (k == DailyColumn::MinQty && !isTotal(r))
        value = m_rows[size_t(r)].numbers[4];
    else if (k == DailyColumn::MaxQty && !isTotal(r))
        value = m_rows[size_t(r)].numbers[5];
    // Zero quantities, minima and maxima show as empty cells.
    if (value && isZero(*value))
        return std::nullopt;
    return value;
}

void DailyRows::figures(int c, int first, std::span<double> into) const
{
    // Which of a row's numbers the column shows (qty1 … qty4, minQty, maxQty), or none for a text column;
    // the total row holds the sums of the four quantities only.
    const int k = c - m_shift;
    const int shown = k >= DailyColumn::Qty1 && k <= DailyColumn::Qty4 ? k - DailyColumn::Qty1
        : k == DailyColumn::MinQty                                     ? 4
        : k == DailyColumn::MaxQty                                     ? 5
                                                                       : -1;
    if (shown < 0) {
        std::fill(into.begin(), into.end(), Report::NoFigure);
        return;
    }
    const size_t listed = m_rows.size();
    for (size_t i = 0; i < into.size(); ++i) {
        const size_t r = size_t(first) + i;
        if (r < listed)
            into[i] = Report::figureOrNone(m_rows[r].numbers[shown]);
        else
            into[i] = shown < 4 ? Report::figureOrNone(m_totals[shown]) : Report::NoFigure;
    }
}

QString DailyRows::text(int r, int c) const
{
    if (isTotal(r))
        return c == DailyColumn::Date ? QStringLiteral("合计") : QString();
    const Row &row = m_rows[size_t(r)];
    const RowTexts::Item &item = m_texts.item(row.item);
    if (c == DailyColumn::Key)
        return item.code;
    if (c == DailyColumn::Date)
        return m_day;
    if (m_shift == 1 && c == DailyColumn::Code)
        return m_texts.stockName(row.stock);
    switch (c - m_shift) {
    case DailyColumn::Code:
        return item.code;
    case DailyColumn::Name:
        return item.name;
    case DailyColumn::Model:
        return item.model;
    case DailyColumn::Unit:
        return item.unit;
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
    ListedDaily listed;
    if (const Status done = listDaily(db, criteria, settings, listed); !done)
        return Result<DailyRows>(done.problem());
    return DailyRows([&listed](const std::function<void(const DailyRows::RecordView &)> &visit) { listed.forEach(visit); },
                     qsizetype(listed.rows.size()), criteria, settings);
}

} // namespace Dovrak::StockSummary
