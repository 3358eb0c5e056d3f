#include "reports/levels/stocklevels.h"

#include "common/db/numbers.h"
#include "common/db/query.h"
#include "common/db/sqlitestatement.h"
#include "common/query/condition.h"
#include "common/report/columnformats.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace Dovrak::Levels {

namespace {

// The grid columns of a layout: the per-item layout of the query window has no 批次 column, so its
// figures stand one column further left.
struct NoticeColumns
{
    int batch = -1;
    int minQty = 0;
    int maxQty = 0;
    int qty = 0;
    int over = 0;
    int shortBy = 0;
    int unit = 0;
    int count = 0;

    explicit NoticeColumns(NoticeLayout layout)
    {
        const int first = layout == NoticeLayout::PerItem ? 4 : 5;
        if (layout != NoticeLayout::PerItem)
            batch = 4;
        minQty = first;
        maxQty = first + 1;
        qty = first + 2;
        over = first + 3;
        shortBy = first + 4;
        unit = first + 5;
        count = first + 6;
    }
};

// 超出 and 缺少 show the difference as it is: never rounded to the quantity decimals (0.4 above the
// maximum is not "" nor 2.5 short "3"), to the nine decimals below which a value counts as zero.
constexpr int DifferenceDecimals = 9;

QList<Report::Column> noticeColumns(NoticeLayout layout, const NoticeSettings &settings)
{
    const auto text = [](const QString &title) { return Report::textColumn({title}); };
    const auto number = [&settings](const QString &title) {
        return Report::numberColumn({title}, Report::quantityFormat(settings.quantityDecimals));
    };
    // The comparison window titles its codes with the session's word for "item"; the query window's
    // layouts have fixed titles.
    const QString word = layout == NoticeLayout::Window ? settings.itemWord : QStringLiteral("货品");
    QList<Report::Column> columns;
    columns.append(text(QString()));
    columns.last().hidden = true;
    columns.append(text(word + QStringLiteral("代码")));
    columns.append(text(word + QStringLiteral("名称")));
    columns.append(text(QStringLiteral("规格型号")));
    if (layout != NoticeLayout::PerItem) {
        columns.append(text(QStringLiteral("批次")));
        columns.last().hidden = layout == NoticeLayout::Window;
    }
    for (const QString &title : {QStringLiteral("最低库存"), QStringLiteral("最高库存"), QStringLiteral("实存数量")})
        columns.append(number(title));
    for (const QString &title : {QStringLiteral("超出"), QStringLiteral("缺少")})
        columns.append(Report::numberColumn({title}, decimalsPattern(DifferenceDecimals)));
    columns.append(text(QStringLiteral("计量单位")));
    return columns;
}

// The item-code clause of one end of the range: codes from (or up to) the end, and codes that hold it
// anywhere (per item) or begin with it (per batch).
Query::Condition noticeCodeEnd(const QString &code, const char *comparison, bool prefixOnly)
{
    const QString column = QStringLiteral("fItemNumber");
    Query::Condition bound(Query::quoted(column) + QLatin1String(comparison) + QStringLiteral(" ? COLLATE NOCASE"), {code},
                           {column}, Query::Condition::Form::Term);
    return bound || (prefixOnly ? Query::startsWith(column, code) : Query::contains(column, code));
}

// The item-code range: codes from the lower end on and up to the upper end, or that hold the end.
Query::Condition noticeCodeCondition(NoticeLayout layout, const NoticeCriteria &criteria)
{
    Query::Condition condition;
    const bool prefixOnly = layout == NoticeLayout::PerBatch;
    if (const QString from = criteria.items.lower(); !from.isEmpty())
        condition &= noticeCodeEnd(from, " >=", prefixOnly);
    if (const QString to = criteria.items.upper(); !to.isEmpty())
        condition &= noticeCodeEnd(to, " <=", prefixOnly);
    return condition;
}

Query::Condition noticeCondition(NoticeLayout layout, const NoticeCriteria &criteria)
{
    Query::Condition condition;
    const auto term = [](const char *sql) {
        return Query::Condition(QString::fromLatin1(sql), {}, {}, Query::Condition::Form::Term);
    };
    if (layout == NoticeLayout::Window) {
        // A NULL level makes its comparison false, so an item without one is in no state of it.
        Query::Condition states = term("1 <> 1");
        if (criteria.shortage)
            states |= term("fQty < fMinQty");
        if (criteria.excess)
            states |= term("fQty > fMaxQty");
        if (criteria.normal)
            states |= term("(fQty >= fMinQty AND fQty <= fMaxQty)");
        condition &= states;
    } else if (criteria.onlyOutOfLevels) {
        condition &= term("(fQty < fMinQty OR fQty > fMaxQty)");
    }
    return condition && noticeCodeCondition(layout, criteria);
}

// A minimum or maximum level as SQLite compares it with the stock: not set (NULL) below and above
// nothing, a number as a number, a text or blob (a level no number could be read from) above every
// number.
struct StoredLevel
{
    enum class Kind { Unset, Number, Text } kind = Kind::Unset;
    double value = 0;

    bool above(double qty) const { return kind == Kind::Text || (kind == Kind::Number && qty < value); }
    bool below(double qty) const { return kind == Kind::Number && qty > value; }
    bool notAbove(double qty) const { return kind == Kind::Number && qty >= value; }
    bool notBelow(double qty) const { return kind == Kind::Text || (kind == Kind::Number && qty <= value); }
};

StoredLevel storedLevel(const Db::SqliteStatement &row, int column)
{
    switch (row.type(column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return {StoredLevel::Kind::Number, row.number(column)};
    default:
        return {StoredLevel::Kind::Text, row.number(column)};
    }
}

// Whether the stock `qty` against the levels is in a state the criteria keep in `layout`, as the
// view's condition (noticeCondition) keeps it.
bool keptState(NoticeLayout layout, const NoticeCriteria &criteria, double qty, const StoredLevel &min, const StoredLevel &max)
{
    const bool shortage = min.above(qty);
    const bool excess = max.below(qty);
    if (layout == NoticeLayout::Window)
        return (criteria.shortage && shortage) || (criteria.excess && excess)
            || (criteria.normal && min.notAbove(qty) && max.notBelow(qty));
    return !criteria.onlyOutOfLevels || shortage || excess;
}

// One stock row of tblTimeStock: its item, its warehouse and its quantity.
struct HeldStock
{
    qint64 item = 0;
    qint64 warehouse = 0;
    double qty = 0;
};

bool heldBefore(const HeldStock &a, const HeldStock &b)
{
    return std::tie(a.item, a.warehouse) < std::tie(b.item, b.warehouse);
}

using StockSums = std::vector<std::pair<qint64, double>>;

// Adds a stock row to the sums by item, the rows taken in item order. A row without a quantity reads 0
// and adds nothing: a sum begun at +0 never becomes -0, so adding 0 leaves it as it is, as sum()
// leaves it for a NULL.
void addHeld(const HeldStock &row, StockSums &sums)
{
    if (sums.empty() || sums.back().first != row.item)
        sums.emplace_back(row.item, 0.0);
    sums.back().second += row.qty;
}

// Every item's stock on hand as vGNotice sums it, by item id in id order: tblTimeStock read as stored,
// its rows added in the order of the item and warehouse index as SQLite's sum() adds them (so each sum
// comes out to the last bit); an item without rows has none. The rows are mostly stored in that order
// and are added as they are read; where one is not, they are read again and sorted first, equal keys
// kept in their stored order. `items` gives room for the sums at once.
Result<StockSums> stockByItem(const QSqlDatabase &db, size_t items)
{
    Db::SqliteStatement rows(db);
    // A row without a warehouse reads as the smallest integer, first as NULL is first in the index
    // (warehouse ids are integers): the row is read without a question for its warehouse's type.
    if (const Status prepared = rows.prepare(
            QStringLiteral("SELECT fitemid, ifnull(fstockid, -9223372036854775808), fqty FROM tblTimeStock"));
        !prepared)
        return Result<StockSums>(prepared.problem());
    const auto readHeld = [&rows]() -> HeldStock { return {rows.integer(0), rows.integer(1), rows.number(2)}; };
    StockSums sums;
    sums.reserve(items);
    HeldStock last;
    bool inOrder = true;
    int stepped = SQLITE_ROW;
    while (inOrder && (stepped = rows.step()) == SQLITE_ROW) {
        const HeldStock next = readHeld();
        inOrder = sums.empty() || !heldBefore(next, last);
        if (inOrder)
            addHeld(next, sums);
        last = next;
    }
    if (!inOrder) {
        sums.clear();
        rows.reset();
        std::vector<HeldStock> held;
        while ((stepped = rows.step()) == SQLITE_ROW)
            held.push_back(readHeld());
        std::stable_sort(held.begin(), held.end(), heldBefore);
        for (const HeldStock &each : held)
            addHeld(each, sums);
    }
    return stepped == SQLITE_DONE ? Result<StockSums>(std::move(sums)) : Result<StockSums>(rows.failure().problem());
}

double stockOf(const StockSums &sums, qint64 item)
{
    const auto at = std::lower_bound(sums.begin(), sums.end(), item,
                                     [](const std::pair<qint64, double> &sum, qint64 id) { return sum.first < id; });
    return at != sums.end() && at->first == item ? at->second : 0.0;
}

// A column whose texts repeat from item to item (models, units): each distinct text is kept once and
// shared by the rows that hold it, and a text as the row before's is taken without a look-up. A NULL
// reads as an empty text, as the view's ifnull() gives it.
class SharedColumn
{
public:
    explicit SharedColumn(int column) : m_column(column) { }

    QString text(const Db::SqliteStatement &row)
    {
        const std::string_view bytes = row.text(m_column);
        if (m_read && bytes == m_lastBytes)
            return m_last;
        m_read = true;
        m_lastBytes.assign(bytes);
        m_last = *m_texts.insert(bytes.empty() ? QStringLiteral("") : row.textOf(m_column));
        return m_last;
    }

private:
    int m_column;
    bool m_read = false;
    std::string m_lastBytes;
    QString m_last;
    QSet<QString> m_texts;
};

} // namespace

Report::Table emptyNoticeTable(NoticeLayout layout, const NoticeSettings &settings)
{
    return Report::Table(noticeColumns(layout, settings));
}

// The comparison as read: the layout's columns, a record per view row and the sums of the total row.
struct NoticeRows::Data
{
    // One view row as read: the texts and the unrounded levels and stock (NULL: not set).
    struct Record
    {
        QString code;
        QString name;
        QString model;
        QString unit;
        QString batch;
        double minQty = 0;
        double maxQty = 0;
        double qty = 0;
        bool hasMin = false;
        bool hasMax = false;
        bool hasQty = false;
    };

    Data(NoticeLayout layout, const NoticeSettings &settings)
        : header(noticeColumns(layout, settings)), layout(layout), decimals(settings.quantityDecimals)
    { }

    // The rows of vGNotice (the window and the query window per item) or of vGNoticeBatchno that the
    // criteria keep, in code order (and batch order), added to the rows.
    Status readItems(const QSqlDatabase &db, const NoticeCriteria &criteria);
    Status readBatches(const QSqlDatabase &db, const NoticeCriteria &criteria);
    // Adds a row read, to the totals too.
    void add(Record &&record);

    Report::Table header;
    NoticeLayout layout;
    int decimals = 0;
    std::vector<Record> rows;
    double stockSum = 0; // the rounded stock cells
    double overSum = 0;  // the unrounded differences
    double shortSum = 0;
};

NoticeRows::NoticeRows(std::shared_ptr<const Data> data) : RowsWithTotal(data), m_data(std::move(data)) { }

Result<NoticeRows> noticeRows(const QSqlDatabase &db, NoticeLayout layout, const NoticeCriteria &criteria,
                              const NoticeSettings &settings)
{
    auto data = std::make_shared<NoticeRows::Data>(layout, settings);
    // The view has a row per item (per batch: at least one), so the item count gives room for every
    // row at once instead of growing the list row by row.
    if (const Result<QVariant> items = Db::scalar(db, QStringLiteral("SELECT count(*) FROM icitem")); items)
        data->rows.reserve(size_t(std::max(0, items->toInt())));
    const Status read = layout == NoticeLayout::PerBatch ? data->readBatches(db, criteria) : data->readItems(db, criteria);
    if (!read)
        return Result<NoticeRows>(read.problem());
    return NoticeRows(std::move(data));
}

Status NoticeRows::Data::readItems(const QSqlDatabase &db, const NoticeCriteria &criteria)
{
    // The rows of vGNotice, read from its tables: the view's sums of current stock cost SQLite a look-up
    // of the stock table for every row of the item and warehouse index, and more than the rest of the
    // comparison.
    const Result<StockSums> stock = stockByItem(db, rows.capacity());
    if (!stock)
        return stock.status();
    const Query::Condition condition = noticeCodeCondition(layout, criteria);
    Db::SqliteStatement items(db);
    // The model and unit as stored: SQLite copies the text of an ifnull() for every row.
    const QString sql = QStringLiteral("SELECT fitemid, fItemNumber, fname, fmodel, funit, fMinQty, fMaxQty FROM "
                                       "(SELECT fitemid, fnumber AS fItemNumber, fname, fmodel, funit, fMinQty, fMaxQty "
                                       "FROM icitem)")
        + condition.where() + QStringLiteral(" ORDER BY fItemNumber");
    if (const Status prepared = items.prepare(sql); !prepared)
        return prepared;
    if (const Status bound = items.bind(0, condition.values()); !bound)
        return bound;
    SharedColumn models(3);
    SharedColumn units(4);
    int stepped = SQLITE_ROW;
    while ((stepped = items.step()) == SQLITE_ROW) {
        const double qty = stockOf(*stock, items.integer(0));
        const StoredLevel min = storedLevel(items, 5);
        const StoredLevel max = storedLevel(items, 6);
        if (!keptState(layout, criteria, qty, min, max))
            continue;
        add({.code = items.textOf(1),
             .name = items.textOf(2),
             .model = models.text(items),
             .unit = units.text(items),
             .batch = QString(),
             .minQty = min.value,
             .maxQty = max.value,
             .qty = qty,
             .hasMin = min.kind != StoredLevel::Kind::Unset,
             .hasMax = max.kind != StoredLevel::Kind::Unset,
             .hasQty = true});
    }
    return stepped == SQLITE_DONE ? Status() : items.failure();
}

Status NoticeRows::Data::readBatches(const QSqlDatabase &db, const NoticeCriteria &criteria)
{
    const Query::Condition condition = noticeCondition(layout, criteria);
    const QString sql = QStringLiteral("SELECT fItemNumber, fItemName, fmodel, fMinQty, fMaxQty, fQty, fUnit, fBatchno "
                                       "FROM vGNoticeBatchno")
        + condition.where() + QStringLiteral(" ORDER BY fItemNumber, fBatchno");
    Result<QSqlQuery> query = Db::select(db, sql, condition.values());
    if (!query)
        return query.status();
    const auto level = [](const QVariant &value, double &number, bool &isSet) {
        isSet = !value.isNull();
        number = isSet ? value.toDouble() : 0.0;
    };
    // Models and units repeat from item to item: each distinct text is kept once and shared by the
    // rows that hold it.
    QSet<QString> texts;
    while (query->next()) {
        Record record;
        record.code = query->value(0).toString();
        record.name = query->value(1).toString();
        record.model = *texts.insert(query->value(2).toString());
        record.batch = query->value(7).toString();
        level(query->value(3), record.minQty, record.hasMin);
        level(query->value(4), record.maxQty, record.hasMax);
        level(query->value(5), record.qty, record.hasQty);
        record.unit = *texts.insert(query->value(6).toString());
        add(std::move(record));
    }
    if (query->lastError().isValid())
        return Status::failure(query->lastError().text());
    return {};
}

void NoticeRows::Data::add(Record &&record)
{
    // The total adds the rounded stock cells, and 超出 and 缺少 unrounded.
    if (record.hasQty)
        stockSum += Round(record.qty, decimals);
    if (record.hasQty && record.hasMax && record.qty > record.maxQty)
        overSum += record.qty - record.maxQty;
    if (record.hasQty && record.hasMin && record.qty < record.minQty)
        shortSum += record.minQty - record.qty;
    rows.push_back(std::move(record));
}

Report::DrillKeys NoticeRows::dataKeys(int r) const
{
    Q_UNUSED(r);
    return {};
}

std::optional<double> NoticeRows::number(int r, int c) const
{
    const Data &data = *m_data;
    const NoticeColumns at(data.layout);
    // Levels and stock that are 0 show empty, in the total row too, and so do totals of nothing over or
    // short.
    const auto shown = [](double value) { return isZero(value) ? std::nullopt : std::optional<double>(value); };
    if (isTotal(r)) {
        if (c == at.qty)
            return shown(data.stockSum);
        if (data.layout == NoticeLayout::Window && c == at.over)
            return shown(data.overSum);
        if (data.layout == NoticeLayout::Window && c == at.shortBy)
            return shown(data.shortSum);
        return std::nullopt;
    }
    const Data::Record &record = data.rows[size_t(r)];
    if (c == at.minQty)
        return record.hasMin ? shown(Round(record.minQty, data.decimals)) : std::nullopt;
    if (c == at.maxQty)
        return record.hasMax ? shown(Round(record.maxQty, data.decimals)) : std::nullopt;
    if (c == at.qty)
        return record.hasQty ? shown(Round(record.qty, data.decimals)) : std::nullopt;
    // Over and short from the unrounded figures; a level not set compares with nothing.
    if (c == at.over && record.hasQty && record.hasMax && record.qty > record.maxQty)
        return record.qty - record.maxQty;
    if (c == at.shortBy && record.hasQty && record.hasMin && record.qty < record.minQty)
        return record.minQty - record.qty;
    return std::nullopt;
}

QString NoticeRows::text(int r, int c) const
{
    const Data &data = *m_data;
    const NoticeColumns at(data.layout);
    if (isTotal(r))
        return c == 1 ? QStringLiteral("合计") : QString();
    const Data::Record &record = data.rows[size_t(r)];
    if (c == 1)
        return record.code;
    if (c == 2)
        return record.name;
    if (c == 3)
        return record.model;
    if (c == at.batch)
        return record.batch;
    if (c == at.unit)
        return record.unit;
    return QString();
}

Result<Report::Table> compareLevels(const QSqlDatabase &db, NoticeLayout layout, const NoticeCriteria &criteria,
                                    const NoticeSettings &settings)
{
    return Report::tableOf(noticeRows(db, layout, criteria, settings));
}

QString noticeCriteriaText(const NoticeCriteria &criteria)
{
    return criteria.items.text();
}

} // namespace Dovrak::Levels
