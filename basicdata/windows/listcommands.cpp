/*
 * Carries out the list window's commands on the selected record or category and on the list as
 * shown. A command that changes data goes through its checks and its question first, then the
 * database, and touches the grid or tree only once the database call succeeded, so a refused
 * change leaves the display as it was. Records are found by the row's id and categories by the key
 * stored in the tree node. Category nodes are selected again by their place in the tree, which is
 * therefore read before the tree changes.
 */
#include "basicdata/windows/listcommands.h"

#include "basicdata/windows/frmbasicinfolist.h"
#include "basicdata/windows/frmparent.h"

#include "basicdata/core/mdlmain.h"
#include "basicdata/core/recordmaintenance.h"

#include "common/platform/messages.h"
#include "common/ui/listgrid.h"

#include <QColor>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace Dovrak::BasicData {

namespace {

// The text colour of a locked record's row: dark red.
const QColor LockedRowColor(175, 0, 0);

} // namespace

// The context is held by reference and must outlive this object, which the window owns as its
// QObject parent.
ListCommands::ListCommands(frmBasicInfoList *window, ListContext &context) : QObject(window), m_window(window), m_context(context)
{
    setObjectName(QStringLiteral("ListCommands"));
}

QTreeWidget *ListCommands::tree() const
{
    return m_window->tree();
}

ListGrid *ListCommands::grid() const
{
    return m_window->grid();
}

void ListCommands::exportToExcel_Click()
{
    // The file name is passed by reference, so the next export offers the file chosen in this one.
    BasicData::exportToExcel(m_window, *grid(), m_lastExportFile);
}

void ListCommands::preview_Click()
{
    previewList(m_window, *grid(), m_context.itemClass.name, m_pageSetup);
}

void ListCommands::print_Click()
{
    printListNow(m_window, *grid(), m_context.itemClass.name, m_pageSetup);
}

bool ListCommands::checkRight(const QString &code) const
{
    return checkUserRight(m_context.call, code);
}

std::optional<int> ListCommands::selectedRecordRow() const
{
    const QList<int> rows = grid()->selectedRows();
    if (grid()->listModel()->rowCount() == 0 || rows.isEmpty())
        return std::nullopt;
    return rows.last();
}

void ListCommands::MenuEditDelete_Click()
{
    if (!checkRight(RightCode::DeleteRecord))
        return;
    const std::optional<int> row = selectedRecordRow();
    if (!row || !ask(MsgConfirmDelete))
        return;
    const qint64 id = grid()->listModel()->rowId(*row).toLongLong();
    if (!showIfFailed(
            m_context.call.withDatabase([&](const QSqlDatabase &db) { return delDetail(db, m_context.itemClass, id); })))
        return;
    information(MsgRecordDeleted);
    grid()->listModel()->removeRows(*row, 1);
    // The next record has moved up into the freed row and becomes current: after deleting row 2 of
    // 5, row 2 holds the former row 3. After deleting the last row, 4, only 4 rows remain, and no
    // row is set.
    if (*row < grid()->listModel()->rowCount())
        grid()->setCurrentRow(*row);
}

void ListCommands::MenuLockDetail_Click()
{
    changeLock(true);
}

void ListCommands::MenuUnLockDetail_Click()
{
    changeLock(false);
}

void ListCommands::changeLock(bool lock)
{
    const std::optional<int> row = selectedRecordRow();
    if (!row || !ask(lock ? MsgConfirmLock : MsgConfirmUnlock))
        return;
    const qint64 id = grid()->listModel()->rowId(*row).toLongLong();
    const Status changed = m_context.call.withDatabase(
        [&](const QSqlDatabase &db) { return lock ? lockDetail(db, id) : unlockDetail(db, id); });
    if (!showIfFailed(changed))
        return;
    information(lock ? MsgLocked : MsgUnlocked);
    // An invalid QVariant takes the row's own colour away again, so an unlocked row is drawn in
    // the default colour.
    grid()->listModel()->setRowForeground(*row, lock ? QVariant(LockedRowColor) : QVariant());
}

std::optional<qint64> ListCommands::selectedCategoryId() const
{
    const QTreeWidgetItem *node = tree()->currentItem();
    // A tree can have a current item that is not selected, and such a node does not count as the
    // user's choice.
    if (!node || !node->isSelected())
        return std::nullopt;
    // The node's key is one leading character followed by the id, so a key ending in 12 after that
    // character gives 12. A key without a number there gives 0, which the edit and delete commands
    // ignore.
    return node->data(0, Qt::UserRole).toString().mid(1).toLongLong();
}

void ListCommands::MenuParentEditNew_Click()
{
    if (checkRight(RightCode::NewCategory))
        openCategoryEditor({EditMode::New, 0, &m_context});
}

void ListCommands::MenuParentEditUpdate_Click()
{
    if (!checkRight(RightCode::EditCategory))
        return;
    const std::optional<qint64> id = selectedCategoryId();
    if (id && *id != 0)
        openCategoryEditor({EditMode::Edit, *id, &m_context});
}

void ListCommands::openCategoryEditor(const RecordContext &category)
{
    // The editor gets a pointer to the window's own list context through `category`, and lives
    // only for this modal call. A failed load has already told the user why, so the window is not
    // run.
    frmParent editor(category, m_window);
    if (!editor.loadCategoryForm())
        return;
    editor.exec();
    if (editor.savedAny())
        rebuildTree();
}

void ListCommands::MenuParentEditDelete_Click()
{
    if (!checkRight(RightCode::DeleteCategory))
        return;
    const std::optional<qint64> id = selectedCategoryId();
    if (!id || *id == 0 || !ask(MsgConfirmDelete))
        return;
    // Read before the deletion, while the node still exists. Afterwards the same index means the
    // node that followed: with node 3 of 5 deleted, the former node 4 is selected. If the last
    // node was deleted, selectNode() finds nothing and changes nothing.
    const int index = selectedNodeIndex();
    if (!showIfFailed(
            m_context.call.withDatabase([&](const QSqlDatabase &db) { return deleteCategory(db, m_context.itemClass.id, *id); })))
        return;
    information(MsgCategoryDeleted);
    // Deleting a QTreeWidgetItem takes it out of the tree and frees its child nodes with it.
    delete tree()->currentItem();
    selectNode(index);
}

// The place of the selected node among all nodes, counted from 1 in the order shown (the root is 1);
// 1 when no node is selected.
int ListCommands::selectedNodeIndex() const
{
    int index = 1;
    for (QTreeWidgetItemIterator it(tree()); *it; ++it, ++index) {
        if (*it == tree()->currentItem() && (*it)->isSelected())
            return index;
    }
    return 1;
}

void ListCommands::selectNode(int index)
{
    int at = 1;
    for (QTreeWidgetItemIterator it(tree()); *it; ++it, ++at) {
        if (at == index) {
            tree()->setCurrentItem(*it);
            return;
        }
    }
}

void ListCommands::rebuildTree()
{
    // The index has to be read first because the refill may replace the nodes. It keeps a place
    // and not a category, so a node added further up shifts what is selected.
    const int index = selectedNodeIndex();
    m_window->getListInfo(1);
    selectNode(index);
}

} // namespace Dovrak::BasicData

#include "moc_listcommands.cpp"
