#pragma once

// The column-width store on grids: getWidth and saveWidth of the list and result windows, over the
// rules of common/db/columnwidths.h (t_QV_tableInfo, one set per window key and kind, shared by the
// users of the account set). A window opens its connection, then calls them with its key:
//
//   getWidth(db, u"frmTimeStock2"_s, *m_vsf1, ColumnWidths::User);    // first activation
//   saveWidth(db, u"frmTimeStock2"_s, *m_vsf1, ColumnWidths::User);   // closing
//
// Widths are stored in twips. The user's set keeps the widths the user gave (FrozenTableView::
// hasUserWidth) and ColumnWidths::NotUsers for every other column, hidden ones included: those the
// grid fits to what it shows each time. A preset keeps every column's width; a hidden column has no
// width on the screen, so it is stored with the width the window gives it in `hiddenTwips` (its width
// when shown; 0 when none is given). Putting a set back leaves hidden columns as they are; a stored
// set with more columns than the grid puts back the grid's columns only. Failures are shown in a
// plain message box (no title, no icon) with the database's own text, and the grid keeps its widths.

#include "common/db/columnwidths.h"

class QSqlDatabase;

namespace Dovrak {

class FrozenTableView;

// The widths the store keeps for the grid's preset, in twips.
QList<int> storedColumnWidths(const FrozenTableView &grid, const QList<int> &hiddenTwips = {});

// The widths the store keeps as the user's, in twips: the user's widths of the shown columns,
// ColumnWidths::NotUsers elsewhere.
QList<int> usersColumnWidths(const FrozenTableView &grid);

// Puts the stored set of the kind back; true when it did. A preset put back becomes the grid's own
// widths, widened where the cells need more (FrozenTableView::fitColumnsToContents), and no width is
// the user's any more. The user's widths of the user's set become the user's again, as stored; the
// other columns keep the widths the grid fitted (a set of an older version is none of the user's,
// ColumnWidths::usersWidths). With no stored set, the grid's present widths become the key's preset
// and the grid keeps its widths (false).
bool getWidth(const QSqlDatabase &db, const QString &key, FrozenTableView &grid, int kind, const QList<int> &hiddenTwips = {});

// Stores the grid's widths as the set of the kind, replacing the old set; true when stored.
bool saveWidth(const QSqlDatabase &db, const QString &key, const FrozenTableView &grid, int kind,
               const QList<int> &hiddenTwips = {});

} // namespace Dovrak
