/*
 * Writes a table view's columns to a file, in layers. The dialog function picks the path, the next
 * one shows the wait cursor and reports a failure, and exportGrid does the work and leaves
 * reporting to its caller.
 */
#include "common/ui/gridexport.h"

#include "common/ui/filedialogs.h"
#include "common/ui/waitcursor.h"

#include "common/io/modelexport.h"

#include "common/platform/messages.h"

#include <QHeaderView>
#include <QTableView>

#include <algorithm>

namespace Dovrak {

QList<int> visibleColumns(const QTableView &view)
{
    QList<int> columns;
    const QHeaderView *header = view.horizontalHeader();
    // Walks the header in screen order: logical columns shown as 2, 0, 1 with 0 hidden give 2, 1.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!view.isColumnHidden(column))
            columns.append(column);
    }
    return columns;
}

QList<double> columnWidthsInCharacters(const QTableView &view, const QList<int> &columns)
{
    // At least 1, so the division below is never by zero; with 8-pixel digits a 120-pixel column
    // is 15 characters wide.
    const double digit = std::max(1, view.fontMetrics().horizontalAdvance(u'0'));
    QList<double> widths;
    widths.reserve(columns.size());
    for (int column : columns)
        widths.append(view.isColumnHidden(column) ? 0.0 : view.columnWidth(column) / digit);
    return widths;
}

Status exportGrid(const QTableView &view, const QString &path, const QList<int> &columns)
{
    if (!view.model())
        return Status::failure(QStringLiteral("表格中没有数据"));
    const QList<int> exported = columns.isEmpty() ? visibleColumns(view) : columns;
    return exportModel(*view.model(), exported, path, columnWidthsInCharacters(view, exported));
}

bool exportGridToFile(const QTableView &view, const QString &path, const QList<int> &columns)
{
    Status written;
    {
        // The inner block ends the wait cursor before the error message opens.
        const WaitCursor wait;
        written = exportGrid(view, path, columns);
    }
    if (!written)
        error(QStringLiteral("导出失败: ") + written.error(), written.details());
    return written.ok();
}

bool exportGridWithDialog(QWidget *parent, const QTableView &view, QString &lastFileName, const QList<int> &columns)
{
    FileDialogs::Request request;
    request.kind = FileDialogs::Request::Save;
    request.fileName = lastFileName;
    request.filter = QStringLiteral("Excel文件(*.xlsx)");
    request.suffix = QStringLiteral("xlsx");
    const QString path = FileDialogs::choose(parent, request);
    if (path.isEmpty())
        return false;
    // Stored before writing, so a failed export still proposes this name next time, while a cancel
    // keeps the old one.
    lastFileName = path;
    return exportGridToFile(view, lastFileName, columns);
}

} // namespace Dovrak
