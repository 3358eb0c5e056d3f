#include "common/ui/frozentableview.h"

#include "common/ui/cellwidths.h"
#include "common/ui/formlayout.h"
#include "common/ui/twips.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <vector>

namespace Dovrak {

// Tells in which header viewport a mouse button is down. A column resized meanwhile is the user's drag
// (or double-click) of its edge; the program's own sizing never happens with a button held there.
class FrozenTableView::HeaderPress : public QObject
{
public:
    using QObject::QObject;

    bool isPressed(const QHeaderView *header) const { return m_pressed && m_pressed == header->viewport(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            m_pressed = watched;
            break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton)
                m_pressed = nullptr;
            break;
        default:
            break;
        }
        return false;
    }

private:
    const QObject *m_pressed = nullptr;
};

// The pointer over the frozen columns: a wheel turned there goes to the main view, which leads the
// scrolling, and a mouse button held there (a selection being dragged) is noted.
class FrozenTableView::FrozenPointer : public QObject
{
public:
    explicit FrozenPointer(FrozenTableView *view) : QObject(view), m_view(view) { }

    bool buttonHeld() const { return m_buttonHeld; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Wheel:
            QCoreApplication::sendEvent(m_view->viewport(), event);
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            m_buttonHeld = static_cast<QMouseEvent *>(event)->buttons() != Qt::NoButton;
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    FrozenTableView *m_view;
    bool m_buttonHeld = false;
};

FrozenTableView::FrozenTableView(QWidget *parent)
    : QTableView(parent), m_frozenView(new QTableView(this)), m_headerPress(new HeaderPress(this)),
      m_frozenPointer(new FrozenPointer(this))
{
    setHorizontalScrollMode(ScrollPerPixel);
    m_frozenView->setObjectName(QStringLiteral("qt_frozenColumns"));
    m_frozenView->setFocusPolicy(Qt::NoFocus);
    m_frozenView->verticalHeader()->hide();
    // Row heights follow the main view, section by section (see sectionResized below).
    m_frozenView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_frozenView->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_frozenView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozenView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozenView->setVerticalScrollMode(verticalScrollMode());
    m_frozenView->setEditTriggers(NoEditTriggers);
    m_frozenView->setFrameShape(QFrame::NoFrame);
    m_frozenView->hide();
    viewport()->stackUnder(m_frozenView);

    watchHeaders();
    connect(verticalHeader(), &QHeaderView::sectionResized, this, [this](int row, int oldHeight, int height) {
        m_frozenView->setRowHeight(row, height);
        // Hiding a row or showing it again resizes it to or from 0 before the row counts as hidden or
        // shown: the frozen row follows once it does. A hidden row, unlike one 0 high, is passed over
        // when the view scrolls a row at a time.
        if (height == 0 || oldHeight == 0) {
            QMetaObject::invokeMethod(
                this, [this, row] { m_frozenView->setRowHidden(row, isRowHidden(row)); }, Qt::QueuedConnection);
        }
    });
    // The main view leads the scrolling: the frozen view takes its place among the rows whenever it
    // moves, and again when its own range or place changes as it lays its rows out. A wheel turned over
    // the frozen columns scrolls the main view; a selection dragged past their edge scrolls the frozen
    // view itself, and the main view follows it then.
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_frozenView->verticalScrollBar(), &QAbstractSlider::setValue);
    const auto takeMainPlace = [this] { m_frozenView->verticalScrollBar()->setValue(verticalScrollBar()->value()); };
    connect(m_frozenView->verticalScrollBar(), &QAbstractSlider::rangeChanged, this, takeMainPlace);
    connect(m_frozenView->verticalScrollBar(), &QAbstractSlider::valueChanged, this, [this, takeMainPlace](int value) {
        if (m_frozenPointer->buttonHeld())
            verticalScrollBar()->setValue(value);
        takeMainPlace();
    });
    m_frozenView->viewport()->installEventFilter(m_frozenPointer);
}

void FrozenTableView::followRows()
{
    // The frozen view holds the rows only while it shows columns: a long list's rows are then laid out
    // in the main view alone (a header section a row), not twice.
    QAbstractItemModel *rows = m_frozenCount > 0 ? model() : nullptr;
    if (m_frozenView->model() == rows)
        return;
    m_frozenView->setModel(rows);
    if (!rows)
        return;
    m_frozenView->setSelectionModel(selectionModel());
    // The rows take the main view's heights and hidden rows, as they follow them from now on.
    QHeaderView *frozenRows = m_frozenView->verticalHeader();
    frozenRows->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    const int rowCount = std::min(verticalHeader()->count(), frozenRows->count());
    for (int row = 0; row < rowCount; ++row) {
        if (verticalHeader()->isSectionHidden(row)) {
            frozenRows->hideSection(row);
            continue;
        }
        const int height = verticalHeader()->sectionSize(row);
        if (height != frozenRows->defaultSectionSize())
            frozenRows->resizeSection(row, height);
    }
    m_frozenView->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void FrozenTableView::setModel(QAbstractItemModel *model)
{
    QTableView::setModel(model);
    if (model) {
        connect(model, &QAbstractItemModel::modelReset, this, &FrozenTableView::syncColumns);
        connect(model, &QAbstractItemModel::columnsInserted, this, &FrozenTableView::syncColumns);
        connect(model, &QAbstractItemModel::columnsRemoved, this, &FrozenTableView::syncColumns);
    }
    syncColumns();
}

void FrozenTableView::setHorizontalHeaders(QHeaderView *header, QHeaderView *frozenHeader)
{
    setHorizontalHeader(header);
    m_frozenView->setHorizontalHeader(frozenHeader);
    // A header put in now would lie over the frozen columns, as the view's children made last do.
    horizontalHeader()->stackUnder(m_frozenView);
    watchHeaders();
    syncColumns();
}

void FrozenTableView::watchHeaders()
{
    // Installing the filter again only moves it to the front.
    for (QHeaderView *header : {horizontalHeader(), m_frozenView->horizontalHeader()})
        header->viewport()->installEventFilter(m_headerPress);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &FrozenTableView::sectionResized, Qt::UniqueConnection);
    connect(m_frozenView->horizontalHeader(), &QHeaderView::sectionResized, this, &FrozenTableView::frozenSectionResized,
            Qt::UniqueConnection);
}

void FrozenTableView::sectionResized(int column, int, int width)
{
    if (m_headerPress->isPressed(horizontalHeader()))
        markUserWidth(column, true);
    // Hiding a column resizes its section to 0, so this follows hidden columns as well.
    if (column >= m_frozenCount)
        return;
    m_frozenView->setColumnHidden(column, isColumnHidden(column));
    if (!isColumnHidden(column))
        m_frozenView->setColumnWidth(column, width);
    updateFrozenGeometry();
}

void FrozenTableView::frozenSectionResized(int column, int, int width)
{
    // The user dragged the edge of a frozen column: the column itself takes the width, and the frozen
    // view follows it again.
    if (!m_headerPress->isPressed(m_frozenView->horizontalHeader()) || isColumnHidden(column))
        return;
    markUserWidth(column, true);
    setColumnWidth(column, width);
}

void FrozenTableView::setFrozenColumns(int count)
{
    m_frozenCount = qMax(0, count);
    syncColumns();
}

void FrozenTableView::syncColumns()
{
    const int columns = model() ? model()->columnCount() : 0;
    // Other columns: none has a width of the grid's own but its default.
    if (m_ownWidths.size() != columns)
        m_ownWidths.clear();
    if (m_userWidths.size() != columns)
        m_userWidths.clear();
    followRows();
    for (int column = 0; column < columns; ++column) {
        const bool frozen = column < m_frozenCount;
        m_frozenView->setColumnHidden(column, !frozen || isColumnHidden(column));
        if (frozen)
            m_frozenView->setColumnWidth(column, columnWidth(column));
    }
    m_frozenView->setSelectionBehavior(selectionBehavior());
    m_frozenView->setSelectionMode(selectionMode());
    m_frozenView->horizontalHeader()->setHidden(horizontalHeader()->isHidden());
    m_frozenView->setVisible(m_frozenCount > 0 && frozenWidth() > 0);
    updateFrozenGeometry();
    // The part of the header the frozen columns cover changed: a header may set its titles in the part
    // that shows.
    horizontalHeader()->viewport()->update();
}

int FrozenTableView::frozenWidth() const
{
    int width = 0;
    const int columns = model() ? qMin(m_frozenCount, model()->columnCount()) : 0;
    for (int column = 0; column < columns; ++column) {
        if (!isColumnHidden(column))
            width += columnWidth(column);
    }
    return width;
}

void FrozenTableView::updateFrozenGeometry()
{
    if (m_frozenCount == 0)
        return;
    QHeaderView *rows = m_frozenView->verticalHeader();
    if (rows->defaultSectionSize() != verticalHeader()->defaultSectionSize())
        rows->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    m_frozenView->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    m_frozenView->setVisible(frozenWidth() > 0);
    const int left = (verticalHeader()->isHidden() ? 0 : verticalHeader()->width()) + frameWidth();
    const int headerHeight = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->height();
    m_frozenView->setGeometry(left, frameWidth(), frozenWidth(), viewport()->height() + headerHeight);
}

void FrozenTableView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    updateFrozenGeometry();
}

void FrozenTableView::updateGeometries()
{
    QTableView::updateGeometries();
    updateFrozenGeometry();
}

void FrozenTableView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (m_frozenCount == 0 || !index.isValid()) {
        QTableView::scrollTo(index, hint);
        return;
    }
    const int horizontal = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    if (index.column() < m_frozenCount) {
        // A frozen cell is always in view: only scroll up or down to it.
        horizontalScrollBar()->setValue(horizontal);
        return;
    }
    const int hiddenBy = frozenWidth() - visualRect(index).left();
    if (hiddenBy > 0)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - hiddenBy);
}

QList<int> FrozenTableView::columnWidths() const
{
    QList<int> widths;
    const int columns = model() ? model()->columnCount() : 0;
    for (int column = 0; column < columns; ++column)
        widths.append(isColumnHidden(column) ? 0 : columnWidth(column));
    return widths;
}

void FrozenTableView::setColumnWidths(const QList<int> &widths)
{
    const int columns = model() ? qMin(model()->columnCount(), int(widths.size())) : 0;
    for (int column = 0; column < columns; ++column) {
        if (!isColumnHidden(column))
            setColumnWidth(column, qMax(0, widths.at(column)));
    }
}

QList<int> FrozenTableView::columnWidthsTwips() const
{
    QList<int> widths = columnWidths();
    for (int &width : widths)
        width = pixelsToTwips(width);
    return widths;
}

void FrozenTableView::setColumnWidthsTwips(const QList<int> &widths)
{
    QList<int> pixels = widths;
    for (int &width : pixels)
        width = twipsToPixels(width);
    setColumnWidths(pixels);
}

void FrozenTableView::setUpReadOnlyRows()
{
    setSelectionBehavior(SelectRows);
    setSelectionMode(ExtendedSelection);
    setEditTriggers(NoEditTriggers);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setWordWrap(false);
    verticalHeader()->hide();
    // A fixed row height lets the view skip measuring every row of a long list.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    m_frozenView->setSelectionBehavior(SelectRows);
    m_frozenView->setSelectionMode(ExtendedSelection);
}

void FrozenTableView::setOwnColumnWidth(int column, int width)
{
    if (column < 0)
        return;
    if (m_ownWidths.size() <= column)
        m_ownWidths.resize(qMax(column + 1, model() ? model()->columnCount() : 0), -1);
    setColumnWidth(column, width);
    m_ownWidths[column] = columnWidth(column);
    markUserWidth(column, false);
}

bool FrozenTableView::hasOwnWidth(int column) const
{
    if (hasUserWidth(column))
        return false;
    const int own = m_ownWidths.value(column, -1);
    return own >= 0 ? columnWidth(column) == own : columnWidth(column) == horizontalHeader()->defaultSectionSize();
}

void FrozenTableView::takeWidthsAsOwn()
{
    const int columns = model() ? model()->columnCount() : 0;
    for (int column = 0; column < columns; ++column) {
        if (!isColumnHidden(column))
            setOwnColumnWidth(column, columnWidth(column));
    }
}

void FrozenTableView::markUserWidth(int column, bool user)
{
    if (column < 0 || (!user && column >= m_userWidths.size()))
        return;
    if (m_userWidths.size() <= column)
        m_userWidths.resize(qMax(column + 1, model() ? model()->columnCount() : 0), false);
    m_userWidths[column] = user;
}

bool FrozenTableView::hasUserWidth(int column) const
{
    return m_userWidths.value(column, false);
}

void FrozenTableView::setUserColumnWidth(int column, int width)
{
    setColumnWidth(column, width);
    markUserWidth(column, true);
}

bool FrozenTableView::isSummaryRow(int row) const
{
    Q_UNUSED(row);
    return false;
}

void FrozenTableView::figures(int column, int first, std::span<double> into) const
{
    modelFigures(*this, column, first, into);
}

std::optional<MeasuredCell> FrozenTableView::measuredCell(int row, int column, MeasuredCells cells) const
{
    return modelCell(*this, row, column, cells);
}

void FrozenTableView::fitColumnsToContents()
{
    const int columns = model() ? model()->columnCount() : 0;
    const int rowCount = model() ? model()->rowCount() : 0;
    // Asked once a row here, as every number column's figures ask it again.
    std::vector<std::uint8_t> summaryRows(static_cast<size_t>(rowCount));
    for (int row = 0; row < rowCount; ++row)
        summaryRows[size_t(row)] = isSummaryRow(row) ? 1 : 0;
    const std::function<bool(int)> isSummary = [&summaryRows](int row) { return summaryRows[size_t(row)] != 0; };
    const QList<int> rows = rowsToMeasure(rowCount, isSummary);
    // A sample leaves rows out: the figures of a number column are then found among all of them, and
    // only the cells of the sample that hold no number are measured as texts.
    const bool sampled = rows.size() < rowCount;
    QList<int> fitted;
    QList<int> figureColumns;
    std::vector<bool> figuresApart(size_t(columns), false);
    for (int column = 0; column < columns; ++column) {
        if (isColumnHidden(column) || !hasOwnWidth(column))
            continue;
        fitted.append(column);
        if (sampled && !columnNumberPattern(*this, column).isEmpty()) {
            figureColumns.append(column);
            figuresApart[size_t(column)] = true;
        }
    }
    // The texts of the sample and the figures of every row in one pass, a block of rows at a time for
    // all the columns at once: a row is read from memory once, not once a column.
    const WholeCellWidths needed = wholeCellWidths(
        *this, fitted, rows,
        [&](int row, int column) {
            return measuredCell(row, column, figuresApart[size_t(column)] ? MeasuredCells::NotNumbers : MeasuredCells::All);
        },
        figureColumns, [this](int column, int first, std::span<double> into) { figures(column, first, into); }, summaryRows);
    for (qsizetype k = 0; k < fitted.size(); ++k) {
        const int column = fitted.at(k);
        const qsizetype figureIndex = figureColumns.indexOf(column);
        const int width = qMax(needed.texts.at(k), figureIndex < 0 ? 0 : needed.figures.at(figureIndex));
        setOwnColumnWidth(column, qMax(columnWidth(column), width));
    }
}

QList<int> FrozenTableView::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace Dovrak

#include "moc_frozentableview.cpp"
