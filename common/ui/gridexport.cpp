#include "gridexport.h"

#include "modelexport.h"

#include <QHeaderView>
#include <QTableView>

namespace Dovrak {

QList<int> visibleColumns(const QTableView &view)
{
    QList<int> columns;
    const QHeaderView *header = view.horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!view.isColumnHidden(column))
            columns.append(column);
    }
    return columns;
}

Status exportGrid(const QTableView &view, const QString &path, const QList<int> &columns)
{
    if (!view.model())
        return Status::failure(QStringLiteral("表格中没有数据"));
    return exportModel(*view.model(), columns.isEmpty() ? visibleColumns(view) : columns, path);
}

} // namespace Dovrak
