#include "reports/stocksummary/stocksummary.h"

#include "reports/stocksummary/inoutpass.h"
#include "reports/stocksummary/itemstocksums.h"

#include "common/db/numbers.h"
#include "common/db/prices.h"
#include "common/db/query.h"
#include "common/query/condition.h"
#include "common/report/coderanks.h"
#include "common/report/columnformats.h"
#include "common/report/itemrecords.h"
#include "common/report/recordnames.h"
#include "common/stock/billmovements.h"
#include "common/stock/billtypes.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace Dovrak::StockSummary {

namespace {

// How often the run lets the wait window paint: every so many lines read or rows written.
constexpr int StockSummaryTickEvery = 8192;

constexpr int AmountDecimalsOfClosing = 3;

// The place of the closing amount among a record's numbers.
constexpr int ClosingAmountPlace = 7;

// A closing amount is a figure of three decimals, and so is a sum of them: rounded to them again, so
// that the error of the additions of doubles never moves a half of the cent it shows to the other side.
double closingAmount(double sum)
{
    return Round(sum, AmountDecimalsOfClosing);
}

struct StockSummaryItem
{
    QString code;
    QString folded; // the code as the rows are sorted by it (Report::nocaseFolded)
    QString name;
    QString model;
    QString unit;
    double minQty = 0;
    double maxQty = 0;
};

struct StockSummaryWarehouse
{
    QString code;
    QString name;
    quint32 rank = 0; // by code, as the rows are sorted (common/report/coderanks.h)
};

struct StockSummaryCategory
{
    QString code;
    QString name;
    int depth = 0;
};

struct StockSummarySums
{
    double qty1 = 0;
    double amount1 = 0;
    double qty2 = 0;
    double amount2 = 0;
    double qty3 = 0;
    double amount3 = 0;
};

Result<QHash<qint64, StockSummaryItem>> readSummaryItems(const QSqlDatabase &db)
{
    QHash<qint64, StockSummaryItem> items;
    const Status read = Report::forEachItemRecord(db, [&](const Report::ItemRecord &record) {
        items.insert(record.id,
                     {record.code, Report::nocaseFolded(record.code), record.name, record.model, record.unit, record.minQty,
                      record.maxQty});
    });
    if (!read)
        return Result<QHash<qint64, StockSummaryItem>>(read.problem());
    return items;
}

Result<QHash<qint64, StockSummaryWarehouse>> readSummaryWarehouses(const QSqlDatabase &db)
{
    Result<QSqlQuery> query = Db::select(db, QStringLiteral("SELECT fitemid, fnumber, fname FROM tblStock"));
    if (!query)
        return Result<QHash<qint64, StockSummaryWarehouse>>(query.problem());
    QHash<qint64, StockSummaryWarehouse> warehouses;
    while (query->next())
        warehouses.insert(query->value(0).toLongLong(), {query->value(1).toString(), query->value(2).toString()});
    return warehouses;
}

// The category nodes of the item class, by folded code.
Result<QMultiHash<QString, StockSummaryCategory>> readSummaryCategories(const QSqlDatabase &db)
{
    Result<QSqlQuery> query = Db::select(
        db,
        QStringLiteral("SELECT fnumber, fname, fdepth FROM tblItem WHERE fitemclassid = 3 AND fisdetail = 0"
                       " AND fnumber IS NOT NULL"));
    if (!query)
        return Result<QMultiHash<QString, StockSummaryCategory>>(query.problem());
    QMultiHash<QString, StockSummaryCategory> categories;
    while (query->next()) {
        StockSummaryCategory category{query->value(0).toString(), query->value(1).toString(), query->value(2).toInt()};
        categories.insert(Report::nocaseFolded(category.code), category);
    }
    return categories;
}

// Collects the sums per item, or item and warehouse, while the lines stream by.
class StockSummaryCollector
{
public:
    StockSummaryCollector(const SummaryCriteria &criteria, const SummarySettings &settings, const Stock::ZeroRule &rule)
        : m_criteria(criteria), m_settings(settings), m_rule(rule)
    { }

    std::optional<QSet<qint64>> warehouses;
    std::optional<QSet<qint64>> projects;
    ItemStockSums<StockSummarySums> sums;

    // A row passes the warehouse and project ranges, and moves something as stock counts it: a quantity
    // that is not nothing at the held decimals (0.0005 where a 数量 column keeps four, in a set that
    // shows two), or an amount.
    bool counts(qint64 stockId, qint64 projectId, double qty, double amount)
    {
        if (++m_seen % StockSummaryTickEvery == 0 && m_settings.tick)
            m_settings.tick();
        if (warehouses && !warehouses->contains(stockId))
            return false;
        if (projects && !projects->contains(projectId))
            return false;
        return !m_rule.isEmptyRow(qty, amount);
    }

    StockSummarySums &sumsOf(qint64 itemId, qint64 stockId)
    {
        return sums[Stock::ItemStock{itemId, m_criteria.byWarehouse ? stockId : 0}];
    }

private:
    const SummaryCriteria &m_criteria;
    const SummarySettings &m_settings;
    const Stock::ZeroRule m_rule;
    qint64 m_seen = 0;
};

// Grid columns of the values.
namespace SummaryColumn {
enum : int {
    Level = 0,
    Warehouse = 1,
    Code = 2,
    Name = 3,
    Model = 4,
    StockCode = 5,
    StockName = 6,
    Unit = 7,
    Qty1 = 8,
    Amount1 = 10,
    Qty2 = 11,
    Amount2 = 13,
    Qty3 = 14,
    Amount3 = 16,
    Qty4 = 17,
    Amount4 = 19,
    MinQty = 20,
    MaxQty = 21,
    Dates = 22,
    DrillCode = 23,
    DrillStock = 24,
    Count = 25,
};
}

QList<Report::Column> summaryColumns(const SummaryCriteria &criteria, const SummarySettings &settings)
{
    const auto text = [](const QString &top, const QString &below) { return Report::textColumn({top, below}); };
    const auto number = [](const QString &top, const QString &below, const QString &format) {
        return Report::numberColumn({top, below}, format);
    };
    const QString q = Report::quantityFormat(settings.quantityDecimals);
    const QString p = Report::priceFormat(settings.priceDecimals);
    const QString a = QStringLiteral("#,###0.00");
    QList<Report::Column> columns;
    columns.append(text(QStringLiteral("flevel"), QString()));
    columns.last().hidden = true;
    columns.append(text(QStringLiteral("仓库"), QStringLiteral("仓库")));
    columns.last().hidden = !criteria.byWarehouse;
    columns.append(text(settings.itemWord + QStringLiteral("代码"), settings.itemWord + QStringLiteral("代码")));
    columns.append(text(settings.itemWord + QStringLiteral("名称"), settings.itemWord + QStringLiteral("名称")));
    columns.append(text(QStringLiteral("规格型号"), QStringLiteral("规格型号")));
    columns.append(text(QStringLiteral("仓库代码"), QStringLiteral("仓库代码")));
    columns.last().hidden = true;
    columns.append(text(QStringLiteral("仓库名称"), QStringLiteral("仓库名称")));
    columns.last().hidden = true;
    columns.append(text(QStringLiteral("计量单位"), QStringLiteral("计量单位")));
    for (const QString &group :
         {QStringLiteral("期初结存"), QStringLiteral("本期收入"), QStringLiteral("本期发出"), QStringLiteral("期末结存")}) {
        columns.append(number(group, QStringLiteral("数量"), q));
        columns.append(number(group, QStringLiteral("单价"), p));
        columns.append(number(group, QStringLiteral("金额"), a));
    }
    columns.append(number(QStringLiteral("最低库存"), QStringLiteral("最低库存"), q));
    columns.append(number(QStringLiteral("最高库存"), QStringLiteral("最高库存"), q));
    columns.append(text(QStringLiteral("年*100+月"), QString()));
    columns.append(text(QStringLiteral("物料代码"), QString()));
    columns.append(text(QStringLiteral("仓库代码"), QString()));
    for (int c = SummaryColumn::Dates; c < SummaryColumn::Count; ++c) {
        columns[c].hidden = true;
        columns[c].alignment = Qt::AlignLeft | Qt::AlignVCenter;
    }
    columns[SummaryColumn::Level].alignment = Qt::AlignLeft | Qt::AlignVCenter;
    return columns;
}

// A record of the summary as the listing makes it: where its texts are and its numbers, in the order
// of SummaryRecord (qty1 … amount4, minQty, maxQty). A fraction of a SummaryRecord's size: a year's
// two hundred thousand rows are made on every run.
struct ListedRecord
{
    int level = ItemLevel;
    const StockSummaryItem *item = nullptr;           // item rows
    const StockSummaryCategory *category = nullptr;   // subtotal rows
    const StockSummaryWarehouse *warehouse = nullptr; // null: none (per item, or not found)
    double numbers[10] = {};
};

// Makes the records of the summary in the order they are shown — by folded code, then level (a
// category before its items), then folded warehouse code — without sorting the rows: the items are
// put in the order of their codes, each item's rows in the order of their warehouses' codes, and a
// category's subtotal takes its place before the first item whose code it begins (an item between
// the two would begin with it as well). The subtotals add up their items' rows as they are made.
class SummaryListing
{
public:
    SummaryListing(const QHash<qint64, StockSummaryItem> &items, const QHash<qint64, StockSummaryWarehouse> &warehouses,
                   quint32 noWarehouseRank, const QMultiHash<QString, StockSummaryCategory> &categories,
                   const SummaryCriteria &criteria, const Stock::ZeroRule &rule, std::vector<ListedRecord> &records)
        : m_items(items), m_warehouses(warehouses), m_noWarehouseRank(noWarehouseRank), m_categories(categories),
          m_criteria(criteria), m_rule(rule), m_records(records)
    { }

    // Lists the rows of `sums`: item rows, and the categories whose code begins a listed item's code
    // (also of items whose rows are dropped for holding nothing); nothing at all when no item row is
    // left.
    void list(const std::vector<ItemStockSums<StockSummarySums>::Item> &sums)
    {
        static const StockSummaryItem unknownItem;
        std::vector<Listed> items;
        items.reserve(sums.size());
        for (const auto &item : sums) {
            const auto found = m_items.constFind(item.itemId);
            items.push_back({found != m_items.cend() ? &*found : &unknownItem, &item});
        }
        std::sort(items.begin(), items.end(), [](const Listed &a, const Listed &b) { return a.texts->folded < b.texts->folded; });
        bool anyItemRow = false;
        // Items whose codes fold alike are listed together, their rows by warehouse.
        for (size_t first = 0; first < items.size();) {
            size_t end = first + 1;
            while (end < items.size() && items[end].texts->folded == items[first].texts->folded)
                ++end;
            placeSubtotals(items[first].texts->folded);
            anyItemRow = listRows(items, first, end) || anyItemRow;
            first = end;
        }
        if (!anyItemRow)
            m_records.clear();
    }

private:
    struct Listed
    {
        const StockSummaryItem *texts;
        const ItemStockSums<StockSummarySums>::Item *sums;
    };
    struct ListedRow
    {
        const StockSummaryItem *item;
        const StockSummarySums *sums;
        const StockSummaryWarehouse *warehouse; // null: none (per item, or not found)
        quint32 stockRank;                      // the warehouse's rank by code
    };

    static QString categoryKey(const StockSummaryCategory &category)
    {
        QString key = Report::nocaseFolded(category.code);
        key.append(QChar(0));
        key.append(category.name);
        key.append(QChar(0));
        key.append(QString::number(category.depth));
        return key;
    }

    // The subtotals of the categories whose codes begin `folded`, each made where it is first met, in
    // the order of their codes and levels; m_itemSubtotals says where they stand.
    void placeSubtotals(const QString &folded)
    {
        m_itemSubtotals.clear();
        for (qsizetype length = 0; length <= folded.size(); ++length) {
            const QString prefix = folded.left(length);
            std::vector<const StockSummaryCategory *> found;
            for (auto c = m_categories.constFind(prefix); c != m_categories.cend() && c.key() == prefix; ++c)
                found.push_back(&*c);
            std::sort(found.begin(), found.end(),
                      [](const StockSummaryCategory *a, const StockSummaryCategory *b) { return a->depth < b->depth; });
            for (const StockSummaryCategory *category : found) {
                const auto [place, added] = m_subtotals.try_emplace(categoryKey(*category), qsizetype(m_records.size()));
                if (added) {
                    ListedRecord subtotal;
                    subtotal.level = category->depth;
                    subtotal.category = category;
                    m_records.push_back(subtotal);
                }
                if (std::find(m_itemSubtotals.cbegin(), m_itemSubtotals.cend(), place->second) == m_itemSubtotals.cend())
                    m_itemSubtotals.push_back(place->second);
            }
        }
    }

    // Lists the rows of items[first … end), whose codes fold alike, by warehouse code; whether any row
    // was listed.
    bool listRows(const std::vector<Listed> &items, size_t first, size_t end)
    {
        m_rows.clear();
        for (size_t k = first; k < end; ++k) {
            for (const auto &entry : items[k].sums->entries) {
                const StockSummaryWarehouse *warehouse = nullptr;
                if (m_criteria.byWarehouse) {
                    const auto found = m_warehouses.constFind(entry.stockId);
                    warehouse = found != m_warehouses.cend() ? &*found : nullptr;
                }
                m_rows.push_back({items[k].texts, &entry.sums, warehouse, warehouse ? warehouse->rank : m_noWarehouseRank});
            }
        }
        std::stable_sort(m_rows.begin(), m_rows.end(),
                         [](const ListedRow &a, const ListedRow &b) { return a.stockRank < b.stockRank; });
        bool listed = false;
        for (const ListedRow &row : m_rows)
            listed = listRow(row) || listed;
        return listed;
    }

    // Lists the row unless it holds nothing: every quantity nothing at the held decimals and no amount.
    // The closing quantity adds the parts each rounded to the held decimals, where stock is kept, so that
    // the residue of the additions of doubles is left out and a quantity finer than those shown is not.
    bool listRow(const ListedRow &row)
    {
        const StockSummarySums &sums = *row.sums;
        const int held = m_rule.heldQuantityDecimals();
        const double qty4 = Round(sums.qty1, held) + Round(sums.qty2, held) - Round(sums.qty3, held);
        if (m_rule.isNoQuantity(sums.qty1) && m_rule.isNoQuantity(sums.qty2) && m_rule.isNoQuantity(sums.qty3)
            && m_rule.isNoQuantity(qty4) && isZero(sums.amount1) && isZero(sums.amount2) && isZero(sums.amount3))
            return false;
        const double amount4 = closingAmount(Round(sums.amount1, AmountDecimalsOfClosing)
                                             + Round(sums.amount2, AmountDecimalsOfClosing)
                                             - Round(sums.amount3, AmountDecimalsOfClosing));
        ListedRecord record{ItemLevel,
                            row.item,
                            nullptr,
                            row.warehouse,
                            {sums.qty1, sums.amount1, sums.qty2, sums.amount2, sums.qty3, sums.amount3, qty4, amount4,
                             row.item->minQty, row.item->maxQty}};
        // The subtotals add up opening, receipts, issues and closing (not the stock limits).
        for (const qsizetype place : m_itemSubtotals) {
            ListedRecord &subtotal = m_records[size_t(place)];
            for (int k = 0; k < 8; ++k)
                subtotal.numbers[k] += record.numbers[k];
            subtotal.numbers[ClosingAmountPlace] = closingAmount(subtotal.numbers[ClosingAmountPlace]);
        }
        m_records.push_back(record);
        return true;
    }

    const QHash<qint64, StockSummaryItem> &m_items;
    const QHash<qint64, StockSummaryWarehouse> &m_warehouses;
    const quint32 m_noWarehouseRank;
    const QMultiHash<QString, StockSummaryCategory> &m_categories;
    const SummaryCriteria &m_criteria;
    const Stock::ZeroRule m_rule;
    std::vector<ListedRecord> &m_records;
    std::map<QString, qsizetype> m_subtotals; // by folded category code, name and depth: the record's place
    std::vector<qsizetype> m_itemSubtotals;   // the places of the current item's subtotals
    std::vector<ListedRow> m_rows;
};

// The records of a run beside the texts they point to.
struct ListedSummary
{
    QHash<qint64, StockSummaryItem> items;
    QHash<qint64, StockSummaryWarehouse> warehouses;
    QMultiHash<QString, StockSummaryCategory> categories;
    std::vector<ListedRecord> records;

    // Hands each record to `visit` with its texts, in the order shown.
    void forEach(const std::function<void(const SummaryRows::RecordView &)> &visit) const
    {
        static const QString none;
        for (const ListedRecord &record : records) {
            const StockSummaryItem *item = record.item;
            const StockSummaryCategory *category = record.category;
            visit({record.level, item ? item->code : category->code, item ? item->name : category->name,
                   item ? item->model : none, item ? item->unit : none, record.warehouse ? record.warehouse->code : none,
                   record.warehouse ? record.warehouse->name : none, record.numbers});
        }
    }
};

// Reads the lines of the run into `listed`: its records and the texts they point to.
Status listSummary(const QSqlDatabase &db, const SummaryCriteria &criteria, const SummarySettings &settings,
                   ListedSummary &listed)
{
    const Result<Stock::ZeroRule> rule = inOutZeroRule(db, settings.quantityDecimals);
    if (!rule)
        return rule.problem();

    Result<QHash<qint64, StockSummaryItem>> items = readSummaryItems(db);
    if (!items)
        return items.problem();
    listed.items = std::move(*items);
    Result<QHash<qint64, StockSummaryWarehouse>> warehouses = readSummaryWarehouses(db);
    if (!warehouses)
        return warehouses.problem();
    listed.warehouses = std::move(*warehouses);
    const quint32 noWarehouseRank = Report::rankAllByCode(listed.warehouses);
    StockSummaryCollector collector(criteria, settings, *rule);
    if (!criteria.warehouses.isEmpty()) {
        Result<QSet<qint64>> ids = Report::recordIdsInRange(db, QStringLiteral("tblStock"), criteria.warehouses);
        if (!ids)
            return ids.problem();
        collector.warehouses = std::move(*ids);
    }
    if (!criteria.projects.isEmpty()) {
        Result<QSet<qint64>> ids = Report::recordIdsInRange(db, QStringLiteral("tblGC"), criteria.projects);
        if (!ids)
            return ids.problem();
        collector.projects = std::move(*ids);
    }

    InOutPass pass;
    pass.items.codes = criteria.items;
    pass.items.form = Query::CodeRangeForm::PrefixInclusive;
    pass.from = criteria.from;
    pass.to = criteria.to;
    pass.withBillFields = collector.projects.has_value();
    if (criteria.status == BillStatus::Checked)
        pass.checkedOnly = true;
    else if (criteria.status == BillStatus::Unchecked)
        pass.periodBills = Query::Condition(QStringLiteral("ifnull(a.fstatus, 0) <> 1"), {}, {}, Query::Condition::Form::Term);

    // Opening: what the pass counts before the start, whatever its status. The period: receipts
    // (stocktakes with their signs, and transfers in at the receiving warehouse when asked) and issues
    // (transfers out at the sending warehouse when asked), as stored.
    const Status done = forEachInOutLine(db, pass, [&](InOutPhase phase, const Stock::Movement &movement) {
        if (phase == InOutPhase::Opening) {
            if (collector.counts(movement.stockId, movement.projectId, movement.qty, movement.amount)) {
                StockSummarySums &sums = collector.sumsOf(movement.itemId, movement.stockId);
                sums.qty1 += movement.qty;
                sums.amount1 += movement.amount;
            }
            return;
        }
        const bool transfer = movement.type == Stock::BillTypeId::Transfer || movement.type == Stock::BillTypeId::TransferSending;
        if (transfer && !criteria.withTransfers)
            return;
        if (!collector.counts(movement.stockId, movement.projectId, movement.qty, movement.amount))
            return;
        StockSummarySums &sums = collector.sumsOf(movement.itemId, movement.stockId);
        if (movement.type == Stock::BillTypeId::Issue || movement.type == Stock::BillTypeId::TransferSending) {
            sums.qty3 -= movement.qty;
            sums.amount3 -= movement.amount;
        } else {
            sums.qty2 += movement.qty;
            sums.amount2 += movement.amount;
        }
    });
    if (!done)
        return done;

    Result<QMultiHash<QString, StockSummaryCategory>> categories = readSummaryCategories(db);
    if (!categories)
        return categories.problem();
    listed.categories = std::move(*categories);

    // Room for every item row and subtotal at once: a list that grows holds its old and new copies
    // for a moment.
    listed.records.reserve(size_t(collector.sums.size() + listed.categories.size()));
    SummaryListing listing(listed.items, listed.warehouses, noWarehouseRank, listed.categories, criteria, *rule, listed.records);
    listing.list(collector.sums.items());
    collector.sums.release();
    return {};
}

} // namespace

Result<QList<SummaryRecord>> summaryRecords(const QSqlDatabase &db, const SummaryCriteria &criteria,
                                            const SummarySettings &settings)
{
    ListedSummary listed;
    if (const Status done = listSummary(db, criteria, settings, listed); !done)
        return Result<QList<SummaryRecord>>(done.problem());
    QList<SummaryRecord> records;
    records.reserve(qsizetype(listed.records.size()));
    listed.forEach([&](const SummaryRows::RecordView &view) {
        SummaryRecord record;
        record.level = view.level;
        record.code = view.code;
        record.name = view.name;
        record.model = view.model;
        record.unit = view.unit;
        record.stockCode = view.stockCode;
        record.stockName = view.stockName;
        const auto &n = view.numbers;
        record.qty1 = n[0];
        record.amount1 = n[1];
        record.qty2 = n[2];
        record.amount2 = n[3];
        record.qty3 = n[4];
        record.amount3 = n[5];
        record.qty4 = n[6];
        record.amount4 = n[7];
        record.minQty = n[8];
        record.maxQty = n[9];
        records.append(std::move(record));
    });
    return records;
}

namespace {

// The columns and header rows of the result grid, without rows.
Report::Table summaryHeader(const SummaryCriteria &criteria, const SummarySettings &settings)
{
    Report::Table table(summaryColumns(criteria, settings), 2);
    for (const int first : {SummaryColumn::Qty1, SummaryColumn::Qty2, SummaryColumn::Qty3, SummaryColumn::Qty4})
        table.addSpan({0, first, 1, 3});
    for (const int c : {1, 2, 3, 4, 5, 6, 7, int(SummaryColumn::MinQty), int(SummaryColumn::MaxQty)})
        table.addSpan({0, c, 2, 1});
    return table;
}

// The columns the total row sums over the item rows (hidden ones included), in the order of
// SummaryRows::m_totals.
constexpr int SummedColumns[] = {SummaryColumn::Qty1, SummaryColumn::Amount1, SummaryColumn::Qty2, SummaryColumn::Amount2,
                                 SummaryColumn::Qty3, SummaryColumn::Amount3, SummaryColumn::Qty4, SummaryColumn::Amount4};

bool isSummaryPriceColumn(int c)
{
    return c == SummaryColumn::Qty1 + 1 || c == SummaryColumn::Qty2 + 1 || c == SummaryColumn::Qty3 + 1
        || c == SummaryColumn::Qty4 + 1;
}

// Where a row keeps its number of column c among its numbers (qty1 … amount4, minQty, maxQty);
// LevelNumber for the level, NoRowNumber for a column without a number of its own.
constexpr int LevelNumber = -1;
constexpr int NoRowNumber = -2;
int summaryNumberIndex(int c)
{
    switch (c) {
    case SummaryColumn::Level:
        return LevelNumber;
    case SummaryColumn::Qty1:
        return 0;
    case SummaryColumn::Amount1:
        return 1;
    case SummaryColumn::Qty2:
        return 2;
    case SummaryColumn::Amount2:
        return 3;
    case SummaryColumn::Qty3:
        return 4;
    case SummaryColumn::Amount3:
        return 5;
    case SummaryColumn::Qty4:
        return 6;
    case SummaryColumn::Amount4:
        return 7;
    case SummaryColumn::MinQty:
        return 8;
    case SummaryColumn::MaxQty:
        return 9;
    default:
        return NoRowNumber;
    }
}

// A row's number at `place` (summaryNumberIndex), kept as its level and its numbers.
std::optional<double> summaryNumberAt(int level, const double (&numbers)[10], int place)
{
    if (place == LevelNumber)
        return level;
    if (place == NoRowNumber)
        return std::nullopt;
    return numbers[place];
}

// A row's number in column c, kept as its level and its numbers (qty1 … amount4, minQty, maxQty).
std::optional<double> summaryRowNumber(int level, const double (&numbers)[10], int c)
{
    return summaryNumberAt(level, numbers, summaryNumberIndex(c));
}

// The figure a row shows in column c from its raw numbers (`raw(column)`, nothing for none): a price
// column the amount over the quantity to 9 decimals where the quantity is not 0, and zero as an empty
// cell among the quantities, prices and amounts.
template<typename Raw> std::optional<double> summaryFigure(int c, const Raw &raw)
{
    std::optional<double> value;
    if (isSummaryPriceColumn(c)) {
        const std::optional<double> qty = raw(c - 1);
        if (!qty || isZero(*qty))
            return std::nullopt;
        value = priceCellFigure(raw(c + 1).value_or(0), *qty, 9);
    } else {
        value = raw(c);
    }
    if (value && c >= SummaryColumn::Qty1 && c <= SummaryColumn::MaxQty && isZero(*value))
        return std::nullopt;
    return value;
}

} // namespace

SummaryRows::SummaryRows(const QList<SummaryRecord> &records, const SummaryCriteria &criteria, const SummarySettings &settings)
    : SummaryRows(
        [&records](const std::function<void(const RecordView &)> &visit) {
            for (const SummaryRecord &record : records) {
                const double numbers[10] = {record.qty1,    record.amount1, record.qty2,    record.amount2, record.qty3,
                                            record.amount3, record.qty4,    record.amount4, record.minQty,  record.maxQty};
                visit({record.level, record.code, record.name, record.model, record.unit, record.stockCode, record.stockName,
                       numbers});
            }
        },
        records.size(), criteria, settings)
{ }

SummaryRows::SummaryRows(const RecordSource &records, qsizetype count, const SummaryCriteria &criteria,
                         const SummarySettings &settings)
    : m_header(summaryHeader(criteria, settings)), m_dates(Query::dateText(criteria.from) + u',' + Query::dateText(criteria.to)),
      m_from(criteria.from), m_to(criteria.to), m_display(criteria.display)
{
    if (settings.writingRows)
        settings.writingRows();
    m_rows.reserve(size_t(count));
    m_hidden.reserve(size_t(count));
    int written = 0;
    // The records the display choices list stay, in their order.
    records([&](const RecordView &record) {
        if (++written % StockSummaryTickEvery == 0 && settings.tick)
            settings.tick();
        const bool subtotal = record.level != ItemLevel;
        if (subtotal && !criteria.graded)
            return;
        const double(&numbers)[10] = record.numbers;
        if (criteria.hideWithoutMovement && isZero(numbers[2]) && isZero(numbers[4]))
            return;
        if (criteria.hideZeroBalance && isZero(numbers[6]))
            return;
        m_hidden.push_back((subtotal && m_display == Display::DetailOnly) || (!subtotal && m_display == Display::SubtotalsOnly));
        // The total row sums the item rows' opening, receipts, issues and closing (SummedColumns).
        if (!subtotal) {
            for (int k = 0; k < 8; ++k)
                m_totals[k] += numbers[k];
            m_totals[ClosingAmountPlace] = closingAmount(m_totals[ClosingAmountPlace]);
        }
        // The rows without their texts, which are kept once for all rows.
        Row row;
        row.level = record.level;
        row.item = m_texts.placeOfItem(record.code, record.name, record.model, record.unit);
        row.stock = m_texts.placeOfStockName(record.stockName);
        std::copy(std::begin(numbers), std::end(numbers), std::begin(row.numbers));
        m_rows.push_back(row);
    });
    m_hasTotal = !m_rows.empty();
}

Report::RowKind SummaryRows::rowKind(int r) const
{
    if (isTotal(r))
        return Report::RowKind::Total;
    return m_rows[size_t(r)].level != ItemLevel ? Report::RowKind::Subtotal : Report::RowKind::Data;
}

bool SummaryRows::rowHidden(int r) const
{
    return !isTotal(r) && m_hidden[size_t(r)];
}

Report::DrillKeys SummaryRows::drillKeys(int r) const
{
    if (isTotal(r))
        return {};
    return Report::DrillKeys{m_texts.item(m_rows[size_t(r)].item).code, m_from, m_to, 0};
}

std::optional<double> SummaryRows::number(int r, int c) const
{
    return summaryFigure(c, [this, r](int column) -> std::optional<double> {
        if (!isTotal(r))
            return summaryRowNumber(m_rows[size_t(r)].level, m_rows[size_t(r)].numbers, column);
        for (int k = 0; k < 8; ++k) {
            if (SummedColumns[k] == column)
                return m_totals[k];
        }
        return std::nullopt;
    });
}

void SummaryRows::figures(int c, int first, std::span<double> into) const
{
    // The column's place among a row's numbers is found once for the block, and the rows read straight.
    const int index = summaryNumberIndex(c);
    const bool price = isSummaryPriceColumn(c);
    const int qtyIndex = price ? summaryNumberIndex(c - 1) : NoRowNumber;
    const int amountIndex = price ? summaryNumberIndex(c + 1) : NoRowNumber;
    for (size_t i = 0; i < into.size(); ++i) {
        const int r = first + int(i);
        if (isTotal(r)) {
            into[i] = number(r, c).value_or(Report::NoFigure);
            continue;
        }
        const Row &row = m_rows[size_t(r)];
        into[i] = summaryFigure(c, [&](int column) {
                      const int place = column == c ? index : (column == c - 1 ? qtyIndex : amountIndex);
                      return summaryNumberAt(row.level, row.numbers, place);
                  }).value_or(Report::NoFigure);
    }
}

QString SummaryRows::text(int r, int c) const
{
    if (isTotal(r))
        return c == SummaryColumn::Name ? QStringLiteral("合计") : QString();
    const Row &row = m_rows[size_t(r)];
    const RowTexts::Item &item = m_texts.item(row.item);
    const bool subtotal = row.level != ItemLevel;
    switch (c) {
    case SummaryColumn::Dates:
        return m_dates;
    case SummaryColumn::DrillCode:
        return item.code;
    case SummaryColumn::Name:
        return subtotal ? item.name + QStringLiteral("(小计)") : item.name;
    default:
        break;
    }
    if (subtotal)
        return QString();
    switch (c) {
    case SummaryColumn::Warehouse:
        return m_texts.stockName(row.stock);
    case SummaryColumn::Code:
        return item.code;
    case SummaryColumn::Model:
        return item.model;
    case SummaryColumn::Unit:
        return item.unit;
    default:
        return QString();
    }
}

Report::Table summaryTable(const QList<SummaryRecord> &records, const SummaryCriteria &criteria, const SummarySettings &settings)
{
    return SummaryRows(records, criteria, settings).toTable();
}

Result<Report::Table> inOutSum(const QSqlDatabase &db, const SummaryCriteria &criteria, const SummarySettings &settings)
{
    return Report::tableOf(inOutSumRows(db, criteria, settings));
}

Result<SummaryRows> inOutSumRows(const QSqlDatabase &db, const SummaryCriteria &criteria, const SummarySettings &settings)
{
    ListedSummary listed;
    if (const Status done = listSummary(db, criteria, settings, listed); !done)
        return Result<SummaryRows>(done.problem());
    return SummaryRows([&listed](const std::function<void(const SummaryRows::RecordView &)> &visit) { listed.forEach(visit); },
                       qsizetype(listed.records.size()), criteria, settings);
}

QString itemRangeText(const SummaryCriteria &criteria)
{
    return criteria.items.text();
}

QString dateRangeText(const SummaryCriteria &criteria)
{
    return Query::DateRange{criteria.from, criteria.to}.text();
}

QString itemRangeLabel(const QString &itemWord)
{
    return itemWord + QStringLiteral("代码:");
}

QString tipText(const SummaryCriteria &criteria, const QString &itemWord)
{
    return itemRangeLabel(itemWord) + itemRangeText(criteria) + QStringLiteral("  ") + dateRangeText(criteria);
}

} // namespace Dovrak::StockSummary
