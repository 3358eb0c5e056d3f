// The entry window's controls: the fixed ones, and the header fields and grid columns built from the
// kind's bill-window definitions (addControl).

#include "bills/windows/frmmainbill.h"

#include "bills/core/billcomponent.h"
#include "bills/windows/lookupwidgets.h"
#include "common/billlayout/billlayoutwidgets.h"
#include "common/platform/messages.h"
#include "common/ui/datebox.h"
#include "common/ui/sheet.h"
#include "common/ui/sheetfigurewidths.h"
#include "common/ui/twips.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace Dovrak::Bills {

// Builds the controls that are the same for every kind, from top to bottom of one vertical layout.
// The fields and columns of the kind come from addControl, which needs this to have run: it
// parents its fields to m_head, starts the tab order at the bill number and fills m_fps1 and
// m_fps2.
void frmMainBill::buildWindow()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    buildMenus(layout);
    buildToolbar(layout);

    m_headStrip = new BillHeadStrip(this);
    // buildHeader puts its labels and boxes into m_head, so the strip has to exist and hand out
    // its head first.
    m_head = m_headStrip->head();
    layout->addWidget(m_headStrip);
    buildHeader();

    m_fps1 = new Sheet(this);
    m_fps1->setObjectName(QStringLiteral("fps1"));
    m_fps1->sheetModel()->setTypingOverFormulas(true);
    // Mouse events over the cells of a scroll area go to its viewport and not to the sheet itself,
    // so the window's eventFilter has to watch the viewport.
    m_fps1->viewport()->installEventFilter(this);
    // The stretch of 1 gives the line grid the height the other rows leave over; the totals,
    // footer and status bar are added without one.
    layout->addWidget(m_fps1, 1);
    m_fps2 = new Sheet(this);
    m_fps2->setObjectName(QStringLiteral("fps2"));
    m_fps2->setReadOnly(true);
    // Without focus the totals stay out of the Tab order, and a click on them does not take the
    // focus away from the grid or a header field.
    m_fps2->setFocusPolicy(Qt::NoFocus);
    m_fps2->horizontalHeader()->hide();
    m_fps2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_fps2);

    // The match list is a child of the window but in no layout, so it floats over the other
    // controls. boundEntryData places it under the cell in this window's coordinates, which is why
    // its parent has to be this window.
    m_cmbEntry = new SearchList(this);
    m_cmbEntry->setObjectName(QStringLiteral("cmbEntry"));

    buildFooter(layout);
    m_stb1 = new QStatusBar(this);
    m_stb1->setObjectName(QStringLiteral("stb1"));
    m_stb1->setSizeGripEnabled(false);
    m_stbPanel1 = new QLabel(QStringLiteral("就绪："), m_stb1);
    m_stbPanel1->setObjectName(QStringLiteral("stb1Panel1"));
    m_stb1->addWidget(m_stbPanel1, 1);
    layout->addWidget(m_stb1);

    // The totals stay under their columns: the same widths and the same sideways scrolling.
    connect(m_fps1->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) { m_fps2->setColumnWidth(column, width); });
    // The two bars drive each other without looping, because setValue emits valueChanged only when
    // the value really changes. Scrolling the lines to 120 sets the totals to 120, which sets the
    // lines to 120 again, and that emits nothing.
    connect(m_fps1->horizontalScrollBar(), &QScrollBar::valueChanged, m_fps2->horizontalScrollBar(), &QScrollBar::setValue);
    connect(m_fps2->horizontalScrollBar(), &QScrollBar::valueChanged, m_fps1->horizontalScrollBar(), &QScrollBar::setValue);
}

// Each entry is entered in m_actions under its object name. The tool bar shares that map with keys
// of its own (MenuSave here, Save there), so a new name must differ from those of both, or the
// later insert replaces the earlier action.
void frmMainBill::buildMenus(QLayout *layout)
{
    auto *bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("MenuBar"));
    // Returns the action, so that a caller can chain a shortcut, a disabled start or a check mark
    // onto it.
    const auto add = [this](QMenu *menu, const char16_t *name, const char16_t *caption, void (frmMainBill::*run)()) {
        QAction *action = menu->addAction(QString::fromUtf16(caption));
        action->setObjectName(QString::fromUtf16(name));
        connect(action, &QAction::triggered, this, run);
        m_actions.insert(action->objectName(), action);
        return action;
    };

    QMenu *file = bar->addMenu(QStringLiteral("文件(&F)"));
    file->setObjectName(QStringLiteral("MenuFile"));
    add(file, u"MenuDesignModle", u"设计单据打印模板", &frmMainBill::MenuDesignModle_Click);
    file->addSeparator();
    add(file, u"MenuExit", u"关闭", &frmMainBill::MenuExit_Click)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu *edit = bar->addMenu(QStringLiteral("编辑(&E)"));
    edit->setObjectName(QStringLiteral("MenuEdit"));
    add(edit, u"MenuInsertRow", u"插入行", &frmMainBill::MenuInsertRow_Click)->setEnabled(false);
    add(edit, u"MenuDelRow", u"删除行", &frmMainBill::MenuDelRow_Click)->setEnabled(false);
    add(edit, u"MenuCopyRow", u"行复制", &frmMainBill::MenuCopyRow_Click)->setEnabled(false);
    edit->addSeparator();
    // A checkable action changes its state before it emits triggered, so the handler already finds
    // the new state.
    add(edit, u"MenuNewAfterSave", u"保存后新增", &frmMainBill::MenuNewAfterSave_Click)->setCheckable(true);
    QMenu *copy = edit->addMenu(QStringLiteral("单据复制"));
    copy->setObjectName(QStringLiteral("MenuBillCopy"));
    QAction *head = add(copy, u"MenuBillHead", u"表头", &frmMainBill::MenuBillHead_Click);
    head->setCheckable(true);
    // setChecked emits toggled but not triggered, so this starting choice does not run
    // MenuBillHead_Click while the window is being built.
    head->setChecked(true);
    QAction *entry = add(copy, u"MenuBillEntry", u"表体", &frmMainBill::MenuBillEntry_Click);
    entry->setCheckable(true);
    entry->setChecked(true);
    // Receipt lines are pulled into the kinds that take them.
    if (billKind(m_context.billType).pullsReceiptLines)
        add(edit, u"MenuCGIn", u"从采购入库单下推", &frmMainBill::MenuCGIn_Click);
    edit->addSeparator();
    add(edit, u"MenuLockCols", u"设置锁定列", &frmMainBill::MenuLockCols_Click);

    // The tool bar's commands, also as entries of a menu that is not shown.
    QMenu *hidden = bar->addMenu(QStringLiteral("单据"));
    hidden->setObjectName(QStringLiteral("MenuHidden"));
    // Hiding the menu's own action takes the title off the bar, while its entries stay reachable
    // through m_actions. They are separate actions from the tool bar's, even where both run the
    // same method: disabling Save leaves MenuSave as it was.
    hidden->menuAction()->setVisible(false);
    add(hidden, u"MenuRed", u"红字", &frmMainBill::MenuRed_Click);
    add(hidden, u"MenuBlue", u"蓝字", &frmMainBill::MenuBlue_Click);
    add(hidden, u"MenuPre", u"前一个", &frmMainBill::MenuPre_Click);
    add(hidden, u"MenuNext", u"后一个", &frmMainBill::MenuNext_Click);
    add(hidden, u"MenuFirst", u"最前", &frmMainBill::MenuFirst_Click);
    add(hidden, u"MenuLast", u"最后", &frmMainBill::MenuLast_Click);
    add(hidden, u"MenuNew", u"新增", &frmMainBill::MenuNew_Click);
    add(hidden, u"MenuCopy", u"复制", &frmMainBill::MenuCopy_Click);
    add(hidden, u"MenuCheck", u"审核", &frmMainBill::MenuCheck_Click);
    add(hidden, u"MenuPreview", u"打印预览", &frmMainBill::MenuPreview_Click);
    add(hidden, u"MenuPrint", u"打印", &frmMainBill::MenuPrint_Click);
    add(hidden, u"MenuSave", u"单据保存", &frmMainBill::MenuSave_Click);
    add(hidden, u"MenuItemNotice", u"新增时录入相同物料提示", &frmMainBill::MenuItemNotice_Click)->setCheckable(true);
    add(hidden, u"MenuDefaultPrint", u"使用默认打印机打印", &frmMainBill::MenuDefaultPrint_Click)->setCheckable(true);
    layout->setMenuBar(bar);
}

void frmMainBill::buildToolbar(QLayout *layout)
{
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The red and blue captions depend on the kind. They must not be empty, since the loop below
    // turns a keyed entry without a caption into a separator.
    const QString red = billKind(m_context.billType).redButton();
    const QString blue = billKind(m_context.billType).blueButton();
    struct Button
    {
        // Null marks a plain separator position. The loop skips it, and the insertSeparator calls
        // after the loop fill these seven positions.
        const char16_t *key;
        QString caption;
        void (frmMainBill::*run)();
    };
    // The 25 positions of the bar, separators included.
    const QList<Button> buttons = {
        {u"New", QStringLiteral("新增"), &frmMainBill::MenuNew_Click},
        {u"Copy", QStringLiteral("复制"), &frmMainBill::MenuCopy_Click},
        {u"Save", QStringLiteral("保存"), &frmMainBill::MenuSave_Click},
        {nullptr, {}, nullptr},
        {u"Check", QStringLiteral("审核"), &frmMainBill::MenuCheck_Click},
        {nullptr, {}, nullptr},
        {u"View", QStringLiteral("查看"), &frmMainBill::getBasicInfo},
        {nullptr, {}, nullptr},
        {u"Previ", QStringLiteral("预览"), nullptr},
        {nullptr, {}, nullptr},
        {u"First", QStringLiteral("首页"), &frmMainBill::MenuFirst_Click},
        {u"Back", QStringLiteral("后退"), &frmMainBill::MenuPre_Click},
        {u"Next", QStringLiteral("后一个"), &frmMainBill::MenuNext_Click},
        {u"End", QStringLiteral("末页"), &frmMainBill::MenuLast_Click},
        {u"NavigationEnd", {}, nullptr},
        {u"Red", red, &frmMainBill::MenuRed_Click},
        {u"Blue", blue, &frmMainBill::MenuBlue_Click},
        {nullptr, {}, nullptr},
        {u"InsertRow", QStringLiteral("添加"), &frmMainBill::MenuInsertRow_Click},
        {u"DeleteRow", QStringLiteral("删除"), &frmMainBill::MenuDelRow_Click},
        {nullptr, {}, nullptr},
        {u"Preview", QStringLiteral("预览"), &frmMainBill::MenuPreview_Click},
        {u"Print", QStringLiteral("打印"), &frmMainBill::MenuPrint_Click},
        {nullptr, {}, nullptr},
        {u"Exit", QStringLiteral("关闭"), &frmMainBill::MenuExit_Click},
    };
    // In an exclusive group, checking one of the two unchecks the other, and a click on the
    // checked one leaves it checked. That click still emits triggered, so MenuRed_Click and
    // MenuBlue_Click can run without a change of colour.
    auto *redBlue = new QActionGroup(this);
    redBlue->setExclusive(true);
    for (const Button &button : buttons) {
        if (!button.key)
            continue;
        const QString key = QString::fromUtf16(button.key);
        QAction *action = nullptr;
        // This separator has a key, unlike the plain ones, so it is named and entered in m_actions
        // like a button.
        if (button.caption.isEmpty()) {
            // The separator after the navigation buttons, shown and hidden with them.
            action = m_toolbar->addSeparator();
        } else {
            action = m_toolbar->addAction(button.caption);
            if (button.run)
                connect(action, &QAction::triggered, this, button.run);
        }
        action->setObjectName(key);
        m_actions.insert(key, action);
    }
    // Separators between the groups, at their positions.
    m_toolbar->insertSeparator(m_actions.value(QStringLiteral("Check")));
    // Each separator goes before the button named here. A key missing from m_actions gives a null
    // action, and Qt then appends the separator at the end of the bar, so renaming a key in the
    // list means renaming it here too.
    m_toolbar->insertSeparator(m_actions.value(QStringLiteral("View")));
    m_toolbar->insertSeparator(m_actions.value(QStringLiteral("Previ")));
    m_toolbar->insertSeparator(m_actions.value(QStringLiteral("First")));
    m_toolbar->insertSeparator(m_actions.value(QStringLiteral("InsertRow")));
    m_toolbar->insertSeparator(m_actions.value(QStringLiteral("Preview")));
    m_toolbar->insertSeparator(m_actions.value(QStringLiteral("Exit")));
    for (const char16_t *key : {u"Red", u"Blue"}) {
        QAction *action = m_actions.value(QString::fromUtf16(key));
        action->setCheckable(true);
        redBlue->addAction(action);
    }
    // A new window starts as blue. Checking the action in code does not emit triggered, so
    // MenuBlue_Click does not run here.
    m_actions.value(QStringLiteral("Blue"))->setChecked(true);
    // View starts disabled; enableViewFor enables it for a grid column that has a picker, and
    // td_GotFocus for a header combo.
    m_actions.value(QStringLiteral("View"))->setEnabled(false);
    layout->addWidget(m_toolbar);
}

void frmMainBill::buildHeader()
{
    const BillHead head = makeBillHead(m_head, m_component.billName(), billKind(m_context.billType).redCaption);
    m_lblTitle = head.lblTitle;
    m_imgRed = head.imgRed;
    m_imgCheck = head.imgCheck;
    // A cancelled bill says so before anyone changes it in vain.
    m_imgCancel = new QLabel(QStringLiteral("作废"), m_head);
    m_imgCancel->setObjectName(QStringLiteral("ImgCancel"));
    m_imgCancel->setAlignment(Qt::AlignCenter);
    // The font is copied from the checked stamp, so m_imgCheck has to be set before this.
    m_imgCancel->setFont(m_imgCheck->font());
    m_imgCancel->setStyleSheet(
        QStringLiteral("color: rgb(128, 128, 128); border: 2px solid rgb(128, 128, 128); border-radius: 6px;"));
    m_imgCancel->setProperty("tag", QStringLiteral("t"));
    m_imgCancel->hide();
    m_label3 = head.label3;
    m_thdate = head.thdate;
    m_thdate->installEventFilter(this);
    m_label4 = head.label4;
    m_txtBillNo = head.txtBillNo;
    m_txtBillNo->setReadOnly(true);
    m_txtBillNo->installEventFilter(this);
}

void frmMainBill::buildFooter(QLayout *layout)
{
    auto *footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("picFoot"));
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(8, 2, 8, 2);
    // Makes one label with its read-only box and returns the box. The boxes take no focus, so Tab
    // passes them by.
    const auto box = [&](const QString &labelName, const QString &caption, const QString &name) {
        row->addWidget(makeHeaderLabel(footer, labelName, caption));
        auto *edit = new QLineEdit(footer);
        edit->setObjectName(name);
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        edit->setFixedWidth(140);
        row->addWidget(edit);
        return edit;
    };
    m_txtBiller = box(QStringLiteral("Label5"), QStringLiteral("制单："), QStringLiteral("txtBiller"));
    row->addStretch();
    m_txtChecker = box(QStringLiteral("Label6"), QStringLiteral("审核："), QStringLiteral("txtChecker"));
    layout->addWidget(footer);
}

// Reads the kind's layout, makes the model from it, then builds fields and columns, which both
// read m_model->layout(). If the connection or the read fails, the empty layout stays in use, so
// m_model exists all the same for the methods that use it unchecked.
void frmMainBill::addControl()
{
    BillLayout layout = BillLayout::empty(m_context.billType);
    withConnection([&](const QSqlDatabase &db) {
        Result<BillLayout> read = readEntryLayout(db, m_context.billType);
        if (!read)
            error(read.error());
        else
            layout = *read;
    });
    m_model = std::make_unique<BillModel>(layout);
    addHeaderFields();
    addGridColumns();
}

void frmMainBill::addHeaderFields()
{
    // Builds combo number index. Handlers find it with m_td.at(index), so the calls have to come
    // in index order from 0 for the list position to match the number.
    const auto makeCombo = [this](int index, int) -> QWidget * {
        auto *combo = new HeaderCombo(m_head);
        combo->setObjectName(indexedName(u"td", index));
        // The list's parent is the window and not m_head, because a child is clipped to its parent
        // and the matches drop below the head.
        combo->setDropDown(new SearchList(this));
        combo->dropDown()->setObjectName(indexedName(u"tdList", index));
        m_td.append(combo);
        // Combo 0 takes its place in m_td, which keeps the later numbers right, but gets no
        // search, picker or check.
        if (index > 0) {
            connect(combo, &HeaderCombo::searchRequested, this, [this, index](const QString &text) { boundTdData(index, text); });
            connect(combo, &HeaderCombo::pickerRequested, this, [this, index] { getHeadBasicInfo(index); });
            // The combo reads the answer through the pointer when the signal returns, so this has
            // to stay a direct connection; a queued one would write too late.
            connect(combo, &HeaderCombo::checkRequested, this, [this, index](bool *accepted) { *accepted = td_Validate(index); });
            connect(combo, &HeaderCombo::typed, this, &frmMainBill::markChanged);
            connect(combo->dropDown(), &SearchList::rowClicked, this, [this, index](int row) { tdList_Click(index, row); });
        }
        return combo;
    };
    const auto makeEdit = [this](int index, int field) -> QWidget * {
        auto *edit = new QLineEdit(m_head);
        edit->setObjectName(indexedName(u"teB", index));
        edit->setProperty("powerEdit", true);
        edit->installEventFilter(this);
        m_teB.append(edit);
        // A box with a negative field number belongs to no header field, so its typing is not
        // passed to the model.
        if (field >= 0) {
            // textEdited reports the user's typing and not setText, so filling the box from code
            // neither writes back to the model nor marks the bill changed.
            connect(edit, &QLineEdit::textEdited, this, [this, field](const QString &text) {
                m_model->setHeaderText(field, text);
                markChanged();
            });
        }
        return edit;
    };
    // The tab order is chained in sequence: number, date, the fields in between, then the grid. Qt
    // needs the pairs set in that order, so this comes before the fields are added and the step to
    // m_fps1 after them.
    setTabOrder(m_txtBillNo, m_thdate);
    const QList<HeaderField> &fields = m_model->layout().headerFields();
    // The Bills:: is needed: inside this method the plain name finds the member of the same name,
    // which hides the namespace's function.
    m_fields = Bills::addHeaderFields(m_head, fields, makeCombo, makeEdit, m_thdate);
    m_lblA = m_fields.lblA;
    m_lblB = m_fields.lblB;
    // Maps a combo's number to its position in headerFields(). If entry 2 holds 5, td_Validate(2)
    // checks the code against field 5 and stores the record there.
    m_comboField = m_fields.comboField;
    m_editField = m_fields.editField;
    setTabOrder(m_fields.lastInTabOrder, m_fps1);

    // The fixed controls around the fields: title, stamps, date and number.
    placeBillHead(billHead(), fields);
}

void frmMainBill::addGridColumns()
{
    // Both grids get their columns in one call, which keeps the totals matched to the lines. A
    // problem is reported and the building goes on.
    for (const QString &problem : setGridColumns(m_model->layout(), m_fps1, m_fps2))
        error(problem);
    // The widths of the definitions are the designed ones; a figure widens its column on screen only.
    m_figureWidths = new SheetFigureWidths(m_fps1, m_fps2, this);
}

// Needs m_fields, so it has to run after addHeaderFields. The strip is given its controls before
// it is told to scale them.
void frmMainBill::recordLayout()
{
    // The head scales with the window's width, every header control after its label.
    m_headStrip->setControls(billHead(), m_fields);
    m_headStrip->scaleWithWidth();
}

// Packs the members back into the struct that placeBillHead and the strip take. The pointers are
// borrowed; the widgets stay owned by their parents. The cancelled stamp is added through
// otherStamps because buildHeader makes it itself, outside makeBillHead.
BillHead frmMainBill::billHead() const
{
    return BillHead{.head = m_head,
                    .lblTitle = m_lblTitle,
                    .imgRed = m_imgRed,
                    .imgCheck = m_imgCheck,
                    .otherStamps = {m_imgCancel},
                    .label3 = m_label3,
                    .thdate = m_thdate,
                    .label4 = m_label4,
                    .txtBillNo = m_txtBillNo};
}

} // namespace Dovrak::Bills
