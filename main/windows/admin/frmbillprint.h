#pragma once

#include <QDialog>

class QMenu;

namespace Dovrak {

class ListGrid;

// "打印格式设计": the print templates of the bill types (list vsf1, one row per stored template),
// their export to a ".grf" file, their replacement by a file and their design in frmUserDesign.
// The list is read as the window is made; a window whose list could not be read (a set another
// program holds) has said why and is not shown:
//
//   frmBillPrint window(caller);
//   if (window.isLoaded())
//       window.exec();
class frmBillPrint : public QDialog
{
    Q_OBJECT

public:
    explicit frmBillPrint(QWidget *parent = nullptr);

    enum Column { ColTypeId, ColBillName, ColFileName, ColumnCount };

    // Refills the list from the database; false, having said why, when it could not be read.
    bool getBillPrintModule();
    // Whether the list was read as the window was made.
    bool isLoaded() const { return m_loaded; }

    void MenuExportModule_Click();
    void MenuReplaceModule_Click();
    void MenuDesign_Click();

    ListGrid *grid() const { return m_vsf1; }

private:
    void buildMenus();
    void buildToolbar();
    bool hasSelectedRow() const;
    int selectedType() const;
    QString selectedFileName() const;
    void selectType(int typeId);

    ListGrid *m_vsf1 = nullptr;
    QMenu *m_menuModule = nullptr;
    bool m_loaded = false;
};

inline const QString MsgChooseTemplate = QStringLiteral("请选择要导出的模板文件!");
inline const QString MsgTemplateExported = QStringLiteral("模板导出成功!");
inline const QString MsgTemplateReplaced = QStringLiteral("模板文件替换成功!");
inline const QString TemplateFileFilter = QStringLiteral("单据打印模板文件(*.grf)");

} // namespace Dovrak
