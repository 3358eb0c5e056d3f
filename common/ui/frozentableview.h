#pragma once

#include "common/ui/cellwidths.h"

#include <QTableView>

#include <functional>

namespace Dovrak {

// A table view whose first columns can stay in place while the others scroll sideways (the grids'
// frozen or locked columns). A second view over the same model and selection lies over the frozen
// columns; it follows the main view's widths, row heights, hidden columns and vertical scrolling. It holds
// the rows only while it shows columns.
// The two grid widgets derive from it; a window only calls setFrozenColumns.
class FrozenTableView : public QTableView
{
    Q_OBJECT
public:
    explicit FrozenTableView(QWidget *parent = nullptr);

    // Columns 0 … count − 1 stay in place; 0 freezes none.
    void setFrozenColumns(int count);
    int frozenColumns() const { return m_frozenCount; }
    // The width the frozen columns cover at the left of the viewport (and of its header), 0 when none
    // show.
    int frozenWidth() const;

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
    // texts of every row of a short list, of a bounded sample of a long one (its summary rows first),
    // and the figures of a number column in every row.
    void fitColumnsToContents();

    // The user's widths: a column whose edge the user dragged in the header (or double-clicked), in the
    // frozen columns too, or whose width was put back as the user's (setUserColumnWidth). Only these
    // are the user's to keep; a width the grid fitted or a window gave is not. The grid forgets them
    // when its columns change in number or take a width of the grid's own.
    bool hasUserWidth(int column) const;
    void setUserColumnWidth(int column, int width);

protected:
    // A read-only list of rows: whole rows are selected, several at a time (in the frozen columns as
    // well), nothing is edited, rows have no header and one fixed height, the context menu is the
    // owner's. Called after setModel.
    void setUpReadOnlyRows();
    QTableView *frozenView() const { return m_frozenView; }
    // Puts headers of the subclass's own in place of the view's and of its frozen columns'. The frozen
    // columns stay over the view's header as over its rows: the titles of the columns scrolled under
    // them are covered with their figures.
    void setHorizontalHeaders(QHeaderView *header, QHeaderView *frozenHeader);
    // The frozen columns draw through a delegate of their own: a delegate's editor signals reach
    // every view it serves, and only the main view edits.
    void setFrozenItemDelegate(QAbstractItemDelegate *delegate) { m_frozenView->setItemDelegate(delegate); }
    void resizeEvent(QResizeEvent *event) override;
    void updateGeometries() override;
    // Subtotal and total rows: the widest figures stand in them, so a long list's widths are measured
    // on all of them (up to a limit).
    virtual bool isSummaryRow(int row) const;
    // The figures (numbers) of `column` in rows `first`, `first` + 1, … into `into`, NaN where a cell
    // holds none, for the width the column needs: by default the values the model gives (Qt::EditRole)
    // that are numbers. A view over rows it can read itself gives them from there, without a model index
    // and a variant a cell.
    virtual void figures(int column, int first, std::span<double> into) const;
    // The cell of `row` and `column` as its width is measured (text and whether it is a number), or
    // nothing for a cell `cells` leaves out: by default the model's (modelCell). A view over rows it
    // can read itself gives it from there.
    virtual std::optional<MeasuredCell> measuredCell(int row, int column, MeasuredCells cells) const;

private:
    void syncColumns();
    // Gives the frozen view the model and selection while it shows columns, none else.
    void followRows();
    void updateFrozenGeometry();
    // Follows the headers the view and its frozen columns have now.
    void watchHeaders();
    void sectionResized(int column, int oldWidth, int width);
    void frozenSectionResized(int column, int oldWidth, int width);
    void markUserWidth(int column, bool user);

    QTableView *m_frozenView = nullptr;
    int m_frozenCount = 0;
    QList<int> m_ownWidths;   // per column: the width the grid gave it itself; -1 none
    QList<bool> m_userWidths; // per column: the width is the user's
    // The header viewport in which a mouse button is down (a drag of a column's edge), or nullptr.
    class HeaderPress;
    HeaderPress *m_headerPress = nullptr;
    class FrozenPointer;
    FrozenPointer *m_frozenPointer = nullptr;
};

} // namespace Dovrak
