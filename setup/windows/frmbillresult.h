#pragma once

#include "setup/core/listsetup.h"

#include <QDialog>

class QLineEdit;
class QMenu;
class QMenuBar;
class QTableWidget;

namespace Dovrak::Setup {

// Which lists a chooser and its set-up windows work on: the bill lists or the basic-data class lists.
enum class ListFamily { Bills, Classes };

// The menu bar of the list set-up windows with its 文件 menu: 关闭 (Ctrl+X) rejects `window`; the
// action is named `closeName`.
QMenuBar *listSetupMenuBar(QDialog *window, const QString &closeName);

// The chooser of the list set-up ("单据窗体信息设置" / "基础资料结果窗体设置"): one row per list type, by
// name; 设置格式 and 设置查找条件 open the set-up windows for the selected row's type.
class frmBillResult : public QDialog
{
    Q_OBJECT
public:
    frmBillResult(ListFamily family, QString connectionString, QWidget *parent = nullptr);

    QTableWidget *grid() const { return m_vsf1; }
    // The type and view of the row a command last handed over.
    QString handedTypeId() const;

    // The commands, callable by tests as the menus call them.
    void MenuSetupFormat_Click();
    void MenuSetupFind_Click();

private:
    void getListInfo();
    // The selected row's type into the hand-over boxes; false when the grid has no type rows.
    bool handOver();

    ListFamily m_family;
    QString m_connectionString;
    QTableWidget *m_vsf1 = nullptr;
    QLineEdit *m_txtTypeId = nullptr;
    QLineEdit *m_txtView = nullptr;
    QMenu *m_formatMenu = nullptr;
};

} // namespace Dovrak::Setup
