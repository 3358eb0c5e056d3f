/*
 * Builds the modal, read-only bill window and fills it from the bill's view. The constructor does
 * the whole work in a fixed order: it creates the controls, finds the bill and lays out its fields
 * and columns, then loads header and lines. A failed look-up is kept and reported in the loading
 * step, so the window still opens, without data. The lines stand in the upper grid and their
 * totals in the lower one, which copies its column widths and scrolling. Later steps reach tool
 * buttons by number and menu entries by object name, so the button table, the names and the
 * constants have to change together.
 */
#include "common/billview/frmmainbill1.h"

#include "common/db/connection.h"
#include "common/db/numbers.h"
#include "common/platform/messages.h"
#include "common/ui/datebox.h"
#include "common/ui/sheet.h"
#include "common/ui/sheetfigurewidths.h"
#include "common/ui/twips.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace Dovrak::BillView {

using namespace Bills;

namespace {

constexpr int DesignRows = 30;            // the line grid's rows before loading
constexpr int RowsAfterLastLine = 3;      // a line is added while the grid has only two rows below the line
constexpr int ProgramToolbarHeight = 555; // twips
constexpr int ReportToolbarHeight = 630;
constexpr int FirstHiddenButton = 1; // buttons 1 to 24 are hidden after loading; 25 (关闭) stays
// These numbers count from 1 and include the separators, as ToolButtons lists them; m_buttons
// counts from 0, hence the "- 1" wherever one is used.
constexpr int InsertRowButton = 19;
constexpr int DeleteRowButton = 20;
constexpr int RedButton = 16;
constexpr int BlueButton = 17;

// The tool bar: 25 buttons by number, each with its caption and key; a button without a key is a
// separator.
struct ToolButton
{
    const char16_t *caption;
    const char16_t *key;
};
// The order is the numbering: an entry put in or taken out shifts the button constants above. The
// two 预览 buttons carry different keys, because the key is also the name under which m_actions
// finds the action.
constexpr ToolButton ToolButtons[] = {
    {u"新增", u"New"},  {u"复制", u"Copy"},    {u"保存", u"Save"},  {nullptr, nullptr},      {u"审核", u"Check"},
    {nullptr, nullptr}, {u"查看", u"View"},    {nullptr, nullptr},  {u"预览", u"Previ"},     {nullptr, nullptr},
    {u"前进", u"Next"}, {u"后退", u"Back"},    {u"首页", u"First"}, {u"末页", u"End"},       {nullptr, nullptr},
    {u"红字", u"Red"},  {u"蓝字", u"Blue"},    {nullptr, nullptr},  {u"添加", u"InsertRow"}, {u"删除", u"DeleteRow"},
    {nullptr, nullptr}, {u"预览", u"Preview"}, {u"打印", u"Print"}, {nullptr, nullptr},      {u"关闭", u"Exit"},
};

// The line grid's cells as the line arithmetic reads and writes them: line r is row r of the sheet.
class SheetLines : public LineCells
{
public:
    // The line count is given apart from the sheet's row count, because the sheet has empty rows
    // below the bill that the arithmetic leaves out. The sheet is borrowed and must outlive this
    // object.
    SheetLines(SheetModel *sheet, int lines) : m_sheet(sheet), m_lines(lines) { }
    int lineCount() const override { return m_lines; }
    std::optional<double> number(int line, int column) const override
    {
        // Layout columns start at 1 and use the same index in the sheet, whose column 0 is no
        // layout column. A sheet with 8 columns thus holds layout columns 1 to 7. Anything outside
        // counts as an empty cell.
        if (line < 0 || line >= m_sheet->rowCount() || column < 1 || column >= m_sheet->columnCount())
            return std::nullopt;
        return numberOf(m_sheet->value(line, column));
    }
    void setNumber(int line, int column, double value) override
    {
        if (line >= 0 && line < m_sheet->rowCount() && column >= 1 && column < m_sheet->columnCount())
            m_sheet->setValue(line, column, value);
    }

private:
    SheetModel *m_sheet;
    int m_lines;
};

// Puts a value into a cell; a value the cell's kind does not take (a text in a number column, a
// date that is none) is shown as it is rather than lost.
void showValue(SheetModel *sheet, int row, int column, const QVariant &value)
{
    if (sheet->setValue(row, column, value))
        return;
    // The kind has to change before the second write, or the cell would refuse the value again. It
    // stays a text cell afterwards.
    sheet->setCellType(row, column, CellType::text());
    sheet->setValue(row, column, value.toString());
}

} // namespace

// m_layout starts as an empty layout with the viewer's spare columns, so the grids can still be
// set up when no bill is found or its layout cannot be read.
frmMainBill1::frmMainBill1(const ViewerContext &context, QWidget *parent)
    : QDialog(parent), m_context(context), m_layout(BillLayout::empty(0, viewerLayoutRules().spareColumns))
{
    setObjectName(QStringLiteral("frmMainBill1"));
    // viewBill keeps the window on the stack, so Qt must not delete it when it closes.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Maximised, without a minimise button: it runs modally over its opener.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("采购入库单"));
    // The size to return to when the user leaves the maximised state.
    if (const QScreen *shown = screen())
        resize(shown->availableGeometry().size());
    setWindowState(Qt::WindowMaximized);
    buildWindow();
    // Needs the head, grids and menus that buildWindow has just made.
    initBillViewer();
}

frmMainBill1::~frmMainBill1()
{
    // The child widgets are destroyed by the base class, after this class's members are gone.
    // Cutting their connections first keeps a late signal, such as a header resize, from reaching
    // a slot or lambda that uses those members.
    for (QObject *child : findChildren<QObject *>())
        child->disconnect(this);
}

void frmMainBill1::buildWindow()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    buildMenus();
    // buildMenus leaves the bar as a child of this window; it is found again by its object name,
    // so the two names must match.
    layout->setMenuBar(findChild<QMenuBar *>(QStringLiteral("MenuBar")));
    buildToolbar();
    layout->addWidget(m_toolbar);

    m_headStrip = new BillHeadStrip(this);
    m_head = m_headStrip->head();
    layout->addWidget(m_headStrip);
    // The title given here stands until buildBillLayout finds the bill, and it remains when no
    // bill is found.
    m_billHead = makeBillHead(m_head, QStringLiteral("采购入库单"), QStringLiteral("红字"));
    m_billHead.imgCheck->setText(QStringLiteral("审核"));

    m_fps1 = new Sheet(this);
    m_fps1->setObjectName(QStringLiteral("fps1"));
    layout->addWidget(m_fps1, 1);
    m_fps2 = new Sheet(this);
    m_fps2->setObjectName(QStringLiteral("fps2"));
    // The totals grid is display only: it takes no focus and has neither a header nor a vertical
    // scroll bar of its own.
    m_fps2->setReadOnly(true);
    m_fps2->setFocusPolicy(Qt::NoFocus);
    m_fps2->horizontalHeader()->hide();
    m_fps2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_fps2);

    auto *footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("picFoot"));
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(8, 2, 8, 2);
    // Adds a label and its box to the footer and returns the box, so that the caller can keep it
    // for loading.
    const auto box = [&](const QString &labelName, const QString &caption, const QString &name) {
        row->addWidget(makeHeaderLabel(footer, labelName, caption));
        auto *edit = new QLineEdit(footer);
        edit->setObjectName(name);
        edit->setFixedWidth(140);
        row->addWidget(edit);
        return edit;
    };
    m_txtChecker = box(QStringLiteral("Label1"), QStringLiteral("审核："), QStringLiteral("txtChecker"));
    m_txtBiller = box(QStringLiteral("Label2"), QStringLiteral("制单："), QStringLiteral("txtBiller"));
    row->addStretch();
    layout->addWidget(footer);

    m_stb1 = new QStatusBar(this);
    m_stb1->setObjectName(QStringLiteral("stb1"));
    m_stb1->setSizeGripEnabled(false);
    layout->addWidget(m_stb1);

    // The totals stay under their columns: the same widths and the same sideways scrolling.
    connect(m_fps1->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        for (int column = 0; column < m_fps1->sheetModel()->columnCount(); ++column)
            m_fps2->setColumnWidth(column, m_fps1->columnWidth(column));
    });
    // Linked both ways without an endless loop, because a scroll bar signals valueChanged only
    // when its value really changes.
    connect(m_fps1->horizontalScrollBar(), &QScrollBar::valueChanged, m_fps2->horizontalScrollBar(), &QScrollBar::setValue);
    connect(m_fps2->horizontalScrollBar(), &QScrollBar::valueChanged, m_fps1->horizontalScrollBar(), &QScrollBar::setValue);
}

void frmMainBill1::buildMenus()
{
    auto *bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("MenuBar"));
    const auto add = [this](QMenu *menu, const char16_t *name, const char16_t *caption) {
        QAction *action = menu->addAction(QString::fromUtf16(caption));
        action->setObjectName(QString::fromUtf16(name));
        // Menu and tool bar actions share this map. The "Menu" prefix keeps the names apart:
        // MenuNew here, New on the tool bar.
        m_actions.insert(action->objectName(), action);
        return action;
    };
    QMenu *file = bar->addMenu(QStringLiteral("文件(&F)"));
    file->setObjectName(QStringLiteral("MenuFile"));
    QAction *exit = add(file, u"MenuExit", u"关闭");
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    exit->setShortcutContext(Qt::WindowShortcut);
    connect(exit, &QAction::triggered, this, &frmMainBill1::MenuExit_Click);
    // Ctrl+Q reaches the entry also while the menu bar is hidden by a platform without one.
    addAction(exit);

    // 编辑: entries without a command; loading hides the whole menu.
    m_menuEdit = bar->addMenu(QStringLiteral("编辑(&E)"));
    m_menuEdit->setObjectName(QStringLiteral("MenuEdit"));
    add(m_menuEdit, u"MenuInsertRow", u"插入行");
    add(m_menuEdit, u"MenuDelRow", u"删除行");
    // The program's variant ends here with three entries. loadBill disables exactly these by name
    // without a null check, so both variants have to create them.
    if (m_context.variant == ViewerVariant::Program) {
        add(m_menuEdit, u"MenuCopyRow", u"行复制");
        return;
    }
    m_actions.value(QStringLiteral("MenuInsertRow"))->setEnabled(false);
    m_actions.value(QStringLiteral("MenuDelRow"))->setEnabled(false);
    m_menuEdit->addSeparator();
    add(m_menuEdit, u"MenuCopyRow", u"行复制")->setEnabled(false);
    QAction *afterSave = add(m_menuEdit, u"MenuNewAfterSave", u"保存后新增");
    afterSave->setCheckable(true);
    afterSave->setChecked(true);
    QMenu *copy = m_menuEdit->addMenu(QStringLiteral("单据复制"));
    copy->setObjectName(QStringLiteral("MenuBillCopy"));
    for (const auto &[name, caption] : {std::pair{u"MenuBillHead", u"表头"}, std::pair{u"MenuBillEntry", u"表体"}}) {
        QAction *part = add(copy, name, caption);
        part->setCheckable(true);
        part->setChecked(true);
    }
    m_menuEdit->addSeparator();
    QAction *notice = add(m_menuEdit, u"MenuItemNotice", u"新增时录入相同物料提示");
    notice->setCheckable(true);
    notice->setChecked(true);
    add(m_menuEdit, u"MenuDefaultWidth", u"恢复默认列宽")->setVisible(false);
    m_menuEdit->addSeparator();
    add(m_menuEdit, u"MenuTimeStock", u"即时库存查询")->setShortcut(QKeySequence(Qt::Key_F12));

    QMenu *tools = bar->addMenu(QStringLiteral("工具条"));
    tools->setObjectName(QStringLiteral("MenuToolbar"));
    tools->menuAction()->setVisible(false);
    for (const auto &[name, caption] :
         {std::pair{u"MenuRed", u"红字"}, std::pair{u"MenuBlue", u"蓝字"}, std::pair{u"MenuPre", u"前一个"},
          std::pair{u"MenuNext", u"后一个"}, std::pair{u"MenuFirst", u"最前"}, std::pair{u"MenuLast", u"最后"},
          std::pair{u"MenuNew", u"新增"}, std::pair{u"MenuCopy", u"复制"}, std::pair{u"MenuCheck", u"审核"},
          std::pair{u"MenuPreview", u"打印预览"}, std::pair{u"MenuPrint", u"打印"}, std::pair{u"MenuSave", u"单据保存"}})
        add(tools, name, caption);
}

void frmMainBill1::buildToolbar()
{
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const int height = m_context.variant == ViewerVariant::Report ? ReportToolbarHeight : ProgramToolbarHeight;
    // A twip is 1/1440 inch, so at 96 dots per inch 630 twips are 42 pixels and 555 are 37.
    m_toolbar->setFixedHeight(twipsToPixels(height));
    auto *redBlue = new QActionGroup(this);
    redBlue->setExclusive(true);
    int number = 0;
    for (const ToolButton &button : ToolButtons) {
        ++number;
        QAction *action = nullptr;
        // Separators get an action and a place in m_buttons too; without that, the numbers of the
        // buttons after them would no longer fit.
        if (!button.key) {
            action = m_toolbar->addSeparator();
            action->setObjectName(QStringLiteral("Separator%1").arg(number));
        } else {
            action = m_toolbar->addAction(QString::fromUtf16(button.caption));
            action->setObjectName(QString::fromUtf16(button.key));
            m_actions.insert(action->objectName(), action);
        }
        m_buttons.append(action);
    }
    // In one exclusive group, checking 红字 unchecks 蓝字 and the other way round.
    for (const int button : {RedButton, BlueButton}) {
        QAction *action = m_buttons.at(button - 1);
        action->setCheckable(true);
        redBlue->addAction(action);
    }
    connect(m_toolbar, &QToolBar::actionTriggered, this, &frmMainBill1::Toolbar1_ButtonClick);
}

void frmMainBill1::initBillViewer()
{
    // Fills m_fields, which the head strip takes next. The strip must have its controls before it
    // is scaled, and the bill is loaded last, into the finished fields and columns.
    buildBillLayout();
    m_headStrip->setControls(m_billHead, m_fields);
    // The report component's viewer scales its head with the window and puts every header control
    // after its label again; the program's keeps the places of the definitions.
    if (m_context.variant == ViewerVariant::Report)
        m_headStrip->scaleWithWidth();
    showBillReadOnly();
}

void frmMainBill1::buildBillLayout()
{
    // Says nothing here: loadBill tests the connection again and shows the message, so the user
    // sees it once.
    if (!m_context.db.isOpen())
        return;
    const Result<BillIdentity> bill = findBill(m_context.db, m_context.billId);
    if (!bill) {
        // The bill is shown as gone; nothing is laid out for another type.
        m_findProblem = bill.problem();
        placeBillHead(m_billHead, {});
        setGridColumns(m_layout, m_fps1, m_fps2, false);
        return;
    }
    m_bill = *bill;
    // Set before showBillReadOnly, which builds the window title from this label.
    m_billHead.lblTitle->setText(m_bill.name);
    const Result<BillLayout> layout = readViewerLayout(m_context.db, m_bill.billType);
    // On a failure the message is shown and the empty layout from the constructor stays in use.
    if (!layout)
        error(layout.error(), layout.problem().details);
    else
        m_layout = *layout;

    // Called for the header fields that need a combo box. It is editable because loadBill puts the
    // stored name in as text, without filling a list to choose from.
    const auto makeCombo = [this](int index, int) -> QWidget * {
        auto *combo = new QComboBox(m_head);
        combo->setObjectName(indexedName(u"td", index));
        combo->setEditable(true);
        return combo;
    };
    const auto makeEdit = [this](int index, int) -> QWidget * {
        auto *edit = new QLineEdit(m_head);
        edit->setObjectName(indexedName(u"teB", index));
        edit->setProperty("powerEdit", true);
        return edit;
    };
    // Qt chains the tab order pair by pair, so it is set from front to back: bill number, date,
    // the header fields, then the line grid.
    setTabOrder(m_billHead.txtBillNo, m_billHead.thdate);
    m_fields = addHeaderFields(m_head, m_layout.headerFields(), makeCombo, makeEdit, m_billHead.thdate);
    setTabOrder(m_fields.lastInTabOrder, m_fps1);
    placeBillHead(m_billHead, m_layout.headerFields());
    // Nothing is typed into the viewer's grids: no column bounds that could refuse a stored value.
    for (const QString &problem : setGridColumns(m_layout, m_fps1, m_fps2, false))
        error(problem);
    // Empty rows to look at until showLines sets the count for the bill; they remain when loading
    // fails.
    m_fps1->sheetModel()->setRowCount(DesignRows);
}

void frmMainBill1::showBillReadOnly()
{
    // The bill's name with 查看 after it, such as 采购入库单查看.
    setWindowTitle(m_billHead.lblTitle->text() + QStringLiteral("查看"));
    m_loaded = loadBill();
    // The number columns as wide as the bill's figures and totals; the designed widths stay the least.
    SheetFigureWidths(m_fps1, m_fps2).refit();
}

bool frmMainBill1::loadBill()
{
    if (!m_context.db.isOpen()) {
        error(Db::MsgCannotOpen);
        return false;
    }
    // Turns an earlier look-up problem into a result of the same type, so both failures take the
    // one path below. The namespace is written out because this method hides the free function of
    // the same name.
    Result<ViewedBill> viewed = m_findProblem ? Result<ViewedBill>(*m_findProblem)
                                              : BillView::loadBill(m_context.db, m_bill, m_layout);
    if (!viewed) {
        // A bill that is gone gets the plain message and loses the tool bar; the window can still
        // be closed from the menu or with Ctrl+Q. Other failures show their details and leave the
        // bar.
        if (viewed.problem().code == int(ViewProblem::NoBill)) {
            showMessage(MsgReadError, MessageIcon::Error);
            m_toolbar->hide();
        } else {
            error(viewed.error(), viewed.problem().details);
        }
        return false;
    }

    m_billHead.txtBillNo->setText(viewed->billNo);
    // Combo boxes and edits are numbered separately, each from 1, while headerTexts runs over all
    // header fields in layout order; comboField and editField map a control to its text. The casts
    // rely on the factories in buildBillLayout making these widget types.
    for (int i = 1; i < int(m_fields.td.size()); ++i)
        static_cast<QComboBox *>(m_fields.td.at(i))->setEditText(viewed->headerTexts.value(m_fields.comboField.at(i)));
    for (int i = 1; i < int(m_fields.teB.size()); ++i)
        static_cast<QLineEdit *>(m_fields.teB.at(i))->setText(viewed->headerTexts.value(m_fields.editField.at(i)));
    m_txtBiller->setText(viewed->operatorName);
    m_txtChecker->setText(viewed->checkerName);
    // The first ten characters are the date in the form yyyy-MM-dd, so a time stored after it is
    // dropped. When they are no valid date, the date box keeps the value it had.
    const QDate date = QDate::fromString(viewed->date.left(10), Qt::ISODate);
    if (date.isValid())
        m_billHead.thdate->setDate(date);
    // Also sets m_lineCount, which the totals at the end of this method depend on.
    showLines(*viewed);

    for (const int button : {InsertRowButton, DeleteRowButton})
        m_buttons.at(button - 1)->setEnabled(false);
    for (const char16_t *name : {u"MenuInsertRow", u"MenuDelRow", u"MenuCopyRow"})
        m_actions.value(QString::fromUtf16(name))->setEnabled(false);
    setBillEditable(false);

    m_billHead.imgCheck->setVisible(viewed->checked);
    QPalette palette = m_fps1->palette();
    // Red lines mostly show as positive figures, since fillBill takes absolute values except for
    // types with signed figures. The text colour, the 红字 mark and the checked button tell that the
    // bill is red.
    palette.setColor(QPalette::Text, viewed->red ? QColor(255, 0, 0) : QColor(0, 0, 0));
    m_fps1->setPalette(palette);
    m_billHead.imgRed->setVisible(viewed->red);
    // Setting the check mark from code does not emit triggered, so the tool bar's click handler
    // does not run.
    m_buttons.at(RedButton - 1)->setChecked(viewed->red);
    m_buttons.at(BlueButton - 1)->setChecked(!viewed->red);
    m_buttons.at(RedButton - 1)->setEnabled(false);
    m_buttons.at(BlueButton - 1)->setEnabled(false);

    m_menuEdit->menuAction()->setVisible(false);
    // With 25 buttons the loop runs from 1 to 24, separators included, and stops before the last
    // one, 关闭.
    for (int button = FirstHiddenButton; button < int(m_buttons.size()); ++button)
        m_buttons.at(button - 1)->setVisible(false);

    // The active cell after loading is the first line's first column, as the grid starts.
    if (m_fps1->sheetModel()->columnCount() > 1)
        m_fps1->setCurrentIndex(m_fps1->sheetModel()->index(0, 1));
    // The current column decides what is recalculated. Column 1 changes prices if it holds the
    // rate, the price with tax or the amount with tax; otherwise just the totals are formed.
    setSumCell(m_fps1->currentColumn());
    return true;
}

void frmMainBill1::showLines(const ViewedBill &viewed)
{
    SheetModel *sheet = m_fps1->sheetModel();
    m_lineCount = int(viewed.lines.size());
    // Keeps three empty rows below the bill and at least 30 in all: 27 lines give 30 rows, 40
    // lines give 43.
    sheet->setRowCount(std::max(DesignRows, m_lineCount + RowsAfterLastLine));
    // Formula columns last, so that a stored value of a formula column is shown as stored.
    for (int row = 0; row < m_lineCount; ++row) {
        const QVariantList &line = viewed.lines.at(row);
        for (const bool formulas : {false, true}) {
            for (int column = 1; column <= int(line.size()) && column < sheet->columnCount(); ++column) {
                // The first pass, with formulas false, skips columns that have a formula, and the
                // second skips those without. An empty cell is not written in either pass. The
                // line's list starts at layout column 1, hence the "- 1".
                if (sheet->columnFormula(column).isEmpty() == formulas || !line.at(column - 1).isValid())
                    continue;
                showValue(sheet, row, column, line.at(column - 1));
            }
        }
    }
}

void frmMainBill1::setSumCell(int column)
{
    // Limited to the bill's own lines. The arithmetic writes new prices straight into the upper
    // grid; the totals come back by column number.
    SheetLines lines(m_fps1->sheetModel(), m_lineCount);
    const QMap<int, double> totals = BillView::setSumCell(lines, m_layout, column);
    SheetModel *sheet = m_fps2->sheetModel();
    for (auto total = totals.cbegin(); total != totals.cend(); ++total) {
        if (total.key() >= sheet->columnCount())
            continue;
        // A total past what a cell shows at its column's decimals says so, as the entry window's
        // totals row does, never with a wrong last digit.
        const int decimals = m_layout.column(total.key()).decimals;
        // Fifteen significant digits drop the binary rounding tail: 0.1 + 0.2 becomes 0.3. A
        // number cell that refuses the message for a figure too large is turned into a text cell
        // by showValue.
        showValue(sheet, 0, total.key(),
                  isHeldFigure(total.value(), decimals) ? QString::number(total.value(), 'g', 15)
                                                        : unheldFigureMessage(total.value(), decimals));
    }
}

// Two means are used: the combo boxes and the bill number are disabled, as a QComboBox has no
// read-only state, while the grid, date and plain edits become read-only.
void frmMainBill1::setBillEditable(bool enabled)
{
    for (int i = 1; i < int(m_fields.td.size()); ++i)
        m_fields.td.at(i)->setEnabled(enabled);
    m_billHead.txtBillNo->setEnabled(enabled);
    m_fps1->setReadOnly(!enabled);
    // Nothing typed into the viewer goes anywhere: the plain fields (送货人, 摘要), the date and the
    // names at the foot take no typing either, and their texts can still be selected and copied.
    for (int i = 1; i < int(m_fields.teB.size()); ++i)
        static_cast<QLineEdit *>(m_fields.teB.at(i))->setReadOnly(!enabled);
    m_billHead.thdate->setReadOnly(!enabled);
    m_txtBiller->setReadOnly(!enabled);
    m_txtChecker->setReadOnly(!enabled);
}

void frmMainBill1::setStatusFont()
{
    QFont font = m_stb1->font();
    font.setPointSize(10);
    m_stb1->setFont(font);
}

void frmMainBill1::MenuExit_Click()
{
    // Ends the exec loop in viewBill, which does not look at the result.
    accept();
}

void frmMainBill1::Toolbar1_ButtonClick(QAction *button)
{
    // The tool bar reports each triggered action here, and just the one with the key Exit from
    // ToolButtons does anything.
    if (button && button->objectName() == QStringLiteral("Exit"))
        MenuExit_Click();
}

void frmMainBill1::resizeEvent(QResizeEvent *event)
{
    // The resize in the constructor comes before the status bar exists. That is no problem as long
    // as the window is hidden then, because Qt holds the resize event back until the window is
    // shown.
    QDialog::resizeEvent(event);
    setStatusFont();
}

void viewBill(const ViewerContext &context, QWidget *parent)
{
    // Loading happens in the constructor, so its error messages appear before the window does.
    // exec then shows the window even when loading failed, and returns when the user closes it.
    frmMainBill1 viewer(context, parent);
    viewer.exec();
}

} // namespace Dovrak::BillView

#include "moc_frmmainbill1.cpp"
