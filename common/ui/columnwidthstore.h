#pragma once

// The column-width store on grids: getWidth and saveWidth of the list and result windows, over the
// rules of common/db/columnwidths.h (t_QV_tableInfo, one set per window key and kind, shared by the
// users of the account set). A window opens its connection, then calls them with its key:
//
//   getWidth(db, u"frmTimeStock2"_s, *m_vsf1, ColumnWidths::User);    // first activation
//   saveWidth(db, u"frmTimeStock2"_s, *m_vsf1, ColumnWidths::User);   // closing
//
// Widths are stored in twips for every column, hidden ones included. A hidden column has no width on
// the screen, so it is stored with the width the window gives it in `hiddenTwips` (its width when
// shown; 0 when none is given), and putting a set back leaves hidden columns as they are. A stored
// set with more columns than the grid puts back the grid's columns only. Failures are shown in a
// plain message box (no title, no icon) with the database's own text, and the grid keeps its widths.

#include "common/db/columnwidths.h"

class QSqlDatabase;

namespace Dovrak {

class FrozenTableView;

// The widths the store keeps for the grid, in twips.
QList<int> storedColumnWidths(const FrozenTableView &grid, const QList<int> &hiddenTwips = {});

// Puts the stored set of the kind back; true when it did. A preset put back becomes the grid's own
// widths, widened where the cells need more (FrozenTableView::fitColumnsToContents); the user's set
// stays as stored. With no stored set, the grid's present widths become the key's preset and the grid
// keeps its widths (false).
bool getWidth(const QSqlDatabase &db, const QString &key, FrozenTableView &grid, int kind, const QList<int> &hiddenTwips = {});

// Stores the grid's widths as the set of the kind, replacing the old set; true when stored.
bool saveWidth(const QSqlDatabase &db, const QString &key, const FrozenTableView &grid, int kind,
               const QList<int> &hiddenTwips = {});

} // namespace Dovrak
