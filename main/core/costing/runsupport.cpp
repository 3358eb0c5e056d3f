#include "main/core/costing/runsupport.h"

#include "common/db/dates.h"
#include "common/db/query.h"
#include "common/stock/readingconnection.h"
#include "common/stock/stockposting.h"

#include <QList>
#include <QStringList>

#include <algorithm>

namespace Dovrak::Costing {

RunPageCache::RunPageCache(const QSqlDatabase &db) : m_db(db)
{
    const Result<QVariant> previous = Db::scalar(m_db, QStringLiteral("PRAGMA cache_size"));
    if (!previous || !previous->isValid())
        return;
    m_previous = QString::number(previous->toLongLong());
    // A cache that cannot be raised only costs time.
    Stock::useReadingCache(m_db);
}

RunPageCache::~RunPageCache()
{
    if (!m_previous.isEmpty())
        Db::execute(m_db, QStringLiteral("PRAGMA cache_size = %1").arg(m_previous));
}

Query::Condition billsOfTypes(std::initializer_list<int> types)
{
    QStringList marks;
    QVariantList values;
    for (const int type : types) {
        marks.append(QStringLiteral("?"));
        values.append(type);
    }
    return Query::Condition(QStringLiteral("a.ftrantype IN (%1)").arg(marks.join(QStringLiteral(", "))), values, {},
                            Query::Condition::Form::Term);
}

Status checkRunEnd(const QDate &end)
{
    if (Db::isBlankDate(end))
        return Status::refused(QStringLiteral("请输入核算截止日期!"));
    return {};
}

void IssueAmountChanges::add(qint64 itemId, qint64 stockId, double oldAmount, double newAmount)
{
    if (oldAmount == newAmount)
        return;
    Stock::StockSum &change = m_changes[{itemId, stockId}];
    change.add(oldAmount);
    change.add(-newAmount);
}

Status IssueAmountChanges::post(Stock::StockPoster &poster) const
{
    if (m_changes.isEmpty())
        return {};
    QList<Stock::StockMovement> movements;
    movements.reserve(m_changes.size());
    for (auto it = m_changes.cbegin(); it != m_changes.cend(); ++it) {
        // Every change is posted as its figures sum, a residue of them as well (an amount worked out again
        // as another double of the same decimal): the row then holds what the lines' amounts sum to, as a
        // rebuild writes it, however often a run reprices them.
        if (const double change = it.value().value(); change != 0)
            movements.append({it.key().first, QVariant(it.key().second), 0.0, change, {}, it.value()});
    }
    // In the order of the current-stock index, so that its pages are visited once.
    std::sort(movements.begin(), movements.end(), [](const Stock::StockMovement &a, const Stock::StockMovement &b) {
        return std::pair(a.itemId, a.stockId.toLongLong()) < std::pair(b.itemId, b.stockId.toLongLong());
    });
    return poster.post(movements);
}

} // namespace Dovrak::Costing
