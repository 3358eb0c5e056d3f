#pragma once

#include "common/report/table.h"
#include "common/ui/frozentableview.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHeaderView>

#include <memory>

namespace Dovrak::Report {

// The colours of the result grids: fixed (header) cells and cell borders.
inline const QColor FixedCellColor(174, 198, 230);
inline const QColor BorderColor(162, 162, 162);

// The rows of a Report::Table (or of another TableSource) below its header rows, as a read-only model:
// the shown text of each cell (numbers through their column's format), the column's alignment,
// subtotal and total rows in bold, a row's own shade where the source gives one. The header rows are
// the view's header (ResultHeaderView). Texts are made on demand for the rows in view, so a table of
// 200,000 rows costs only its cells.
class ResultModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ResultModel(QObject *parent = nullptr);

    void setTable(Table table);
    void setSource(std::unique_ptr<TableSource> source);
    const TableSource &source() const { return *m_source; }
    // The Report::Table shown; an empty one while another kind of source is shown.
    const Table &table() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The title in the last header row (the one a column shows alone when the rows are not merged);
    // for ColumnNumberFormatRole the pattern the column's numbers show in.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::unique_ptr<TableSource> m_source;
};

// The fixed rows of a result grid above its rows: one or two header rows on the fixed-cell colour,
// the first one `firstRowHeight` pixels high, merged cells across their span (a group title over its
// columns, a single column's title down both rows). A cell partly out of sight, under the frozen
// columns of the grid or past the viewport's edge, sets its title in the part that shows, or as near
// to it as the cell allows: a title stays over its own columns' figures at any scroll.
class ResultHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    explicit ResultHeaderView(QWidget *parent = nullptr);

    void setFirstRowHeight(int pixels);
    int firstRowHeight() const { return m_firstRowHeight; }
    int headerRows() const;

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    const TableSource *table() const;
    // The rectangle of header cell (row, column) with its span, in viewport coordinates.
    QRect cellRect(int row, int column, const QRect &sectionRect) const;
    // The width of the viewport's left part under the frozen columns of the grid the header heads.
    int coveredWidth() const;
    // Where a title is set within `room`, its cell less the margins.
    QRect titleRect(const QRect &room, const QString &title, const QFontMetrics &metrics) const;

    static constexpr int TitleFlags = Qt::AlignCenter | Qt::TextWordWrap;

    int m_firstRowHeight = 27;
    int m_rowHeight = 22;
};

// The grid of a result window: a frozen-column table view over a ResultModel with its header view.
// Column widths start at the table's (twips), widened to what their cells need in the font they are
// drawn in (bold subtotal and total rows included); hidden columns and rows are hidden in the view. A
// number in a column the user made too narrow shows as "###", never cut short.
class ResultGridView : public FrozenTableView
{
    Q_OBJECT
public:
    explicit ResultGridView(QWidget *parent = nullptr);

    ResultModel *resultModel() const { return m_model; }
    ResultHeaderView *resultHeader() const { return m_header; }
    // Sets the first header row's height in both the view and its frozen columns.
    void setFirstHeaderRowHeight(int pixels);
    const Table &table() const { return m_model->table(); }
    const TableSource &source() const { return m_model->source(); }

    // Lets the user choose several rows at once (Shift, Ctrl), in the frozen columns too; a pick of
    // rows works on them.
    void setExtendedRowSelection();

    // Shows a table: its columns (widths, hidden ones) and rows. `keepWidths` keeps the widths the
    // user or the window set when the columns are the same in number (a refill from 过滤 keeps what
    // the user set, as the user's); the grid's own widths start again from the table's and are fitted
    // to the new rows.
    void showTable(Table table, bool keepWidths = false);
    void showSource(std::unique_ptr<TableSource> source, bool keepWidths = false);
    // Lets go of the rows before a refill computes the next ones (two large results never stand in
    // memory at once); the next showSource that keeps widths keeps the widths shown now.
    void releaseRows();

    // Widths of every column in twips as the window holds them: a shown column's view width, a hidden
    // one's width from the table (what the column-width store keeps for it).
    QList<int> columnWidthsTwipsAll() const;
    // The widths of hidden columns as the store keeps them (the table's).
    QList<int> hiddenTwips() const;
    // Indexes of the columns not hidden, in order.
    QList<int> shownColumns() const;

    int currentDataRow() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool isSummaryRow(int row) const override;
    // The figures and the cells to measure straight from the source (TableSource::figures, figure and
    // displayText), without a model index and a variant a cell.
    void figures(int column, int first, std::span<double> into) const override;
    std::optional<MeasuredCell> measuredCell(int row, int column, MeasuredCells cells) const override;

Q_SIGNALS:
    // Double click or Enter on a row.
    void rowActivated(int row);

private:
    // The widths of the columns (twips), which of them were the grid's own and which the user's.
    struct Widths
    {
        QList<int> twips;
        QList<bool> own;
        QList<bool> user;
    };
    Widths widths() const;

    ResultModel *m_model;
    ResultHeaderView *m_header;
    Widths m_released; // the widths shown when the rows were let go
};

} // namespace Dovrak::Report
