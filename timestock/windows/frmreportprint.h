#pragma once

#include "timestock/core/timestockcall.h"

#include "common/print/gridprintpreview.h"

class QTableView;

namespace Dovrak::TimeStock {

// Grid printing of the component: a grid rendered page by page into the print preview window
// frmReportPrint ("报表打印"), with the title in the page header, the margins and orientation of the
// page set-up on the paper chosen in the window, and "第 n 页  共 m 页" at the foot of every page. The
// window works on the call of the window whose grid it renders: that call's report kind, and its page
// set-up; when the page set-up was never set, the stored set-up of the report kind (tblPrintInfo) is
// taken, or the default one.
// Closing the window stores the set-up under the report kind. No command of the current-stock windows
// opens it; a window that prints its grid this way calls printGridPages with its call and shows
// reportPrintWindow().
class frmReportPrint : public GridPrintPreview
{
    Q_OBJECT
public:
    explicit frmReportPrint(QWidget *parent = nullptr);

    // The call whose grids the window renders, page set-up included.
    const TimeStockCall &call() const { return m_call; }
    void setCall(const TimeStockCall &call) { m_call = call; }

    // Renders the grid under the title (the window's caption) with the call's page set-up; true.
    bool printGrid(const QTableView &grid, const QString &title);

    // 页面设置: the set-up dialog; an accepted set-up becomes the call's and is rendered again.
    void MenuPageSetup_Click();

    // After a page set-up: for report kind 103 the result window's grid is rendered again under
    // "即时库存"; other kinds render nothing more.
    void printAfterPageSetup();

    // mdlMain.savePrintInfo: the page set-up under the call's report kind; false after a failure was
    // shown.
    bool savePrintInfo();

    // The page set-up grid printing uses now (the call's, or the stored one of the kind, or the default),
    // on the paper last chosen in this window's 页面设置 (A4 before): the stored set-up has no paper.
    Dovrak::PageSetup currentPageSetup();

    void done(int result) override;

private:
    void takePageSetup(const Dovrak::PageSetup &setup);
    TimeStockCall m_call;
    QPageSize m_paper = QPageSize(QPageSize::A4);
    bool m_unloaded = false;
};

// The preview window, loaded once per component (not shown by loading it).
frmReportPrint *reportPrintWindow();

// Renders the grid of a window into the preview window under the title, with that window's call
// (report kind and page set-up); true.
bool printGridPages(const QTableView &grid, const QString &title, const TimeStockCall &call);

} // namespace Dovrak::TimeStock
