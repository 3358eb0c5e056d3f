/*
 * Shows a report's rows in a grid: the model answers the view straight from the row source it
 * owns, the header view paints the source's header rows itself, and the grid joins both to a table
 * view with frozen columns. A new source resets the model, after which the grid hides columns,
 * sets widths, hides rows and fits the columns, in that order. The main header and the frozen one
 * are separate objects over the same titles, so a change of height has to reach both. Widths are
 * twips in the source and pixels in the view.
 */
#include "common/report/windows/resultgrid.h"

#include "common/io/modelexport.h"
#include "common/print/valueformat.h"
#include "common/ui/figuredelegate.h"
#include "common/ui/twips.h"

#include <QColor>
#include <QFont>
#include <QKeyEvent>
#include <QPainter>

#include <span>

namespace Dovrak::Report {

// Starts with an empty table rather than none, since the other methods dereference m_source
// without a check.
ResultModel::ResultModel(QObject *parent) : QAbstractTableModel(parent), m_source(std::make_unique<Table>()) { }

void ResultModel::setTable(Table table)
{
    setSource(std::make_unique<Table>(std::move(table)));
}

void ResultModel::setSource(std::unique_ptr<TableSource> source)
{
    beginResetModel();
    // A null source becomes an empty table, which keeps m_source non-null; releaseRows() relies on
    // it. The old source is destroyed here, so a reference taken from source() or table() earlier
    // no longer holds.
    m_source = source ? std::move(source) : std::make_unique<Table>();
    endResetModel();
}

const Table &ResultModel::table() const
{
    static const Table none;
    const auto *shown = dynamic_cast<const Table *>(m_source.get());
    return shown ? *shown : none;
}

int ResultModel::rowCount(const QModelIndex &parent) const
{
    // A cell has no children: a valid parent must give 0, or Qt would take the table for a tree.
    return parent.isValid() ? 0 : m_source->rowCount();
}

int ResultModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_source->columnCount();
}

QVariant ResultModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_source->displayText(index.row(), index.column());
    case Qt::EditRole:
        return m_source->value(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_source->column(index.column()).alignment);
    case Qt::FontRole:
        if (m_source->rowKind(index.row()) != RowKind::Data) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::BackgroundRole: {
        // A negative shade means none. The 64-bit type keeps that apart from real colours: opaque
        // white, 0xFFFFFFFF, would itself be -1 in a 32-bit int.
        const qint64 shade = m_source->rowShade(index.row());
        return shade < 0 ? QVariant() : QVariant(QColor(QRgb(shade)));
    }
    default:
        return {};
    }
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_source->columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_source->column(section).title(m_source->headerRows() - 1);
    // A format that is no number pattern falls through to an empty QVariant, so a caller can tell
    // that the column has no pattern.
    if (role == ColumnNumberFormatRole && Print::isNumberPattern(m_source->column(section).format))
        return m_source->column(section).format;
    return {};
}

ResultHeaderView::ResultHeaderView(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(false);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
}

void ResultHeaderView::setFirstRowHeight(int pixels)
{
    // Zero or less falls back to the height of the other rows, 22, and not to the initial 27.
    m_firstRowHeight = pixels > 0 ? pixels : m_rowHeight;
    updateGeometry();
    viewport()->update();
}

const TableSource *ResultHeaderView::table() const
{
    const auto *resultModel = qobject_cast<const ResultModel *>(model());
    return resultModel ? &resultModel->source() : nullptr;
}

int ResultHeaderView::headerRows() const
{
    const TableSource *t = table();
    return t ? t->headerRows() : 1;
}

QSize ResultHeaderView::sizeHint() const
{
    QSize hint = QHeaderView::sizeHint();
    // With the initial heights, two header rows make 27 + 1 × 22 = 49 pixels.
    hint.setHeight(m_firstRowHeight + (headerRows() - 1) * m_rowHeight);
    return hint;
}

// Starts from the rectangle of one section and widens it over the visible columns of its span. For
// a span over columns 2 to 4, 50, 60 and 70 wide, asked through column 3 at 100..159, left becomes
// 50 and right 229. The walk goes by logical index, so it needs the sections to stand in that
// order.
QRect ResultHeaderView::cellRect(int row, int column, const QRect &sectionRect) const
{
    const TableSource *t = table();
    int firstColumn = column;
    int lastColumn = column;
    int firstRow = row;
    int lastRow = row;
    if (const HeaderSpan *span = t ? t->spanAt(row, column) : nullptr) {
        firstColumn = span->column;
        lastColumn = span->column + span->columnCount - 1;
        firstRow = span->row;
        lastRow = span->row + span->rowCount - 1;
    }
    int left = sectionRect.left();
    int right = sectionRect.right();
    for (int c = firstColumn; c < column; ++c) {
        if (!isSectionHidden(c))
            left -= sectionSize(c);
    }
    // The count() bound stops a span that reaches past the last column.
    for (int c = column + 1; c <= lastColumn && c < count(); ++c) {
        if (!isSectionHidden(c))
            right += sectionSize(c);
    }
    // Row tops are 0, 27, 49 with the initial heights. QRect's corners are inclusive, hence the 1
    // taken off the bottom: row 0 covers 0..26 and row 1 covers 27..48.
    const auto rowTop = [this](int r) { return r == 0 ? 0 : m_firstRowHeight + (r - 1) * m_rowHeight; };
    const int top = rowTop(firstRow);
    const int bottom = rowTop(lastRow + 1) - 1;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void ResultHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    const TableSource *t = table();
    if (!t || logicalIndex < 0 || logicalIndex >= t->columnCount()) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    painter->save();
    // A merged cell is drawn whole from whichever of its sections is being painted, so the drawing
    // must be able to leave that section's own rectangle. The save and restore around it put the
    // painter's clipping back.
    painter->setClipping(false);
    for (int row = 0; row < t->headerRows(); ++row) {
        const HeaderSpan *span = t->spanAt(row, logicalIndex);
        // A merged cell's title is the one of its top-left cell, whichever column is being
        // painted.
        const int titleRow = span ? span->row : row;
        const int titleColumn = span ? span->column : logicalIndex;
        // A cell covered by the span of the row above was painted with that row.
        if (span && span->row < row)
            continue;
        const QRect cell = cellRect(row, logicalIndex, rect);
        painter->fillRect(cell, FixedCellColor);
        // The border as four lines of whole pixels: an outline drawn with a pen loses a corner pixel or
        // not as the part of the header being painted is clipped, and would change as the list scrolls.
        painter->fillRect(QRect(cell.left(), cell.top(), cell.width(), 1), BorderColor);
        painter->fillRect(QRect(cell.left(), cell.bottom(), cell.width(), 1), BorderColor);
        painter->fillRect(QRect(cell.left(), cell.top(), 1, cell.height()), BorderColor);
        painter->fillRect(QRect(cell.right(), cell.top(), 1, cell.height()), BorderColor);
        painter->setPen(palette().color(QPalette::WindowText));
        const QString title = t->column(titleColumn).title(titleRow);
        painter->drawText(titleRect(cell.adjusted(2, 0, -2, 0), title, painter->fontMetrics()), TitleFlags, title);
    }
    painter->restore();
}

int ResultHeaderView::coveredWidth() const
{
    // The result is 0 unless the parent is a FrozenTableView with this very header as its
    // horizontal one; titles then give way only to the viewport's edges.
    const auto *view = qobject_cast<const FrozenTableView *>(parentWidget());
    return view && view->horizontalHeader() == this ? view->frozenWidth() : 0;
}

QRect ResultHeaderView::titleRect(const QRect &room, const QString &title, const QFontMetrics &metrics) const
{
    // Both limits keep the 2-pixel margin of the cell: the viewport's last pixel is width - 1, so
    // the right limit is width - 3.
    const int shownLeft = qMax(room.left(), coveredWidth() + 2);
    const int shownRight = qMin(room.right(), viewport()->width() - 3);
    // A title wholly in view, or wholly out of it, is simply centred in its cell.
    if ((shownLeft <= room.left() && shownRight >= room.right()) || shownLeft > shownRight)
        return room;
    // Centred in the part that shows where it fits there, else as near to it as the cell allows.
    const int needed = qMin(room.width(), metrics.boundingRect(room, TitleFlags, title).width());
    // For a room of 100..299 of which 200..299 shows, a title 60 wide starts at (200 + 299 + 1 -
    // 60) / 2 = 220, centred in the visible part. One 140 wide would start at 180 and overrun the
    // cell, so the bound moves it to 160, ending at 299. Capping needed at the room's width keeps
    // the lower bound from passing the upper.
    const int left = qBound(room.left(), (shownLeft + shownRight + 1 - needed) / 2, room.right() + 1 - needed);
    return QRect(left, room.top(), needed, room.height());
}

ResultGridView::ResultGridView(QWidget *parent)
    : FrozenTableView(parent), m_model(new ResultModel(this)), m_header(new ResultHeaderView(this))
{
    // The frozen columns show the same fixed rows.
    setHorizontalHeaders(m_header, new ResultHeaderView(frozenView()));
    setModel(m_model);
    setItemDelegate(new FigureDelegate(this));
    // The frozen view gets a delegate of its own, as Qt warns against sharing one instance between
    // views.
    setFrozenItemDelegate(new FigureDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A right click then only emits customContextMenuRequested; showing a menu is left to whoever
    // connects to it.
    setContextMenuPolicy(Qt::CustomContextMenu);
    setWordWrap(false);
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The same colour as BorderColor, written out again: change both together, or the header's
    // borders and the grid lines will differ.
    setStyleSheet(QStringLiteral("QTableView { gridline-color: rgb(162, 162, 162); }"));
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            Q_EMIT rowActivated(index.row());
    });
}

void ResultGridView::showTable(Table table, bool keepWidths)
{
    showSource(std::make_unique<Table>(std::move(table)), keepWidths);
}

ResultGridView::Widths ResultGridView::widths() const
{
    Widths widths{columnWidthsTwipsAll(), {}, {}};
    // A hidden column has the width its table gives it, the grid's own.
    for (int c = 0; c < m_model->columnCount(); ++c) {
        // A hidden column counts as the grid's own and never as the user's, so if a refill shows
        // it, it starts at the width of the new table.
        widths.own.append(isColumnHidden(c) || hasOwnWidth(c));
        widths.user.append(!isColumnHidden(c) && hasUserWidth(c));
    }
    return widths;
}

void ResultGridView::showSource(std::unique_ptr<TableSource> source, bool keepWidths)
{
    // Has to be read before setSource() replaces the columns. An empty model means that
    // releaseRows() may have run first, and then the widths it put by are used; they serve one
    // refill and are cleared.
    const Widths previous = m_model->columnCount() > 0 ? widths() : m_released;
    m_released = {};
    // Tested while source still holds the rows, as the next line moves it away; a null source must
    // not be asked for its columns.
    const bool same = keepWidths && source && previous.twips.size() == source->columnCount();
    m_model->setSource(std::move(source));
    const TableSource &t = m_model->source();
    // Writes the flag both ways, so that a column hidden for the previous table shows again when
    // the new one wants it. The width loop below skips hidden columns and so needs this done
    // first.
    for (int c = 0; c < t.columnCount(); ++c)
        setColumnHidden(c, t.column(c).hidden);
    // A width the user set stays; the others start at the table's and fit the rows.
    for (int c = 0; c < t.columnCount(); ++c) {
        if (isColumnHidden(c))
            continue;
        // Three cases: a width the user dragged returns as the user's, one set by the window
        // returns as a plain width, and the grid's own restarts from the table. When the column
        // counts differ, or widths are not to be kept, every shown column takes the last case.
        if (same && previous.user.value(c))
            setUserColumnWidth(c, twipsToPixels(previous.twips.at(c)));
        else if (same && !previous.own.value(c))
            setColumnWidth(c, twipsToPixels(previous.twips.at(c)));
        else
            setOwnColumnWidth(c, twipsToPixels(t.column(c).width));
    }
    for (int r = 0; r < t.rowCount(); ++r) {
        if (t.rowHidden(r))
            setRowHidden(r, true);
    }
    // Comes after the starting widths, which it adjusts to the new rows.
    fitColumnsToContents();
    // The new source may have another number of header rows, which changes sizeHint(), so both
    // headers have to be laid out again.
    m_header->updateGeometry();
    if (auto *frozenHeader = qobject_cast<ResultHeaderView *>(frozenView()->horizontalHeader()))
        frozenHeader->updateGeometry();
}

void ResultGridView::releaseRows()
{
    // On a second call in a row the model is already empty, and the guard keeps the widths saved
    // by the first.
    if (m_model->columnCount() > 0)
        m_released = widths();
    m_model->setSource(nullptr);
}

bool ResultGridView::isSummaryRow(int row) const
{
    // The same test that makes a row bold in data(), so the rows treated as summaries are the ones
    // drawn bold.
    return m_model->source().rowKind(row) != RowKind::Data;
}

void ResultGridView::figures(int column, int first, std::span<double> into) const
{
    m_model->source().figures(column, first, into);
}

std::optional<MeasuredCell> ResultGridView::measuredCell(int row, int column, MeasuredCells cells) const
{
    const TableSource &source = m_model->source();
    const bool number = source.figure(row, column).has_value();
    // Leaves before displayText(), so no text is made for a number the caller does not want.
    if (number && cells == MeasuredCells::NotNumbers)
        return std::nullopt;
    return MeasuredCell{source.displayText(row, column), number};
}

void ResultGridView::setExtendedRowSelection()
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The constructor sets row selection on the main view only; the frozen columns are a view of
    // their own and need both settings here.
    frozenView()->setSelectionBehavior(QAbstractItemView::SelectRows);
    frozenView()->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void ResultGridView::setFirstHeaderRowHeight(int pixels)
{
    m_header->setFirstRowHeight(pixels);
    if (auto *frozenHeader = qobject_cast<ResultHeaderView *>(frozenView()->horizontalHeader()))
        frozenHeader->setFirstRowHeight(pixels);
}

QList<int> ResultGridView::columnWidthsTwipsAll() const
{
    QList<int> widths;
    const TableSource &t = m_model->source();
    // Qt reports a width of 0 for a hidden column, so the table's width stands in for it.
    for (int c = 0; c < t.columnCount(); ++c)
        widths.append(isColumnHidden(c) ? t.column(c).width : columnWidth(c) * TwipsPerPixel);
    return widths;
}

// Holds an entry for every column, hidden or not, so that it is indexed by column number like
// columnWidthsTwipsAll().
QList<int> ResultGridView::hiddenTwips() const
{
    QList<int> widths;
    const TableSource &t = m_model->source();
    for (int c = 0; c < t.columnCount(); ++c)
        widths.append(t.column(c).width);
    return widths;
}

QList<int> ResultGridView::shownColumns() const
{
    QList<int> columns;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (!isColumnHidden(c))
            columns.append(c);
    }
    return columns;
}

int ResultGridView::currentDataRow() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void ResultGridView::scrollContentsBy(int dx, int dy)
{
    FrozenTableView::scrollContentsBy(dx, dy);
    // The header moved its picture along: the titles of the cells that now show more or less of
    // themselves take their places again.
    if (dx != 0)
        m_header->viewport()->update();
}

void ResultGridView::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        // With no current row this emits -1, which a connected slot has to expect; the double
        // click emits valid rows only.
        Q_EMIT rowActivated(currentDataRow());
        return;
    }
    FrozenTableView::keyPressEvent(event);
}

} // namespace Dovrak::Report

#include "moc_resultgrid.cpp"
