#pragma once

#include "timestock/core/stockquery.h"
#include "timestock/core/timestockcall.h"

#include "common/platform/result.h"
#include "common/print/report.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class QAction;
class QMenu;
class QStatusBar;
class QToolBar;

namespace Dovrak::TimeStock {

class StockGridView;
class frmTimeStockFind;

// The result window 即时库存: the stock found through its find dialog, one row per item (or per item
// and warehouse after timeStock2) and the total row; 刷新 and 过滤 query again through that dialog, 预览
// and 打印 print under the report kind of the window's call, 导出到Excel writes the grid to a
// spreadsheet. In a call of timeStock2 (CallMode::Pick) it is a picker: 下推 hands the items of the
// chosen rows to the bill through the user's rows of tblItemInput and leaves PushedRows in the
// window's call, where timeStock2 reads it after the window has closed.
class frmTimeStockResult : public QDialog
{
    Q_OBJECT
public:
    // The result window of the find dialog, working on the dialog's call.
    explicit frmTimeStockResult(frmTimeStockFind &find, QWidget *parent = nullptr);
    ~frmTimeStockResult() override;

    // Form_Load: the pick mode's commands, the grid's header, the push-down result PushedNothing.
    void load();

    const TimeStockCall &call() const { return m_call; }
    // The report kind of the next print, as the find dialog sets it after its OK.
    void setReportKind(int reportKind) { m_call.reportKind = reportKind; }
    // The query's result into the grid, the item word in the code and name captions.
    void fill(StockGrid result);

    // The toolbar by the key of its button: "Refresh", "Filter", "Preview", "Print", "Exit".
    void Toolbar1_ButtonClick(const QString &key);
    void MenuPreview_Click();
    void MenuPrint_Click();
    void MenuPrintModle_Click();
    void MenuRestoreColWidth_Click();
    void MenuEditExcel_Click();
    void MenuEditDown_Click();

    // Writes the grid to a spreadsheet file the user chooses: the caption row and every row, columns 1
    // to the last (hidden ones included), every cell as the text the grid holds. Nothing when the
    // user cancels (an empty file name); the failure's reason when the file could not be written.
    Result<bool> exportToExcel();
    // Writes the items of the selected rows (caption and total rows excluded) into tblItemInput.
    Status pushStockRows();

    StockGridView *grid() const { return m_vsf1; }
    QToolBar *toolbar() const { return m_toolbar; }
    Print::Report *report() const { return m_report.get(); }

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildWindow();

    QPointer<frmTimeStockFind> m_find;
    TimeStockCall m_call;
    std::unique_ptr<Print::Report> m_report;
    QToolBar *m_toolbar = nullptr;
    QMenu *m_menuEdit = nullptr;
    QAction *m_menuEditDown = nullptr;
    StockGridView *m_vsf1 = nullptr;
    QStatusBar *m_stb1 = nullptr;
    QString m_lastExportFile;
    bool m_activated = false;
    bool m_unloaded = false;
};

inline const QString MsgExported = QStringLiteral("导出成功!");

} // namespace Dovrak::TimeStock
