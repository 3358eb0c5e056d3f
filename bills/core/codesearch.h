#pragma once

#include "bills/core/codelookup.h"
#include "common/platform/result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace Dovrak::Bills {

// The records a text typed into a look-up field or cell may stand for, as the drop-down lists of the
// entry window offer them while the user types (boundTdData, boundEntryData): the records of a
// basic-data class (details that are not locked) or the entries of a simple code list whose code or
// name contains the text, in code order, at most SearchLimit of them. The text is matched as typed:
// quotes and the pattern characters % and _ stand for themselves. Items (class 3 records) come with
// their model, unit and current stock over every warehouse: quantity, price (amount ÷ quantity, 0
// without stock) and amount, rounded as they are shown (halves away from zero) to the quantity
// decimals, the price decimals and 2.
//
//   const auto matches = Bills::searchCodes(db, Bills::CodeKind::ClassRecord, 3, u"01"_s,
//                                           settings.intZeroNumber, settings.intPriceNumber);
//   for (const Bills::CodeMatch &match : *matches) list.addRow(match.record.code, match.record.name, ...);
struct CodeMatch
{
    RecordRef record;
    QString model;
    QString unit;
    double qty = 0;
    double price = 0;
    double amount = 0;
};

inline constexpr int SearchLimit = 30;

Result<QList<CodeMatch>> searchCodes(const QSqlDatabase &db, CodeKind kind, int classId, const QString &text, int qtyDecimals = 0,
                                     int priceDecimals = 2);

// The items another window handed over for a bill (tblItemInput, the logged-in user's rows, in the
// order they were gathered; rows without an order, the parts of an assembly, first): each item with
// its item columns (as checkItemNumber gives them, without stock) and the quantity gathered.
struct ItemInput
{
    CodeRecord item;
    double qty = 0;
};

Result<QList<ItemInput>> readItemInput(const QSqlDatabase &db, const QString &userId);

// Gives each item handed over its book cost at `warehouse` (for the kinds whose items bring it).
Status addBookCosts(const QSqlDatabase &db, QList<ItemInput> &items, const QVariant &warehouse);

} // namespace Dovrak::Bills
