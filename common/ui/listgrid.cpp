/*
 * Connects a ListGridModel to a table view with frozen columns and keeps the view in step with it.
 * The model's signals drive the upkeep: hidden columns, merged cells, column widths and the sort
 * mark are all renewed from the slots connected in the constructor. Row activation by mouse or
 * keyboard ends in the one signal rowActivated.
 */
#include "common/ui/listgrid.h"

#include "common/ui/figuredelegate.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace Dovrak {

ListGrid::ListGrid(QWidget *parent) : FrozenTableView(parent), m_model(new ListGridModel(this))
{
    setModel(m_model);
    setUpReadOnlyRows();
    setItemDelegate(new FigureDelegate(this));
    setFrozenItemDelegate(new FigureDelegate(this));

    const auto activate = [this](const QModelIndex &index) {
        if (index.isValid())
            Q_EMIT rowActivated(index.row());
    };
    // Both views are connected, so a double-click in a frozen column opens the row too.
    connect(this, &QAbstractItemView::doubleClicked, this, activate);
    connect(frozenView(), &QAbstractItemView::doubleClicked, this, activate);
    connect(m_model, &ListGridModel::columnsReset, this, &ListGrid::applyColumnLayout);
    connect(m_model, &QAbstractItemModel::modelReset, this, &ListGrid::applyMerges);
    // Tied to modelReset only: sorting emits layoutChanged, and clearing the mark there would wipe
    // the arrow of the column just sorted.
    connect(m_model, &QAbstractItemModel::modelReset, this, &ListGrid::clearSortMark);
    // Spans belong to row numbers, so they are rebuilt once sorting has moved the rows.
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &ListGrid::applyMerges);
    connect(m_model, &QAbstractItemModel::modelReset, this, &ListGrid::fitColumnsToContents);
}

bool ListGrid::isSummaryRow(int row) const
{
    return m_model->row(row).kind != ListRowKind::Data;
}

void ListGrid::setSortingOn(bool on)
{
    // Goes first because setSortingEnabled(true) sorts at once by the marked column; with -1 the
    // model's sort() returns without doing anything.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    setSortingEnabled(on);
}

void ListGrid::clearSortMark()
{
    if (isSortingEnabled())
        horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

void ListGrid::setColumns(const QList<ListGridColumn> &columns)
{
    m_model->setColumns(columns);
}

void ListGrid::applyColumnLayout()
{
    // Sets the flag both ways, so a column hidden by an earlier set-up shows again.
    for (int column = 0; column < m_model->columnCount(); ++column)
        setColumnHidden(column, m_model->column(column).hidden);
}

void ListGrid::applyMerges()
{
    clearSpans();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const ListGridRow &r = m_model->row(row);
        // A mergeFrom of 0 with a mergeCount of 3 joins columns 0 to 2 of this row.
        if (r.mergeFrom >= 0 && r.mergeCount > 1)
            setSpan(row, r.mergeFrom, 1, r.mergeCount);
    }
}

int ListGrid::currentRow() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void ListGrid::setCurrentRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    int column = 0;
    // Looks for the first visible column but stops at the last one, even if that is hidden too.
    while (column < m_model->columnCount() - 1 && isColumnHidden(column))
        ++column;
    setCurrentIndex(m_model->index(row, column));
}

void ListGrid::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        Q_EMIT rowActivated(currentIndex().row());
        // The key ends here; with no current row, Enter goes on to the base class.
        return;
    }
    FrozenTableView::keyPressEvent(event);
}

} // namespace Dovrak

#include "moc_listgrid.cpp"
