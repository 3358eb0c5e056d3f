// A report window of a set without print templates prints what it shows: each criteria text after
// the label the window's tip gives it, the heading of each column group before its columns' own
// titles, and its rows' texts whole. Every window runs its own query on the demonstration business and
// is printed to a PDF, whose text is read back in the order it was drawn (a title set over two lines
// reads on from one line to the next).

#include "reports/ledger/windows/billsumwindows.h"
#include "reports/ledger/windows/detailwindows.h"
#include "reports/ledger/windows/ledgerwindows.h"
#include "reports/levels/windows/noticewindows.h"
#include "reports/stocksummary/windows/inoutdailyfind.h"
#include "reports/stocksummary/windows/iteminoutdatefind.h"
#include "reports/summaries/windows/groupfinds.h"
#include "reports/summaries/windows/summarywindows.h"

#include "common/db/connection.h"
#include "common/platform/clock.h"
#include "common/platform/componentregistry.h"
#include "common/print/report.h"
#include "common/report/windows/detaillist.h"
#include "common/report/windows/resultgrid.h"
#include "testsupport/accountsetfixture.h"
#include "testsupport/modal.h"
#include "testsupport/pdftext.h"
#include "testsupport/testenvironment.h"

#include <QApplication>
#include <QDateEdit>
#include <QPointer>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

const QDate PrintFrom(2026, 10, 1);
const QDate PrintTo(2026, 12, 31);

// Sets the window's two date boxes (by their names) to the printed period; a window with one date
// box gets the period's end.
void setPrintPeriod(QWidget *window, const QString &fromName, const QString &toName = {})
{
    auto *from = window->findChild<QDateEdit *>(fromName);
    ASSERT_NE(from, nullptr) << qPrintable(fromName);
    from->setDate(toName.isEmpty() ? PrintTo : PrintFrom);
    if (toName.isEmpty())
        return;
    auto *to = window->findChild<QDateEdit *>(toName);
    ASSERT_NE(to, nullptr) << qPrintable(toName);
    to->setDate(PrintTo);
}

class DefaultPrintTest : public Testing::AccountSetTest
{
protected:
    DefaultPrintTest() : AccountSetTest(Testing::AccountSetSource::Demonstration) { }

    void SetUp() override
    {
        AccountSetTest::SetUp();
        const QString bin = QCoreApplication::applicationDirPath();
        ComponentRegistry::instance().setSearchFolders({bin + u"/components"_s, bin + u"/test-components"_s});
        Clock::setNow(QDateTime(QDate(2026, 12, 20), QTime(9, 0)));
        // No kind has a template of its own: every window prints with the default layout.
        exec(u"DELETE FROM tblReportPrint"_s);
        m_context.connection = &m_connection;
        m_context.connectionString = m_path;
        m_context.loginUserName = u"管理员"_s;
        // A word of the set's own for its items, so that a label the window makes from it shows.
        m_context.itemAllName = u"材料"_s;
        m_drillDown.setContext(m_context);
        Report::installDetailListFiller(&m_drillDown);
    }

    void TearDown() override
    {
        Report::installDetailListFiller(nullptr);
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *result = qobject_cast<Report::frmReportResult *>(w))
                result->done(0);
        }
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->inherits("QDialog"))
                w->deleteLater();
        }
        Testing::flushDeletes();
        m_connection.close();
        Clock::reset();
        ComponentRegistry::instance().setSearchFolders({QCoreApplication::applicationDirPath() + u"/components"_s});
        AccountSetTest::TearDown();
    }

    // The PDF the window prints, its text in the order it was drawn, without blanks.
    std::optional<QString> printedText(Report::frmReportResult *window, const QString &name)
    {
        const QString path = Testing::programFolder() + u'/' + name + u".pdf"_s;
        std::unique_ptr<Print::Report> report = window->newReport();
        const Status written = report->exportPdf(path);
        if (!written) {
            ADD_FAILURE() << qPrintable(written.error());
            return std::nullopt;
        }
        QString text = Testing::pdfDrawnText(path);
        if (text.isEmpty())
            return std::nullopt;
        return text.remove(QRegularExpression(u"\\s"_s));
    }

    Db::Connection m_connection{u"default-print-test"_s};
    Report::Context m_context;
    Ledger::DetailListDrillDown m_drillDown{Report::Context{}};
};

// The row of the grid whose cell in `column` reads `text`, made current; -1 when none does.
int selectRowOf(Report::frmReportResult *window, int column, const QString &text)
{
    Report::ResultGridView *grid = window->grid();
    for (int r = 0; r < grid->source().rowCount(); ++r) {
        if (grid->source().cellText(r, column) == text) {
            grid->setCurrentIndex(grid->model()->index(r, column));
            return grid->currentDataRow();
        }
    }
    return -1;
}

struct DefaultPrintCase
{
    const char *window;
    // Runs the window's own query over the printed period and gives the result window it filled.
    std::function<Report::frmReportResult *(const Report::Context &)> run;
    // What the printed header shows: each criteria text after its label, as the tip labels it.
    QStringList criteria;
    // Grouped column headings: the group's heading, then the column's own title.
    QStringList headings{};
    // Rows that print every text whole, the texts of their cells read from left to right.
    QStringList rows{};
};

// A query window of the summaries: its dates set, then its OK's query.
template<typename Find> Report::frmReportResult *runSummaryFind(Find *find)
{
    setPrintPeriod(find, u"DTPicker1"_s, u"DTPicker2"_s);
    return find->find() ? find->resultWindow() : nullptr;
}

Report::frmReportResult *runStockSummary(const Report::Context &context)
{
    auto *find = new StockSummary::ItemInOutDateFind(context, QString());
    setPrintPeriod(find, u"DTPicker1"_s, u"DTPicker2"_s);
    return find->find() ? find->resultWindow() : nullptr;
}

Report::frmReportResult *runDetailList(const Report::Context &context)
{
    auto *find = new Ledger::frmGoodsInOutDetailFind(context);
    setPrintPeriod(find, u"dtp1(0)"_s, u"dtp1(1)"_s);
    return find->findInfo() ? Ledger::openDetailList() : nullptr;
}

const QList<DefaultPrintCase> DefaultPrintCases{
    {"存量比较表, its own criteria bar",
     [](const Report::Context &context) -> Report::frmReportResult * {
         auto *window = new Levels::frmNoticeResult(context);
         return window->findInfo() ? window : nullptr;
     },
     {u"材料代码:全部"_s}},
    {"存量比较表, by batch from 物料存量比较表",
     [](const Report::Context &context) -> Report::frmReportResult * {
         auto *window = new Levels::frmNoticeResult(context);
         return window->findWindow(true)->findInfo1() ? window : nullptr;
     },
     {u"货品代码:全部"_s}},
    {"收发存汇总表",
     runStockSummary,
     {u"材料代码:全部"_s, u"日期：2026-10-01至2026-12-31"_s},
     {u"期初结存数量"_s, u"本期收入单价"_s, u"本期发出金额"_s, u"期末结存数量"_s},
     // Warehouse, item code, name, model and unit: the twelve columns of figures leave the texts room.
     {u"总仓库01.001螺纹钢HRB400Φ12吨"_s, u"滨江花园工地仓库02.001普通硅酸盐水泥P.O42.5袋装吨"_s,
      u"总仓库04.001蒸压加气混凝土砌块600×240×200B06立方米"_s}},
    {"收发存日报表",
     [](const Report::Context &context) -> Report::frmReportResult * {
         auto *find = new StockSummary::InOutDailyFind(StockSummary::DailyReport::Daily, context);
         setPrintPeriod(find, u"DTPicker1"_s);
         return find->find() ? find->resultWindow() : nullptr;
     },
     {u"日期:2026-12-31"_s, u"物料代码:全部"_s, u"仓库代码:全部"_s}},
    {"收发存时间段报表",
     [](const Report::Context &context) -> Report::frmReportResult * {
         auto *find = new StockSummary::InOutDailyFind(StockSummary::DailyReport::DateRange, context);
         setPrintPeriod(find, u"DTPicker1"_s, u"DTPicker2"_s);
         return find->find() ? find->resultWindow() : nullptr;
     },
     {u"起始日期：2026-10-01"_s, u"截止日期：2026-12-31"_s, u"物料代码:全部"_s, u"仓库代码:全部"_s}},
    {"收发明细表",
     runDetailList,
     {u"起始日期:2026-10-01"_s, u"截止日期:2026-12-31"_s, u"材料代码:全部"_s},
     {u"入库单位"_s, u"入库数量"_s, u"出库单价"_s, u"出库金额"_s}},
    // The list a drill-down from the summary's row of item 01.001 fills, over the row's own dates.
    {"收发明细表, from a row of 收发存汇总表",
     [](const Report::Context &context) -> Report::frmReportResult * {
         // The list was opened by its own query window before, and so keeps its print commands.
         if (!runDetailList(context))
             return nullptr;
         Report::frmReportResult *summary = runStockSummary(context);
         if (!summary || selectRowOf(summary, 2, u"01.001"_s) < 0)
             return nullptr;
         summary->MenuRelationReport_Click();
         return Ledger::openDetailList();
     },
     {u"起始日期:2026-10-01"_s, u"截止日期:2026-12-31"_s, u"材料代码:01.001"_s},
     {u"入库单位"_s, u"出库单位"_s, u"出库数量"_s}},
    {"收发单据汇总表",
     [](const Report::Context &context) -> Report::frmReportResult * {
         auto *window = new Ledger::frmGoodsBillSumResult(context);
         setPrintPeriod(window, u"dtp(0)"_s, u"dtp(1)"_s);
         return window->findInfo(window->criteria()) ? window : nullptr;
     },
     {u"起始日期：2026-10-01"_s, u"截止日期：2026-12-31"_s, u"材料代码：全部"_s},
     {u"入库数量"_s, u"入库金额"_s, u"出库单价"_s}},
    {"库存台账",
     [](const Report::Context &context) -> Report::frmReportResult * {
         auto *find = new Ledger::frmGoodsDetailByItemFind(context);
         setPrintPeriod(find, u"DTPicker1"_s, u"DTPicker2"_s);
         find->cmdXPOK_Click();
         return find->resultWindow();
     },
     {u"起始日期:2026-10-01"_s, u"截止日期:2026-12-31"_s},
     {u"收入数量"_s, u"发出单价"_s, u"结余金额"_s}},
    {"供应商采购汇总表",
     [](const Report::Context &context) { return runSummaryFind(new Summaries::frmFind1(context)); },
     {u"起始日期：2026-10-01"_s, u"截止日期：2026-12-31"_s, u"材料代码:全部"_s, u"供应商代码:全部"_s}},
    {"入库汇总表",
     [](const Report::Context &context) { return runSummaryFind(new Summaries::frmFind3(context)); },
     {u"起始日期：2026-10-01"_s, u"截止日期：2026-12-31"_s, u"材料代码:全部"_s, u"供应商代码:全部"_s}},
    {"领料汇总表",
     [](const Report::Context &context) { return runSummaryFind(new Summaries::frmFind5(context)); },
     {u"起始日期：2026-10-01"_s, u"截止日期：2026-12-31"_s, u"材料代码:全部"_s, u"部门代码:全部"_s}},
    {"客户产品销售汇总表",
     [](const Report::Context &context) { return runSummaryFind(new Summaries::frmFind7(context, 2026, 12)); },
     {u"起始日期：2026-10-01"_s, u"截止日期：2026-12-31"_s, u"物料代码:全部"_s, u"客户代码:全部"_s}},
    {"产品销售汇总表",
     [](const Report::Context &context) { return runSummaryFind(new Summaries::frmFind9(context, 2026, 12)); },
     {u"起始日期：2026-10-01"_s, u"截止日期：2026-12-31"_s, u"物料代码:全部"_s, u"客户代码:全部"_s}},
};

TEST_F(DefaultPrintTest, EachWindowPrintsItsLabelledCriteriaGroupedHeadingsAndWholeTexts)
{
    for (const DefaultPrintCase &c : DefaultPrintCases) {
        SCOPED_TRACE(c.window);
        Report::frmReportResult *window = c.run(m_context);
        ASSERT_NE(window, nullptr) << "the window's query did not fill it";
        const std::optional<QString> text = printedText(window, window->objectName());
        if (!text)
            GTEST_SKIP() << "pdftotext is not installed, or the PDF could not be written";
        for (const QString &shown : c.criteria)
            EXPECT_TRUE(text->contains(shown)) << qPrintable(shown) << "\n" << qPrintable(*text);
        for (const QString &heading : c.headings)
            EXPECT_TRUE(text->contains(heading)) << qPrintable(heading) << "\n" << qPrintable(*text);
        for (const QString &row : c.rows)
            EXPECT_TRUE(text->contains(row)) << qPrintable(row) << "\n" << qPrintable(*text);
        // The window shows every text of the demonstration business whole, and so does the print.
        EXPECT_FALSE(text->contains(u'…')) << qPrintable(*text);
        window->done(0);
        Testing::flushDeletes();
    }
}

} // namespace
