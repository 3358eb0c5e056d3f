#pragma once

#include "timestock/core/stockquery.h"
#include "timestock/core/timestockcall.h"

#include "common/platform/componentregistry.h"
#include "common/platform/interfaces/ibasicinfo.h"
#include "common/print/report.h"

#include <QDialog>

#include <memory>

class QAction;
class QCheckBox;
class QLineEdit;
class QRadioButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace Dovrak::TimeStock {

class StockGridView;

// The current-stock browser (即时库存): the stock of every item in every warehouse in the grid vsf1,
// narrowed by the filter boxes txt(0) to txt(3) (item code, item name, model, warehouse) with 查询, or
// by the item category chosen in the tree tv1. Opened modally by clsTimeStock.timeStock3 with the
// call it works on; its prints and template designs use the report kind of that call, which the
// window sets after each query (60 by item, 61 by batch).
class frmTimeStock2 : public QDialog
{
    Q_OBJECT
public:
    explicit frmTimeStock2(const TimeStockCall &call, QWidget *parent = nullptr);
    ~frmTimeStock2() override;

    // Form_Load: the picker, the category tree, all current stock, the report kind 60. False when the
    // tree or the stock could not be read (the window said why, reading nothing more after a tree it
    // could not read): the window is then not to be shown.
    bool load();

    const TimeStockCall &call() const { return m_call; }

    // The query into the grid: stock per item and warehouse (cFind) or per batch as well (cFind1),
    // under the condition and within the category (0: none). False after a failure was shown.
    bool cFind(const Query::Condition &strTemp, qint64 lngParentId);
    bool cFind1(const Query::Condition &strTemp, qint64 lngParentId);

    void cmdFind_Click();
    void cmdClear_Click();
    void tv1_NodeClick(QTreeWidgetItem *node);
    void chkType_Click();
    // The picker of filter box i (0 and 1 items, 3 warehouses; 2 has none).
    void getBasicInfo(int index);
    void MenuPreview_Click();
    void MenuPrint_Click();
    void MenuUserDesign_Click();

    StockGridView *grid() const { return m_vsf1; }
    QTreeWidget *tree() const { return m_tv1; }
    Print::Report *report() const { return m_report.get(); }

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow();
    // False after a failure was shown.
    bool getListInfo();
    bool runQuery(Member member, const Query::Condition &condition, qint64 parentId);

    TimeStockCall m_call;
    Component<IBasicInfo> m_picker;
    std::unique_ptr<Print::Report> m_report;
    QLineEdit *m_txt[4] = {};
    QCheckBox *m_chkType = nullptr;
    QRadioButton *m_option3 = nullptr;
    QRadioButton *m_option4 = nullptr;
    QCheckBox *m_chkBatchno = nullptr;
    QTreeWidget *m_tv1 = nullptr;
    StockGridView *m_vsf1 = nullptr;
    QStatusBar *m_stb1 = nullptr;
    bool m_activated = false;
    bool m_unloaded = false;
};

} // namespace Dovrak::TimeStock
