#pragma once

#include "basicdata/core/listdefinition.h"
#include "basicdata/windows/windowcontext.h"

#include <QDialog>

class QAction;
class QMenu;
class QMenuBar;
class QPushButton;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace Dovrak {
class ListGrid;
class Sheet;
} // namespace Dovrak

namespace Dovrak::BasicData {

class ItemSelectionPanel;
class ListCommands;
class SearchRowEditor;

// The list window of one basic-data class: the category tree tv1, the search row fps2, the list
// grid vsf1 and, for a bill asking for items, the selection panel Frame3. When picking, a
// double-click or Enter on a row hands the record back (pick()) and closes the window; when
// maintaining, it opens the record for editing. Everything it works on is in its context.
class frmBasicInfoList : public QDialog
{
    Q_OBJECT
public:
    explicit frmBasicInfoList(ListContext context, QWidget *parent = nullptr);
    ~frmBasicInfoList() override;

    // Form_Load: tree, list and search row. False (after the reason was shown) when the class
    // cannot be listed.
    bool load();

    // 1 rebuilds the tree, 2 reads the column set-up and fills the list, 3 both.
    bool getListInfo(int what);
    // With 1 the records of the selected category, otherwise the last category condition again.
    bool findInfo(int what);
    // The records that the condition selects; false when the database refused it (shown).
    bool findInfo2(const Query::Condition &condition);

    ListGrid *grid() const { return m_vsf1; }
    QTreeWidget *tree() const { return m_tv1; }
    const ListContext &context() const { return m_context; }
    // What the window handed back; empty when nothing was picked.
    const Pick &pick() const { return m_pick; }

    void done(int result) override;

private:
    void buildWindow();
    QWidget *buildTreePane();
    QWidget *buildListPane();
    QMenuBar *buildMenus();
    void buildToolBar();
    void setCaptions();
    bool buildTree();
    void setGridColumns();
    // Each filling starts every column the user has not dragged since the window opened from its
    // width in the list set-up (2000 twips where it has none), as the grid's own: the rows coming in
    // widen it where its texts or figures need more (ListGrid::fitColumnsToContents). A width the
    // user dragged stays as it is; the window keeps none from one opening to the next.
    void applyColumnWidths();
    bool buildConditionGrid();

    void tv1_NodeClick(QTreeWidgetItem *node);
    void vsf1_RowActivated(int row);
    void pickRow(int row);
    void cmdFind_Click();
    void cmdClear_Click();
    void cmdAddItem_Click();
    void MenuEditNew_Click();
    void MenuEditUpdate_Click();
    void openRecordWindow(const RecordContext &record);
    bool mayCloseWithGatheredItems();

    ListContext m_context;
    Pick m_pick;
    ListCommands *m_commands = nullptr;
    ListDefinition m_definition;
    qint64 m_selectedCategory = 0;

    QToolBar *m_toolbar = nullptr;
    QTreeWidget *m_tv1 = nullptr;
    Sheet *m_fps2 = nullptr;
    SearchRowEditor *m_searchRow = nullptr;
    ListGrid *m_vsf1 = nullptr;
    ItemSelectionPanel *m_frame3 = nullptr;
    QPushButton *m_cmdAddDetail = nullptr;
    QPushButton *m_cmdUpdateDetail = nullptr;
    QMenu *m_menuParentEdit = nullptr;
    QMenu *m_menuEdit = nullptr;
    QAction *m_menuEditNew = nullptr;
    QAction *m_menuEditUpdate = nullptr;
    QAction *m_menuEditDelete = nullptr;
    QAction *m_menuLockDetail = nullptr;
    QAction *m_menuUnLockDetail = nullptr;
};

} // namespace Dovrak::BasicData
