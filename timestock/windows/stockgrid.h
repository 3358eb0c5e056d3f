#pragma once

#include "timestock/core/stockquery.h"

#include "common/ui/frozentableview.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

namespace Dovrak::TimeStock {

// The rows of a current-stock grid: a query's result (StockGrid), its cells shown in the columns'
// formats and alignments, the result window's data rows tinted, the total row "合计" bold in its own
// colour. The cells are made when the view asks for them, so that a listing of all stock costs its
// small rows only. Display texts are formatted; the edit role gives the cell as the grid holds it.
class StockGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Role { RowIdRole = Qt::UserRole + 1, RowKindRole };

    explicit StockGridModel(QObject *parent = nullptr);

    void setGrid(StockGrid grid);
    const StockGrid &grid() const { return m_grid; }
    const StockColumn &column(int column) const { return m_grid.columns.at(column); }
    void setColumnTitle(int column, const QString &title);

    QVariant value(int row, int column) const { return m_grid.cell(row, column); }
    // The text shown, in the column's format.
    QString text(int row, int column) const;
    // The cell as the grid holds it in text (numbers plain), as printing and export take it.
    QString storedText(int row, int column) const { return cellText(value(row, column)); }
    bool isTotalRow(int row) const { return m_grid.kind(row) == StockRowKind::Total; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    StockGrid m_grid;
};

// The grid vsf1 of the current-stock windows: a read-only view over a StockGridModel. Rows are
// selected whole; Shift and Ctrl extend the selection; a right click raises
// QWidget::customContextMenuRequested. Column widths follow the query's layout when it changes (a
// new layout or another member's), widened to what the cells need in the font they are drawn in (the
// bold total row included); a width the user set stays as the user left it. A number too wide for its
// column shows as "###", never cut short.
class StockGridView : public FrozenTableView
{
    Q_OBJECT
public:
    explicit StockGridView(QWidget *parent = nullptr);

    StockGridModel *stockModel() const { return m_model; }
    // The query's result into the grid, replacing the previous one: the columns the user has not sized
    // take the layout's widths and fit the new rows.
    void fill(StockGrid grid);
    // The widths (twips) of the layout now filled: what the preset keeps for hidden columns.
    QList<int> layoutWidths() const { return m_layoutWidths; }

protected:
    bool isSummaryRow(int row) const override;

private:
    StockGridModel *m_model;
    QList<int> m_layoutWidths;
};

// A message box without the system's title and without an icon: the query members and the
// column-width store show the database's own text this way.
void plainMessage(const QString &text);

} // namespace Dovrak::TimeStock
