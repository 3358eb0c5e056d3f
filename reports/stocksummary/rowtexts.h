#pragma once

#include <QHash>
#include <QList>
#include <QString>

// The texts of a report's grid rows, each kept once: rows hold the places of their item's texts and of
// their warehouse's name rather than texts of their own. The rows of one item stand together, so an
// item's texts are kept again only when they differ from the last row's; a warehouse's name is kept
// the first time it is met. Texts that share their data are taken as the same without comparing them.
//
//   RowTexts texts;
//   row.item = texts.placeOfItem(code, name, model, unit);
//   row.stock = texts.placeOfStockName(stockName);
//   … texts.item(row.item).code, texts.stockName(row.stock)
namespace Dovrak::StockSummary {

class RowTexts
{
public:
    struct Item
    {
        QString code;
        QString name;
        QString model;
        QString unit;
    };

    int placeOfItem(const QString &code, const QString &name, const QString &model, const QString &unit);
    int placeOfStockName(const QString &name);

    const Item &item(int place) const { return m_items.at(place); }
    const QString &stockName(int place) const { return m_stockNames.at(place); }

private:
    QList<Item> m_items;
    QList<QString> m_stockNames;
    QHash<const QChar *, int> m_stockOfData; // a kept name's data: its place
};

} // namespace Dovrak::StockSummary
