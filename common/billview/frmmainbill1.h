#pragma once

#include "common/billlayout/billheadstrip.h"
#include "common/billlayout/billlayoutwidgets.h"
#include "common/billview/billview.h"

#include <QDialog>
#include <QHash>
#include <QSqlDatabase>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QStatusBar;
class QToolBar;

namespace Dovrak {
class Sheet;
}

namespace Dovrak::BillView {

// The two deliverables' viewers: the program's (fixed places, tool bar 555 twips high) and the
// report component's (tool bar 630 high, the header fields scaled with the window and placed after
// their labels on every resize, its fuller 编辑 menu and a hidden 工具条 menu).
enum class ViewerVariant { Program, Report };

// What one viewer works on. Each viewer holds its own; nothing is kept between viewings.
struct ViewerContext
{
    QSqlDatabase db;   // the opener's connection to the account set
    qint64 billId = 0; // finterid of the bill shown
    ViewerVariant variant = ViewerVariant::Program;
};

// The read-only bill viewer: one stored bill of any type, laid out from its bill-window
// definitions as the entry window lays it out (the head, the header fields td(k)/teB(k) with their
// labels lblA(k)/lblB(k), the line grid fps1 and the totals grid fps2), filled from the type's
// bill view, locked, with only 关闭 to do. Controls: lblTitle, ImgCheck, ImgRed, txtBillNo,
// thdate, txtChecker, txtBiller, Toolbar1 (its 25 buttons named by their keys: New, Copy, Save,
// Check, View, Previ, Next, Back, First, End, Red, Blue, InsertRow, DeleteRow, Preview, Print, Exit,
// the separators Separator4 …), the menus MenuFile (MenuExit, Ctrl+Q) and MenuEdit, and stb1.
// The window writes nothing into the database.
//
//   BillView::viewBill({.db = db, .billId = id}, this);      // modal; returns when it is closed
class frmMainBill1 : public QDialog
{
    Q_OBJECT

public:
    explicit frmMainBill1(const ViewerContext &context, QWidget *parent = nullptr);
    ~frmMainBill1() override;

    // What the layout found: the bill's type, name and view.
    const BillIdentity &bill() const { return m_bill; }
    // The bill was read and is shown.
    bool isLoaded() const { return m_loaded; }

    // Recalculates the lines for the column `column` and writes the totals into fps2.
    void setSumCell(int column);
    void MenuExit_Click();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildWindow();
    void buildMenus();
    void buildToolbar();
    void initBillViewer();
    void buildBillLayout();
    void showBillReadOnly();
    bool loadBill();
    void showLines(const ViewedBill &viewed);
    void setBillEditable(bool enabled);
    void setStatusFont();
    void Toolbar1_ButtonClick(QAction *button);

    ViewerContext m_context;
    BillIdentity m_bill;
    std::optional<Problem> m_findProblem; // why the bill's type, name or view could not be found
    BillLayout m_layout;
    bool m_loaded = false;
    int m_lineCount = 0;

    Bills::BillHeadStrip *m_headStrip = nullptr;
    QWidget *m_head = nullptr; // the head on m_headStrip
    Bills::BillHead m_billHead;
    Bills::HeaderFields m_fields;
    Sheet *m_fps1 = nullptr;
    Sheet *m_fps2 = nullptr;
    QLineEdit *m_txtChecker = nullptr;
    QLineEdit *m_txtBiller = nullptr;
    QToolBar *m_toolbar = nullptr;
    QMenu *m_menuEdit = nullptr;
    QStatusBar *m_stb1 = nullptr;
    QHash<QString, QAction *> m_actions; // tool bar keys and menu entry names
    QList<QAction *> m_buttons;          // the tool bar's 25 buttons, separators included, in order
};

// Opens the viewer modally on the bill `context.billId` and returns when the user closes it (the
// unaudited bills, the stock ledger and the receive and issue detail list call it for a line).
void viewBill(const ViewerContext &context, QWidget *parent = nullptr);

} // namespace Dovrak::BillView
