#pragma once

#include "common/platform/result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace Dovrak::BasicData {

// An item gathered for a bill in the list window's selection panel.
struct SelectableItem
{
    qint64 itemId = 0;
    QString number;
    QString name;
    QString model;
    QString unit;
    double stockQty = 0;  // current stock over all warehouses
    int heldDecimals = 0; // the decimals stock is held with (Stock::ZeroRule::heldQuantityDecimals)
};

// The item with its current stock and the decimals stock is held with; none when icitem has no such
// item.
Result<std::optional<SelectableItem>> readSelectableItem(const QSqlDatabase &db, qint64 itemId);

// One line of the hand-over to a bill.
struct HandOverLine
{
    qint64 itemId = 0;
    qint64 stockId = 0;
    double qty = 0;
};

// Replaces the user's rows of tblItemInput by the lines, in one transaction. An item that has a
// valid assembly (iczzbill, not cancelled) is handed over as the component lines of its first
// assembly, their quantities multiplied by the line's. Rows are numbered (fEntryId) 1, 2, … in the
// order they are written, so that the bill takes them in the order of the panel.
Status addItemsToBill(const QSqlDatabase &db, const QString &userId, const QList<HandOverLine> &lines);

} // namespace Dovrak::BasicData
