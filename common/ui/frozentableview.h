#pragma once

#include <QTableView>

namespace Dovrak {

// A table view whose first columns can stay in place while the others scroll sideways (the grids'
// frozen or locked columns). A second view over the same model and selection lies over the frozen
// columns; it follows the main view's widths, row heights, hidden columns and vertical scrolling.
// The two grid widgets derive from it; a window only calls setFrozenColumns.
class FrozenTableView : public QTableView
{
    Q_OBJECT
public:
    explicit FrozenTableView(QWidget *parent = nullptr);

    // Columns 0 … count − 1 stay in place; 0 freezes none.
    void setFrozenColumns(int count);
    int frozenColumns() const { return m_frozenCount; }

    void setModel(QAbstractItemModel *model) override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

    // Widths of all columns in pixels, hidden ones as 0; setting widths leaves hidden columns alone.
    QList<int> columnWidths() const;
    void setColumnWidths(const QList<int> &widths);
    // The same in twips, as the column-width store keeps them.
    QList<int> columnWidthsTwips() const;
    void setColumnWidthsTwips(const QList<int> &widths);

    // The rows of the selection, ascending.
    QList<int> selectedRows() const;

    // Column widths of the grid's own. A column the grid sized itself — its preset, or, never sized, the
    // header's default — is at least as wide as its cells need: fitColumnsToContents widens it. A width
    // the user or the window gave a column since (a drag, a restored set) is theirs and stays.
    void setOwnColumnWidth(int column, int width);
    bool hasOwnWidth(int column) const;
    // Takes the widths the columns have now as the grid's own (a preset put back).
    void takeWidthsAsOwn();
    // Widens every shown column of the grid's own width to what its cells need (cellwidths.h): the
    // texts of every row of a short list, of a bounded sample of a long one (its summary rows first).
    void fitColumnsToContents();

protected:
    // A read-only list of rows: whole rows are selected, several at a time (in the frozen columns as
    // well), nothing is edited, rows have no header and one fixed height, the context menu is the
    // owner's. Called after setModel.
    void setUpReadOnlyRows();
    QTableView *frozenView() const { return m_frozenView; }
    // The frozen columns draw through a delegate of their own: a delegate's editor signals reach
    // every view it serves, and only the main view edits.
    void setFrozenItemDelegate(QAbstractItemDelegate *delegate) { m_frozenView->setItemDelegate(delegate); }
    void resizeEvent(QResizeEvent *event) override;
    void updateGeometries() override;
    // Subtotal and total rows: the widest figures stand in them, so a long list's widths are measured
    // on all of them (up to a limit).
    virtual bool isSummaryRow(int row) const;

private:
    void syncColumns();
    void updateFrozenGeometry();
    int frozenWidth() const;

    QTableView *m_frozenView = nullptr;
    int m_frozenCount = 0;
    QList<int> m_ownWidths; // per column: the width the grid gave it itself; -1 none
};

} // namespace Dovrak
