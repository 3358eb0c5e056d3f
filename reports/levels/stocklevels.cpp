#include "reports/levels/stocklevels.h"

#include "common/db/numbers.h"
#include "common/db/query.h"
#include "common/db/sqlitestatement.h"
#include "common/query/condition.h"
#include "common/report/columnformats.h"
#include "common/stock/stocklevel.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

namespace Dovrak::Levels {

namespace {

using Stock::LevelJudgement;
using Stock::StockLevel;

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
    for (const QString &title : {QStringLiteral("最低库存"), QStringLiteral("最高库存"), QStringLiteral("实存数量"),
                                 QStringLiteral("超出"), QStringLiteral("缺少")})
        columns.append(number(title));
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

// A level as the statement reads it: a number as it is, a text (a damaged set) as StockLevel reads it.
StockLevel storedLevel(const Db::SqliteStatement &row, int column)
{
    switch (row.type(column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return {row.number(column)};
    default:
        return StockLevel::of(row.textOf(column));
    }
}

// Whether a row judged so is in a state the criteria keep in `layout`: the window's ticked states
// (an item with a level not set is in no state of that level), or every row, or with 只显示不足与超出物料
// those below the minimum or above the maximum.
bool keptState(NoticeLayout layout, const NoticeCriteria &criteria, const LevelJudgement &judged)
{
    if (layout == NoticeLayout::Window)
        return (criteria.shortage && judged.isShort()) || (criteria.excess && judged.isOver())
            || (criteria.normal && judged.isNormal());
    return !criteria.onlyOutOfLevels || judged.isShort() || judged.isOver();
}

using StockSums = std::vector<std::pair<qint64, double>>;

// Every item's stock on hand, the sum of its rows in tblTimeStock, by item id in id order; an item
// without rows has none. The rows are added as stored: the order of addition changes a sum only by
// a double's own error, which no comparison, rounding or shown difference takes for a figure. The
// rows are mostly stored by item, so that each sum is the last one begun; where they are not, the
// sums of the runs of one item are sorted and joined at the end. `items` gives room for the sums
// at once.
Result<StockSums> stockByItem(const QSqlDatabase &db, size_t items)
{
    Db::SqliteStatement rows(db);
    if (const Status prepared = rows.prepare(QStringLiteral("SELECT fitemid, fqty FROM tblTimeStock")); !prepared)
        return Result<StockSums>(prepared.problem());
    StockSums sums;
    sums.reserve(items);
    bool inOrder = true;
    int stepped = SQLITE_ROW;
    while ((stepped = rows.step()) == SQLITE_ROW) {
        const qint64 item = rows.integer(0);
        if (sums.empty() || sums.back().first != item) {
            inOrder = inOrder && (sums.empty() || sums.back().first < item);
            // Begun at +0, a sum never becomes -0; a row without a quantity reads 0 and adds nothing.
            sums.emplace_back(item, 0.0);
        }
        sums.back().second += rows.number(1);
    }
    if (stepped != SQLITE_DONE)
        return Result<StockSums>(rows.failure().problem());
    if (!inOrder) {
        std::sort(sums.begin(), sums.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        StockSums joined;
        joined.reserve(sums.size());
        for (const auto &[item, qty] : sums) {
            if (joined.empty() || joined.back().first != item)
                joined.emplace_back(item, 0.0);
            joined.back().second += qty;
        }
        sums = std::move(joined);
    }
    return sums;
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
    // One view row as read: the texts, and the levels and the stock as judged and shown.
    struct Record
    {
        QString code;
        QString name;
        QString model;
        QString unit;
        QString batch;
        LevelJudgement judged;
    };

    Data(NoticeLayout layout, const NoticeSettings &settings)
        : header(noticeColumns(layout, settings)), layout(layout), decimals(std::max(0, settings.quantityDecimals))
    { }

    // The rows of vGNotice (the window and the query window per item) or of vGNoticeBatchno that the
    // criteria keep, in code order (and batch order), added to the rows.
    Status readItems(const QSqlDatabase &db, const NoticeCriteria &criteria);
    Status readBatches(const QSqlDatabase &db, const NoticeCriteria &criteria);
    // The stock and the levels of a row read, judged at the quantity decimals.
    LevelJudgement judge(std::optional<double> qty, const StockLevel &min, const StockLevel &max) const
    {
        return Stock::judgeLevels(qty, min, max, decimals);
    }
    // Adds a row read, to the totals too.
    void add(Record &&record);

    Report::Table header;
    NoticeLayout layout;
    int decimals = 0;
    std::vector<Record> rows;
    // The sums of the stock, 超出 and 缺少 cells, each a figure of the quantity decimals.
    double stockSum = 0;
    double overSum = 0;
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
        LevelJudgement judged = judge(stockOf(*stock, items.integer(0)), storedLevel(items, 5), storedLevel(items, 6));
        if (!keptState(layout, criteria, judged))
            continue;
        add({.code = items.textOf(1),
             .name = items.textOf(2),
             .model = models.text(items),
             .unit = units.text(items),
             .batch = QString(),
             .judged = std::move(judged)});
    }
    return stepped == SQLITE_DONE ? Status() : items.failure();
}

Status NoticeRows::Data::readBatches(const QSqlDatabase &db, const NoticeCriteria &criteria)
{
    const Query::Condition condition = noticeCodeCondition(layout, criteria);
    const QString sql = QStringLiteral("SELECT fItemNumber, fItemName, fmodel, fMinQty, fMaxQty, fQty, fUnit, fBatchno "
                                       "FROM vGNoticeBatchno")
        + condition.where() + QStringLiteral(" ORDER BY fItemNumber, fBatchno");
    Result<QSqlQuery> query = Db::select(db, sql, condition.values());
    if (!query)
        return query.status();
    // Models and units repeat from item to item: each distinct text is kept once and shared by the
    // rows that hold it.
    QSet<QString> texts;
    while (query->next()) {
        const QVariant qty = query->value(5);
        LevelJudgement judged = judge(qty.isNull() ? std::nullopt : std::optional<double>(qty.toDouble()),
                                      StockLevel::of(query->value(3)), StockLevel::of(query->value(4)));
        if (!keptState(layout, criteria, judged))
            continue;
        add({.code = query->value(0).toString(),
             .name = query->value(1).toString(),
             .model = *texts.insert(query->value(2).toString()),
             .unit = *texts.insert(query->value(6).toString()),
             .batch = query->value(7).toString(),
             .judged = std::move(judged)});
    }
    if (query->lastError().isValid())
        return Status::failure(query->lastError().text());
    return {};
}

void NoticeRows::Data::add(Record &&record)
{
    // The totals add the cells as they are shown.
    stockSum += record.judged.qty.value_or(0.0);
    overSum += record.judged.overBy.value_or(0.0);
    shortSum += record.judged.shortBy.value_or(0.0);
    rows.push_back(std::move(record));
}

Report::DrillKeys NoticeRows::dataKeys(int r) const
{
    Q_UNUSED(r);
    return {};
}

std::optional<double> NoticeRows::number(int r, int c) const
{
    const NoticeColumns at(m_data->layout);
    // Levels and stock that are 0 show empty, in the total row too, and so do totals of nothing over or
    // short. A total of figures of the quantity decimals is one too, without the error of its additions.
    const auto shown = [](std::optional<double> value) { return value && !isZero(*value) ? value : std::nullopt; };
    if (isTotal(r)) {
        const auto total = [this, &shown](double sum) { return shown(Round(sum, m_data->decimals)); };
        if (c == at.qty)
            return total(m_data->stockSum);
        if (m_data->layout == NoticeLayout::Window && c == at.over)
            return total(m_data->overSum);
        if (m_data->layout == NoticeLayout::Window && c == at.shortBy)
            return total(m_data->shortSum);
        return std::nullopt;
    }
    const LevelJudgement &judged = m_data->rows[size_t(r)].judged;
    if (c == at.minQty)
        return shown(judged.min);
    if (c == at.maxQty)
        return shown(judged.max);
    if (c == at.qty)
        return shown(judged.qty);
    if (c == at.over)
        return judged.overBy;
    if (c == at.shortBy)
        return judged.shortBy;
    return std::nullopt;
}

QString NoticeRows::text(int r, int c) const
{
    const NoticeColumns at(m_data->layout);
    if (isTotal(r))
        return c == 1 ? QStringLiteral("合计") : QString();
    const Data::Record &record = m_data->rows[size_t(r)];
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
