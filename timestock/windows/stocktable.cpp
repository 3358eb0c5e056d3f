/*
 * Adapts a stock query's grid to the table interface that windows, print and export read. Both
 * constructors set the grid pointer and then build the column list once, while row kinds, shades
 * and cells are fetched from the grid at each call. With a grid kept elsewhere, later changes to
 * its rows therefore show through, but changes to its columns do not.
 */
#include "timestock/windows/stocktable.h"

#include "common/ui/listgridmodel.h"

namespace Dovrak::TimeStock {

StockTableSource::StockTableSource(StockGrid grid) : m_owned(std::move(grid)), m_grid(&*m_owned)
{
    makeColumns();
}

StockTableSource::StockTableSource(const StockGrid *grid) : m_grid(grid)
{
    makeColumns();
}

void StockTableSource::makeColumns()
{
    m_columns.reserve(m_grid->columns.size());
    for (const StockColumn &stock : m_grid->columns) {
        Report::Column column;
        column.titles = QStringList{stock.title};
        column.width = stock.widthTwips;
        column.format = stock.format;
        column.alignment = (stock.align == ColumnAlign::Right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        column.hidden = stock.hidden;
        // A column without a format prints as text; one with any format counts as a number.
        column.printType = stock.format.isEmpty() ? Report::PrintType::Text : Report::PrintType::Number;
        m_columns.append(column);
    }
}

Report::RowKind StockTableSource::rowKind(int r) const
{
    return m_grid->kind(r) == StockRowKind::Total ? Report::RowKind::Total : Report::RowKind::Data;
}

qint64 StockTableSource::rowShade(int r) const
{
    // Tested before the tint, so the total row keeps its own colour in a tinted grid too.
    if (m_grid->kind(r) == StockRowKind::Total)
        return Report::TotalRowShade;
    return m_grid->tintedDataRows ? Report::LineRowShade : -1;
}

QVariant StockTableSource::value(int r, int c) const
{
    return m_grid->cell(r, c);
}

QString StockTableSource::cellText(int r, int c) const
{
    return TimeStock::cellText(m_grid->cell(r, c));
}

QString StockTableSource::displayText(int r, int c) const
{
    return ListGridModel::formatValue(m_grid->cell(r, c), m_grid->columns.at(c).format);
}

} // namespace Dovrak::TimeStock
