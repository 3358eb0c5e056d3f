#pragma once

#include "common/platform/result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QAbstractItemModel;

namespace Dovrak {

// The header role through which a grid model tells the pattern its column shows numbers with
// ("#,###0.00"); exportModel gives the numbers of that column the same look in the workbook.
inline constexpr int ColumnNumberFormatRole = Qt::UserRole + 100;

// The rows of a grid as a spreadsheet takes them: first the header texts of the given columns, then
// every row of the model with the given columns in the given order. A cell whose value (EditRole) is
// a number and that shows a text goes as that number; every other cell goes as the text it shows, so
// that codes keep their leading zeros. A cell that shows nothing stays empty.
QList<QVariantList> modelRows(const QAbstractItemModel &model, const QList<int> &columns);

// The number pattern of each of the given columns (ColumnNumberFormatRole; empty where none).
QStringList modelNumberFormats(const QAbstractItemModel &model, const QList<int> &columns);

// Writes those rows to a spreadsheet file (writeSpreadsheet), numbers in their columns' patterns,
// each column at least `columnWidths` characters wide (one per column given, the window's widths)
// and as wide as its widest cell. Both grid widgets export through this; a window passes the
// columns it wants (usually the visible ones, see exportGrid in common/ui).
Status exportModel(const QAbstractItemModel &model, const QList<int> &columns, const QString &path,
                   const QList<double> &columnWidths = {});

} // namespace Dovrak
