#pragma once

#include "common/platform/result.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>

namespace Dovrak {

class Sheet;

// Edits the cells of the sheet by their kind: text and numbers in a line edit (a number cell takes
// every key; what was typed is checked against the cell's decimals and bounds when the cell is left,
// and a refused text stays in its editor), dates in a DateBox with a calendar (an empty cell shows no
// date, and a date may be emptied; a cell left as it was is not written), combos in a drop-down;
// draws button cells as buttons and reports their clicks. Check boxes need no editor. The editor of a
// figure, a text of one line or several and an editable list opens with its whole text selected,
// however it is opened (a key, Tab, Enter, a double-click), so that what is typed replaces the cell's
// text. A click into such an editor that nothing was typed into yet keeps its whole text selected (a
// date box selects its date at a click itself), so that click-and-type replaces what the cell holds,
// as it does in a cell no editor is open in. Keys pressed in an editor go to the sheet's key handler
// first, so that a window can take its picker keys while a cell is being typed into.
class SheetDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit SheetDelegate(Sheet *sheet);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The editor of the cell being typed into, if any.
    QWidget *openEditor() const { return m_openEditor; }
    // Whether the cell being typed into takes what was typed (SheetModel::checkTyped, a date cell's
    // DateBox::checkTyped); success when nothing was typed.
    Status checkTyped() const;
    // The sheet said why checkTyped refused what was typed: a date cell's box does not say it again
    // at a click into it (DateBox::setRefusalSaid).
    void refusalSaid() const;

Q_SIGNALS:
    void buttonClicked(const QModelIndex &index);
    // The user changed the text being typed into a cell (before the cell takes it).
    void editTextChanged(const QString &text);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool eventFilter(QObject *editor, QEvent *event) override;

private:
    QWidget *createTypedEditor(QWidget *parent, const QModelIndex &index) const;
    // A click into an editor nothing was typed into keeps its whole text selected (eventFilter, and
    // m_clickWatcher for the part of an editor that takes its clicks).
    bool keepsWholeTextSelected(QObject *watched, QEvent *event) const;

    Sheet *m_sheet;
    QObject *m_clickWatcher;
    mutable QPointer<QWidget> m_openEditor;
    mutable QPersistentModelIndex m_openIndex;
};

// The width a date cell of `sheet` needs while a date is typed into it: its editor's text field shows
// the widest date of its format whole in the sheet's font, beside the calendar's button.
int dateCellWidth(const Sheet &sheet);

} // namespace Dovrak
