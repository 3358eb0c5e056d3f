#pragma once

#include "timestock/core/stockquery.h"
#include "timestock/core/timestockcall.h"

#include "common/platform/result.h"
#include "common/report/windows/frmreportresult.h"

#include <QPointer>

class QAction;

namespace Dovrak::TimeStock {

class StockTableSource;
class frmTimeStockFind;

// The result window 即时库存, a member of the one result window (Report::frmReportResult): the stock
// found through its find dialog, one row per item (or per item and warehouse after timeStock2) and the
// total row, shown from the query's compact rows (StockTableSource). 刷新 and 过滤 query again through
// that dialog; 预览, 打印 and 打印模板设计 use the report kind of the window's call; 导出到Excel writes
// every cell as the text the grid holds. In a call of timeStock2 (CallMode::Pick) it is a picker: 下推
// hands the items of the chosen rows to the bill through the user's rows of tblItemInput and leaves
// PushedRows in the window's call, where timeStock2 reads it after the window has closed.
class frmTimeStockResult : public Report::frmReportResult
{
    Q_OBJECT
public:
    // The result window of the find dialog, working on the dialog's call.
    explicit frmTimeStockResult(frmTimeStockFind &find, QWidget *parent = nullptr);
    ~frmTimeStockResult() override;

    // Form_Load: the pick mode's commands, the push-down result PushedNothing.
    void load();

    const TimeStockCall &call() const { return m_call; }
    // The report kind of the next print, as the find dialog sets it after its OK.
    void setReportKind(int reportKind);
    // The query's result into the grid, the item word in the code and name captions.
    void fill(StockGrid result);
    // The rows shown (empty before the first fill).
    const StockGrid &rows() const;

    // The toolbar by the key of its button: "Refresh", "Filter", "Preview", "Print", "Exit".
    void Toolbar1_ButtonClick(const QString &key) override;
    void MenuEditExcel_Click() { MenuExportExcel_Click(); }
    void MenuEditDown_Click();

    // Writes the items of the selected rows (the total row excluded) into tblItemInput.
    Status pushStockRows();
    // Selected rows, ascending.
    QList<int> selectedRows() const;

    void done(int result) override;

private:
    QPointer<frmTimeStockFind> m_find;
    TimeStockCall m_call;
    QAction *m_menuEditDown = nullptr;
    bool m_findUnloaded = false;
};

// The member the current-stock result window is.
const Report::Definition &timeStockResultDefinition();

using Report::MsgExported;

} // namespace Dovrak::TimeStock
