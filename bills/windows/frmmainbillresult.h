#pragma once

#include "bills/core/billcontext.h"
#include "bills/core/billlistquery.h"
#include "bills/windows/querywindow.h"

#include <QDialog>

#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;

namespace Dovrak::Bills {

class BillComponent;
class BillListGrid;
class frmMainBillFind;

// The bill list window of a bill component: one grid row per bill line of the bills its query
// window found, the bill's columns on its first line, checked bills in their own colour, a totals
// row and the count line. In normal use it opens bills in the entry window (新增, 修改, a double
// click), deletes, checks, unchecks, cancels and uncancels the selected bills through the engine,
// each with its right, and refills itself with the criteria of the query window's last OK, keeping
// the current and the first visible row; it exports the list, keeps its column widths and locked
// columns. In a selection it chooses the selected lines instead (下推), or their bills (追加), keeps
// them in selection() and closes; the query window hands them to its caller. Closing it closes the
// query window too.
class frmMainBillResult : public QDialog
{
    Q_OBJECT
public:
    frmMainBillResult(frmMainBillFind &find, QWidget *parent = nullptr);
    ~frmMainBillResult() override;

    // The list query's result, shown: the columns, one row per line, the totals row, the id box
    // and the ids the entry window navigates.
    void showList(BillList list);
    void setCountLine(const QString &text);

    BillListGrid *grid() const { return m_vsf1; }
    const QList<qint64> &billIds() const { return m_billIds; }
    // Rows of bill lines, the totals row not counted.
    int lineRows() const;
    // What a selection chose: empty until 下推 or 追加 (and always in normal use).
    const Selection &selection() const { return m_selection; }
    // The bills the last state change or 追加 was given: each bill of the selected lines once, in row
    // order.
    const QList<qint64> &chosenBills() const { return m_chosenBills; }

    // The commands.
    void MenuEditAdd_Click();
    void MenuEditUpdate_Click();
    void vsf1_DblClick();
    void MenuEditDelete_Click();
    void MenuEditCheck_Click();
    void MenuEditUnCheck_Click();
    void MenuEditCancel_Click();
    void MenuEditUnCancel_Click();
    void Refresh_Click();
    void Filter_Click();
    void MenuExcel_Click();
    void MenuLockCols_Click();
    void MenuRestoreColWidth_Click();
    void MenuEditDown_Click();
    void MenuEditAppend_Click();
    void MenuFileExit_Click();

    // How the list opens the entry window: showEntryWindow (entrywindow.h) unless another is put
    // in its place (tests).
    using EntryOpener = std::function<void(BillContext &context, QWidget *parent)>;
    void setEntryOpener(EntryOpener opener) { m_entryOpener = std::move(opener); }

    // The text of the locked-column count as the window keeps it (written to the INI file on close).
    const QString &lockColumns() const { return m_lockCols; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    enum class StateChange { Delete, Check, UnCheck, Cancel, UnCancel };

    void buildWindow();
    void firstActivation();
    void runStateChange(StateChange change);
    bool chooseBills(QList<qint64> &ids);
    // The numbers the list shows for the bills `ids` (a bill it does not list by its id).
    QStringList billNumbers(const QList<qint64> &ids) const;
    void openBill(bool add);
    bool update(qint64 &billId);
    void refresh(const Query::Condition &main, const QStringList &order);
    void rememberPositions();
    void restorePositions();
    int topRow() const;
    void setTopRow(int row);
    void showEditMenu(const QPoint &position);

    frmMainBillFind &m_find;
    BillComponent &m_component;
    ListMode m_mode;
    Selection m_selection;
    QList<qint64> m_chosenBills;
    bool m_activated = false;
    bool m_closed = false;
    QString m_lockCols;
    int m_listRow = -1;
    int m_listTopRow = -1;
    QList<qint64> m_billIds;
    bool m_hasTotals = false;
    EntryOpener m_entryOpener;

    QToolBar *m_toolbar = nullptr;
    QMenu *m_menuEdit = nullptr;
    QMenu *m_menuEdit1 = nullptr;
    QLabel *m_label1 = nullptr;
    QLabel *m_lblTitle = nullptr;
    QLineEdit *m_txt = nullptr;
    BillListGrid *m_vsf1 = nullptr;
};

} // namespace Dovrak::Bills
