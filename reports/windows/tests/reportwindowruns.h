#pragma once

#include "common/report/windows/frmreportresult.h"
#include "common/report/windows/reportcontext.h"
#include "reports/ledger/windows/detailwindows.h"
#include "testsupport/accountsetfixture.h"

#include "common/db/connection.h"

#include <QDate>
#include <QStringList>

#include <functional>
#include <optional>

// The report windows as the print tests open them: each runs its own query window over the printed
// period on the demonstration business and gives the result window it filled (nullptr when its query
// filled none); and the fixture those tests print in.
namespace Dovrak::Testing {

inline const QDate PrintFrom(2026, 10, 1);
inline const QDate PrintTo(2026, 12, 31);

using ReportWindowRun = std::function<Report::frmReportResult *(const Report::Context &)>;

// 存量比较表 from its own criteria bar (kind 64), and by batch from 物料存量比较表 (65).
Report::frmReportResult *runStockLevels(const Report::Context &context);
Report::frmReportResult *runStockLevelsByBatch(const Report::Context &context);
// 收发存汇总表 (68).
Report::frmReportResult *runStockSummary(const Report::Context &context);
// 收发存日报表 (66, by warehouse 67) and 收发存时间段报表 (70, by warehouse 71).
ReportWindowRun dailyReportRun(bool dateRange, bool byWarehouse);
// 收发明细表 (63) from its query window, and from the row of item 01.001 of 收发存汇总表.
Report::frmReportResult *runDetailList(const Report::Context &context);
Report::frmReportResult *runDetailListFromSummary(const Report::Context &context);
// 收发单据汇总表 (62) and 库存台账 (74).
Report::frmReportResult *runBillSummary(const Report::Context &context);
Report::frmReportResult *runLedger(const Report::Context &context);
// 供应商采购汇总表 (100); 入库汇总表 by project (102) or by item (110); 领料汇总表 by project (200), by
// department (201) or by both (202), as the options opt(0)–opt(2) choose; 客户产品销售汇总表 (106);
// 产品销售汇总表 by customer (108, 按客户汇总 ticked) or by product (111).
Report::frmReportResult *runSupplierPurchase(const Report::Context &context);
ReportWindowRun receiptSummaryRun(bool byProject);
ReportWindowRun materialIssueRun(int grouping);
Report::frmReportResult *runCustomerSales(const Report::Context &context);
ReportWindowRun productSalesRun(bool byCustomer);

// A test that opens report windows on its own copy of the demonstration set, with the report
// library's components and drill-down in place and the clock at 2026-12-20.
class ReportPrintTest : public AccountSetTest
{
protected:
    ReportPrintTest() : AccountSetTest(AccountSetSource::Demonstration) { }

    void SetUp() override;
    void TearDown() override;

    // The PDF the window prints, its text in the order it was drawn, a form feed after each page;
    // nothing when it could not be written (a failure) or read (pdftotext missing).
    std::optional<QString> printedText(Report::frmReportResult *window, const QString &name);
    // The decimals of quantities and prices the windows opened next show (the set's settings).
    void setDecimals(int quantity, int price);

    Db::Connection m_connection{QStringLiteral("report-print-test")};
    Report::Context m_context;
    Ledger::DetailListDrillDown m_drillDown{Report::Context{}};
};

} // namespace Dovrak::Testing
