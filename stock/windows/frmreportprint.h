#pragma once

#include "common/print/gridprintpreview.h"

class QTableView;

namespace Dovrak::TimeStock {

// Grid printing of the component: a grid rendered page by page into the print preview window
// frmReportPrint ("报表打印"), with the title in the page header, the margins and orientation of the
// component's page set-up, and "第 n 页  共 m 页" at the foot of every page. The page set-up lives in
// the component's state; when it was never set, the stored set-up of the current report kind
// (tblPrintInfo) is taken, or the default one. Closing the window stores the set-up under the
// current report kind. No command of the current-stock windows opens it; a window that prints its
// grid this way calls printGridPages and shows reportPrintWindow().
class frmReportPrint : public GridPrintPreview
{
    Q_OBJECT
public:
    explicit frmReportPrint(QWidget *parent = nullptr);

    // 页面设置: the set-up dialog; an accepted set-up becomes the component's and is rendered again.
    void MenuPageSetup_Click();

    void done(int result) override;

private:
    void takePageSetup(const Dovrak::PageSetup &setup);
    bool m_unloaded = false;
};

// The preview window, loaded once per component (not shown by loading it).
frmReportPrint *reportPrintWindow();

// Renders the grid into the preview window under the title (the window's caption); true.
bool printGridPages(const QTableView &grid, const QString &title);

// After a page set-up: for report kind 103 the result window's grid is rendered again under
// "即时库存"; other kinds render nothing more.
void printAfterPageSetup();

// mdlMain.savePrintInfo: the page set-up under the current report kind; false after a failure was shown.
bool savePrintInfo();

// The page set-up grid printing uses now (the component's, or the stored one of the kind, or the default).
Dovrak::PageSetup currentPageSetup();

} // namespace Dovrak::TimeStock
