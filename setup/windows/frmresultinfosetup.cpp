/*
 * Runs two set-up dialogs, one for the columns of a list and one for its query conditions, on a
 * shared base window. The base holds a tree of available fields beside an editable grid, and
 * handles loading, adding, deleting, moving and saving rows. Each derived window supplies
 * loadRows(), showRow() and cellEdited(), and its constructor must call build() before load().
 * Edits go from the grid into the window's row model straight away, but reach the database only
 * through saveRows(). While the base fills the grid, m_filling keeps those changes from being
 * taken for user edits.
 */
#include "setup/windows/frmresultinfosetup.h"

#include "setup/core/mdlmain.h"

#include "common/db/connectionscope.h"
#include "common/platform/messages.h"
#include "common/ui/twips.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QMenuBar>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Dovrak::Setup {

namespace {

// Re-places the tagged controls of the set-up body whenever it is resized.
class SetupBodyResizeWatcher : public QObject
{
public:
    // The body is the watcher's parent and deletes it. The positions are held by reference, so
    // they must stay alive as long as the body can be resized.
    SetupBodyResizeWatcher(QWidget *body, const ControlPositions &positions) : QObject(body), m_body(body), m_positions(positions)
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_body && event->type() == QEvent::Resize && !m_positions.isEmpty())
            SetNewPos(m_body, m_positions);
        // Returning false lets the body handle its own resize event as well.
        return false;
    }

private:
    QWidget *m_body;
    const ControlPositions &m_positions;
};

// The position of `code` in a list of (caption, code) pairs; -1 when it is not there.
int setupChoiceIndex(const QList<std::pair<QString, int>> &choices, const QVariant &code)
{
    // Null is turned away before the conversion, so it cannot be read as 0 and select a choice
    // coded 0.
    if (code.isNull())
        return -1;
    bool ok = false;
    // Comparing as a double avoids rounding a code into a match: 2 finds the choice coded 2, while
    // 2.5 finds none. Text that is no number clears ok, and the loop does not run.
    const double number = code.toDouble(&ok);
    for (qsizetype i = 0; ok && i < choices.size(); ++i) {
        if (choices.at(i).second == number)
            return int(i);
    }
    return -1;
}

QStringList setupChoiceCaptions(const QList<std::pair<QString, int>> &choices)
{
    // The captions keep the order of the choices, so a combo's index is also the index of its
    // choice; the cellEdited() methods rely on this.
    QStringList captions;
    for (const auto &choice : choices)
        captions.append(choice.first);
    return captions;
}

} // namespace

// Building and loading are left to the derived constructors, because a virtual call made from here
// would not reach the derived class's row methods.
ListSetupWindow::ListSetupWindow(ListFamily family, int typeId, QString connectionString, QWidget *parent)
    : QDialog(parent), m_family(family), m_typeId(typeId), m_connectionString(std::move(connectionString))
{ }

// Creates the menus, toolbar, tree and grid, one grid column per title. With findMenus the add
// command sits in the edit menu without a shortcut; otherwise it gets an options menu of its own,
// which the tree also pops up on a right-click.
void ListSetupWindow::build(const QString &caption, const QStringList &titles, bool findMenus)
{
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QMenuBar *menuBar = listSetupMenuBar(this, findMenus ? QStringLiteral("MenuFileClose") : QStringLiteral("MenuClose"));
    QMenu *edit = menuBar->addMenu(QStringLiteral("编辑(&E)"));
    edit->setObjectName(QStringLiteral("MenuEdit"));
    edit->addAction(QStringLiteral("前移"), QKeySequence(Qt::CTRL | Qt::Key_F), this, &ListSetupWindow::MenuMovePrevious_Click)
        ->setObjectName(QStringLiteral("MenuMovePrevious"));
    edit->addAction(QStringLiteral("后移"), QKeySequence(Qt::CTRL | Qt::Key_L), this, &ListSetupWindow::MenuMoveLast_Click)
        ->setObjectName(QStringLiteral("MenuMoveLast"));
    QMenu *options = findMenus ? edit : menuBar->addMenu(QStringLiteral("选项(&S)"));
    if (!findMenus)
        options->setObjectName(QStringLiteral("MenuOptions"));
    QAction *insert = options->addAction(QStringLiteral("添加字段"), this, &ListSetupWindow::MenuInsertField_Click);
    insert->setObjectName(QStringLiteral("MenuInsertField"));
    if (!findMenus)
        insert->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    edit->addAction(QStringLiteral("删除"), QKeySequence(Qt::CTRL | Qt::Key_D), this, &ListSetupWindow::MenuEditDel_Click)
        ->setObjectName(QStringLiteral("MenuEditDel"));
    layout->setMenuBar(menuBar);

    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    toolbar->addAction(QStringLiteral("保存"), this, [this] { saveRows(); })->setObjectName(QStringLiteral("Save"));
    toolbar->addAction(QStringLiteral("关闭"), this, &QDialog::reject)->setObjectName(QStringLiteral("Exit"));
    layout->addWidget(toolbar);

    // The tree and the grid sit in a body of their own, placed in twips and kept in proportion
    // with it by the layout helper (both carry the tag "xy").
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("body"));
    // The body's design width is the tree's share, the grid and a margin: 2610 + 8370 + 30 = 11010
    // twips for the wider grid, 10950 for the narrower one.
    const int gridWidth = m_family == ListFamily::Classes || findMenus ? 8370 : 8310;
    m_body->resize(twipsSize(2610 + gridWidth + 30, 8025 + 30));
    layout->addWidget(m_body, 1);

    m_tv1 = new QTreeWidget(m_body);
    m_tv1->setObjectName(QStringLiteral("tv1"));
    m_tv1->setProperty("tag", QStringLiteral("xy"));
    m_tv1->setHeaderHidden(true);
    m_tv1->setGeometry(twipsRect(0, 0, 2595, findMenus ? 7935 : 8025));
    // With findMenus nothing is connected to the request signal, so a right-click on the tree
    // opens no menu.
    m_tv1->setContextMenuPolicy(Qt::CustomContextMenu);
    if (!findMenus)
        connect(m_tv1, &QTreeWidget::customContextMenuRequested, this,
                [this, options](const QPoint &at) { options->popup(m_tv1->viewport()->mapToGlobal(at)); });
    connect(m_tv1, &QTreeWidget::itemDoubleClicked, this, [this] { MenuInsertField_Click(); });

    m_fps1 = new QTableWidget(0, int(titles.size()), m_body);
    m_fps1->setObjectName(QStringLiteral("fps1"));
    m_fps1->setProperty("tag", QStringLiteral("xy"));
    m_fps1->setHorizontalHeaderLabels(titles);
    m_fps1->setGeometry(twipsRect(2610, 0, gridWidth, 8025));
    m_fps1->setSelectionMode(QAbstractItemView::SingleSelection);
    // QTableWidget emits itemChanged for items set by code too, hence the m_filling test.
    connect(m_fps1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!m_filling)
            cellEdited(item->row(), item->column());
    });

    // The positions are taken while the tree and grid still have their design geometry, before the
    // watcher is installed and the window is maximized, since they are the base for every later
    // re-placing.
    GetSourcePos(m_body, m_positions);
    m_body->installEventFilter(new SetupBodyResizeWatcher(m_body, m_positions));
    setWindowState(Qt::WindowMaximized);
}

void ListSetupWindow::load()
{
    m_tv1->clear();
    auto *root = new QTreeWidgetItem(m_tv1, {QStringLiteral("字段名")});
    // The root is only a heading; its -1 makes MenuInsertField_Click() ignore it.
    root->setData(0, Qt::UserRole, -1);
    const Status loaded = Db::withConnection(mdlMain::connection(), m_connectionString, [this](const QSqlDatabase &db) -> Status {
        const Result<QList<ViewField>> fields = readViewFields(db, m_typeId);
        if (!fields)
            return fields.problem();
        // The fields are stored before the rows are read, so the tree can still be filled when
        // loadRows() fails.
        m_fields = *fields;
        return loadRows(db);
    });
    // The connection is closed on success and failure alike, before the widgets are filled or a
    // message waits for the user.
    mdlMain::closeDB();
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        auto *node = new QTreeWidgetItem(root, {m_fields.at(i).caption});
        // Each node carries its index in m_fields, which must therefore keep its order while the
        // tree is shown.
        node->setData(0, Qt::UserRole, int(i));
    }
    m_tv1->expandAll();
    fillGrid();
    // A failure is reported last, after the tree and grid show whatever could be read.
    if (!loaded)
        showFailure(loaded.problem(), MessageIcon::Error);
}

void ListSetupWindow::fillGrid()
{
    // Without the flag, each cell set by showRow() would call cellEdited() on a row that is only
    // partly filled.
    m_filling = true;
    m_fps1->setRowCount(rowCount());
    for (int row = 0; row < rowCount(); ++row)
        showRow(row);
    m_filling = false;
}

QComboBox *ListSetupWindow::comboCell(int row, int column, const QStringList &items, int index)
{
    auto *combo = new QComboBox;
    combo->addItems(items);
    // An index of -1 leaves the combo blank, which is how a code missing from the choices appears.
    combo->setCurrentIndex(index);
    m_fps1->setCellWidget(row, column, combo);
    // The activated signal comes only from a user's choice, so combos need no m_filling test.
    connect(combo, &QComboBox::activated, this, [this, combo, column] {
        // The row the combo stands in now (rows move).
        for (int r = 0; r < m_fps1->rowCount(); ++r) {
            if (m_fps1->cellWidget(r, column) == combo) {
                cellEdited(r, column);
                return;
            }
        }
    });
    return combo;
}

void ListSetupWindow::setTextCell(int row, int column, const QString &text, bool editable)
{
    auto *item = new QTableWidgetItem(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    // The table takes ownership of the item and deletes the one it replaces, so pointers to
    // earlier cell items do not survive a refill.
    m_fps1->setItem(row, column, item);
}

void ListSetupWindow::setCheckCell(int row, int column, bool checked)
{
    auto *item = new QTableWidgetItem;
    // The cell can be ticked, but no text editor opens in it.
    item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    m_fps1->setItem(row, column, item);
}

void ListSetupWindow::MenuInsertField_Click()
{
    QTreeWidgetItem *node = m_tv1->currentItem();
    if (!node) {
        warning(MsgPickField);
        return;
    }
    const int index = node->data(0, Qt::UserRole).toInt();
    if (index < 0 || index >= m_fields.size())
        return;
    // Any answer other than Added leaves the grid as it is.
    if (addRow(m_fields.at(index)) != AddField::Added)
        return;
    // The added row is taken to be the model's last, so only that row is drawn and the others keep
    // their widgets.
    const int row = rowCount() - 1;
    m_filling = true;
    m_fps1->setRowCount(rowCount());
    showRow(row);
    m_filling = false;
}

void ListSetupWindow::MenuEditDel_Click()
{
    const int row = m_fps1->currentRow();
    if (row < 0 || row >= rowCount())
        return;
    if (showMessage(MsgConfirmDelete, MessageIcon::Question, MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    removeRow(row);
    fillGrid();
    // The selection stays at the same position, now held by the following row, or moves up if the
    // last row went: deleting row 4 of rows 0 to 4 selects row 3. A current column of -1 becomes
    // 0.
    if (rowCount() > 0)
        m_fps1->setCurrentCell(qMin(row, rowCount() - 1), qMax(0, m_fps1->currentColumn()));
}

void ListSetupWindow::MenuMovePrevious_Click()
{
    // The position is read before fillGrid() rebuilds the cells. After a move the selection
    // follows the row, from 3 to 2, so repeating the command carries the same row further up.
    const int row = m_fps1->currentRow();
    const int column = qMax(0, m_fps1->currentColumn());
    if (!moveRow(row, true))
        return;
    fillGrid();
    m_fps1->setCurrentCell(row - 1, column);
}

void ListSetupWindow::MenuMoveLast_Click()
{
    // Mirrors MenuMovePrevious_Click(): when moveRow() returns false, neither grid nor selection
    // changes; otherwise the selection goes down one with the row.
    const int row = m_fps1->currentRow();
    const int column = qMax(0, m_fps1->currentColumn());
    if (!moveRow(row, false))
        return;
    fillGrid();
    m_fps1->setCurrentCell(row + 1, column);
}

bool ListSetupWindow::saveRows()
{
    const Status saved = Db::withConnection(mdlMain::connection(), m_connectionString,
                                            [this](const QSqlDatabase &db) { return storeRows(db); });
    // Closed before any message box, so the connection is not held open while the user reads it.
    mdlMain::closeDB();
    if (saved) {
        information(MsgSaved);
        return true;
    }
    // Having nothing to save ends without a message, but still counts as not saved. It is tested
    // before wasRefused() so that it cannot reach the error box there.
    if (saved.is(SetupRefusal::NothingToSave))
        return false;
    // A refusal names the offending row, and the cursor is put on that cell for correction. Other
    // failures have no cell to point to and go to showFailure().
    if (saved.wasRefused()) {
        showMessage(saved.error(), MessageIcon::Error);
        // The cell refused: a title, or a list column's width.
        const int column = saved.is(SetupRefusal::BadWidth) ? int(frmResultInfoSetup::ColWidth) : 1;
        m_fps1->setFocus();
        m_fps1->setCurrentCell(saved.place().row, column);
        return false;
    }
    showFailure(saved.problem(), MessageIcon::Error);
    return false;
}

// --- List columns ---------------------------------------------------------------------------------

frmResultInfoSetup::frmResultInfoSetup(ListFamily family, int typeId, QString connectionString, QWidget *parent)
    : ListSetupWindow(family, typeId, std::move(connectionString), parent)
{
    setObjectName(family == ListFamily::Bills ? QStringLiteral("frmResultInfoSetup") : QStringLiteral("frmResultInfoSetup1"));
    build(QStringLiteral("单据窗体显示设置"),
          {QStringLiteral("字段名称"), QStringLiteral("标题名称"), QStringLiteral("对齐方式"), QStringLiteral("数据格式"),
           QStringLiteral("是否显示"), QStringLiteral("是否参加合计"), QStringLiteral("是否合并"), QStringLiteral("列宽")},
          false);
    // Class lists hide the sum and merge columns, other lists the width column. Hidden columns are
    // still filled by showRow(), so column numbers are the same for both families. This has to
    // come after build(), which creates the grid.
    if (family == ListFamily::Classes) {
        m_fps1->setColumnHidden(ColSummed, true);
        m_fps1->setColumnHidden(ColMerged, true);
    } else {
        m_fps1->setColumnHidden(ColWidth, true);
    }
    load();
}

Status frmResultInfoSetup::loadRows(const QSqlDatabase &db)
{
    // The model is replaced only after a successful read; a failed one leaves m_rows as it was.
    const Result<QList<ListColumnRow>> rows = readListColumnRows(db, m_typeId);
    if (!rows)
        return rows.problem();
    m_rows.setRows(*rows);
    return {};
}

void frmResultInfoSetup::showRow(int row)
{
    const ListColumnRow &r = m_rows.rows().at(row);
    setTextCell(row, ColField, r.fieldName, false);
    setTextCell(row, ColTitle, r.title, true);
    comboCell(row, ColAlign, setupChoiceCaptions(alignmentChoices()), setupChoiceIndex(alignmentChoices(), r.align));
    QStringList formats = dataFormatChoices();
    // The grid shows the format as shownFormat() gives it; cellEdited() turns the chosen text back
    // with storedFormat(), so the two must stay a matching pair.
    const QString shown = shownFormat(r.format);
    if (!formats.contains(shown))
        formats.append(shown); // a format of the row's own is kept and can be chosen again
    comboCell(row, ColFormat, formats, int(formats.indexOf(shown)));
    setCheckCell(row, ColShown, r.shown);
    setCheckCell(row, ColSummed, r.summed);
    setCheckCell(row, ColMerged, r.merged);
    // A null width appears as an empty cell, and cellEdited() turns an empty cell back into null.
    setTextCell(row, ColWidth, r.width.isNull() ? QString() : r.width.toString(), true);
}

void frmResultInfoSetup::cellEdited(int row, int column)
{
    if (row < 0 || row >= rowCount())
        return;
    // This is a reference into the model, so the assignments below change the row itself.
    ListColumnRow &r = m_rows.rows()[row];
    switch (column) {
    case ColTitle:
        r.title = m_fps1->item(row, column)->text();
        break;
    case ColAlign: {
        // The index leads straight into alignmentChoices(), the list that filled the combo. A
        // blank combo gives -1 and keeps the stored code.
        const int index = static_cast<QComboBox *>(m_fps1->cellWidget(row, column))->currentIndex();
        if (index >= 0)
            r.align = alignmentChoices().at(index).second;
        break;
    }
    case ColFormat:
        r.format = storedFormat(static_cast<QComboBox *>(m_fps1->cellWidget(row, column))->currentText());
        break;
    case ColShown:
    case ColSummed:
    case ColMerged: {
        // The three tick columns share this code; the conditional below selects the member to
        // assign.
        const bool ticked = m_fps1->item(row, column)->checkState() == Qt::Checked;
        (column == ColShown ? r.shown : column == ColSummed ? r.summed : r.merged) = ticked;
        break;
    }
    case ColWidth: {
        // For example, " 80 " gives 80, an empty cell gives null, and "12a" or "12.5" gives -1.
        const QString text = m_fps1->item(row, column)->text().trimmed();
        bool ok = false;
        const int width = text.toInt(&ok);
        // Text that is no whole number is kept as an impossible width, which the save refuses.
        r.width = text.isEmpty() ? QVariant() : QVariant(ok ? width : -1);
        break;
    }
    default:
        break;
    }
}

// --- Query conditions -----------------------------------------------------------------------------

frmSetupFind::frmSetupFind(ListFamily family, int typeId, QString connectionString, QWidget *parent)
    : ListSetupWindow(family, typeId, std::move(connectionString), parent)
{
    setObjectName(family == ListFamily::Bills ? QStringLiteral("frmSetupFind") : QStringLiteral("frmSetupFind1"));
    build(QStringLiteral("查找条件设置"),
          {QStringLiteral("字段名称"), QStringLiteral("标题名称"), QStringLiteral("数据类型"), QStringLiteral("核算项目"),
           QStringLiteral("核算项目代码/名称")},
          true);
    load();
}

Status frmSetupFind::loadRows(const QSqlDatabase &db)
{
    // The classes are read before the conditions because showRow() needs them to fill and select
    // the class combo. If they cannot be read, the conditions are not read either.
    const Result<QList<std::pair<QString, int>>> classes = readClassChoices(db);
    if (!classes)
        return classes.problem();
    m_classes = *classes;
    const Result<QList<ConditionRow>> rows = readConditionRows(db, m_typeId);
    if (!rows)
        return rows.problem();
    m_rows.setRows(*rows);
    return {};
}

void frmSetupFind::showRow(int row)
{
    const ConditionRow &r = m_rows.rows().at(row);
    setTextCell(row, ColField, r.fieldName, false);
    setTextCell(row, ColTitle, r.title, true);
    comboCell(row, ColType, setupChoiceCaptions(conditionTypeChoices()), setupChoiceIndex(conditionTypeChoices(), r.numType));
    comboCell(row, ColClass, setupChoiceCaptions(m_classes), setupChoiceIndex(m_classes, r.itemClassId));
    const QStringList codeOrName = {ByCode, ByName};
    // Only an exact match after trimming is selected; any other stored text leaves the combo blank
    // and stays in the row until the user picks an entry.
    comboCell(row, ColCodeOrName, codeOrName, int(codeOrName.indexOf(r.codeOrName.trimmed())));
}

void frmSetupFind::cellEdited(int row, int column)
{
    if (row < 0 || row >= rowCount())
        return;
    ConditionRow &r = m_rows.rows()[row];
    // Used only for the columns whose cells hold a combo, since the static cast does not check the
    // widget's type.
    const auto index = [this, row, column] { return static_cast<QComboBox *>(m_fps1->cellWidget(row, column))->currentIndex(); };
    switch (column) {
    case ColTitle:
        r.title = m_fps1->item(row, column)->text();
        break;
    case ColType:
        if (index() >= 0)
            r.numType = conditionTypeChoices().at(index()).second;
        break;
    case ColClass:
        // The combo was filled from m_classes in order, so its index finds the class id directly;
        // -1 keeps the old id.
        if (index() >= 0)
            r.itemClassId = m_classes.at(index()).second;
        break;
    case ColCodeOrName:
        // Unlike the type and class columns, this one stores the displayed text itself, not a
        // code.
        r.codeOrName = static_cast<QComboBox *>(m_fps1->cellWidget(row, column))->currentText();
        break;
    default:
        break;
    }
}

} // namespace Dovrak::Setup

#include "moc_frmresultinfosetup.cpp"
