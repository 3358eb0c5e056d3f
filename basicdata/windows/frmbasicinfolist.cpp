/*
 * Builds and runs a list dialog in which a category tree and a row of search conditions both drive
 * one record grid. The constructor only creates widgets and captions; load() then reads the tree,
 * the column set-up and the first rows, and fills the search row last. Tree clicks and searches
 * end in findInfo2(), and their condition is kept in m_context.lastCondition so that the same rows
 * can be read again after a record was saved. Activating a row opens it for editing, adds it to
 * the gathering panel or returns it through m_pick, as the context says. Accepting and rejecting
 * both pass through done().
 */
#include "basicdata/windows/frmbasicinfolist.h"

#include "basicdata/windows/frmbasicinfo.h"
#include "basicdata/windows/listcommands.h"
#include "basicdata/windows/searchrow.h"
#include "basicdata/windows/selectionpanel.h"

#include "basicdata/core/categories.h"
#include "basicdata/core/mdlmain.h"
#include "basicdata/core/recordmaintenance.h"
#include "basicdata/core/searchcondition.h"

#include "common/db/query.h"
#include "common/platform/componentregistry.h"
#include "common/platform/messages.h"
#include "common/session/session.h"
#include "common/ui/listgrid.h"
#include "common/ui/sheet.h"
#include "common/ui/twips.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Dovrak::BasicData {

namespace {

// Node keys are this prefix plus the category id: category 12 is stored as "D12". tv1_NodeClick()
// cuts off exactly one character to get the id back, so the prefix must stay one character long.
const QString TreeKeyPrefix = QStringLiteral("D");

// The flex grid's alignment codes: 0–2 left, 3–5 centre, 6–8 right, 9 general.
Qt::Alignment alignmentOf(int code)
{
    if (code >= 3 && code <= 5)
        return Qt::AlignHCenter | Qt::AlignVCenter;
    if (code >= 6 && code <= 8)
        return Qt::AlignRight | Qt::AlignVCenter;
    // Code 9 and any code outside 3 to 8 end here, so a general column is left-aligned even when
    // it holds figures.
    return Qt::AlignLeft | Qt::AlignVCenter;
}

QPushButton *button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *pushButton = new QPushButton(caption, parent);
    pushButton->setObjectName(name);
    return pushButton;
}

} // namespace

// The context is moved into m_context first, and ListCommands gets the member, not the emptied
// parameter. m_commands must exist before buildWindow(), because menus, tool bar and tree pane
// connect to it, and setCaptions() must come last, because it writes to widgets that buildWindow()
// makes.
frmBasicInfoList::frmBasicInfoList(ListContext context, QWidget *parent) : QDialog(parent), m_context(std::move(context))
{
    m_commands = new ListCommands(this, m_context);
    setObjectName(QStringLiteral("frmBasicInfoList"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    resize(twipsSize(12300, 8610));
    buildWindow();
    setCaptions();
}

frmBasicInfoList::~frmBasicInfoList() = default;

// buildToolBar() fills m_toolbar and so has to run before the tool bar is added to the layout. The
// panes start at 3112 and 9165 twips, about one to three. The stretch factor is set for the list
// pane alone, so the extra width of a larger window goes to the list while the tree keeps its own.
void frmBasicInfoList::buildWindow()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(buildMenus());
    buildToolBar();
    layout->addWidget(m_toolbar);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(buildTreePane());
    splitter->addWidget(buildListPane());
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({twipsToPixels(3112), twipsToPixels(9165)});
    layout->addWidget(splitter, 1);
}

QWidget *frmBasicInfoList::buildTreePane()
{
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *cmdAddType = button(QStringLiteral("cmdAddType"), QStringLiteral("增加分类"), frame);
    auto *cmdUpdateParent = button(QStringLiteral("cmdUpdateParent"), QStringLiteral("修改分类"), frame);
    m_tv1 = new QTreeWidget(frame);
    m_tv1->setObjectName(QStringLiteral("tv1"));
    m_tv1->setHeaderHidden(true);
    m_tv1->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdAddType);
    buttons->addWidget(cmdUpdateParent);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(frame);
    layout->addLayout(buttons);
    layout->addWidget(m_tv1);

    connect(cmdAddType, &QPushButton::clicked, m_commands, &ListCommands::MenuParentEditNew_Click);
    connect(cmdUpdateParent, &QPushButton::clicked, m_commands, &ListCommands::MenuParentEditUpdate_Click);
    // The list follows mouse clicks, not the current node: moving through the tree with the arrow
    // keys leaves the rows as they are.
    connect(m_tv1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { tv1_NodeClick(node); });
    // Qt gives the point in coordinates of the viewport, so it is mapped through the viewport.
    // m_menuParentEdit is read when the menu is asked for, not when the connection is made.
    connect(m_tv1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_menuParentEdit->popup(m_tv1->viewport()->mapToGlobal(at)); });
    return frame;
}

QWidget *frmBasicInfoList::buildListPane()
{
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame2"));
    // The two record buttons stay without text until setCaptions() adds the class name.
    m_cmdAddDetail = button(QStringLiteral("cmdAddDetail"), QString(), frame);
    m_cmdUpdateDetail = button(QStringLiteral("cmdUpdateDetail"), QString(), frame);
    auto *cmdFind = button(QStringLiteral("cmdFind"), QStringLiteral("搜索(&F)"), frame);
    auto *cmdClear = button(QStringLiteral("cmdClear"), QStringLiteral("清空条件(&C)"), frame);
    m_fps2 = new Sheet(frame);
    m_fps2->setObjectName(QStringLiteral("fps2"));
    m_fps2->verticalHeader()->hide();
    // A scroll bar would take its height out of the fixed height set below and cover the row of
    // conditions.
    m_fps2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The header and the one row of conditions, nothing more.
    m_fps2->setFixedHeight(2 * (m_fps2->fontMetrics().height() + 12) + 2 * m_fps2->frameWidth());
    m_searchRow = new SearchRowEditor(m_fps2, this);
    m_vsf1 = new ListGrid(frame);
    m_vsf1->setObjectName(QStringLiteral("vsf1"));
    m_frame3 = new ItemSelectionPanel(m_context.call, m_context.itemClass.name, m_context.lineQtyDecimals, frame);
    // The panel is built for every list and merely hidden when no bill gathers items, so m_frame3
    // can be used without a null check.
    m_frame3->setVisible(m_context.gathersForBill);
    m_frame3->setMinimumHeight(twipsToPixels(2955));

    auto *searchBar = new QHBoxLayout;
    searchBar->addWidget(m_cmdAddDetail);
    searchBar->addWidget(m_cmdUpdateDetail);
    searchBar->addWidget(m_fps2, 1);
    searchBar->addWidget(cmdFind);
    searchBar->addWidget(cmdClear);
    auto *layout = new QVBoxLayout(frame);
    layout->addLayout(searchBar);
    layout->addWidget(m_vsf1, 2);
    layout->addWidget(m_frame3, 1);

    // Buttons and menu entries share the same slots, so the check of the user's right stands in
    // one place for both.
    connect(m_cmdAddDetail, &QPushButton::clicked, this, &frmBasicInfoList::MenuEditNew_Click);
    connect(m_cmdUpdateDetail, &QPushButton::clicked, this, &frmBasicInfoList::MenuEditUpdate_Click);
    connect(cmdFind, &QPushButton::clicked, this, &frmBasicInfoList::cmdFind_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmBasicInfoList::cmdClear_Click);
    connect(m_vsf1, &ListGrid::rowActivated, this, &frmBasicInfoList::vsf1_RowActivated);
    connect(m_vsf1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_menuEdit->popup(m_vsf1->viewport()->mapToGlobal(at)); });
    // The panel only asks for the handover; this window writes the lines and closes itself.
    connect(m_frame3, &ItemSelectionPanel::addToBillRequested, this, &frmBasicInfoList::cmdAddItem_Click);
    return frame;
}

QMenuBar *frmBasicInfoList::buildMenus()
{
    auto *menuBar = new QMenuBar(this);
    QMenu *menuFile = menuBar->addMenu(QStringLiteral("文件(&F)"));
    menuFile->setObjectName(QStringLiteral("MenuFile"));
    // Leaving by the menu is a reject like the window's close button, so done() still asks about
    // gathered items.
    QAction *exit = menuFile->addAction(QStringLiteral("退出"), QKeySequence(Qt::CTRL | Qt::Key_X), this, &QDialog::reject);
    exit->setObjectName(QStringLiteral("MenuFileExit"));

    m_menuParentEdit = menuBar->addMenu(QStringLiteral("分类编辑(&P)"));
    m_menuParentEdit->setObjectName(QStringLiteral("MenuParentEdit"));
    // Each entry ties object name, caption and handler together. The raw pointers are to string
    // literals, which live as long as the program, and the handlers are called on m_commands, not
    // on this window.
    const QList<std::tuple<const char16_t *, const char16_t *, void (ListCommands::*)()>> categoryCommands{
        {u"MenuParentEditNew", u"新增分类", &ListCommands::MenuParentEditNew_Click},
        {u"MenuParentEditUpdate", u"修改分类", &ListCommands::MenuParentEditUpdate_Click},
        {u"MenuParentEditDelete", u"删除分类", &ListCommands::MenuParentEditDelete_Click}};
    for (const auto &[name, caption, command] : categoryCommands)
        m_menuParentEdit->addAction(QString::fromUtf16(caption), m_commands, command)->setObjectName(QString::fromUtf16(name));

    // The title and the texts of this menu are empty until setCaptions() has run. The same menu
    // also pops up over the list grid.
    m_menuEdit = menuBar->addMenu(QString());
    m_menuEdit->setObjectName(QStringLiteral("MenuEdit"));
    m_menuEditNew = m_menuEdit->addAction(QString(), QKeySequence(Qt::CTRL | Qt::Key_A), this,
                                          &frmBasicInfoList::MenuEditNew_Click);
    m_menuEditNew->setObjectName(QStringLiteral("MenuEditNew"));
    m_menuEditUpdate = m_menuEdit->addAction(QString(), QKeySequence(Qt::CTRL | Qt::Key_U), this,
                                             &frmBasicInfoList::MenuEditUpdate_Click);
    m_menuEditUpdate->setObjectName(QStringLiteral("MenuEditUpdate"));
    m_menuEditDelete = m_menuEdit->addAction(QString(), m_commands, &ListCommands::MenuEditDelete_Click);
    m_menuEditDelete->setObjectName(QStringLiteral("MenuEditDelete"));
    m_menuLockDetail = m_menuEdit->addAction(QString(), m_commands, &ListCommands::MenuLockDetail_Click);
    m_menuLockDetail->setObjectName(QStringLiteral("MenuLockDetail"));
    // Lock and unlock start hidden but already have handler and name, and setCaptions() gives them
    // their text, so making one available takes no more than setVisible(true).
    m_menuLockDetail->setVisible(false);
    m_menuUnLockDetail = m_menuEdit->addAction(QString(), m_commands, &ListCommands::MenuUnLockDetail_Click);
    m_menuUnLockDetail->setObjectName(QStringLiteral("MenuUnLockDetail"));
    m_menuUnLockDetail->setVisible(false);
    // Keeps the menu inside the dialog on platforms such as macOS, where it would otherwise move
    // to the system's menu bar.
    menuBar->setNativeMenuBar(false);
    return menuBar;
}

void frmBasicInfoList::buildToolBar()
{
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    const QList<std::tuple<const char16_t *, const char16_t *, void (ListCommands::*)()>> keys{
        {u"Excel", u"导出", &ListCommands::exportToExcel_Click},
        {u"Preview", u"预览", &ListCommands::preview_Click},
        {u"Print", u"打印", &ListCommands::print_Click}};
    for (const auto &[key, caption, command] : keys)
        m_toolbar->addAction(QString::fromUtf16(caption), m_commands, command)->setObjectName(QString::fromUtf16(key));
    m_toolbar->addSeparator();
    QAction *exit = m_toolbar->addAction(QStringLiteral("退出"), this, &QDialog::reject);
    exit->setObjectName(QStringLiteral("Exit"));
}

// Puts the class name into the texts: for a class named 客户 the add button reads 增加客户 and the menu
// title 客户编辑(&E). Category entries and the tool bar do not depend on the class and are not
// touched.
void frmBasicInfoList::setCaptions()
{
    const QString name = m_context.itemClass.name;
    setWindowTitle(name);
    m_cmdAddDetail->setText(QStringLiteral("增加") + name);
    m_cmdUpdateDetail->setText(QStringLiteral("修改") + name);
    m_menuEdit->setTitle(name + QStringLiteral("编辑(&E)"));
    m_menuEditNew->setText(QStringLiteral("新增") + name);
    m_menuEditUpdate->setText(QStringLiteral("修改") + name);
    m_menuEditDelete->setText(QStringLiteral("删除") + name);
    m_menuLockDetail->setText(QStringLiteral("禁用") + name);
    m_menuUnLockDetail->setText(QStringLiteral("反禁用") + name);
}

// A failed tree or list ends the loading before the search row is built. A failure to read the
// search fields is shown but does not make the result false, since the list can still be filtered
// through the tree.
bool frmBasicInfoList::load()
{
    if (!getListInfo(3))
        return false;
    buildConditionGrid();
    setWindowState(windowState() | Qt::WindowMaximized);
    return true;
}

// With 3 the tree comes first, and if it fails the column set-up is not read. The rows come from
// the condition made of m_context.findValue, not from lastCondition, so a call with 2 or 3 leaves
// the category or search shown before.
bool frmBasicInfoList::getListInfo(int what)
{
    if ((what == 1 || what == 3) && !buildTree())
        return false;
    if (what == 2 || what == 3) {
        const Result<ListDefinition> definition = m_context.call.withDatabase(
            [&](const QSqlDatabase &db) { return readListDefinition(db, m_context.itemClass); });
        if (!showIfFailed(definition))
            return false;
        // The definition has to be stored before the next two calls: setGridColumns() takes the
        // columns from it and findInfo2() the statement.
        m_definition = definition.value();
        setGridColumns();
        return findInfo2(findValueCondition(m_context.findValue));
    }
    return true;
}

// The categories are read before the old tree is cleared, so a failed read leaves the tree as it
// was.
bool frmBasicInfoList::buildTree()
{
    const Result<QList<Category>> categories = m_context.call.withDatabase(
        [&](const QSqlDatabase &db) { return readCategories(db, m_context.itemClass.id); });
    if (!showIfFailed(categories))
        return false;
    m_tv1->clear();
    const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
    auto *root = new QTreeWidgetItem(m_tv1, {m_context.itemClass.name});
    root->setData(0, Qt::UserRole, QString(TreeKeyPrefix + u'0'));
    root->setIcon(0, folder);
    // Id 0 stands for the root. Category 5 with parent 0 hangs under the root, and category 9 with
    // parent 5 under that node, provided 5 came earlier in the result. A parent not yet met falls
    // back to the root, so a category out of order is misplaced but not lost.
    QHash<int, QTreeWidgetItem *> nodes{{0, root}};
    for (const Category &category : categories.value()) {
        QTreeWidgetItem *parent = nodes.value(category.parentId, root);
        auto *node = new QTreeWidgetItem(parent, {categoryCaption(category.name, category.number)});
        node->setData(0, Qt::UserRole, QString(TreeKeyPrefix + QString::number(category.id)));
        node->setIcon(0, folder);
        nodes.insert(category.id, node);
    }
    m_tv1->expandAll();
    return true;
}

// Grid columns and m_definition.fields() share one index: 0 is the hidden id column and list
// column i stands at i + 1. applyColumnWidths() and pickRow() rely on this, so a column inserted
// in between would shift both.
void frmBasicInfoList::setGridColumns()
{
    QList<ListGridColumn> columns{{QStringLiteral("空"), QString(), alignmentOf(1), true}};
    for (const ListColumn &column : std::as_const(m_definition.columns))
        columns.append({column.title, listColumnFormat(column.format, column.holdsDates), alignmentOf(column.align), false,
                        column.holdsCodes});
    // The code and the name that a pick hands back, hidden, when the list set-up shows neither.
    for (qsizetype field = columns.size(); field < m_definition.fields().size(); ++field) {
        // With three list columns the grid has four by now, at 0 to 3. If fields() has six
        // entries, 4 and 5 are appended here, and the one at numberField() gets the code's title.
        const QString title = field == m_definition.numberField() ? QStringLiteral("代码") : QStringLiteral("名称");
        columns.append({title, QString(), alignmentOf(1), true});
    }
    m_vsf1->setColumns(columns);
    m_vsf1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
}

void frmBasicInfoList::applyColumnWidths()
{
    // The list columns stand behind the hidden id column; hidden columns are left as they are.
    for (qsizetype i = 0; i < m_definition.columns.size(); ++i) {
        const int column = int(i) + 1;
        if (!m_vsf1->isColumnHidden(column) && !m_vsf1->hasUserWidth(column))
            m_vsf1->setOwnColumnWidth(column, twipsToPixels(int(m_definition.columns.at(i).widthTwips)));
    }
}

// Statement and values must come from the same condition, as the values belong to the text that
// listStatement() built from it.
bool frmBasicInfoList::findInfo2(const Query::Condition &condition)
{
    const QString statement = listStatement(m_definition, m_context.itemClass, condition);
    // The rows are read on the open connection before it closes again.
    const Status loaded = m_context.call.withDatabase([&](const QSqlDatabase &db) -> Status {
        Result<QSqlQuery> query = Db::select(db, statement, condition.values());
        if (!query)
            return query.problem();
        // Runs after the query succeeded, so a refused one leaves the widths alone, and before the
        // rows load, since they widen the columns from these widths.
        applyColumnWidths();
        m_vsf1->listModel()->loadQuery(query.value(), QStringLiteral("fitemid"));
        return {};
    });
    return showIfFailed(loaded);
}

bool frmBasicInfoList::findInfo(int what)
{
    if (what == 1) {
        const Result<std::optional<Query::Condition>> condition = m_context.call.withDatabase(
            [&](const QSqlDatabase &db) { return categoryCondition(db, m_context.itemClass.id, m_selectedCategory); });
        if (!showIfFailed(condition))
            return false;
        // Without a condition for the category, the filter used before stays in force.
        if (condition.value())
            m_context.categoryFilter = *condition.value();
    }
    // Replaces the condition of an earlier search, so a reload after saving shows the category
    // again.
    m_context.lastCondition = m_context.categoryFilter;
    findInfo2(m_context.categoryFilter);
    return false;
}

void frmBasicInfoList::tv1_NodeClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    // "D12" gives 12 and the root's "D0" gives 0. The id must be set before findInfo(1), which
    // reads it, and goes into the context too, which the record window gets by pointer.
    m_selectedCategory = node->data(0, Qt::UserRole).toString().mid(1).toLongLong();
    m_context.currentParentId = m_selectedCategory;
    findInfo(1);
}

// gathersForBill counts only while picking; a maintaining window goes to editing whatever it says.
// Editing takes the grid's current row and not the argument, so the activated row has to be the
// current one.
void frmBasicInfoList::vsf1_RowActivated(int row)
{
    if (row < 0 || m_vsf1->listModel()->rowCount() == 0)
        return;
    if (!m_context.picking)
        MenuEditUpdate_Click();
    else if (m_context.gathersForBill)
        m_frame3->addSelectedItem(m_vsf1->listModel()->rowId(row).toLongLong());
    else
        pickRow(row);
}

// The pick is filled before accept(), so it is complete when the caller's exec() returns. Code and
// name can be read even when the list does not show them, because setGridColumns() adds them as
// hidden columns.
void frmBasicInfoList::pickRow(int row)
{
    const ListGridModel *model = m_vsf1->listModel();
    m_pick = {model->rowId(row).toString(), model->value(row, m_definition.numberField()).toString(),
              model->value(row, m_definition.nameField()).toString()};
    accept();
}

// When the fields cannot be read, the row is still built with a single NoSearchField entry, so
// that later calls on m_searchRow find a row to work with.
bool frmBasicInfoList::buildConditionGrid()
{
    const Result<QList<SearchField>> fields = m_context.call.withDatabase(
        [&](const QSqlDatabase &db) { return readSearchFields(db, m_context.itemClass.id); });
    showIfFailed(fields);
    const QString saved = mdlMain::GetIniS(SearchIniSection, searchRowIniKey(m_context.itemClass.id), QString());
    m_searchRow->build(fields ? fields.value() : QList<SearchField>{SearchField{NoSearchField, {}, {}, {}, {}, {}}}, saved,
                       m_context.findValue);
    return fields.ok();
}

void frmBasicInfoList::cmdFind_Click()
{
    // Text still in an open cell editor is not yet in the sheet; without the commit the search
    // would run on the old value.
    if (!m_fps2->commitEditing())
        return;
    const Result<Query::Condition> condition = buildSeekSQL(m_searchRow->row());
    // A condition that cannot be built is reported, and the rows and lastCondition stay as they
    // are.
    if (!condition) {
        warning(condition.error());
        return;
    }
    // The search is built from the search row alone, without the selected category, and
    // categoryFilter keeps its value for the next findInfo().
    m_context.lastCondition = condition.value();
    findInfo2(condition.value());
}

// Empties the row without reading again: the list and lastCondition keep the last search until the
// next one or a click in the tree.
void frmBasicInfoList::cmdClear_Click()
{
    m_searchRow->clearConditions();
}

void frmBasicInfoList::cmdAddItem_Click()
{
    if (!m_frame3->grid()->commitEditing())
        return;
    // With nothing gathered the window closes as accepted while m_pick stays empty, which tells
    // the caller that nothing was picked.
    if (m_frame3->isEmpty()) {
        accept();
        return;
    }
    const Status handedOver = m_context.call.withDatabase(
        [&](const QSqlDatabase &db) { return addItemsToBill(db, session().loginUserId, m_frame3->lines()); });
    // A failed handover keeps the window open with its lines, so the user can try again.
    if (!showIfFailed(handedOver))
        return;
    m_pick = {QStringLiteral("-1"), QString(), QString()};
    accept();
}

void frmBasicInfoList::MenuEditNew_Click()
{
    if (checkUserRight(m_context.call, RightCode::NewRecord))
        openRecordWindow({EditMode::New, 0, &m_context});
}

void frmBasicInfoList::MenuEditUpdate_Click()
{
    // The right comes first, as for the other commands: a user without it hears so on an empty list too.
    if (!checkUserRight(m_context.call, RightCode::EditRecord))
        return;
    const int row = m_vsf1->currentRow();
    if (row < 0)
        return;
    openRecordWindow({EditMode::Edit, m_vsf1->listModel()->rowId(row).toLongLong(), &m_context});
}

// exec() blocks until the record window closes, so the pointer to m_context in the record stays
// valid throughout. The list is read again only after a save, and with lastCondition, so the user
// returns to the same selection.
void frmBasicInfoList::openRecordWindow(const RecordContext &record)
{
    frmBasicInfo entry(record, this);
    entry.load();
    entry.exec();
    if (entry.savedAny())
        findInfo2(m_context.lastCondition);
}

// Asks only when lines were gathered and no pick has been made; a plain list, a filled m_pick or
// an empty panel closes without a question.
bool frmBasicInfoList::mayCloseWithGatheredItems()
{
    if (!m_context.gathersForBill || !m_pick.itemId.isEmpty() || m_frame3->isEmpty())
        return true;
    return ask(QStringLiteral("选定的") + m_context.call.itemWord + QStringLiteral("尚未添加到单据,确定要退出吗?"));
}

// The order matters: the question comes first, then the commit, then the saving of the search row,
// and either of the first two can keep the window open. An accepted result skips the question, as
// the pick or handover is done by then.
void frmBasicInfoList::done(int result)
{
    if (result != QDialog::Accepted && !mayCloseWithGatheredItems())
        return;
    if (!m_fps2->commitEditing())
        return;
    // Section and key are those that buildConditionGrid() reads, so the next window for this class
    // starts with these conditions. They are saved after cancelling too.
    mdlMain::SetIniS(SearchIniSection, searchRowIniKey(m_context.itemClass.id), searchRowSaveText(m_searchRow->row()));
    QDialog::done(result);
}

} // namespace Dovrak::BasicData

#include "moc_frmbasicinfolist.cpp"
