#pragma once

#include "bills/core/billcontext.h"
#include "bills/core/billdraft.h"
#include "bills/core/billmodel.h"
#include "common/billlayout/billheadstrip.h"
#include "common/billlayout/billlayoutwidgets.h"
#include "common/platform/componentregistry.h"
#include "common/platform/interfaces/ibasicinfo.h"
#include "common/platform/interfaces/ijczl.h"

#include <QDialog>
#include <QHash>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QStatusBar;
class QToolBar;

namespace Dovrak {
class DateBox;
class Sheet;
class SheetFigureWidths;
struct CellMove;
namespace Print {
class Report;
}
} // namespace Dovrak

namespace Dovrak::Bills {

class BillComponent;
class HeaderCombo;
class SearchList;

// The entry window of every bill kind: one bill of `context.billType`, new (mode New) or stored
// (mode Modify, `context.billId`, with the list it came from for 最前/前一个/后一个/最后). Its header
// fields and grid columns come from the kind's bill-window definitions (BillLayout): look-up combos
// td(1…) with labels lblA(1…), edit boxes teB(1…) with lblB(1…), the line grid fps1 and the totals
// grid fps2 under it; besides them the number box txtBillNo, the date thdate, 制单 txtBiller and
// 审核 txtChecker, the stamps ImgCheck and ImgRed, the title lblTitle, the tool bar Toolbar1 (its
// buttons named by their keys: New, Copy, Save, Check, View, First, Back, Next, End, Red, Blue,
// InsertRow, DeleteRow, Preview, Print, Exit), the menus (MenuNew, MenuSave, MenuInsertRow, …), the
// status bar stb1 and the grid's match list cmbEntry.
//
// The window only shows and edits a BillModel and calls the engine; every rule lives in bills/core.
// All it works on is its own: the context it was given (which names the bill shown when it closes),
// its model and its options, so that bills of several kinds are open at once.
//
//   Bills::BillContext context{9};
//   Bills::frmMainBill window(context, parent);
//   window.exec();                               // or Bills::showEntryWindow(context, parent)
class frmMainBill : public QDialog
{
    Q_OBJECT

public:
    explicit frmMainBill(BillContext &context, QWidget *parent = nullptr);
    ~frmMainBill() override;

    const BillModel &model() const { return *m_model; }
    const BillContext &context() const { return m_context; }
    // The bill on screen differs from what was loaded or saved.
    bool isChanged() const { return m_changed; }
    // The grid column of a role (0 when the kind has none).
    int roleColumn(int role) const { return m_model->layout().roleColumn(role); }

    // Commands of the menus and the tool bar.
    void MenuNew_Click();
    void MenuCopy_Click();
    void MenuSave_Click();
    void MenuCheck_Click();
    void MenuRed_Click();
    void MenuBlue_Click();
    void MenuInsertRow_Click();
    void MenuDelRow_Click();
    void MenuCopyRow_Click();
    void MenuNewAfterSave_Click();
    void MenuBillHead_Click();
    void MenuBillEntry_Click();
    void MenuItemNotice_Click();
    void MenuDefaultPrint_Click();
    void MenuLockCols_Click();
    void MenuPreview_Click();
    void MenuPrint_Click();
    void MenuExit_Click();
    void MenuFirst_Click();
    void MenuPre_Click();
    void MenuNext_Click();
    void MenuLast_Click();
    // 查看: the picker of the header combo or grid column being worked on.
    void getBasicInfo();
    // 设计单据打印模板: the template designer on the kind's template, for a user with the right to
    // design print templates.
    void MenuDesignModle_Click();
    // 从采购入库单下推: receipt lines chosen in the receipt component's selection list.
    void MenuCGIn_Click();
    // Appends the receipt lines of the two aligned comma lists; false when it stopped on an error.
    bool downInfo1(const QString &billIds, const QString &entryIds);

    // The report of the bill on screen, made afresh from the kind's template (or the plain layout);
    // null, after the message, when it cannot be made. The window keeps it until the next output.
    Print::Report *initReport();
    void previewBill();
    void printBill();

    // Asks "单据已经改变，是否保存？" when the bill changed; false when the caller must stop.
    bool changeNotice();

    // Esc, 关闭, Ctrl+Q and the close box: asks about unsaved changes first.
    void reject() override;

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Building (frmmainbilllayout.cpp)
    void buildWindow();
    void buildMenus(QLayout *layout);
    void buildToolbar(QLayout *layout);
    void buildHeader();
    void buildFooter(QLayout *layout);
    void addControl();
    void addHeaderFields();
    void addGridColumns();
    void recordLayout();
    BillHead billHead() const;

    // Lifecycle (frmmainbill.cpp)
    void initForm();
    void initFormNew();
    void initFormUpdate();
    void Form_Activate();
    void readOptions();
    void writeOptions();
    void applyFrozenColumns(const QString &text);
    bool getBillInfo();
    void newInfo();
    void copyInfo();
    void showNavigation(bool shown);
    void enableNavigation();
    void moveInList(int position);
    void cEnabled(bool enabled);
    void tHdate_Change();
    void setCaption(bool modify);
    void setRed(bool red);
    void setRowCommandsEnabled(bool enabled);
    void setCommandEnabled(const QString &name, bool enabled);
    void blockBillCommands();
    void setStatusText(const QString &text);
    void markChanged();
    void onFocusChanged(QWidget *old, QWidget *now);
    void fps1_GotFocus();
    void fps1_LostFocus();

    // Showing the model (frmmainbill.cpp)
    void showHeader();
    void showRows();
    void showRow(int row);
    void showCell(int row, int column);
    // What a cell of the line grid holds, as the sheet checked it: a figure of a number cell, a
    // date of a date cell, else the text with the cell's code and id.
    BillCell sheetCell(int row, int column) const;
    // The cell as the sheet holds it, into the model: a value the program set keeps where it came
    // from while the cell holds it (takeCell); a cell the user edited is typed (fps1_Change).
    void takeCell(int row, int column);
    void setGridRowCount(int rows);
    void insertGridRow(int row);
    void removeGridRow(int row);
    void refreshTotals();
    void paintCurrentRow(int row, int previousRow);

    // Grid entry (frmmainbillgrid.cpp)
    bool fps1_LeaveCell(const CellMove &move);
    bool checkCell(int row, int column);
    QString codeRefusal(int row, int column) const;
    void fps1_Change(int row, int column);
    void fps1_EditChange(int row, int column, const QString &text);
    bool fps1_KeyDown(QKeyEvent *key, int row, int column);
    void setSumCell(int column);
    void boundEntryData(int column, int row, FieldKind kind, int classId, const QString &text);
    void cmbEntry_Click(int listRow);
    void hideEntryList();
    bool isLookUpColumn(int column) const;
    bool isSumSource(int column) const;
    void enableViewFor(int column);
    bool runCellCheck(int row, int column);

    // Header fields (frmmainbillgrid.cpp)
    void boundTdData(int index, const QString &text);
    bool td_Validate(int index);
    void tdList_Click(int index, int listRow);
    void retakeBookCosts();
    void td_GotFocus();
    void td_LostFocus();

    // Pickers (frmmainbillpickers.cpp)
    void getHeadBasicInfo(int index);
    void getBasicInfoEntry(int column);
    void addItemToBill();
    IBasicInfo *basicInfoPicker();
    IJCZL *codeListPicker();

    // Saving (frmmainbillcommands.cpp)
    bool checkFocusedHeaderField();
    void focusRefusal(const Place &place);
    bool askAboutNegativeStock(const NegativeStockWarning &warning);

    // The component's connection for one piece of work (opened when needed, closed again when this
    // opened it); false, after the message, when it cannot be opened.
    bool withConnection(const std::function<void(const QSqlDatabase &db)> &work);
    SaveOptions saveOptions() const;
    // How items entered into the lines are priced: the kind's rule with the session's parameter.
    ItemPricing itemPricing() const;

    BillContext &m_context;
    BillComponent &m_component;
    std::unique_ptr<BillModel> m_model;

    // Header
    BillHeadStrip *m_headStrip = nullptr;
    QWidget *m_head = nullptr; // the head on m_headStrip
    QLabel *m_lblTitle = nullptr;
    QLabel *m_label4 = nullptr;
    QLineEdit *m_txtBillNo = nullptr;
    QLabel *m_label3 = nullptr;
    DateBox *m_thdate = nullptr;
    QLabel *m_imgCheck = nullptr;
    QLabel *m_imgCancel = nullptr;
    QLabel *m_imgRed = nullptr;
    QList<QLabel *> m_lblA; // index 0: the hidden template
    QList<HeaderCombo *> m_td;
    QList<QLabel *> m_lblB;
    QList<QLineEdit *> m_teB;
    QList<int> m_comboField; // the header field (layout index) of td(i)
    QList<int> m_editField;  // … of teB(i)
    HeaderFields m_fields;

    // Lines
    Sheet *m_fps1 = nullptr;
    Sheet *m_fps2 = nullptr;
    // The number columns of both grids as wide as their figures, never narrower than designed.
    SheetFigureWidths *m_figureWidths = nullptr;
    SearchList *m_cmbEntry = nullptr;
    int m_cmbEntryRow = -1;
    int m_cmbEntryColumn = -1;

    // Footer, bars, commands
    QLineEdit *m_txtBiller = nullptr;
    QLineEdit *m_txtChecker = nullptr;
    QToolBar *m_toolbar = nullptr;
    QStatusBar *m_stb1 = nullptr;
    QLabel *m_stbPanel1 = nullptr;
    QHash<QString, QAction *> m_actions; // tool bar keys and menu names

    // Window state
    bool m_changed = false;
    bool m_cellAccepted = true;     // the cell check of a save or a close did not refuse
    bool m_checkingForSave = false; // the cell being left is checked for a save
    bool m_saved = false;           // the last save succeeded
    bool m_loading = false;
    bool m_commandsBlocked = false;
    bool m_activated = false;
    bool m_showing = false; // the model is being put on screen
    bool m_inGrid = false;
    QString m_refusedText;
    int m_afterSaveNew = 1;
    int m_copyHeader = 0;
    int m_copyEntry = 0;
    int m_itemNotice = 0;
    QString m_lockCols = QStringLiteral("0");

    Component<IBasicInfo> m_basicInfo;
    Component<IJCZL> m_jczl;
    std::unique_ptr<Print::Report> m_report;
};

} // namespace Dovrak::Bills
