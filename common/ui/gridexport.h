#pragma once

#include "platform/result.h"

#include <QList>
#include <QString>

class QTableView;

namespace Dovrak {

// The columns a grid shows, in the order shown (hidden columns left out).
QList<int> visibleColumns(const QTableView &view);

// Writes a grid to a spreadsheet file: the header row, then every row, with the given columns (the
// visible ones when none are given). Windows that export hidden columns too pass them explicitly.
//
//   if (Status written = exportGrid(*m_vsf1, fileName); written) information(u"导出成功!"_s);
Status exportGrid(const QTableView &view, const QString &path, const QList<int> &columns = {});

} // namespace Dovrak
