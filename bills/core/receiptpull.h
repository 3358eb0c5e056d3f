#pragma once

#include "common/platform/result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <utility>

namespace Dovrak::Bills {

class BillModel;

// Pulling lines of goods receipts into a bill (从采购入库单下推, downInfo1). The receipt component's
// selection hands back two aligned comma lists, the receipt ids and the line ids; the lines are read
// from the receipt view and written into the bill model after its last line with an item:
//
//   const auto chosen = Bills::receiptSelection(receipt->ReturnString(), receipt->ReturnString1());
//   const auto lines = Bills::readReceiptLines(db, *chosen);
//   const Bills::PullOutcome pulled = Bills::pullReceiptLines(db, model, *lines);
//
// Nothing refers back to the receipt: the pulled lines are ordinary unsaved input of the bill.

// One receipt line: its bill id (finterid) and line id (fentryid).
using ReceiptLine = std::pair<qint64, int>;

// The chosen lines of two comma lists; each line once. A list entry that is no whole number, or lists
// of different lengths, are refused: what the receipt component hands back is ids only.
Result<QList<ReceiptLine>> receiptSelection(const QString &billIds, const QString &entryIds);

// Rows of a view with their column names (every column of the view, in its order).
struct ViewRows
{
    QStringList columns;
    QList<QVariantList> rows;

    // The column of a name, compared without regard to case; -1 when the view has none.
    int column(const QString &name) const;
};

// The chosen lines from the receipt view vGIn, in ascending receipt id and, within a receipt, in
// line order, whatever order they were chosen in.
Result<ViewRows> readReceiptLines(const QSqlDatabase &db, const QList<ReceiptLine> &lines);

struct PullOutcome
{
    int firstRow = 0; // the row the first line went to
    int rowsWritten = 0;
    QString error; // why the pull stopped early; the lines written before stay

    bool ok() const { return error.isEmpty(); }
};

// Writes the receipt lines into the model: the first into the row after the last row with an item
// (a row with text but no item is written over), the rest below it. For every line the header fields
// that the bill shares by name with the view take its values (look-up fields their id, code and
// name), so the header ends with the last line's; the item cell gets the item's code and id, the
// name and model; every other named grid column takes its namesake: look-up columns the
// record's name, code and id, quantities, prices and amounts their absolute value, a rate its
// absolute value as per cent, other columns the value as it is. The unit is the one the pulled line,
// a new line of the bill, is stored in: its item's unit as the item keeps it now (newLineUnit), not
// the unit the receipt's line was stored in; the quantity is taken as it is. The model grows so that
// six rows stay below the line written.
PullOutcome pullReceiptLines(const QSqlDatabase &db, BillModel &model, const ViewRows &lines);

} // namespace Dovrak::Bills
