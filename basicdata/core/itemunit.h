#pragma once

#include "common/platform/result.h"

#include <QString>

namespace Dovrak::Db {
class Statements;
}

namespace Dovrak::BasicData {

// An item's unit as the item keeps it: the text its bills and lists show (icitem.funit) and the record
// of tblMeasureUnit that its new lines are stored with (funitid, 0 for none), by which a line names
// its unit.
struct ItemUnit
{
    QString text;
    qint64 recordId = 0;
    friend bool operator==(const ItemUnit &, const ItemUnit &) = default;
};

// "计量单位不能由<from>改为<to>：…" (an empty unit named 空).
QString unitChangeRefusedMessage(const QString &from, const QString &to);

// The one rule of an item's unit, whatever route the item comes in by (the record window, the
// spreadsheet import): the unit that item `itemId` (0 for a new item) takes from the unit typed for it.
//
// Both columns come from the one text typed (blanks around it do not count): a text that names the
// item's own record keeps that record, even where other records have the same name; a text that names
// another record takes the first record of that name by id, spelled as the record spells it; a text
// that names no record, or no text, is kept with no record.
//
// Quantities are stored in the unit of their day and never converted (only the daily report turns them
// into the item's unit, by each unit's factor fxs). So an item that has a history in stock
// (Stock::hasStockHistory: bill lines of any bill in any state, period rows, current stock, or an
// opening row that holds something; an opening row of no quantity and no amount is none) may only move
// to a unit of the factor it has: its own record, another record of the same factor, or, where the item
// or the unit typed has no record, the same text. Any other change is refused with
// unitChangeRefusedMessage. An item without such history, or without a unit yet, takes any unit. Run it
// inside the transaction that writes the item, so that the history it judges by is the one the write
// stands on.
Result<ItemUnit> takeItemUnit(Db::Statements &statements, qint64 itemId, const QString &typed);

} // namespace Dovrak::BasicData
