/*
 * Shows a StockGrid as a read-only table with a model over its rows and a view that lays out the
 * columns. The view's fill() decides which widths to renew while the old layout is still in place,
 * hands the grid to the model and then applies visibility and widths. The model formats a value
 * only when it is asked for and sets the total row apart by font and background.
 */
#include "timestock/windows/stockgrid.h"

#include "common/io/modelexport.h"
#include "common/platform/messages.h"
#include "common/print/valueformat.h"
#include "common/ui/columnkind.h"
#include "common/ui/figuredelegate.h"
#include "common/ui/listgridmodel.h"
#include "common/ui/twips.h"

#include <QColor>
#include <QFont>
#include <QHeaderView>

namespace Dovrak::TimeStock {

namespace {

Qt::Alignment alignmentOf(ColumnAlign align)
{
    return (align == ColumnAlign::Right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

} // namespace

StockGridModel::StockGridModel(QObject *parent) : QAbstractTableModel(parent) { }

// The swap lies between the two reset calls, so attached views drop their old indexes and read
// rows and columns again.
void StockGridModel::setGrid(StockGrid grid)
{
    beginResetModel();
    m_grid = std::move(grid);
    endResetModel();
}

void StockGridModel::setColumnTitle(int column, const QString &title)
{
    if (column < 0 || column >= m_grid.columnCount())
        return;
    m_grid.columns[column].title = title;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

QString StockGridModel::text(int row, int column) const
{
    return ListGridModel::formatValue(value(row, column), m_grid.columns.at(column).format);
}

// A table has no child rows, so a valid parent gets 0, as Qt expects of flat models; columnCount()
// does the same.
int StockGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_grid.rowCount();
}

int StockGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_grid.columnCount();
}

QVariant StockGridModel::data(const QModelIndex &index, int role) const
{
    // checkIndex() accepts an invalid index by default, so isValid() is asked as well. Together
    // they keep out indexes of other models and those beyond the current rows and columns.
    if (!index.isValid() || !checkIndex(index))
        return {};
    const bool total = isTotalRow(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), index.column());
    // The edit role gives the raw value, while the display role gives the text formatted for the
    // column.
    case Qt::EditRole:
        return value(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignmentOf(m_grid.columns.at(index.column()).align));
    case Qt::FontRole:
        if (total) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::BackgroundRole:
        if (total)
            return QColor(251, 233, 138);
        return m_grid.tintedDataRows ? QVariant(QColor(255, 255, 218)) : QVariant();
    // The total row has no item, so it answers with an empty variant and cannot be taken for an
    // item id.
    case RowIdRole:
        return total ? QVariant() : QVariant(m_grid.itemId(index.row()));
    case RowKindRole:
        return int(m_grid.kind(index.row()));
    default:
        return {};
    }
}

QVariant StockGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < m_grid.columnCount()) {
        if (role == Qt::DisplayRole)
            return m_grid.columns.at(section).title;
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignCenter);
        // The format is passed on only when it is a number pattern; other columns answer with
        // nothing.
        if (role == ColumnNumberFormatRole && Print::isNumberPattern(m_grid.columns.at(section).format))
            return m_grid.columns.at(section).format;
        if (role == ColumnKindRole && m_grid.columns.at(section).codes)
            return int(ColumnKind::Code);
        return {};
    }
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return {};
}

// The view owns its model as a child. Two delegates are created because Qt warns against sharing
// one between views.
StockGridView::StockGridView(QWidget *parent) : FrozenTableView(parent), m_model(new StockGridModel(this))
{
    setModel(m_model);
    setUpReadOnlyRows();
    setItemDelegate(new FigureDelegate(this));
    setFrozenItemDelegate(new FigureDelegate(this));
}

bool StockGridView::isSummaryRow(int row) const
{
    return m_model->isTotalRow(row);
}

void StockGridView::fill(StockGrid grid)
{
    QList<int> widths;
    QList<bool> hidden;
    for (const StockColumn &column : std::as_const(grid.columns)) {
        widths.append(column.widthTwips);
        hidden.append(column.hidden);
    }
    const bool newLayout = widths != m_layoutWidths;
    // The columns that start again from the layout's width: all of a new layout; of the same one those
    // the user has not sized (the grid's own, or hidden until now).
    QList<bool> fromLayout;
    // Has to be worked out before setGrid() and the width calls change the state it reads. If the
    // user widened column 0 and the layout is the same, column 0 keeps that width while the others
    // return to the layout.
    for (int column = 0; column < widths.size(); ++column)
        fromLayout.append(newLayout || isColumnHidden(column) || hasOwnWidth(column));
    m_model->setGrid(std::move(grid));
    m_layoutWidths = widths;
    for (int column = 0; column < widths.size(); ++column) {
        setColumnHidden(column, hidden.at(column));
        if (!fromLayout.at(column))
            continue;
        // A hidden column gets a plain width, not one marked as the grid's own; once it is shown
        // again, the check for hidden columns above renews it.
        if (hidden.at(column))
            setColumnWidth(column, twipsToPixels(widths.at(column)));
        else
            setOwnColumnWidth(column, twipsToPixels(widths.at(column)));
    }
    fitColumnsToContents();
}

// Shows the text with an OK button, without title or icon; cFind2() reports its failures this way.
void plainMessage(const QString &text)
{
    messageService().show(Message{QString(), text, MessageIcon::None, MessageButtons::Ok, {}});
}

} // namespace Dovrak::TimeStock

#include "moc_stockgrid.cpp"
