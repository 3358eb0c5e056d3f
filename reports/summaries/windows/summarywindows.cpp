/*
 * Sets up two query windows, one for receipts and one for product sales, as variations on a shared
 * query frame. Each window hands the frame a setup describing its title, code ranges and tip
 * texts, then adds a check box that selects the grouping. The report kind, the full table and the
 * compact rows are worked out from that check box at the moment they are asked for, so they agree
 * as long as it is not toggled in between. The sales window also supplies its own result window
 * and starts on the month of an accounting period.
 */
#include "reports/summaries/windows/summarywindows.h"

#include "reports/core/querypieces.h"
#include "reports/summaries/productsales.h"
#include "reports/summaries/receiptsummary.h"
#include "reports/summaries/summarydefinitions.h"

#include "common/platform/clock.h"

#include <QCheckBox>

namespace Dovrak::Summaries {

namespace {

SummarySettings summarySettingsOf(const Report::Context &context)
{
    return {.quantityDecimals = context.intZeroNumber, .priceDecimals = context.intPriceNumber, .itemWord = context.itemAllName};
}

// The position of a range in the setup is its index in the window, and the tip captions pair with
// the ranges by that same position, so both lists have to be reordered together.
Reports::SummaryFindSetup receiptFindSpec(const Report::Context &context)
{
    Reports::SummaryFindSetup setup;
    setup.objectName = QStringLiteral("frmFind3");
    setup.title = QStringLiteral("入库汇总表");
    const QString join = QStringLiteral("至:");
    setup.ranges = {{.caption = Reports::itemCodeCaption(context.itemAllName),
                     .classId = Reports::CodeClass::Items,
                     .joinText = join,
                     .captionName = QStringLiteral("Label5")},
                    {.caption = QStringLiteral("供应商代码:"), .classId = Reports::SummaryCodeClass::Suppliers, .joinText = join},
                    {.caption = QStringLiteral("仓库代码:"), .classId = Reports::CodeClass::Warehouses, .joinText = join},
                    {.caption = QStringLiteral("工程代码:"), .classId = Reports::CodeClass::Projects, .joinText = join}};
    // The leading blanks separate the entries once they are joined on one line, as in "供应商代码:
    // 大于等于S01 仓库代码： 全部".
    setup.tipCaptions = {context.itemAllName + QStringLiteral("代码:"), QStringLiteral("供应商代码:"),
                         QStringLiteral(" 仓库代码："), QStringLiteral(" 工程代码：")};
    // Keeps the item range on the line of the dates; the other three follow after the line break.
    setup.tipRangesOnFirstLine = 1;
    setup.resultWindow = QStringLiteral("frmResult3");
    return setup;
}

Reports::SummaryFindSetup productSalesFindSpec(int currentYear, int currentPeriod)
{
    Reports::SummaryFindSetup setup;
    setup.objectName = QStringLiteral("frmFind9");
    setup.title = QStringLiteral("产品销售汇总表");
    const QString join = QStringLiteral("至:");
    setup.ranges = {{.caption = QStringLiteral("产品代码:"),
                     .classId = Reports::CodeClass::Items,
                     .joinText = join,
                     .captionName = QStringLiteral("Label5")},
                    {.caption = QStringLiteral("客户代码:"),
                     .classId = Reports::SummaryCodeClass::Customers,
                     .joinText = join,
                     .captionName = QStringLiteral("Label7")}};
    setup.tipCaptions = {QStringLiteral("物料代码:"), QStringLiteral("  客户代码:")};
    setup.resultWindow = QStringLiteral("frmResult9");
    // Both ends are set here, whereas the receipt setup leaves them to the frame. Today's date
    // matters only when the period is unusable.
    std::tie(setup.from, setup.to) = currentPeriodMonth(currentYear, currentPeriod, Clock::today());
    return setup;
}

QCheckBox *summaryCheckBox(const QString &text, bool checked)
{
    auto *box = new QCheckBox(text);
    box->setObjectName(QStringLiteral("Check1"));
    box->setChecked(checked);
    return box;
}

} // namespace

frmFind3::frmFind3(Report::Context context, QWidget *parent) : SummaryFind(receiptFindSpec(context), context, parent)
{
    // Has to be set before reportKind, compute or computeRows runs, since they use the pointer
    // without a null check.
    m_Check1 = summaryCheckBox(QStringLiteral("按工程汇总"), true);
    addOption(m_Check1);
}

int frmFind3::reportKind() const
{
    return m_Check1->isChecked() ? ReceiptByProjectKind : ReceiptByItemKind;
}

Result<Report::Table> frmFind3::compute(const QSqlDatabase &db, const Reports::SummaryQuery &query)
{
    // Ticked must mean ByProject here just as it means ReceiptByProjectKind in reportKind;
    // otherwise the rows would not fit the columns shown for the kind.
    return receiptSummary(db, query, m_Check1->isChecked() ? ReceiptGrouping::ByProject : ReceiptGrouping::ByItem,
                          summarySettingsOf(context()));
}

Result<std::unique_ptr<Report::TableSource>> frmFind3::computeRows(const QSqlDatabase &db, const Reports::SummaryQuery &query)
{
    // Takes the same query, grouping and settings as compute, but wraps the compact rows as a
    // source instead of building a table.
    return Report::sourceOf(receiptSummaryRows(
        db, query, m_Check1->isChecked() ? ReceiptGrouping::ByProject : ReceiptGrouping::ByItem, summarySettingsOf(context())));
}

frmFind9::frmFind9(Report::Context context, int currentYear, int currentPeriod, QWidget *parent)
    : SummaryFind(productSalesFindSpec(currentYear, currentPeriod), context, parent)
{
    // Starts unticked, so the first run groups by product, the opposite default to the receipt
    // window.
    m_Check1 = summaryCheckBox(QStringLiteral("按客户汇总"), false);
    addOption(m_Check1);
}

int frmFind9::reportKind() const
{
    return m_Check1->isChecked() ? SalesByCustomerKind : SalesByProductKind;
}

Result<Report::Table> frmFind9::compute(const QSqlDatabase &db, const Reports::SummaryQuery &query)
{
    return productSales(db, query, m_Check1->isChecked() ? SalesGrouping::ByCustomer : SalesGrouping::ByProduct,
                        summarySettingsOf(context()));
}

Result<std::unique_ptr<Report::TableSource>> frmFind9::computeRows(const QSqlDatabase &db, const Reports::SummaryQuery &query)
{
    return Report::sourceOf(productSalesRows(
        db, query, m_Check1->isChecked() ? SalesGrouping::ByCustomer : SalesGrouping::ByProduct, summarySettingsOf(context())));
}

Report::frmReportResult *frmFind9::makeResultWindow()
{
    return newProductSalesResult(context());
}

std::pair<QDate, QDate> currentPeriodMonth(int currentYear, int currentPeriod, const QDate &today)
{
    // QDate accepts a month such as 13 and merely becomes invalid, so building it before the check
    // does no harm.
    QDate first(currentYear, currentPeriod, 1);
    if (currentYear <= 0 || currentPeriod < 1 || currentPeriod > 12 || !first.isValid())
        first = Reports::firstOfMonth(today);
    // Stepping back from the first of the next month gives the right length without a table:
    // 2024-02-01 goes to 2024-03-01, then to 2024-02-29. The fallback also ends on the month's
    // last day, which may lie after today.
    return {first, first.addMonths(1).addDays(-1)};
}

Report::frmReportResult *newProductSalesResult(const Report::Context &context)
{
    return new Report::frmReportResult(productSalesResultDefinition(), context);
}

Report::frmReportResult *newCustomerSalesResult(const Report::Context &context)
{
    return new Report::frmReportResult(customerSalesResultDefinition(), context);
}

void showReceiptSummary(const Report::Context &context)
{
    // The factory captures the context by reference, so it may run only while this call is still
    // active.
    Reports::showSummaryFind(QStringLiteral("frmFind3"), [&] { return new frmFind3(context); });
}

void showProductSales(const Report::Context &context, int currentYear, int currentPeriod)
{
    Reports::showSummaryFind(QStringLiteral("frmFind9"), [&] { return new frmFind9(context, currentYear, currentPeriod); });
}

} // namespace Dovrak::Summaries

#include "moc_summarywindows.cpp"
