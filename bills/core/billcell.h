#pragma once

#include "bills/core/itemprice.h"
#include "bills/core/recordref.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>
#include <variant>

namespace Dovrak::Bills {

struct GridColumn;

// What a price the program put into a line was taken from: the item, and for a book cost the
// warehouse whose current stock gave it and the bill's colour then (the colour decides which
// warehouse the goods of a transfer leave). The line's price is taken again when any of them
// changes. A price typed, worked out from a typed amount, loaded or pulled in has none: it stays.
struct FilledPrice
{
    ItemPriceSource source = ItemPriceSource::BookCost;
    qint64 itemId = 0;
    QVariant warehouse; // the warehouse the book cost was asked for (none: the lowest warehouse id)
    bool red = false;

    friend bool operator==(const FilledPrice &, const FilledPrice &) = default;
};

// One cell of the line grid: the value the sheet checked — a figure, a date or a text —, and for a
// look-up cell the record it names (its text is the record's code in the item cell, its name
// elsewhere). A price the program filled in also says what it was taken from.
//
//   model.setCell(row, qty, Bills::BillCell::number(5));
//   model.setCell(row, due, Bills::BillCell::date(QDate(2024, 4, 1)));
//   model.setCell(row, unit, Bills::BillCell::text(u"吨"_s, Bills::RecordRef{61, u"T"_s, u"吨"_s}));
struct BillCell
{
    std::variant<std::monostate, double, QDate, QString> value;
    RecordRef record;
    std::optional<FilledPrice> filled;

    static BillCell number(double number, const std::optional<FilledPrice> &filled = std::nullopt);
    // The set's blank date, or no date, makes an empty cell: a date nobody typed is shown as none.
    static BillCell date(const QDate &date);
    static BillCell text(const QString &text, const RecordRef &record = {});

    // No figure, no date and no text but blanks.
    bool isEmpty() const;
    // The figure of a number cell; none for any other.
    std::optional<double> number() const;
    // The date of a date cell; invalid for any other.
    QDate date() const;
    // The text of a text or look-up cell; empty for any other.
    QString text() const;
    // The value as a sheet cell holds it: a double, a QDate, a QString, or nothing.
    QVariant sheetValue() const;
    // The same value and record, wherever each came from.
    bool holdsSameAs(const BillCell &other) const;
};

// A stored value (of a bill's line, an item's column or a line pulled from another bill) as a cell
// of `column` holds it: a figure in a number column (none when it holds no number), a date in a date
// column (the blank date, NULL or a text that is no stored date: empty), its text anywhere else.
BillCell storedCell(const GridColumn &column, const QVariant &stored);

} // namespace Dovrak::Bills
