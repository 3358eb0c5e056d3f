#pragma once

#include "basicdata/windows/listexport.h"
#include "basicdata/windows/windowcontext.h"

#include <QObject>

#include <optional>

class QTreeWidget;

namespace Dovrak {
class ListGrid;
}

namespace Dovrak::BasicData {

class frmBasicInfoList;

// The maintenance commands of the list window: delete, lock and unlock of the selected record, and
// new, edit and delete of categories through the category editor. Each checks its right where it
// has one, asks before it changes data and updates the grid or the tree in place. Also the tool bar's
// export, preview and printing of the list as it is shown.
class ListCommands : public QObject
{
    Q_OBJECT
public:
    // `context` is the window's own, which the commands read and the category editor changes.
    ListCommands(frmBasicInfoList *window, ListContext &context);

    void MenuEditDelete_Click();
    void MenuLockDetail_Click();
    void MenuUnLockDetail_Click();
    void MenuParentEditNew_Click();
    void MenuParentEditUpdate_Click();
    void MenuParentEditDelete_Click();

    void exportToExcel_Click();
    void preview_Click();
    void print_Click();

private:
    // The selected row lowest in the grid; none when the grid is empty or nothing is selected.
    std::optional<int> selectedRecordRow() const;
    void changeLock(bool lock);
    bool checkRight(const QString &code) const;
    // The id of the selected tree node; none when no node is selected.
    std::optional<qint64> selectedCategoryId() const;
    void openCategoryEditor(const RecordContext &category);
    void rebuildTree();
    int selectedNodeIndex() const;
    void selectNode(int index);

    QTreeWidget *tree() const;
    ListGrid *grid() const;

    frmBasicInfoList *m_window;
    ListContext &m_context;
    QString m_lastExportFile;
    // The page set-up of the list's preview and print, as last accepted in the preview.
    PageSetup m_pageSetup;
};

} // namespace Dovrak::BasicData
