// The entry window's controls: the fixed ones, and the header fields and grid columns built from the
// kind's bill-window definitions (addControl).

#include "bills/windows/frmmainbill.h"

#include "bills/core/billcomponent.h"
#include "bills/windows/lookupwidgets.h"
#include "common/platform/messages.h"
#include "common/ui/sheet.h"
#include "common/ui/twips.h"

#include <QAction>
#include <QActionGroup>
#include <QDateEdit>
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

namespace {

constexpr int DesignWidth = 12000; // twips: the header's width as the definitions place fields
constexpr int LabelGap = 50;       // twips between a label and its control
constexpr int DateHeight = 315;

int px(double twips)
{
    return qRound(twips / TwipsPerPixel);
}

QFont labelFont()
{
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    return font;
}

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &caption)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setFont(labelFont());
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->adjustSize();
    return label;
}

QString indexed(const char16_t *name, int index)
{
    return QString::fromUtf16(name) + u'(' + QString::number(index) + u')';
}

// The sheet cell of a column kind (FieldDataType); a look-up column is typed into as text and offers
// its matches in the list under the cell.
CellType cellTypeOf(const GridColumn &column, bool totals)
{
    const std::optional<double> floor = column.nonNegative ? std::optional<double>(0.0) : std::nullopt;
    if (column.isLookUp())
        return CellType::text();
    switch (column.cellKind) {
    case Bills::CellKind::Integer:
        return CellType::number(0, floor);
    case Bills::CellKind::Float:
    case Bills::CellKind::Currency:
        // A line keeps the values it is given (a book cost, a stored price) to the last digit; the
        // column's decimals say how they are shown and typed.
        return totals ? CellType::number(column.decimals, floor) : CellType::fullNumber(column.decimals, floor);
    case Bills::CellKind::Percent:
        return totals ? CellType::text() : CellType::number(2, 0.0, 100.0);
    case Bills::CellKind::Date:
        return totals ? CellType::text() : CellType::date();
    case Bills::CellKind::Text:
        return totals ? CellType::text() : CellType::text(column.multiLine);
    case Bills::CellKind::Other:
        break;
    }
    return CellType::text();
}

} // namespace

void frmMainBill::buildWindow()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    buildMenus(layout);
    buildToolbar(layout);

    m_head = new QWidget(this);
    m_head->setObjectName(QStringLiteral("picHead"));
    m_head->installEventFilter(this);
    layout->addWidget(m_head);
    buildHeader();

    m_fps1 = new Sheet(this);
    m_fps1->setObjectName(QStringLiteral("fps1"));
    m_fps1->sheetModel()->setTypingOverFormulas(true);
    m_fps1->viewport()->installEventFilter(this);
    layout->addWidget(m_fps1, 1);
    m_fps2 = new Sheet(this);
    m_fps2->setObjectName(QStringLiteral("fps2"));
    m_fps2->setReadOnly(true);
    m_fps2->setFocusPolicy(Qt::NoFocus);
    m_fps2->horizontalHeader()->hide();
    m_fps2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_fps2);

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
    connect(m_fps1->horizontalScrollBar(), &QScrollBar::valueChanged, m_fps2->horizontalScrollBar(), &QScrollBar::setValue);
    connect(m_fps2->horizontalScrollBar(), &QScrollBar::valueChanged, m_fps1->horizontalScrollBar(), &QScrollBar::setValue);
}

void frmMainBill::buildMenus(QLayout *layout)
{
    auto *bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("MenuBar"));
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
    add(edit, u"MenuNewAfterSave", u"保存后新增", &frmMainBill::MenuNewAfterSave_Click)->setCheckable(true);
    QMenu *copy = edit->addMenu(QStringLiteral("单据复制"));
    copy->setObjectName(QStringLiteral("MenuBillCopy"));
    QAction *head = add(copy, u"MenuBillHead", u"表头", &frmMainBill::MenuBillHead_Click);
    head->setCheckable(true);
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
    const QString red = billKind(m_context.billType).redButton();
    const QString blue = billKind(m_context.billType).blueButton();
    struct Button
    {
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
    auto *redBlue = new QActionGroup(this);
    redBlue->setExclusive(true);
    for (const Button &button : buttons) {
        if (!button.key)
            continue;
        const QString key = QString::fromUtf16(button.key);
        QAction *action = nullptr;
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
    m_actions.value(QStringLiteral("Blue"))->setChecked(true);
    m_actions.value(QStringLiteral("View"))->setEnabled(false);
    layout->addWidget(m_toolbar);
}

void frmMainBill::buildHeader()
{
    const QString kindName = m_component.billName();
    m_lblTitle = new QLabel(kindName, m_head);
    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont title = m_lblTitle->font();
    title.setPointSize(18);
    title.setBold(true);
    m_lblTitle->setFont(title);
    m_lblTitle->setAlignment(Qt::AlignCenter);
    m_lblTitle->setProperty("tag", QStringLiteral("t"));

    m_imgRed = new QLabel(billKind(m_context.billType).redCaption, m_head);
    m_imgRed->setObjectName(QStringLiteral("ImgRed"));
    QFont red(QStringLiteral("宋体"));
    red.setPointSize(15);
    red.setBold(true);
    red.setUnderline(true);
    m_imgRed->setFont(red);
    m_imgRed->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    m_imgRed->setProperty("tag", QStringLiteral("t"));
    m_imgRed->hide();

    m_imgCheck = new QLabel(QStringLiteral("已审核"), m_head);
    m_imgCheck->setObjectName(QStringLiteral("ImgCheck"));
    m_imgCheck->setAlignment(Qt::AlignCenter);
    QFont stamp = m_imgCheck->font();
    stamp.setPointSize(14);
    stamp.setBold(true);
    m_imgCheck->setFont(stamp);
    m_imgCheck->setStyleSheet(QStringLiteral("color: rgb(220, 0, 0); border: 2px solid rgb(220, 0, 0); border-radius: 6px;"));
    m_imgCheck->setProperty("tag", QStringLiteral("t"));
    m_imgCheck->hide();
    // A cancelled bill says so before anyone changes it in vain.
    m_imgCancel = new QLabel(QStringLiteral("作废"), m_head);
    m_imgCancel->setObjectName(QStringLiteral("ImgCancel"));
    m_imgCancel->setAlignment(Qt::AlignCenter);
    m_imgCancel->setFont(stamp);
    m_imgCancel->setStyleSheet(
        QStringLiteral("color: rgb(128, 128, 128); border: 2px solid rgb(128, 128, 128); border-radius: 6px;"));
    m_imgCancel->setProperty("tag", QStringLiteral("t"));
    m_imgCancel->hide();

    m_label3 = makeLabel(m_head, QStringLiteral("Label3"), QStringLiteral("日 期："));
    m_label3->setProperty("tag", QStringLiteral("t"));
    m_thdate = new QDateEdit(m_head);
    m_thdate->setObjectName(QStringLiteral("thdate"));
    m_thdate->setCalendarPopup(true);
    m_thdate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_thdate->setProperty("tag", QStringLiteral("t"));
    m_thdate->installEventFilter(this);

    m_label4 = makeLabel(m_head, QStringLiteral("Label4"), QStringLiteral("编 号："));
    m_label4->setProperty("tag", QStringLiteral("rt"));
    m_txtBillNo = new QLineEdit(m_head);
    m_txtBillNo->setObjectName(QStringLiteral("txtBillNo"));
    m_txtBillNo->setProperty("powerEdit", true);
    m_txtBillNo->setProperty("tag", QStringLiteral("rt"));
    m_txtBillNo->setReadOnly(true);
    m_txtBillNo->installEventFilter(this);
}

void frmMainBill::buildFooter(QLayout *layout)
{
    auto *footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("picFoot"));
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(8, 2, 8, 2);
    const auto box = [&](const QString &labelName, const QString &caption, const QString &name) {
        row->addWidget(makeLabel(footer, labelName, caption));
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

void frmMainBill::addControl()
{
    BillLayout layout = BillLayout::empty(m_context.billType);
    withConnection([&](const QSqlDatabase &db) {
        Result<BillLayout> read = BillLayout::read(db, m_context.billType);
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
    // Index 0 of each array is the hidden template the fields are made from.
    const auto makeCombo = [this](int index) {
        auto *label = makeLabel(m_head, indexed(u"lblA", index), QString());
        auto *combo = new HeaderCombo(m_head);
        combo->setObjectName(indexed(u"td", index));
        combo->setDropDown(new SearchList(this));
        combo->dropDown()->setObjectName(indexed(u"tdList", index));
        label->setProperty("tag", QStringLiteral("t"));
        combo->setProperty("tag", QStringLiteral("t"));
        label->hide();
        combo->hide();
        m_lblA.append(label);
        m_td.append(combo);
        return combo;
    };
    const auto makeEdit = [this](int index) {
        auto *label = makeLabel(m_head, indexed(u"lblB", index), QString());
        auto *edit = new QLineEdit(m_head);
        edit->setObjectName(indexed(u"teB", index));
        edit->setProperty("powerEdit", true);
        label->setProperty("tag", QStringLiteral("t"));
        edit->setProperty("tag", QStringLiteral("t"));
        edit->installEventFilter(this);
        label->hide();
        edit->hide();
        m_lblB.append(label);
        m_teB.append(edit);
        return edit;
    };
    makeCombo(0);
    makeEdit(0);
    m_comboField = {-1};
    m_editField = {-1};

    const QList<HeaderField> &fields = m_model->layout().headerFields();
    QList<std::pair<int, QWidget *>> tabOrder;
    for (int k = 0; k < int(fields.size()); ++k) {
        const HeaderField &field = fields.at(k);
        QLabel *label = nullptr;
        QWidget *input = nullptr;
        if (field.isLookUp()) {
            const int i = int(m_td.size());
            HeaderCombo *combo = makeCombo(i);
            m_comboField.append(k);
            label = m_lblA.at(i);
            input = combo;
            connect(combo, &HeaderCombo::searchRequested, this, [this, i](const QString &text) { boundTdData(i, text); });
            connect(combo, &HeaderCombo::pickerRequested, this, [this, i] { getHeadBasicInfo(i); });
            connect(combo, &HeaderCombo::checkRequested, this, [this, i](bool *accepted) { *accepted = td_Validate(i); });
            connect(combo, &HeaderCombo::typed, this, &frmMainBill::markChanged);
        } else {
            const int i = int(m_teB.size());
            QLineEdit *edit = makeEdit(i);
            m_editField.append(k);
            label = m_lblB.at(i);
            input = edit;
            connect(edit, &QLineEdit::textEdited, this, [this, k](const QString &text) {
                m_model->setHeaderText(k, text);
                markChanged();
            });
        }
        label->setText(field.caption);
        label->adjustSize();
        const int height = input->sizeHint().height();
        input->setGeometry(px(field.left) + label->width(), px(field.top), px(field.width), height);
        // The label stands centred on its control; an edit box's label 20 twips higher.
        const int lift = field.isLookUp() ? 0 : px(20);
        label->move(px(field.left), input->y() + (height - label->height()) / 2 - lift);
        label->setVisible(field.visible);
        input->setVisible(field.visible);
        tabOrder.append({field.tabIndex, input});
    }
    std::stable_sort(tabOrder.begin(), tabOrder.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QWidget *previous = m_thdate;
    setTabOrder(m_txtBillNo, m_thdate);
    for (const auto &[index, widget] : std::as_const(tabOrder)) {
        setTabOrder(previous, widget);
        previous = widget;
    }
    setTabOrder(previous, m_fps1);

    // The fixed controls around the fields: title, stamps, date and number.
    int right = DesignWidth;
    int bottom = 1140 + 420;
    for (const HeaderField &field : fields) {
        right = std::max(right, int(field.left + field.width) + 1200);
        bottom = std::max(bottom, int(field.top) + 420);
    }
    const int width = px(right);
    m_head->resize(width, px(bottom));
    m_head->setFixedHeight(px(bottom));
    m_lblTitle->setGeometry((width - px(4000)) / 2, px(60), px(4000), px(540));
    m_imgRed->adjustSize();
    m_imgRed->move(m_lblTitle->x() - m_imgRed->width() - px(200), px(150));
    m_imgCheck->setGeometry(m_lblTitle->geometry().right() + px(200), px(90), px(1100), px(480));
    m_imgCancel->setGeometry(m_imgCheck->geometry().right() + px(200), px(90), px(900), px(480));
    m_thdate->setGeometry(px(240) + m_label3->width() + px(LabelGap), px(300), px(1600), px(DateHeight));
    m_txtBillNo->setGeometry(width - px(240) - px(2200), px(300), px(2200), px(DateHeight));
    m_label3->move(m_thdate->x() - px(LabelGap) - m_label3->width(),
                   m_thdate->y() + (m_thdate->height() - m_label3->height()) / 2);
    m_label4->move(m_txtBillNo->x() - px(LabelGap) - m_label4->width(),
                   m_txtBillNo->y() + (m_txtBillNo->height() - m_label4->height()) / 2);
}

void frmMainBill::addGridColumns()
{
    const BillLayout &layout = m_model->layout();
    QList<SheetColumn> lines{{QString(), CellType::text(), true, true}};
    QList<SheetColumn> totals{{QString(), CellType::text(), true, true}};
    for (int c = 1; c <= layout.columnCount(); ++c) {
        const GridColumn &column = layout.column(c);
        lines.append({column.caption, cellTypeOf(column, false), column.locked, !column.visible});
        totals.append({column.caption, cellTypeOf(column, true), true, !column.visible});
    }
    m_fps1->setColumns(lines);
    m_fps2->setColumns(totals);
    m_fps2->sheetModel()->setRowCount(1);
    for (int c = 1; c <= layout.columnCount(); ++c) {
        const GridColumn &column = layout.column(c);
        if (!column.formula.trimmed().isEmpty()) {
            const Status formula = m_fps1->sheetModel()->setColumnFormula(c, column.formula);
            if (!formula)
                error(formula.error());
        }
        const int width = column.width > 0 ? px(column.width) : 80;
        m_fps1->setColumnWidth(c, width);
        m_fps2->setColumnWidth(c, width);
    }
    QFont font = m_fps1->font();
    font.setPointSize(10);
    m_fps1->setFont(font);
    m_fps2->setFont(font);
    // Row headers of one width, so that each total stands under its column.
    const int rowHeader = m_fps1->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 8;
    m_fps1->verticalHeader()->setFixedWidth(rowHeader);
    m_fps2->verticalHeader()->setFixedWidth(rowHeader);
    m_fps2->setFixedHeight(m_fps2->verticalHeader()->defaultSectionSize() + 2 * m_fps2->frameWidth()
                           + m_fps2->horizontalScrollBar()->sizeHint().height());
    m_fps2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_fps1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void frmMainBill::recordLayout()
{
    GetSourcePos(m_head, m_positions);
}

void frmMainBill::setPos()
{
    const auto besideLabel = [](QLabel *label, QWidget *input) {
        label->adjustSize();
        input->move(label->geometry().right() + 1 + px(LabelGap), input->y());
        // The field keeps its share of the width: what the label takes off it.
        input->resize(std::max(40, input->width() - label->width()), input->height());
    };
    for (int i = 0; i < int(m_td.size()); ++i)
        besideLabel(m_lblA.at(i), m_td.at(i));
    for (int i = 0; i < int(m_teB.size()); ++i)
        besideLabel(m_lblB.at(i), m_teB.at(i));
    m_label3->adjustSize();
    m_label4->adjustSize();
    // Captions and stamps keep the size of their text however narrow the window.
    for (QLabel *label : {m_lblTitle, m_imgRed, m_imgCheck, m_imgCancel}) {
        const QSize needed = label->sizeHint();
        label->resize(std::max(label->width(), needed.width()), std::max(label->height(), needed.height()));
    }
    m_thdate->resize(m_thdate->width(), px(DateHeight));
    m_label3->move(m_thdate->x() - px(LabelGap) - m_label3->width(),
                   m_thdate->y() + (m_thdate->height() - m_label3->height()) / 2);
    m_label4->move(m_txtBillNo->x() - px(LabelGap) - m_label4->width(),
                   m_txtBillNo->y() + (m_txtBillNo->height() - m_label4->height()) / 2);
}

} // namespace Dovrak::Bills
