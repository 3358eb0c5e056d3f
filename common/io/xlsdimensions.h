#pragma once

#include "common/io/compoundfile.h"

#include <QString>

namespace Dovrak::SpreadsheetDetail {

// The cells the sheets of an .xls workbook declare. Each sheet states its grid in a DIMENSIONS
// record (its rows and columns in use), and libfreexl allocates every declared grid whole, 16 bytes
// a cell, as it opens the workbook, whatever the sheets hold: a file of a few kilobytes may ask for
// gigabytes. A library short of memory then lists fewer sheets or none, so the grids are counted
// here, from the records, before the library sees the file.
struct XlsDeclaredCells
{
    qint64 cells = 0; // the declared grids of all sheets together
    QString wrong;    // a grid the format cannot hold (for a technician); empty when there is none
};

// Goes through the records of the workbook stream `stream` of the file `data` (whose structure
// CompoundFile::check() has found sound).
XlsDeclaredCells declaredCells(const uchar *data, const CompoundStream &stream);

// What the library takes for each cell it allocates.
inline constexpr qint64 XlsLibraryCellBytes = 16;

} // namespace Dovrak::SpreadsheetDetail
