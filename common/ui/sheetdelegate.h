#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

namespace Dovrak {

class Sheet;

// Edits the cells of the sheet by their kind: text and numbers in a line edit (numbers checked
// against the cell's decimals and bounds as they are typed), dates in a date edit with a calendar,
// combos in a drop-down; draws button cells as buttons and reports their clicks. Check boxes need no
// editor. Keys pressed in an editor go to the sheet's key handler first, so that a window can take
// its picker keys while a cell is being typed into.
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

    Sheet *m_sheet;
    mutable QPointer<QWidget> m_openEditor;
};

} // namespace Dovrak
