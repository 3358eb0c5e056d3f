#pragma once

#include "common/ui/frozentableview.h"
#include "common/ui/sheetmodel.h"

#include <functional>

class QInputMethodEvent;
class QKeyEvent;

namespace Dovrak {
class SheetDelegate;
}

namespace Dovrak {

// The active cell is about to move from (row, column) to (newRow, newColumn).
struct CellMove
{
    int row = -1;
    int column = -1;
    int newRow = -1;
    int newColumn = -1;
};

// The editable sheet (the spreadsheet grid of bill lines, totals, criteria rows): a view over its
// own SheetModel, edited through SheetDelegate. Typing into a cell starts editing it; Enter and Tab
// finish the cell and move on to the next cell that can be typed into (to the next row after the
// last one), Shift+Tab back; locked, formula and hidden cells (hidden rows and columns) are passed
// over. Chinese typed through an input method on a cell not being typed into opens the cell when the
// input method commits the text, and the text replaces what the cell held, as a key typed on it does;
// the composition before it (the pinyin) leaves the cell as it is.
//
// A number cell takes every key typed into it; what the cell cannot hold (no number, too many
// decimals, beyond its bounds) is refused in words when the cell is left by a key, a click or
// setCurrentCell, or committed by commitEditing, and the cell stays open on what was typed.
//
// A date cell is typed into through a DateBox that accepts an empty text: a cell visited and left as
// it was keeps its value (an empty one stays empty) and raises no change, and Backspace or Delete on
// it (in its box, or on the cell itself) empties it. So do they on every other cell that holds what is
// typed into it (a figure, text, a list that takes typing) when it is not being typed into; a locked
// cell, a choice of a fixed list, a check box and a button keep theirs.
//
// Before the active cell moves — by keys, a click, or setCurrentCell — the leave-cell handler is
// asked with the cell being left (its typed value already stored) and the cell being entered;
// returning false keeps the active cell where it is (the grid's LeaveCell event with Cancel). Every
// key pressed in the sheet, also inside a cell being typed into, first goes to the key handler, so
// that a window can open its pickers on its own keys; returning true consumes the key.
//
//   m_fps1->setColumns(columns);
//   m_fps1->sheetModel()->setColumnFormula(9, u"E#*F#"_s);
//   m_fps1->sheetModel()->setKeepsBlankRow(true);
//   m_fps1->setLeaveCellHandler([this](const CellMove &move) { return fps1_LeaveCell(move); });
//   m_fps1->setKeyHandler([this](QKeyEvent *key, int row, int column) { return pickerKey(key, row, column); });
//   connect(m_fps1->sheetModel(), &SheetModel::cellEdited, this, &frmX::fps1_Change);
//
// A cell whose text its column's width cuts short (a long 规格型号 ends in "…") shows the whole text as
// its tooltip.
class Sheet : public FrozenTableView
{
    Q_OBJECT
public:
    explicit Sheet(QWidget *parent = nullptr);

    SheetModel *sheetModel() const { return m_model; }
    // Sets the model's columns and hides the columns marked hidden.
    void setColumns(const QList<SheetColumn> &columns);

    using LeaveCellHandler = std::function<bool(const CellMove &move)>;
    void setLeaveCellHandler(LeaveCellHandler handler) { m_leaveHandler = std::move(handler); }
    using KeyHandler = std::function<bool(QKeyEvent *event, int row, int column)>;
    void setKeyHandler(KeyHandler handler) { m_keyHandler = std::move(handler); }
    // A window that opens its own picker in place of a combo cell's list: asked when the user opens
    // the drop-down of a combo cell; returning true keeps the list closed, and the cell being typed
    // into then shows what the handler put into the cell.
    using DropDownHandler = std::function<bool(int row, int column)>;
    void setDropDownHandler(DropDownHandler handler) { m_dropDownHandler = std::move(handler); }

    // Moves the active cell there after the leave-cell handler agreed; false when it refused.
    bool setCurrentCell(int row, int column);
    int currentRow() const { return currentIndex().row(); }
    int currentColumn() const { return currentIndex().column(); }
    // Ends the typing in the active cell and stores what was typed. False when the cell refuses it
    // (acceptTyped): the cell stays open on what was typed, and the caller goes no further.
    [[nodiscard]] bool commitEditing();
    // Whether the cell being typed into takes what was typed; when not, says why ("数值超出范围：
    // 最大 99,999,999.99") and gives its editor the focus again. True when no cell is being typed.
    bool acceptTyped();
    // True while a cell is being typed into.
    bool isEditing() const { return state() == EditingState; }

    // A read-only sheet shows its cells and lets the user move around, nothing more.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    // Gives a key to the key handler; used by the delegate for keys typed into a cell.
    bool handleCellKey(QKeyEvent *event);
    // Gives the opening of a combo cell's drop-down to the drop-down handler; used by the delegate.
    bool handleDropDown(int row, int column);

Q_SIGNALS:
    void currentCellChanged(int row, int column, int previousRow, int previousColumn);
    void buttonClicked(int row, int column);
    // The text typed into the active cell changed, key by key, before the cell takes it (the
    // grid's EditChange event): a window offers matches or marks its data changed.
    void editTextChanged(int row, int column, const QString &text);

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    bool mayLeaveFor(const QModelIndex &target);
    bool isEnterable(const QModelIndex &index) const;
    QModelIndex nextEnterableCell(const QModelIndex &from, bool forward) const;
    void moveOn(bool forward);
    // Backspace or Delete on the active cell when it is not being typed into; false when the cell
    // keeps what it holds.
    bool eraseCurrentCell(QKeyEvent *event);
    void applyHiddenColumns();

    SheetModel *m_model;
    SheetDelegate *m_delegate;
    LeaveCellHandler m_leaveHandler;
    KeyHandler m_keyHandler;
    DropDownHandler m_dropDownHandler;
    bool m_readOnly = false;
    bool m_askingLeave = false;
};

} // namespace Dovrak
