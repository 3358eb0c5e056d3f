#include "bills/windows/billlistgrid.h"

#include "common/ui/figuredelegate.h"

#include <QPainter>

namespace Dovrak::Bills {

namespace {

// Paints a cell's background by its row and the row's lines; a selected row shows its selection. The
// cell's text is drawn as in every list grid: a number too wide for its column shows as "###".
class BillListDelegate : public FigureDelegate
{
public:
    explicit BillListDelegate(BillListGrid *grid) : FigureDelegate(grid), m_grid(grid) { }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->fillRect(option.rect, m_grid->rowBackground(index.row()));
        FigureDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(BillListGrid::borderColor());
        const QRect r = option.rect;
        painter->drawLine(r.topLeft(), r.bottomLeft());
        painter->drawLine(r.topRight(), r.bottomRight());
        if (m_grid->hasTopLine(index.row()))
            painter->drawLine(r.topLeft(), r.topRight());
        painter->restore();
    }

private:
    BillListGrid *m_grid;
};

} // namespace

BillListGrid::BillListGrid(QWidget *parent) : ListGrid(parent)
{
    setShowGrid(false);
    setItemDelegate(new BillListDelegate(this));
    setFrozenItemDelegate(new BillListDelegate(this));
}

BillListGrid::RowStyle BillListGrid::rowStyle(int row) const
{
    return row >= 0 && size_t(row) < m_styles.size() ? m_styles[size_t(row)] : RowStyle();
}

QColor BillListGrid::rowBackground(int row) const
{
    const RowStyle style = rowStyle(row);
    if (style.totals)
        return totalsColor();
    return style.checked ? checkedColor() : lineColor();
}

bool BillListGrid::hasTopLine(int row) const
{
    const RowStyle style = rowStyle(row);
    return style.startsBill || style.totals;
}

} // namespace Dovrak::Bills

#include "moc_billlistgrid.cpp"
