/*
 * Supports look-up by code: a combo field holding at most one record, and a list of matches shown
 * beneath it. An edit raises a flag and emits a search request; whoever receives it fills the
 * list, since nothing here looks records up. Keys reach the combo's event filter first, which
 * moves the list's highlight or puts the chosen code into the field. Leaving with the flag up
 * emits a check request whose receiver answers through a bool pointer, before the focus moves for
 * Tab and Enter, afterwards for other ways out.
 */
#include "bills/windows/lookupwidgets.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace Dovrak::Bills {

namespace {
// Joins the three parts of storedValue(): id 12, code A01 and name Bolt give "12&**&A01&**&Bolt".
const QString StoredValueSeparator = QStringLiteral("&**&");
constexpr int VisibleRows = 8;
} // namespace

SearchList::SearchList(QWidget *parent) : QTreeWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectRows);
    setEditTriggers(NoEditTriggers);
    setAllColumnsShowFocus(true);
    setFrameShape(QFrame::Box);
    header()->setStretchLastSection(false);
    hide();
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        const int row = indexOfTopLevelItem(item);
        if (row >= 0)
            Q_EMIT rowClicked(row);
    });
}

// clear() deletes the old items and the highlight with them, so after a refill chosenCode() falls
// back to the first row until the selection is moved. The tree owns the new items.
void SearchList::fill(const QStringList &captions, const QList<QStringList> &rows, int codeColumn)
{
    m_codeColumn = codeColumn;
    clear();
    setColumnCount(int(captions.size()));
    setHeaderLabels(captions);
    QList<QTreeWidgetItem *> items;
    for (const QStringList &row : rows)
        items.append(new QTreeWidgetItem(row));
    addTopLevelItems(items);
    for (int column = 0; column < columnCount(); ++column)
        resizeColumnToContents(column);
}

// A row outside the list has no item and gives an empty text.
QString SearchList::codeAt(int row) const
{
    const QTreeWidgetItem *item = topLevelItem(row);
    return item ? item->text(m_codeColumn) : QString();
}

int SearchList::selectedRow() const
{
    const QList<QTreeWidgetItem *> items = selectedItems();
    return items.isEmpty() ? -1 : indexOfTopLevelItem(items.first());
}

void SearchList::selectRow(int row)
{
    clearSelection();
    if (QTreeWidgetItem *item = topLevelItem(row)) {
        item->setSelected(true);
        setCurrentItem(item);
        scrollToItem(item);
    }
}

QString SearchList::chosenCode() const
{
    const int row = selectedRow();
    return rowCount() == 0 ? QString() : codeAt(row >= 0 ? row : 0);
}

void SearchList::moveSelection(int step)
{
    if (rowCount() == 0)
        return;
    const int row = selectedRow();
    // Without a highlight the count starts just outside the list: Down goes from -1 to row 0, Up
    // from rowCount() to the last row. The bound below catches longer steps: Page Down in 5 rows
    // gives -1 + 8 = 7, cut to 4.
    const int from = row < 0 ? (step > 0 ? -1 : rowCount()) : row;
    selectRow(qBound(0, from + step, rowCount() - 1));
}

void SearchList::showAt(const QPoint &topLeft, int width)
{
    // sizeHintForRow() gives -1 for an empty list, so the font height sets the least row height.
    // With the bounds below, no rows still take the room of one, and 20 rows that of 8, the rest
    // being scrolled to.
    const int rowHeight = qMax(fontMetrics().height() + 6, sizeHintForRow(0));
    const int rows = qBound(1, rowCount(), VisibleRows);
    const int height = header()->sizeHint().height() + rows * rowHeight + 2 * frameWidth() + 2;
    setGeometry(QRect(topLeft, QSize(width, height)));
    show();
    raise();
}

HeaderCombo::HeaderCombo(QWidget *parent) : QComboBox(parent)
{
    // Must come first: it creates the line edit that the filter and the connection below use.
    setEditable(true);
    setInsertPolicy(NoInsert);
    setCompleter(nullptr);
    installEventFilter(this);
    lineEdit()->installEventFilter(this);
    // textEdited comes from the user's edits only, so the setEditText() calls in this class
    // neither raise the flag nor start a search.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        m_needsCheck = true;
        Q_EMIT typed();
        Q_EMIT searchRequested(text.trimmed());
    });
}

void HeaderCombo::setRecord(const RecordRef &record)
{
    m_record = record;
    m_needsCheck = false;
    showShownText();
}

void HeaderCombo::clearRecord()
{
    m_record.reset();
    m_needsCheck = false;
    setEditText(QString());
}

void HeaderCombo::forgetRecord()
{
    m_record.reset();
}

QString HeaderCombo::storedValue() const
{
    return m_record
        ? QString::number(m_record->id) + StoredValueSeparator + m_record->code + StoredValueSeparator + m_record->name
        : QString();
}

void HeaderCombo::showShownText()
{
    if (m_record)
        setEditText(hasFocus() ? m_record->code : m_record->name);
}

void HeaderCombo::showPopup()
{
    // The drop-down button opens the picker; matches come while typing.
    Q_EMIT pickerRequested();
}

// Receivers must be connected directly, as `accepted` is a local variable; with no receiver it
// stays true. The flag is not lowered here: a receiver that accepts does that through setRecord(),
// clearRecord() or setNeedsCheck(), otherwise focusOutEvent() asks again.
bool HeaderCombo::leave(bool forward)
{
    if (m_dropDown)
        m_dropDown->hide();
    bool accepted = true;
    if (m_needsCheck)
        Q_EMIT checkRequested(&accepted);
    if (accepted)
        focusNextPrevChild(forward);
    return accepted;
}

// An editable combo is its line edit's focus proxy, so key presses arrive for the combo itself,
// while double-clicks arrive for the line edit.
bool HeaderCombo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonDblClick) {
        Q_EMIT pickerRequested();
        return true;
    }
    if (watched != this || event->type() != QEvent::KeyPress)
        return QComboBox::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const bool listOpen = m_dropDown && m_dropDown->isVisible() && m_dropDown->rowCount() > 0;
    switch (key->key()) {
    case Qt::Key_F7:
        Q_EMIT pickerRequested();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (!listOpen)
            return true; // no list of its own to step through
        m_dropDown->moveSelection(key->key() == Qt::Key_Up           ? -1
                                      : key->key() == Qt::Key_Down   ? 1
                                      : key->key() == Qt::Key_PageUp ? -VisibleRows
                                                                     : VisibleRows);
        return true;
    case Qt::Key_Escape:
        // The first Esc only closes the list; the next one passes on to the combo.
        if (m_dropDown && m_dropDown->isVisible()) {
            m_dropDown->hide();
            return true;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter takes the highlighted match (or the first) and moves on as Tab does.
        if (currentText().trimmed().isEmpty()) {
            // Also lowers the flag, so an emptied field is left without a check.
            clearRecord();
        } else if (listOpen) {
            // setEditText() emits no textEdited, so the flag is raised by hand to have the chosen
            // code checked in leave().
            setEditText(m_dropDown->chosenCode());
            m_needsCheck = true;
        }
        leave(true);
        // Consumed even when the check refused, so that Enter does not go on to a dialog's default
        // button.
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            break;
        // Shift+Tab goes backwards whether it arrives as Key_Backtab or as Key_Tab with Shift.
        leave(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
        return true;
    default:
        break;
    }
    return QComboBox::eventFilter(watched, event);
}

void HeaderCombo::focusInEvent(QFocusEvent *event)
{
    QComboBox::focusInEvent(event);
    // Text still waiting for its check is kept as typed, so a refused entry can be mended.
    if (m_record && !m_needsCheck)
        setEditText(m_record->code);
}

void HeaderCombo::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    if (m_dropDown)
        m_dropDown->hide();
    // A popup (a message, a picker) takes the focus for a moment: the field is not left.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    // m_checking prevents a second check when the receiver of a running one moves the focus
    // itself.
    if (m_needsCheck && !m_checking) {
        // Left by the mouse: checked once the focus has arrived elsewhere, and taken back if refused.
        QTimer::singleShot(0, this, [this] {
            // The focus may have come back, or a record been set, before the timer fires; then
            // nothing is left to ask.
            if (!m_needsCheck || hasFocus())
                return;
            m_checking = true;
            bool accepted = true;
            Q_EMIT checkRequested(&accepted);
            m_checking = false;
            if (!accepted)
                setFocus(Qt::OtherFocusReason);
            else
                showShownText();
        });
        return;
    }
    if (!m_needsCheck)
        showShownText();
}

} // namespace Dovrak::Bills

#include "moc_lookupwidgets.cpp"
