#include "reports/windows/reportopeners.h"

#include "reports/core/reportstate.h"
#include "reports/ledger/windows/billsumwindows.h"
#include "reports/ledger/windows/detailwindows.h"
#include "reports/ledger/windows/ledgerwindows.h"
#include "reports/levels/windows/noticewindows.h"
#include "reports/stocksummary/windows/inoutdailyfind.h"
#include "reports/stocksummary/windows/iteminoutdatefind.h"
#include "reports/summaries/windows/groupfinds.h"
#include "reports/summaries/windows/summarywindows.h"
#include "reports/windows/reportwindows.h"

#include <QPointer>

namespace Dovrak::Reports {

namespace {

// 库存台账: the query window, shown modally; it stays (hidden) while its ledger window is open, so that
// a second call shows the same criteria again.
void openStockLedger()
{
    static QPointer<Ledger::frmGoodsDetailByItemFind> open;
    if (!open)
        open = new Ledger::frmGoodsDetailByItemFind(resultContext());
    QPointer<Ledger::frmGoodsDetailByItemFind> find = open;
    find->exec();
    if (find && !(find->resultWindow() && find->resultWindow()->isVisible()))
        find->deleteLater();
}

// 收发明细表: the same for the detail list's query window.
void openDetailQuery()
{
    static QPointer<Ledger::frmGoodsInOutDetailFind> open;
    if (!open)
        open = new Ledger::frmGoodsInOutDetailFind(resultContext());
    QPointer<Ledger::frmGoodsInOutDetailFind> find = open;
    find->exec();
    Ledger::frmGoodsInOutDetailResult *list = Ledger::openDetailList();
    if (find && !(list && list->isVisible() && list->queryWindow() == find))
        find->deleteLater();
}

// 收发单据汇总表: the summary window with its filter bar, shown modally; the call returns when it closes.
void openBillSummary()
{
    Ledger::frmGoodsBillSumResult summary(resultContext());
    summary.exec();
}

// 收发存汇总表 (inOutSum and inOutSumDate): the summary's query window, with the animation the last
// inOutSumDate named.
void openStockSummary()
{
    StockSummary::showItemInOutDateFind(resultContext(), moduleState().animationPath);
}

// 收发存日报表 and 收发存时间段报表: the report's query window, shown modally.
void openDailyReport()
{
    StockSummary::showInOutDailyFind(StockSummary::DailyReport::Daily, resultContext());
}

void openDateRangeReport()
{
    StockSummary::showInOutDailyFind(StockSummary::DailyReport::DateRange, resultContext());
}

// 入库汇总表: the receipt summary's query window.
void openReceiptSummary()
{
    Summaries::showReceiptSummary(resultContext());
}

// 产品销售汇总表: the product sales summary's query window, on the month of the current period.
void openProductSales()
{
    const ModuleState &state = moduleState();
    Summaries::showProductSales(resultContext(), state.gCurrentYear, state.gCurrentPeriod);
}

Ledger::DetailListDrillDown &drillDownList()
{
    static Ledger::DetailListDrillDown filler{Report::Context{}};
    return filler;
}

} // namespace

Opener builtInOpener(ReportEntry entry)
{
    switch (entry) {
    case ReportEntry::GoodsDetailByItem:
        return openStockLedger;
    case ReportEntry::GoodsInOutDetail:
        return openDetailQuery;
    case ReportEntry::GoodsBillInOutSum:
        return openBillSummary;
    case ReportEntry::InOutSum:
        return openStockSummary;
    case ReportEntry::InOutDaily:
        return openDailyReport;
    case ReportEntry::InOutDateReport:
        return openDateRangeReport;
    case ReportEntry::Report3:
        return openReceiptSummary;
    case ReportEntry::Report9:
        return openProductSales;
    case ReportEntry::Report1:
        return [] { Summaries::showSupplierPurchase(resultContext()); };
    case ReportEntry::Report5:
        return [] { Summaries::showMaterialIssue(resultContext()); };
    case ReportEntry::Report7:
        return [] {
            const ModuleState &state = moduleState();
            Summaries::showCustomerSales(resultContext(), state.gCurrentYear, state.gCurrentPeriod);
        };
    case ReportEntry::GoodsNotice:
        return [] { Levels::openGoodsNotice(resultContext()); };
    case ReportEntry::GoodsNotice2:
        return [] { Levels::openGoodsNotice2(resultContext()); };
    default:
        return {};
    }
}

void installDetailList()
{
    drillDownList().setContext(resultContext());
    Report::installDetailListFiller(&drillDownList());
}

} // namespace Dovrak::Reports
