#pragma once

#include "setup/core/listsetup.h"
#include "setup/windows/frmbillresult.h"

#include "common/ui/formlayout.h"

#include <QDialog>

class QComboBox;
class QTableWidget;
class QTableWidgetItem;
class QTreeWidget;

namespace Dovrak::Setup {

// What the two set-up windows share: the field tree of the type's view beside the grid of the type's
// rows, the commands that add, move and delete rows, 保存 and 关闭. The rows live in the GUI-free
// SetupRows of the window; the grid shows them and hands every edit back at once.
class ListSetupWindow : public QDialog
{
    Q_OBJECT
public:
    QTreeWidget *tree() const { return m_tv1; }
    QTableWidget *grid() const { return m_fps1; }
    int typeId() const { return m_typeId; }

    // The commands, callable by tests as the menus call them.
    void MenuInsertField_Click();
    void MenuEditDel_Click();
    void MenuMovePrevious_Click();
    void MenuMoveLast_Click();
    // 保存: true when the rows were written (and "数据保存成功！" shown).
    bool saveRows();

protected:
    ListSetupWindow(ListFamily family, int typeId, QString connectionString, QWidget *parent);
    // Builds the window around the grid's column titles; the subclass then loads.
    void build(const QString &caption, const QStringList &titles, bool findMenus);
    void load();

    virtual Status loadRows(const QSqlDatabase &db) = 0;
    virtual int rowCount() const = 0;
    virtual AddField addRow(const ViewField &field) = 0;
    virtual bool moveRow(int row, bool up) = 0;
    virtual bool removeRow(int row) = 0;
    virtual Status storeRows(const QSqlDatabase &db) = 0;
    // Shows row `row` of the rows in the grid's row `row`.
    virtual void showRow(int row) = 0;
    virtual void cellEdited(int row, int column) = 0;

    void fillGrid();
    QComboBox *comboCell(int row, int column, const QStringList &items, int index);
    void setTextCell(int row, int column, const QString &text, bool editable);
    void setCheckCell(int row, int column, bool checked);

    ListFamily m_family;
    int m_typeId;
    QString m_connectionString;
    QList<ViewField> m_fields;
    QTreeWidget *m_tv1 = nullptr;
    QTableWidget *m_fps1 = nullptr;
    QWidget *m_body = nullptr;
    ControlPositions m_positions;
    bool m_filling = false;
};

// The columns of one list ("单据窗体显示设置"): field, title, alignment, format, shown, summed, merged,
// and for a class list the width in place of summed and merged.
class frmResultInfoSetup : public ListSetupWindow
{
    Q_OBJECT
public:
    enum Column { ColField, ColTitle, ColAlign, ColFormat, ColShown, ColSummed, ColMerged, ColWidth };

    frmResultInfoSetup(ListFamily family, int typeId, QString connectionString, QWidget *parent = nullptr);
    const QList<ListColumnRow> &rows() const { return m_rows.rows(); }

protected:
    Status loadRows(const QSqlDatabase &db) override;
    int rowCount() const override { return int(m_rows.rows().size()); }
    AddField addRow(const ViewField &field) override { return m_rows.add(newListColumnRow(field)); }
    bool moveRow(int row, bool up) override { return up ? m_rows.moveUp(row) : m_rows.moveDown(row); }
    bool removeRow(int row) override { return m_rows.remove(row); }
    Status storeRows(const QSqlDatabase &db) override { return saveListColumnRows(db, m_typeId, m_rows.rows()); }
    void showRow(int row) override;
    void cellEdited(int row, int column) override;

private:
    SetupRows<ListColumnRow> m_rows;
};

// The conditions of one list's query windows ("查找条件设置"): field, title, data type, class and
// whether the picker enters the code or the name.
class frmSetupFind : public ListSetupWindow
{
    Q_OBJECT
public:
    enum Column { ColField, ColTitle, ColType, ColClass, ColCodeOrName };

    frmSetupFind(ListFamily family, int typeId, QString connectionString, QWidget *parent = nullptr);
    const QList<ConditionRow> &rows() const { return m_rows.rows(); }

protected:
    Status loadRows(const QSqlDatabase &db) override;
    int rowCount() const override { return int(m_rows.rows().size()); }
    AddField addRow(const ViewField &field) override { return m_rows.add(newConditionRow(field)); }
    bool moveRow(int row, bool up) override { return up ? m_rows.moveUp(row) : m_rows.moveDown(row); }
    bool removeRow(int row) override { return m_rows.remove(row); }
    Status storeRows(const QSqlDatabase &db) override { return saveConditionRows(db, m_typeId, m_rows.rows()); }
    void showRow(int row) override;
    void cellEdited(int row, int column) override;

private:
    SetupRows<ConditionRow> m_rows;
    QList<std::pair<QString, int>> m_classes;
};

} // namespace Dovrak::Setup
