#include "common/ui/columnwidthstore.h"

#include "common/platform/messages.h"
#include "common/ui/frozentableview.h"
#include "common/ui/twips.h"

namespace Dovrak {

namespace {

// The store reports in a plain box: the database's text, no title of the system, no icon.
void showPlain(const QString &text)
{
    messageService().show(Message{QString(), text, MessageIcon::None, MessageButtons::Ok, {}});
}

} // namespace

QList<int> storedColumnWidths(const FrozenTableView &grid, const QList<int> &hiddenTwips)
{
    QList<int> widths;
    const int columns = grid.model() ? grid.model()->columnCount() : 0;
    for (int column = 0; column < columns; ++column)
        widths.append(grid.isColumnHidden(column) ? qMax(0, hiddenTwips.value(column)) : pixelsToTwips(grid.columnWidth(column)));
    return widths;
}

bool getWidth(const QSqlDatabase &db, const QString &key, FrozenTableView &grid, int kind, const QList<int> &hiddenTwips)
{
    const Result<std::optional<QList<int>>> restored = ColumnWidths::restoreWidths(db, key, kind,
                                                                                   storedColumnWidths(grid, hiddenTwips));
    if (!restored) {
        showPlain(restored.error());
        return false;
    }
    if (!restored->has_value())
        return false;
    const QList<int> &widths = **restored;
    const int columns = grid.model() ? qMin(grid.model()->columnCount(), int(widths.size())) : 0;
    for (int column = 0; column < columns; ++column) {
        if (!grid.isColumnHidden(column) && widths.at(column) >= 0)
            grid.setColumnWidth(column, twipsToPixels(widths.at(column)));
    }
    // The preset put back is the grid's own again, and as such at least as wide as the cells need
    // (a preset stored before the rows grew wider cuts nothing); the user's widths stay as stored.
    if (kind == ColumnWidths::Preset) {
        grid.takeWidthsAsOwn();
        grid.fitColumnsToContents();
    }
    return true;
}

bool saveWidth(const QSqlDatabase &db, const QString &key, const FrozenTableView &grid, int kind, const QList<int> &hiddenTwips)
{
    const Status saved = ColumnWidths::saveWidths(db, key, kind, storedColumnWidths(grid, hiddenTwips));
    if (!saved)
        showPlain(saved.error());
    return saved.ok();
}

} // namespace Dovrak
