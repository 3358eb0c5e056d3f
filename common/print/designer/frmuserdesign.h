#pragma once

#include "common/print/designer/designtarget.h"

#include <QDialog>

#include <memory>

class QAction;

namespace Dovrak {

namespace Print {
class TemplateDesigner;
}

// The print-template designer window. Where the template comes from and goes to, and the caption, are
// the target's: a bill type's row (program and bill components), a report kind's row, or a work file.
class frmUserDesign : public QDialog
{
    Q_OBJECT
public:
    explicit frmUserDesign(std::unique_ptr<Print::DesignTarget> target, QWidget *parent = nullptr);

    // "True" while the design has changes that are not saved, else "False".
    QString checkDirty() const;

    // 保存: true when the template was stored. A bill type's design is stored only where its page
    // set-up leaves room for every stored bill of the type (printsEveryStoredBill); 另存为文件 is not
    // judged.
    bool MenuSaleToModule_Click();
    void MenuFileSaveAS_Click();
    void MenuPreview_Click();
    void MenuPrintSetup_Click();
    void MenuNormalView_Click();
    void MenuPageView_Click();
    void MenuFieldDescription_Click();

    Print::TemplateDesigner *designer() const { return m_designer; }
    // Whether the stored template could be read (an empty store or one not ours reads as the starting
    // layout). A designer that could not read it said why as it was made, and exec() then shows
    // nothing and returns Rejected: a design begun from an empty page would be saved over what it
    // could not read.
    bool isLoaded() const { return m_loaded; }
    int exec() override;

    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void loadTemplate();
    // The question on closing; false when the window must stay open.
    bool mayClose();
    // Reads what the stored bills `stored` judges over may print at their widest, off the window's
    // thread with progress and 取消; false when stopped, or when they could not be read (said in words).
    bool readStoredBills(Print::StoredBillsRoom &stored);
    // Whether `design`, with its own page set-up, prints every stored bill of its type (a target that
    // prints none: always); where it cannot, or the bills could not be read or 取消 stopped the reading,
    // said in words where there is something to say, and false.
    bool printsEveryStoredBill(const Print::Template &design);
    QAction *action(const QString &name, const QString &caption, const QKeySequence &shortcut = {});

    std::unique_ptr<Print::DesignTarget> m_target;
    Print::TemplateDesigner *m_designer;
    QAction *m_normalView = nullptr;
    QAction *m_pageView = nullptr;
    bool m_closing = false;
    bool m_loaded = false;
};

inline const QString MsgTemplateChanged = QStringLiteral("单据模板已经更改,是否保存?");
inline const QString MsgSaved = QStringLiteral("保存成功!");
inline const QString MsgExported = QStringLiteral("文件导出成功!");
inline const QString MsgReadingStoredBills = QStringLiteral("正在读取已保存的单据…");
inline const QString MsgStoredBillsUnread = QStringLiteral("无法读取已保存的单据，不能判断页面设置能否打印它们!");

} // namespace Dovrak
