#pragma once

#include "basicdata/windows/windowcontext.h"

#include <QDialog>

class QMenu;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

namespace Dovrak::BasicData {

// The class designer "核算项目管理": the tree classes on the left, the field definitions of the class
// clicked on the right, and the commands that make a class, add a field and set up the fields.
class frmHSXM : public QDialog
{
    Q_OBJECT
public:
    explicit frmHSXM(CallContext call, QWidget *parent = nullptr);

    const CallContext &call() const { return m_call; }

    // Fills the class tree: the root "核算项目" and one node "name(id)" per tree class, by id.
    bool getListInfo();
    // Lists the field definitions of the class; true when the grid was filled.
    bool findInfo(int classId);

    // The class of the selected node; 0 for the root or no selection.
    int selectedClassId() const;

    void MenuHSXMNew_Click();
    void MenuDetailNew_Click();
    void MenuDetailSetup_Click();

    static constexpr int GridColumns = 11;

private:
    void buildMenus(QVBoxLayout *layout);
    void buildToolBar(QVBoxLayout *layout);
    void tv1_NodeClick(QTreeWidgetItem *node);

    CallContext m_call;
    QTreeWidget *m_tv1;
    QTableWidget *m_vsf1;
    QMenu *m_menuDetail = nullptr;
};

} // namespace Dovrak::BasicData
