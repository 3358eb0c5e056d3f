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

QList<int> usersColumnWidths(const FrozenTableView &grid)
{
    QList<int> widths;
    const int columns = grid.model() ? grid.model()->columnCount() : 0;
    for (int column = 0; column < columns; ++column) {
        const bool users = !grid.isColumnHidden(column) && grid.hasUserWidth(column);
        widths.append(users ? pixelsToTwips(grid.columnWidth(column)) : ColumnWidths::NotUsers);
    }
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
    const bool preset = kind == ColumnWidths::Preset;
    const QList<int> widths = preset ? **restored : ColumnWidths::usersWidths(**restored);
    const int columns = grid.model() ? qMin(grid.model()->columnCount(), int(widths.size())) : 0;
    for (int column = 0; column < columns; ++column) {
        if (grid.isColumnHidden(column) || widths.at(column) < 0)
            continue;
        if (preset)
            grid.setColumnWidth(column, twipsToPixels(widths.at(column)));
        else
            grid.setUserColumnWidth(column, twipsToPixels(widths.at(column)));
    }
    // The preset put back is the grid's own again, and as such at least as wide as the cells need
    // (a preset stored before the rows grew wider cuts nothing); the user's widths stay as stored.
    if (preset) {
        grid.takeWidthsAsOwn();
        grid.fitColumnsToContents();
    }
    return true;
}

bool saveWidth(const QSqlDatabase &db, const QString &key, const FrozenTableView &grid, int kind, const QList<int> &hiddenTwips)
{
    const QList<int> widths = kind == ColumnWidths::User ? usersColumnWidths(grid) : storedColumnWidths(grid, hiddenTwips);
    const Status saved = ColumnWidths::saveWidths(db, key, kind, widths);
    if (!saved)
        showPlain(saved.error());
    return saved.ok();
}

} // namespace Dovrak
