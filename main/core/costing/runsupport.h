#pragma once

#include "common/platform/result.h"
#include "common/query/condition.h"
#include "common/stock/stockposting.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>

// What both cost runs share beyond the pricing rules: the page cache they read and write with, and how
// the repriced issue lines reach current stock.
namespace Dovrak::Costing {

// Gives the connection the reading page cache (64 MiB) while it lives and puts the cache it had back
// afterwards. A run reads the bill lines of a year and writes back into the pages it read: with
// SQLite's default of 2 MiB the pages are read again and again and written to the log more than once.
class RunPageCache
{
public:
    explicit RunPageCache(const QSqlDatabase &db);
    ~RunPageCache();
    RunPageCache(const RunPageCache &) = delete;
    RunPageCache &operator=(const RunPageCache &) = delete;

private:
    QSqlDatabase m_db;
    QString m_previous; // the cache_size value before; empty when it could not be read
};

// The bills of the given types (on table alias "a", as the movement layer names the bill): a run
// asks the movement layer for the kinds it prices by and no others.
Query::Condition billsOfTypes(std::initializer_list<int> types);

// A cost run's end must be given: none, or the set's blank date 1900-01-01 (which stands for no
// date), is refused with "请输入核算截止日期!". Both runs and the windows that take their dates ask it.
Status checkRunEnd(const QDate &end);

// The changes a run makes to the amounts of issue lines, summed per item and warehouse. Current
// stock is kept by posting (stockposting.h) and always equals a rebuild from the balances and bills;
// an issue line takes its amount out of its warehouse, so repricing it changes that warehouse's stock
// amount by the old amount less the new one, and nothing else. Posting that difference keeps current
// stock equal to a rebuild without reading every bill line again.
class IssueAmountChanges
{
public:
    // An issue line of `itemId` at warehouse `stockId` whose amount goes from `oldAmount` to `newAmount`.
    void add(qint64 itemId, qint64 stockId, double oldAmount, double newAmount);
    bool isEmpty() const { return m_changes.isEmpty(); }
    void clear() { m_changes.clear(); }

    // Posts the changes to current stock through `poster` (rows made where there were none), inside
    // the caller's transaction, and leaves the rows left empty for the caller to remove
    // (StockPoster::removeZeroRows): a run that posts batch by batch removes them once at its end.
    Status post(Stock::StockPoster &poster) const;

private:
    // (item, warehouse) → the change of the stock amount, as the old and new amounts it sums.
    QHash<std::pair<qint64, qint64>, Stock::StockSum> m_changes;
};

} // namespace Dovrak::Costing
