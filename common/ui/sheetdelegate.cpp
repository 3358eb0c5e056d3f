#include "common/ui/sheetdelegate.h"

#include "common/ui/datebox.h"
#include "common/ui/sheet.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyleOptionComboBox>
#include <QTextDocument>

#include <algorithm>
#include <functional>
#include <memory>

namespace Dovrak {

namespace {

CellType typeOf(const QModelIndex &index)
{
    const auto *model = qobject_cast<const SheetModel *>(index.model());
    return model ? model->cellType(index.row(), index.column()) : CellType();
}

QString numberEditText(const QVariant &value, int decimals)
{
    if (!value.isValid() || value.isNull())
        return QString();
    QString text = QString::number(value.toDouble(), 'f', decimals);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

// A combo cell's editor whose drop-down the window may open itself (a picker in place of the list).
// It knows whether the user chose an entry, so that a cell only passed through stays as it is.
class SheetComboBox : public QComboBox
{
public:
    SheetComboBox(Sheet *sheet, const QModelIndex &index, QWidget *parent) : QComboBox(parent), m_sheet(sheet), m_index(index)
    {
        // The cell's own value shown as an extra entry is no choice: taking it again keeps the cell.
        connect(this, &QComboBox::activated, this, [this](int entry) { m_chosen = !(m_valueEntry && entry == 0); });
    }

    // Shows the cell's value: its entry, or the text typed into an editable list. A value that is not
    // (or no longer) among the entries of a fixed list is shown as an extra first entry, so that the
    // cell keeps it when it is only passed through; choosing an entry replaces it.
    void showValue(const QString &value)
    {
        if (m_valueEntry && itemText(0) != value) {
            removeItem(0);
            m_valueEntry = false;
        }
        int entry = findText(value);
        if (entry < 0 && !value.isEmpty() && !isEditable()) {
            insertItem(0, value);
            m_valueEntry = true;
            entry = 0;
        }
        setCurrentIndex(entry);
        if (isEditable())
            setEditText(value);
    }

    // An entry was chosen (from the list, or by a key that steps through the entries) and not yet
    // stored, or a text was typed that differs from the cell's.
    bool changedCell() const { return m_chosen || (m_index.isValid() && currentText() != m_index.data(Qt::EditRole).toString()); }
    void choiceStored() { m_chosen = false; }

    void showPopup() override
    {
        if (!m_index.isValid() || !m_sheet->handleDropDown(m_index.row(), m_index.column())) {
            QComboBox::showPopup();
            return;
        }
        // The handler has put the value into the cell; the editor shows it, and stores it back.
        showValue(m_index.data(Qt::EditRole).toString());
    }

private:
    Sheet *m_sheet;
    QPersistentModelIndex m_index;
    bool m_chosen = false;
    bool m_valueEntry = false; // the first entry is the cell's value, which the list does not hold
};

// The editor of a date cell.
DateBox *makeDateCellEditor(QWidget *parent)
{
    auto *edit = new DateBox(parent);
    edit->setRefusesOnLeaving(false);
    // A date cell may be empty, and may be emptied again.
    edit->setAcceptsEmpty(true);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setFrame(false);
    return edit;
}

// Hands the events of the objects it watches to a function, which says whether they are taken.
class EventWatcher : public QObject
{
public:
    EventWatcher(QObject *parent, std::function<bool(QObject *, QEvent *)> take) : QObject(parent), m_take(std::move(take)) { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override { return m_take(watched, event); }

private:
    std::function<bool(QObject *, QEvent *)> m_take;
};

// The part of a cell's editor that takes the clicks into its text: a line edit itself, the line edit
// of an editable list, the viewport of a multi-line text. None for the other editors (a date box
// selects its whole date at a click itself, a fixed list has no text to type into).
QWidget *clickedPartOf(QWidget *editor)
{
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        return edit;
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        return combo->lineEdit();
    if (auto *lines = qobject_cast<QPlainTextEdit *>(editor))
        return lines->viewport();
    return nullptr;
}

// Whether nothing has been typed into the text of a cell's editor since it opened (its text is the
// cell's, as setEditorData put it there, or a list entry that a key stepped to), so that a click
// leaves it whole for the typing to replace; selects the whole text where so.
bool selectUntypedText(QWidget *editor)
{
    QLineEdit *edit = qobject_cast<QLineEdit *>(editor);
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        edit = combo->lineEdit();
    if (edit) {
        if (edit->isModified() || edit->isReadOnly())
            return false;
        edit->selectAll();
        return true;
    }
    if (auto *lines = qobject_cast<QPlainTextEdit *>(editor)) {
        if (lines->document()->isModified() || lines->isReadOnly())
            return false;
        lines->selectAll();
        return true;
    }
    return false;
}

} // namespace

int dateCellWidth(const Sheet &sheet)
{
    const std::unique_ptr<DateBox> editor(makeDateCellEditor(nullptr));
    editor->setFont(sheet.font());
    // The room the editor keeps beside its text field (the calendar's button, the style's margins), as
    // it places the field itself: the text field of a combo box of any width.
    QStyleOptionComboBox box;
    box.initFrom(editor.get());
    box.editable = true;
    box.subControls = QStyle::SC_ComboBoxEditField;
    box.rect = QRect(0, 0, 200, editor->sizeHint().height());
    const QRect field = editor->style()->subControlRect(QStyle::CC_ComboBox, &box, QStyle::SC_ComboBoxEditField, editor.get());
    // The widest date the format writes ("yyyy-MM-dd"), whichever digit is widest in the font.
    const QFontMetrics metrics(sheet.font());
    int date = 0;
    for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
        QString text = editor->displayFormat();
        for (QChar &c : text) {
            if (c.isLetter())
                c = QChar(digit);
        }
        date = std::max(date, metrics.horizontalAdvance(text));
    }
    // A line edit keeps 2 pixels either side of its text and one for the cursor after it; the cell's
    // editor leaves out the grid line at the cell's right edge.
    const int lineEditMargins = 2 * 2 + 1;
    return box.rect.width() - field.width() + date + lineEditMargins + (sheet.showGrid() ? 1 : 0);
}

SheetDelegate::SheetDelegate(Sheet *sheet)
    : QStyledItemDelegate(sheet), m_sheet(sheet),
      m_clickWatcher(
          new EventWatcher(this, [this](QObject *watched, QEvent *event) { return keepsWholeTextSelected(watched, event); }))
{ }

QWidget *SheetDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    m_openEditor = createTypedEditor(parent, index);
    m_openIndex = index;
    auto *self = const_cast<SheetDelegate *>(this);
    if (auto *edit = qobject_cast<QLineEdit *>(m_openEditor.data()))
        connect(edit, &QLineEdit::textEdited, self, &SheetDelegate::editTextChanged);
    else if (auto *combo = qobject_cast<QComboBox *>(m_openEditor.data()); combo && combo->lineEdit())
        connect(combo->lineEdit(), &QLineEdit::textEdited, self, &SheetDelegate::editTextChanged);
    // The view has the delegate watch the editor itself; the clicks into a multi-line text or an
    // editable list go to a part of it (the text's viewport, the list's line edit), whose clicks alone
    // are watched besides (keepsWholeTextSelected).
    if (QWidget *clicked = clickedPartOf(m_openEditor); clicked && clicked != m_openEditor)
        clicked->installEventFilter(m_clickWatcher);
    return m_openEditor;
}

QWidget *SheetDelegate::createTypedEditor(QWidget *parent, const QModelIndex &index) const
{
    const CellType type = typeOf(index);
    switch (type.kind) {
    case CellKind::Number: {
        // Every key is taken; what the cell cannot hold is refused when the cell is left (checkTyped).
        auto *edit = new QLineEdit(parent);
        edit->setFrame(false);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return edit;
    }
    case CellKind::Date:
        return makeDateCellEditor(parent);
    case CellKind::Combo: {
        auto *combo = new SheetComboBox(m_sheet, index, parent);
        combo->addItems(type.items);
        combo->setEditable(type.editableCombo);
        combo->setFrame(false);
        // A chosen entry is stored at once (the grid's combo close-up), not only when the cell is left.
        auto *self = const_cast<SheetDelegate *>(this);
        connect(combo, &QComboBox::activated, self, [self, combo] { Q_EMIT self->commitData(combo); });
        return combo;
    }
    case CellKind::CheckBox:
    case CellKind::Button:
        return nullptr;
    case CellKind::Text:
        if (type.multiLine)
            return new QPlainTextEdit(parent);
        break;
    }
    auto *edit = new QLineEdit(parent);
    edit->setFrame(false);
    return edit;
}

void SheetDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const CellType type = typeOf(index);
    const QVariant value = index.data(Qt::EditRole);
    if (auto *date = qobject_cast<DateBox *>(editor)) {
        // An empty cell shows no date; its calendar opens on today.
        date->setHeldDate(value.toDate());
    } else if (auto *combo = dynamic_cast<SheetComboBox *>(editor)) {
        combo->showValue(value.toString());
        // The text of an editable list is selected as a line edit's is: what is typed replaces it.
        if (QLineEdit *edit = combo->lineEdit())
            edit->selectAll();
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        edit->setText(type.kind == CellKind::Number ? numberEditText(value, type.decimals) : value.toString());
        edit->selectAll();
    } else if (auto *lines = qobject_cast<QPlainTextEdit *>(editor)) {
        lines->setPlainText(value.toString());
        lines->selectAll();
    }
}

void SheetDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *date = qobject_cast<DateBox *>(editor)) {
        // A cell visited and left as it was is not written, and raises no change.
        const QDate held = date->heldDate();
        if (held == index.data(Qt::EditRole).toDate())
            return;
        model->setData(index, held.isValid() ? QVariant(held) : QVariant());
    } else if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // A list cell passed through (Enter, Tab, a click elsewhere) keeps its value and raises no
        // change: only a choice is the list's close-up, on which windows set other cells.
        auto *sheetCombo = dynamic_cast<SheetComboBox *>(combo);
        if (sheetCombo && !sheetCombo->changedCell())
            return;
        model->setData(index, combo->currentText());
        if (sheetCombo)
            sheetCombo->choiceStored();
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        // A number cell whose editor was only passed through keeps its value: the editor shows it
        // to the cell's decimals, and a figure the window set meanwhile is not replaced by that text.
        if (typeOf(index).kind == CellKind::Number && !edit->isModified())
            return;
        model->setData(index, edit->text());
    } else if (auto *lines = qobject_cast<QPlainTextEdit *>(editor))
        model->setData(index, lines->toPlainText());
}

void SheetDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (typeOf(index).kind != CellKind::Button) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionButton button;
    button.rect = option.rect.adjusted(1, 1, -1, -1);
    button.text = index.data(SheetModel::ButtonTextRole).toString();
    button.state = option.state | QStyle::State_Raised;
    if (!(index.flags() & Qt::ItemIsEnabled))
        button.state &= ~QStyle::State_Enabled;
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &button, painter, widget);
}

bool SheetDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                const QModelIndex &index)
{
    if (m_sheet->isReadOnly())
        return false;
    if (typeOf(index).kind == CellKind::Button && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const auto *sheetModel = qobject_cast<const SheetModel *>(model);
        const bool locked = sheetModel && sheetModel->isCellLocked(index.row(), index.column());
        if (mouse->button() == Qt::LeftButton && option.rect.contains(mouse->position().toPoint()) && !locked) {
            Q_EMIT buttonClicked(index);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

void SheetDelegate::refusalSaid() const
{
    if (auto *date = qobject_cast<DateBox *>(m_openEditor.data()))
        date->setRefusalSaid();
}

bool SheetDelegate::keepsWholeTextSelected(QObject *watched, QEvent *event) const
{
    // A click into the editor of a figure, a text (of one line or several) or an editable list that
    // nothing has been typed into yet (opened by Tab, Enter or a double-click, its whole text selected)
    // leaves the whole text selected, so that what is typed next replaces it, as it replaces what a
    // cell holds that a click only made the active one. Once something is typed, a click places the
    // cursor as in any edit box.
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick
        && type != QEvent::MouseMove)
        return false;
    QWidget *editor = m_openEditor;
    if (!editor || watched != clickedPartOf(editor))
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (type == QEvent::MouseMove) {
        // A drag from the click would select a part of the text.
        return (mouse->buttons() & Qt::LeftButton) && selectUntypedText(editor);
    }
    if (mouse->button() != Qt::LeftButton)
        return false;
    return selectUntypedText(editor);
}

Status SheetDelegate::checkTyped() const
{
    if (const auto *date = qobject_cast<const DateBox *>(m_openEditor.data()))
        return date->checkTyped();
    const auto *edit = qobject_cast<const QLineEdit *>(m_openEditor.data());
    const auto *model = qobject_cast<const SheetModel *>(m_openIndex.model());
    if (!edit || !edit->isModified() || !model || !m_openIndex.isValid())
        return {};
    return model->checkTyped(m_openIndex.row(), m_openIndex.column(), edit->text());
}

bool SheetDelegate::eventFilter(QObject *editor, QEvent *event)
{
    // A text the cell refuses keeps its editor open when the focus goes elsewhere (a button, a
    // message box): it is neither stored nor lost, and is refused in words when the cell is left.
    if (event->type() == QEvent::FocusOut && editor == m_openEditor && !checkTyped())
        return false;
    if (keepsWholeTextSelected(editor, event))
        return true;
    if (event->type() != QEvent::KeyPress)
        return QStyledItemDelegate::eventFilter(editor, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (m_sheet->handleCellKey(key))
        return true;
    const bool newLine = (key->modifiers() & Qt::ShiftModifier) && qobject_cast<QPlainTextEdit *>(editor);
    const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !newLine;
    if ((enter || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && !m_sheet->acceptTyped())
        return true;
    // Enter stores the cell and moves on, as Tab does. A text of several lines would take Tab as a
    // character (Qt leaves Tab to text editors): in a sheet it moves on there too, so that Tab walks
    // every cell alike and no tab character is stored by a key meant to leave the cell.
    const bool tabInLines = (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        && qobject_cast<QPlainTextEdit *>(editor);
    if (enter || tabInLines) {
        auto *widget = static_cast<QWidget *>(editor);
        Q_EMIT commitData(widget);
        Q_EMIT closeEditor(widget,
                           key->key() == Qt::Key_Backtab ? QAbstractItemDelegate::EditPreviousItem
                                                         : QAbstractItemDelegate::EditNextItem);
        return true;
    }
    return QStyledItemDelegate::eventFilter(editor, event);
}

} // namespace Dovrak

#include "moc_sheetdelegate.cpp"
