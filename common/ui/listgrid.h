#pragma once

#include "common/ui/frozentableview.h"
#include "common/ui/listgridmodel.h"

namespace Dovrak {

// The list grid of list and result windows (bills found, current stock, basic-data records): a
// read-only view over a ListGridModel. Rows are selected whole; Shift and Ctrl extend the selection.
// A double-click or the Enter key on a row raises rowActivated (open or pick the record); a right
// click raises QWidget::customContextMenuRequested. Clicking a column header sorts when sorting is
// on. Column widths can be read and put back in pixels or twips (the column-width store); a column
// nobody has sized is widened to its cells whenever rows come in, and a number that does not fit its
// column shows as "###", never cut short. The first columns can be frozen (locked columns). Export
// and printing take the view as it is shown: exportGrid (gridexport.h) and the grid printer of
// common/print.
//
//   m_grid->setColumns({{u"代码"_s}, {u"数量"_s, u"#,###0.00"_s, Qt::AlignRight | Qt::AlignVCenter}});
//   m_grid->listModel()->loadQuery(query, u"fitemid"_s);
//   connect(m_grid, &ListGrid::rowActivated, this, &frmX::openRow);
class ListGrid : public FrozenTableView
{
    Q_OBJECT
public:
    explicit ListGrid(QWidget *parent = nullptr);

    ListGridModel *listModel() const { return m_model; }
    // Sets the model's columns and hides the columns marked hidden.
    void setColumns(const QList<ListGridColumn> &columns);
    // Lets a click on a column header sort by that column. Switching it on sorts nothing by itself,
    // and new rows come in the order they were given (the sort mark is cleared).
    void setSortingOn(bool on);

    int currentRow() const;
    void setCurrentRow(int row);

Q_SIGNALS:
    void rowActivated(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool isSummaryRow(int row) const override;

private:
    void applyColumnLayout();
    void applyMerges();
    void clearSortMark();

    ListGridModel *m_model;
};

} // namespace Dovrak
