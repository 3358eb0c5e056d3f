#include "reports/stocksummary/rowtexts.h"

namespace Dovrak::StockSummary {

namespace {

bool sameText(const QString &a, const QString &b)
{
    return a.constData() == b.constData() || a == b;
}

} // namespace

int RowTexts::placeOfItem(const QString &code, const QString &name, const QString &model, const QString &unit)
{
    if (m_items.isEmpty() || !sameText(m_items.last().code, code) || !sameText(m_items.last().name, name)
        || !sameText(m_items.last().model, model) || !sameText(m_items.last().unit, unit))
        m_items.append({code, name, model, unit});
    return int(m_items.size() - 1);
}

int RowTexts::placeOfStockName(const QString &name)
{
    // The kept copy shares the data, so the data the key points to stays while the texts are kept.
    const auto kept = m_stockOfData.constFind(name.constData());
    if (kept != m_stockOfData.cend())
        return *kept;
    const int place = int(m_stockNames.size());
    m_stockNames.append(name);
    m_stockOfData.insert(name.constData(), place);
    return place;
}

} // namespace Dovrak::StockSummary
