#pragma once

#include "bills/core/recordref.h"

#include <QComboBox>
#include <QStringList>
#include <QTreeWidget>

#include <optional>

namespace Dovrak::Bills {

// The list of matches that opens under a look-up field or cell while the user types (a header
// combo's drop-down, the grid's cmbEntry): rows of texts, one column holding the code. It never takes
// the focus, so that typing goes on in the field; the field moves its selection with the arrow keys
// and takes the highlighted row's code, or the first row's, when asked.
class SearchList : public QTreeWidget
{
    Q_OBJECT

public:
    explicit SearchList(QWidget *parent = nullptr);

    // Replaces the rows; `codeColumn` is the column whose text a choice takes.
    void fill(const QStringList &captions, const QList<QStringList> &rows, int codeColumn = 0);
    int rowCount() const { return topLevelItemCount(); }
    QString codeAt(int row) const;
    // The highlighted row, or -1.
    int selectedRow() const;
    void selectRow(int row);
    // The code a choice takes: the highlighted row's, else the first row's; empty without rows.
    QString chosenCode() const;
    // Moves the highlight by `step` rows (Up, Down, Page Up, Page Down), staying inside the list.
    void moveSelection(int step);
    // Shows the list at `topLeft` (in its parent's coordinates), `width` wide, room for 8 rows.
    void showAt(const QPoint &topLeft, int width);

Q_SIGNALS:
    void rowClicked(int row);

private:
    int m_codeColumn = 0;
};

// A header look-up field td(i): an editable combo that keeps the record it names (id, code and name,
// its stored value) and shows the code while it has the focus and the name otherwise. Typing asks
// for matches (searchRequested), which the window puts into dropDown(); F7, a double-click and the
// drop-down button ask for the picker. Leaving the field with typed text asks the window to check it
// (checkRequested): refused, the focus stays.
class HeaderCombo : public QComboBox
{
    Q_OBJECT

public:
    explicit HeaderCombo(QWidget *parent = nullptr);

    void setRecord(const RecordRef &record);
    void clearRecord();
    // The typed text names no record: the stored value goes, the text stays for the user to mend.
    void forgetRecord();
    bool hasRecord() const { return m_record.has_value(); }
    // The stored value: id, code and name joined by "&**&", or an empty text.
    QString storedValue() const;
    qint64 recordId() const { return m_record ? m_record->id : 0; }

    // The text the user typed (or a picker put in) and that was not checked yet.
    bool needsCheck() const { return m_needsCheck; }
    void setNeedsCheck(bool needed) { m_needsCheck = needed; }

    SearchList *dropDown() const { return m_dropDown; }
    void setDropDown(SearchList *list) { m_dropDown = list; }

    void showPopup() override;

Q_SIGNALS:
    void pickerRequested();
    void searchRequested(const QString &text);
    // Asked before the focus leaves by Tab or Enter (`moving`) and after it left otherwise; the
    // window answers through `accepted` whether the field may be left.
    void checkRequested(bool *accepted);
    void typed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showShownText();
    bool leave(bool forward);

    std::optional<RecordRef> m_record;
    bool m_needsCheck = false;
    bool m_checking = false;
    SearchList *m_dropDown = nullptr;
};

} // namespace Dovrak::Bills
