#pragma once

#include "basicdata/windows/windowcontext.h"

#include <QDialog>

#include <optional>

class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

namespace Dovrak::BasicData {

class CodeListGrid;

// The maintenance window of all simple code lists: the tree of lists tv1, the entries of the chosen
// list in vsf1, the commands to add and rename lists and to add, edit and delete entries, and the
// export of the shown entries.
class frmJCBasicInfo : public QDialog
{
    Q_OBJECT
public:
    explicit frmJCBasicInfo(CallContext call, QWidget *parent = nullptr);

    // getListInfo: the tree of lists; false (after the reason was shown) when it cannot be read.
    bool getListInfo();
    // After a new list was saved: its node at the end of the tree, with its bare name.
    void addListNode(int listId, const QString &name);
    // After a rename: the tree anew, the node at the same place selected again.
    void rebuildTreeKeepingNode();

    CodeListGrid *grid() const { return m_vsf1; }
    QTreeWidget *tree() const { return m_tv1; }
    const CallContext &call() const { return m_call; }

private:
    void buildMenus(QVBoxLayout *layout);
    void buildToolBar(QVBoxLayout *layout);
    void tv1_NodeClick(QTreeWidgetItem *node);
    // The list id of the selected node, after the root and no-selection messages; none when refused.
    std::optional<int> selectedListId(const QString &rootMessage);
    void MenuJCZLNew_Click();
    void MenuUpdateJCZL_Click();
    void MenuJCZLNew1_Click();
    void MenuJCZLUpdate1_Click();
    void exportToExcel();

    CallContext m_call;
    QTreeWidget *m_tv1;
    CodeListGrid *m_vsf1;
    int m_selectedListId = 0;
    QMenu *m_menuType = nullptr;
    QMenu *m_menuEntries = nullptr;
    QString m_listLabel;
    QString m_lastExportFile;
};

} // namespace Dovrak::BasicData
