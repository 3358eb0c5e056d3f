/*
 * Builds the stock browser and runs its queries. load() comes before the window is shown: it
 * creates the picker, fills the category tree and lists the stock without a condition. Later a
 * search or a click in the tree builds a condition and goes through cFind or cFind1 to runQuery,
 * which refills the grid only on success. The report kind in m_call is set along with these
 * queries and read by the preview, print and template commands. Column widths are read at the
 * first show and saved at the first close.
 */
#include "timestock/windows/frmtimestock2.h"

#include "timestock/core/mdlmain.h"
#include "timestock/core/timestockstate.h"
#include "timestock/windows/stockgrid.h"
#include "timestock/windows/timestockprint.h"

#include "common/platform/callertokens.h"
#include "common/platform/messages.h"
#include "common/print/reportwindows.h"
#include "common/ui/columnwidthstore.h"
#include "common/ui/waitcursor.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Dovrak::TimeStock {

namespace {

constexpr int TwipsPerPixel = 15;
const QString WindowName = QStringLiteral("frmTimeStock2");
// A node's key is this letter and the category id, so category 12 has the key D12. tv1_NodeClick
// cuts off exactly one character, so the prefix must stay one character long.
const QString NodeKeyPrefix = QStringLiteral("D");

// The classes the filter boxes pick from: items for code and name, warehouses; the model has none.
constexpr int PickerClass[4] = {3, 3, 0, 4};

// The result looks like txt(2): prefix and index together make an object name that is unique among
// the four boxes.
QString boxName(const char *prefix, int index)
{
    return QString::fromLatin1(prefix) + u'(' + QString::number(index) + u')';
}

} // namespace

frmTimeStock2::frmTimeStock2(const TimeStockCall &call, QWidget *parent) : QDialog(parent), m_call(call)
{
    setObjectName(WindowName);
    setWindowTitle(QStringLiteral("即时库存"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    // Sizes are written in twips: 15045 by 8175 at 15 twips a pixel gives 1003 by 545 pixels.
    resize(15045 / TwipsPerPixel, 8175 / TwipsPerPixel);
    buildWindow();
}

frmTimeStock2::~frmTimeStock2() = default;

void frmTimeStock2::buildWindow()
{
    auto *menuBar = new QMenuBar(this);
    // Keeps the menu inside the dialog on platforms that would otherwise move it to a global menu
    // bar.
    menuBar->setNativeMenuBar(false);
    QMenu *menuFile = menuBar->addMenu(QStringLiteral("文件(&F)"));
    menuFile->setObjectName(QStringLiteral("MenuFile"));
    menuFile->addAction(QStringLiteral("打印预览"), this, &frmTimeStock2::MenuPreview_Click)
        ->setObjectName(QStringLiteral("MenuPreview"));
    menuFile->addAction(QStringLiteral("打印"), this, &frmTimeStock2::MenuPrint_Click)
        ->setObjectName(QStringLiteral("MenuPrint"));
    menuFile->addAction(QStringLiteral("打印模板设计"), this, &frmTimeStock2::MenuUserDesign_Click)
        ->setObjectName(QStringLiteral("MenuUserDesign"));
    menuFile->addSeparator();
    QAction *exit = menuFile->addAction(QStringLiteral("关闭"), QKeySequence(Qt::CTRL | Qt::Key_Q), this, &QDialog::reject);
    exit->setObjectName(QStringLiteral("MenuExit"));

    // The four filter boxes with their labels, and the picker images beside boxes 0, 1 and 3.
    const QString captions[4] = {QStringLiteral("货品代码："), QStringLiteral("货品名称："), QStringLiteral("规格型号："),
                                 QStringLiteral("仓    库：")};
    auto *filters = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(captions[i], this);
        label->setObjectName(boxName("lbl", i));
        m_txt[i] = new QLineEdit(this);
        m_txt[i]->setObjectName(boxName("txt", i));
        // Sends the box's focus and key events through eventFilter, which handles F7, Enter and
        // the selection of the text.
        m_txt[i]->installEventFilter(this);
        filters->addWidget(label);
        filters->addWidget(m_txt[i], 1);
        if (PickerClass[i] != 0) {
            auto *image = new QToolButton(this);
            image->setObjectName(boxName("ImgSeek", i));
            image->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
            image->setAutoRaise(true);
            image->setFocusPolicy(Qt::NoFocus);
            connect(image, &QToolButton::clicked, this, [this, i] {
                getBasicInfo(i);
                m_txt[i]->setFocus();
            });
            filters->addWidget(image);
        }
    }

    m_chkType = new QCheckBox(QStringLiteral("显示货品分类"), this);
    m_chkType->setObjectName(QStringLiteral("chkType"));
    m_chkType->setChecked(true);
    m_option3 = new QRadioButton(QStringLiteral("按货品排序"), this);
    m_option3->setObjectName(QStringLiteral("Option3"));
    m_option3->setChecked(true);
    m_option4 = new QRadioButton(QStringLiteral("按仓库排序"), this);
    m_option4->setObjectName(QStringLiteral("Option4"));
    m_chkBatchno = new QCheckBox(QStringLiteral("按批次查询"), this);
    m_chkBatchno->setObjectName(QStringLiteral("chkBatchno"));
    // While the box is hidden and unchecked, cmdFind_Click and tv1_NodeClick take the by-item
    // path.
    m_chkBatchno->setVisible(false);
    auto *cmdFind = new QPushButton(QStringLiteral("查询(&F)"), this);
    cmdFind->setObjectName(QStringLiteral("cmdFind"));
    auto *cmdClear = new QPushButton(QStringLiteral("清空条件"), this);
    cmdClear->setObjectName(QStringLiteral("cmdClear"));
    auto *cmdPreview = new QPushButton(QStringLiteral("打印预览"), this);
    cmdPreview->setObjectName(QStringLiteral("cmdPreview"));
    auto *cmdClose = new QPushButton(QStringLiteral("关闭(&F)"), this);
    cmdClose->setObjectName(QStringLiteral("cmdCLose"));
    // Push buttons in a QDialog are auto-default, which would let Enter press one of them while
    // the focus is on another widget.
    for (QPushButton *button : {cmdFind, cmdClear, cmdPreview, cmdClose})
        button->setAutoDefault(false);
    auto *commands = new QHBoxLayout;
    for (QWidget *widget : std::initializer_list<QWidget *>{m_chkType, m_option3, m_option4, m_chkBatchno})
        commands->addWidget(widget);
    commands->addStretch(1);
    for (QWidget *widget : std::initializer_list<QWidget *>{cmdFind, cmdClear, cmdPreview, cmdClose})
        commands->addWidget(widget);

    m_tv1 = new QTreeWidget(this);
    m_tv1->setObjectName(QStringLiteral("tv1"));
    m_tv1->setHeaderHidden(true);
    m_tv1->setFixedWidth(3615 / TwipsPerPixel);
    m_vsf1 = new StockGridView(this);
    m_vsf1->setObjectName(QStringLiteral("vsf1"));
    m_vsf1->setStyleSheet(QStringLiteral("QTableView { gridline-color: rgb(162, 162, 162); }"));
    auto *body = new QHBoxLayout;
    body->setSpacing(2);
    body->addWidget(m_tv1);
    body->addWidget(m_vsf1, 1);

    m_stb1 = new QStatusBar(this);
    m_stb1->setObjectName(QStringLiteral("stb1"));
    m_stb1->setSizeGripEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setMenuBar(menuBar);
    layout->addLayout(filters);
    layout->addLayout(commands);
    layout->addLayout(body, 1);
    layout->addWidget(m_stb1);

    connect(cmdFind, &QPushButton::clicked, this, &frmTimeStock2::cmdFind_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmTimeStock2::cmdClear_Click);
    connect(cmdPreview, &QPushButton::clicked, this, &frmTimeStock2::MenuPreview_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_chkType, &QCheckBox::clicked, this, &frmTimeStock2::chkType_Click);
    connect(m_tv1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { tv1_NodeClick(node); });
}

bool frmTimeStock2::load()
{
    // An empty picker does not make load() fail: getBasicInfo tests for it and does nothing.
    m_picker = createObject(ClassIds::DovrakJCZL::clsBasicInfo);
    // A set that cannot be read is told once, not once for the tree and again for the stock.
    const bool loaded = getListInfo() && cFind(Query::Condition(), 0);
    setWindowState(windowState() | Qt::WindowMaximized);
    // cFind leaves the report kind alone, so the first listing needs it set here.
    m_call.reportKind = ReportKindByItem;
    return loaded;
}

bool frmTimeStock2::getListInfo()
{
    m_tv1->clear();
    const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
    auto *root = new QTreeWidgetItem(m_tv1, {QStringLiteral("货品分类")});
    // The key D0 gives category 0 in tv1_NodeClick, which means no category, so a click on the
    // root is not limited to one.
    root->setData(0, Qt::UserRole, QString(NodeKeyPrefix + u'0'));
    root->setIcon(0, folder);
    QList<Category> categories;
    {
        // The inner block closes the database scope before the nodes are built; the categories are
        // copied out of it first.
        DbScope scope;
        if (!scope.ok()) {
            showFailure(scope.status().problem());
            return false;
        }
        const Result<QList<Category>> read = readCategories(scope.db());
        if (!read) {
            error(read.error());
            return false;
        }
        categories = *read;
    }
    // Parents come first (shallow levels first); a category whose parent is no category of the items
    // hangs under the root.
    QHash<qint64, QTreeWidgetItem *> nodes{{0, root}};
    for (const Category &category : std::as_const(categories)) {
        // The lookup finds only nodes made so far. With a parent id of 7 and no node 7 yet, the
        // category lands under the root, so the order of the list matters.
        QTreeWidgetItem *parent = nodes.value(category.parentId, root);
        auto *node = new QTreeWidgetItem(parent, {category.name + u'(' + category.number + u')'});
        node->setData(0, Qt::UserRole, QString(NodeKeyPrefix + QString::number(category.id)));
        node->setIcon(0, folder);
        // The first node of an id stays the parent for later children. A repeated id still gets a
        // node of its own, and an id of 0 cannot displace the root.
        if (!nodes.contains(category.id))
            nodes.insert(category.id, node);
    }
    m_tv1->expandAll();
    return true;
}

bool frmTimeStock2::runQuery(Member member, const Query::Condition &condition, qint64 parentId)
{
    const ModuleState &state = moduleState();
    // Only a starting value: the code after the block is reached only once runStockQuery has
    // replaced it.
    Result<StockGrid> result = Result<StockGrid>::failure(QString());
    {
        DbScope scope;
        if (!scope.ok()) {
            showFailure(scope.status().problem());
            return false;
        }
        // Declared inside the block so that its lifetime ends before a failure message appears.
        const WaitCursor wait;
        result = runStockQuery(scope.db(),
                               StockQuery{member, condition, parentId,
                                          m_option4->isChecked() ? SortOrder::ByWarehouse : SortOrder::ByItem,
                                          state.intZeroNumber, state.intPriceNumber});
    }
    if (!result) {
        plainMessage(result.error());
        return false;
    }
    // A failed query has returned before this point, so the grid then keeps its earlier rows.
    m_vsf1->fill(std::move(*result));
    return true;
}

bool frmTimeStock2::cFind(const Query::Condition &strTemp, qint64 lngParentId)
{
    return runQuery(Member::Browser, strTemp, lngParentId);
}

bool frmTimeStock2::cFind1(const Query::Condition &strTemp, qint64 lngParentId)
{
    return runQuery(Member::BrowserBatch, strTemp, lngParentId);
}

void frmTimeStock2::cmdFind_Click()
{
    // All four boxes count here, and the category passed on is 0: a search ignores the node
    // selected in the tree.
    const Query::Condition condition = filterCondition(m_txt[0]->text(), m_txt[1]->text(), m_txt[2]->text(), m_txt[3]->text());
    if (m_chkBatchno->isChecked()) {
        m_call.reportKind = ReportKindByBatch;
        cFind1(condition, 0);
    } else {
        m_call.reportKind = ReportKindByItem;
        cFind(condition, 0);
    }
}

void frmTimeStock2::tv1_NodeClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    // Dropping the prefix turns D12 into 12 and D0 into 0; a key without a number after the prefix
    // would also give 0.
    const qint64 parentId = node->data(0, Qt::UserRole).toString().mid(1).toLongLong();
    // Only the warehouse box narrows a click in the tree; code, name and model are left out even
    // when they are filled.
    const Query::Condition condition = filterCondition({}, {}, {}, m_txt[3]->text());
    if (m_chkBatchno->isChecked()) {
        // The kind changes only after a successful query, so a failure leaves it as it was, like
        // the rows in the grid.
        if (cFind1(condition, parentId))
            m_call.reportKind = ReportKindByBatch;
    } else if (cFind(condition, parentId)) {
        m_call.reportKind = ReportKindByItem;
    }
}

void frmTimeStock2::cmdClear_Click()
{
    // No query runs here, so the grid keeps its rows until the next search or click in the tree.
    for (QLineEdit *box : m_txt)
        box->clear();
    m_txt[0]->setFocus();
}

void frmTimeStock2::chkType_Click()
{
    // The grid takes the room the tree leaves.
    m_tv1->setVisible(m_chkType->isChecked());
}

void frmTimeStock2::getBasicInfo(int index)
{
    // F7 calls this for box 2 as well, which has no picker class, so the test must stay ahead of
    // the call.
    if (index < 0 || index > 3 || PickerClass[index] == 0 || !m_picker)
        return;
    m_picker->mainInterface(PickerClass[index], QStringLiteral("fNumber"), QString(), moduleState().DBConnectionString, 1,
                            CallerToken::BasicInfo_mainInterface, 0, QString());
    // The picker holds the choice after the call. An empty id means nothing was chosen, and the
    // box keeps its text; otherwise box 0 takes the number, boxes 1 and 3 the name.
    if (m_picker->fItemId().isEmpty())
        return;
    m_txt[index]->setText(index == 0 ? m_picker->fNumber() : m_picker->fName());
}

bool frmTimeStock2::eventFilter(QObject *watched, QEvent *event)
{
    for (int i = 0; i < 4; ++i) {
        if (watched != m_txt[i])
            continue;
        if (event->type() == QEvent::FocusIn) {
            // After the click that gave the focus has placed the cursor.
            QTimer::singleShot(0, m_txt[i], &QLineEdit::selectAll);
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_F7) {
                getBasicInfo(i);
                m_txt[i]->selectAll();
                return true;
            }
            // Enter moves on to the next widget, and returning true keeps the key from the box and
            // the dialog.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                focusNextChild();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmTimeStock2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Show events can come again, for instance after minimizing. Reading the widths only once
    // keeps a later one from undoing what the user has changed since.
    if (m_activated)
        return;
    m_activated = true;
    DbScope scope;
    if (scope.ok())
        getWidth(scope.db(), WindowName, *m_vsf1, ColumnWidths::User, m_vsf1->layoutWidths());
}

void frmTimeStock2::MenuPreview_Click()
{
    // Built anew for each preview from the grid's present contents and the current report kind.
    // The member keeps the report alive after this method returns, until the next one replaces it
    // or the window closes.
    m_report = newGridReport(*m_vsf1, m_call.reportKind);
    Print::printPreview(*m_report, this);
}

void frmTimeStock2::MenuPrint_Click()
{
    m_report = newGridReport(*m_vsf1, m_call.reportKind);
    Print::print(*m_report, true, this);
}

void frmTimeStock2::MenuUserDesign_Click()
{
    designTemplate(this, *m_vsf1, m_call.reportKind);
}

void frmTimeStock2::done(int result)
{
    // done() may be called more than once; the flag lets the release of the picker and the saving
    // of the widths happen only the first time.
    if (!m_unloaded) {
        m_unloaded = true;
        m_picker = Component<IBasicInfo>();
        DbScope scope;
        // Without a connection the widths are not saved, and the window closes all the same.
        if (scope.ok())
            saveWidth(scope.db(), WindowName, *m_vsf1, ColumnWidths::User, m_vsf1->layoutWidths());
        m_report.reset();
    }
    QDialog::done(result);
}

} // namespace Dovrak::TimeStock

#include "moc_frmtimestock2.cpp"
