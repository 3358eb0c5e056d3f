#pragma once

#include "common/platform/result.h"

#include <QList>
#include <QString>

class QTableView;
class QWidget;

namespace Dovrak {

// The columns a grid shows, in the order shown (hidden columns left out).
QList<int> visibleColumns(const QTableView &view);

// The widths the view shows the given columns at, in characters as a spreadsheet counts them: the
// digits of the view's font that fit (0 for a hidden column, whose cells alone decide its width).
QList<double> columnWidthsInCharacters(const QTableView &view, const QList<int> &columns);

// Writes a grid to a spreadsheet file: the header row, then every row, with the given columns (the
// visible ones when none are given), each at least as wide as the view shows it and as wide as its
// widest cell. Windows that export hidden columns too pass them explicitly.
//
//   if (Status written = exportGrid(*m_vsf1, fileName); written) information(u"导出成功!"_s);
Status exportGrid(const QTableView &view, const QString &path, const QList<int> &columns = {});

// The same with the hourglass pointer shown while it writes; a failure is shown to the user with
// its reason (error icon, the system's title). True when the file was written.
bool exportGridToFile(const QTableView &view, const QString &path, const QList<int> &columns = {});

// The export behind a window's "导出到Excel" command: a save dialog (FileDialogs::choose) with the
// filter "Excel文件(*.xlsx)" that starts at `lastFileName` (the name chosen last time in that window,
// which it updates), then exportGridToFile. Cancel, an empty name or a file there the user keeps
// returns false and writes nothing; on true the window shows its success message.
//
//   if (exportGridWithDialog(this, *m_vsf1, m_lastExportFile)) information(u"导出成功!"_s);
bool exportGridWithDialog(QWidget *parent, const QTableView &view, QString &lastFileName, const QList<int> &columns = {});

} // namespace Dovrak
