#include "common/ui/sheet.h"

#include "common/ui/sheetdelegate.h"

#include "common/platform/messages.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolTip>

namespace Dovrak {

namespace {
constexpr auto EntryTriggers = QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
    | QAbstractItemView::EditKeyPressed;

// A cell that Backspace or Delete empties when it is not being typed into: every cell that holds what
// was typed into it. A choice of a fixed list, a check box and a button hold no typing.
bool emptiedByErasing(const CellType &type)
{
    switch (type.kind) {
    case CellKind::Number:
    case CellKind::Date:
    case CellKind::Text:
        return true;
    case CellKind::Combo:
        return type.editableCombo;
    case CellKind::CheckBox:
    case CellKind::Button:
        break;
    }
    return false;
}

// The widget of a cell's editor that the keys typed into the cell go to, as the view hands them on.
QWidget *typedInto(QWidget *editor)
{
    return editor->focusProxy() ? editor->focusProxy() : editor;
}

// Shows the whole text of the cell of `view` under a tooltip request when the cell cuts it; false
// for a cell that shows its text whole, which the view's own tooltip serves.
bool showWholeText(const QTableView &view, const QHelpEvent &help)
{
    const QModelIndex index = view.indexAt(help.pos());
    if (!index.isValid() || !isCellTextCut(view, index))
        return false;
    QToolTip::showText(help.globalPos(), index.data(Qt::DisplayRole).toString(), view.viewport(), view.visualRect(index));
    return true;
}
} // namespace

Sheet::Sheet(QWidget *parent) : FrozenTableView(parent), m_model(new SheetModel(this))
{
    m_delegate = new SheetDelegate(this);
    setItemDelegate(m_delegate);
    setFrozenItemDelegate(new SheetDelegate(this));
    setModel(m_model);
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectItems);
    setEditTriggers(EntryTriggers);
    setTabKeyNavigation(true);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    frozenView()->viewport()->installEventFilter(this);

    connect(m_delegate, &SheetDelegate::buttonClicked, this,
            [this](const QModelIndex &index) { Q_EMIT buttonClicked(index.row(), index.column()); });
    connect(m_delegate, &SheetDelegate::editTextChanged, this, [this](const QString &text) {
        const QModelIndex current = currentIndex();
        Q_EMIT editTextChanged(current.row(), current.column(), text);
    });
    connect(m_model, &SheetModel::columnHiddenChanged, this, &Sheet::setColumnHidden);
    connect(m_model, &QAbstractItemModel::modelReset, this, &Sheet::applyHiddenColumns);
}

void Sheet::setColumns(const QList<SheetColumn> &columns)
{
    m_model->setColumns(columns);
}

void Sheet::applyHiddenColumns()
{
    for (int column = 0; column < m_model->columnCount(); ++column)
        setColumnHidden(column, m_model->isColumnHidden(column));
}

void Sheet::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    setEditTriggers(readOnly ? NoEditTriggers : EntryTriggers);
}

bool Sheet::setCurrentCell(int row, int column)
{
    const QModelIndex target = m_model->index(row, column);
    if (!target.isValid())
        return false;
    if (target == currentIndex())
        return true;
    if (!commitEditing() || !mayLeaveFor(target))
        return false;
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    return true;
}

bool Sheet::commitEditing()
{
    QWidget *editor = m_delegate->openEditor();
    if (state() != EditingState || !editor)
        return true;
    if (!acceptTyped())
        return false;
    commitData(editor);
    FrozenTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

bool Sheet::acceptTyped()
{
    QWidget *editor = m_delegate->openEditor();
    if (state() != EditingState || !editor)
        return true;
    const Status typed = m_delegate->checkTyped();
    if (typed)
        return true;
    warning(typed.error());
    m_delegate->refusalSaid();
    editor->setFocus();
    return false;
}

bool Sheet::mayLeaveFor(const QModelIndex &target)
{
    const QModelIndex current = currentIndex();
    if (m_readOnly || !current.isValid() || target == current)
        return true;
    // No cell is left with a text it refuses, however the move comes (a key the editor passes on,
    // such as an arrow, or a click).
    if (!acceptTyped())
        return false;
    // A handler that moves the active cell itself is not asked again about its own move.
    if (!m_leaveHandler || m_askingLeave)
        return true;
    // The handler judges what was typed.
    if (state() == EditingState && m_delegate->openEditor())
        commitData(m_delegate->openEditor());
    m_askingLeave = true;
    const bool allowed = m_leaveHandler({current.row(), current.column(), target.row(), target.column()});
    m_askingLeave = false;
    return allowed;
}

bool Sheet::isEnterable(const QModelIndex &index) const
{
    if (isRowHidden(index.row()) || isColumnHidden(index.column()) || m_model->isCellLocked(index.row(), index.column()))
        return false;
    return (index.flags() & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable))
        || m_model->cellType(index.row(), index.column()).kind == CellKind::Button;
}

QModelIndex Sheet::nextEnterableCell(const QModelIndex &from, bool forward) const
{
    const int columns = m_model->columnCount();
    const int cells = m_model->rowCount() * columns;
    int position = from.isValid() ? from.row() * columns + from.column() : (forward ? -1 : cells);
    for (int step = 0; step < cells; ++step) {
        position += forward ? 1 : -1;
        if (position < 0 || position >= cells)
            break;
        const QModelIndex candidate = m_model->index(position / columns, position % columns);
        if (isEnterable(candidate))
            return candidate;
    }
    return {};
}

QModelIndex Sheet::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    QModelIndex target;
    if (cursorAction == MoveNext || cursorAction == MovePrevious)
        target = nextEnterableCell(currentIndex(), cursorAction == MoveNext);
    else
        target = FrozenTableView::moveCursor(cursorAction, modifiers);
    if (!target.isValid())
        return currentIndex();
    if (target != currentIndex() && !mayLeaveFor(target))
        return currentIndex();
    return target;
}

void Sheet::moveOn(bool forward)
{
    const QModelIndex target = moveCursor(forward ? MoveNext : MovePrevious, Qt::NoModifier);
    if (target.isValid() && target != currentIndex())
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
}

void Sheet::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex target = indexAt(event->position().toPoint());
    if (target.isValid() && target != currentIndex() && !mayLeaveFor(target)) {
        event->accept();
        return;
    }
    // Asked once: the press below moves the active cell without asking again.
    const bool asking = m_askingLeave;
    m_askingLeave = true;
    FrozenTableView::mousePressEvent(event);
    m_askingLeave = asking;
}

bool Sheet::handleCellKey(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    return m_keyHandler && m_keyHandler(event, current.row(), current.column());
}

bool Sheet::handleDropDown(int row, int column)
{
    return m_dropDownHandler && m_dropDownHandler(row, column);
}

void Sheet::keyPressEvent(QKeyEvent *event)
{
    if (handleCellKey(event)) {
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        moveOn(true);
        event->accept();
        return;
    case Qt::Key_Backtab:
        moveOn(false);
        event->accept();
        return;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (eraseCurrentCell(event)) {
            event->accept();
            return;
        }
        FrozenTableView::keyPressEvent(event);
        return;
    default:
        FrozenTableView::keyPressEvent(event);
    }
}

bool Sheet::eraseCurrentCell(QKeyEvent *event)
{
    // The cell opens as a key opens it and its editor takes the key with the whole text selected, as
    // the editor of a figure, a text or a list that takes typing selects it (a date cell's box takes
    // it as a date box does): the cell being typed into is empty, and leaving it empties the cell.
    // A locked cell opens no editor and keeps what it holds.
    const QModelIndex current = currentIndex();
    if (m_readOnly || !current.isValid() || !emptiedByErasing(m_model->cellType(current.row(), current.column()))
        || !edit(current, EditKeyPressed, nullptr))
        return false;
    QWidget *editor = indexWidget(current);
    if (!editor)
        return false;
    QWidget *target = typedInto(editor);
    auto *line = qobject_cast<QLineEdit *>(target);
    if (auto *combo = qobject_cast<QComboBox *>(target))
        line = combo->lineEdit();
    if (line)
        line->selectAll();
    QCoreApplication::sendEvent(target, event);
    return true;
}

void Sheet::inputMethodEvent(QInputMethodEvent *event)
{
    // A cell being typed into: the input method talks to its editor, which has the focus.
    if (state() == EditingState) {
        FrozenTableView::inputMethodEvent(event);
        return;
    }
    // A composition under way (the pinyin typed so far) leaves the cell as it is: the text the input
    // method commits at its end opens it.
    if (event->commitString().isEmpty()) {
        event->ignore();
        return;
    }
    // The text committed is typed into the cell as a key typed on it is: the cell opens, and its editor
    // (its whole text selected) takes the text in place of what the cell held. Qt's view opens the
    // editor without handing it the text. A cell that takes no typing (locked, a check box, a button,
    // a read-only sheet) opens nothing; the text looks for a row in the column, as a key does.
    const QModelIndex current = currentIndex();
    QWidget *editor = edit(current, AnyKeyPressed, nullptr) ? indexWidget(current) : nullptr;
    if (!editor) {
        keyboardSearch(event->commitString());
        event->ignore();
        return;
    }
    QCoreApplication::sendEvent(typedInto(editor), event);
}

void Sheet::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    FrozenTableView::currentChanged(current, previous);
    Q_EMIT currentCellChanged(current.row(), current.column(), previous.row(), previous.column());
}

bool Sheet::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && showWholeText(*this, *static_cast<QHelpEvent *>(event)))
        return true;
    return FrozenTableView::viewportEvent(event);
}

bool Sheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == frozenView()->viewport() && event->type() == QEvent::ToolTip
        && showWholeText(*frozenView(), *static_cast<QHelpEvent *>(event)))
        return true;
    // Clicks on the frozen columns go through the same leave-cell check as clicks elsewhere.
    if (watched == frozenView()->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QModelIndex target = frozenView()->indexAt(mouse->position().toPoint());
        setFocus(Qt::MouseFocusReason);
        if (target.isValid() && setCurrentCell(target.row(), target.column()) && event->type() == QEvent::MouseButtonDblClick
            && !m_readOnly)
            edit(target);
        return true;
    }
    return FrozenTableView::eventFilter(watched, event);
}

} // namespace Dovrak

#include "moc_sheet.cpp"
