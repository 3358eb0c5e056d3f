#pragma once

// The column-width store: the widths of a grid's columns kept in the account set's table
// t_QV_tableInfo, so that list and result windows open with the widths the user last left.
//
// A set of widths belongs to a key (the window's name, "frmTimeStock2", or a name made from it,
// "frmMainBillResult9CC") and a kind: 1 the widths the user last left, 0 the preset widths, taken
// from the grid the first time the window asks for widths that are not stored yet. The table has
// no user column: every user of the account set shares the sets, and the last window to close wins.
// Widths are twips (15 to the pixel), one row per column, `fsequence` 0 for the first column.
//
// The user's set holds the widths the user dragged and NotUsers (-1) for every other column, whose
// width the window fits to what it shows each time it opens. Older versions wrote every column's width
// into it, fitted ones included; such a set says nothing of what the user chose (usersWidths).
//
// The widget side (reading and putting back a grid's widths, messages) is common/ui/columnwidthstore.h;
// windows use that:
//
//   getWidth(db, u"frmTimeStockResult"_s, *m_vsf1, ColumnWidths::User);   // first activation
//   saveWidth(db, u"frmTimeStockResult"_s, *m_vsf1, ColumnWidths::User);  // closing
//   getWidth(db, u"frmTimeStockResult"_s, *m_vsf1, ColumnWidths::Preset); // 恢复预设列宽
//
// Code without widgets uses the functions below.

#include "common/platform/result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace Dovrak::ColumnWidths {

enum Kind { Preset = 0, User = 1 };

// The width of a column in the user's set that the user never sized (older versions skip a negative
// width when they put a set back).
inline constexpr int NotUsers = -1;

// What of a user's set read back is the user's: the set itself, or, for a set without a negative
// width, which older versions wrote with every width the window showed, none of it (all NotUsers):
// those widths were mostly fitted to the rows of that day, and kept as the user's they would cut the
// figures of another day. The windows that keep widths all have hidden columns, stored as NotUsers,
// so a set written now always holds one.
QList<int> usersWidths(const QList<int> &stored);

// The stored set of a key and kind in column order (index = fsequence); empty when none is stored.
// Rows with a negative or repeated fsequence are passed over; a gap leaves -1 at its place.
Result<QList<int>> readWidths(const QSqlDatabase &db, const QString &key, int kind);

// Replaces the set of a key and kind by the given widths, in one transaction: the previous set
// stays when anything fails.
Status saveWidths(const QSqlDatabase &db, const QString &key, int kind, const QList<int> &widths);

// The restore rule of the windows: the stored set of the kind when there is one; otherwise the
// grid's present widths are stored as the key's preset (kind 0), replacing an earlier preset, and
// nothing is returned, so that the grid keeps its widths.
Result<std::optional<QList<int>>> restoreWidths(const QSqlDatabase &db, const QString &key, int kind,
                                                const QList<int> &presentWidths);

} // namespace Dovrak::ColumnWidths
