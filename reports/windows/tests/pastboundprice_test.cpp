// A price a report works out of an amount past the bound of what a cell shows: the amount shows the
// bound's words, and so does the price beside it, in the window, in its print and in its export, never
// a figure. Two receipts of 900,000,000,000 each, saved through the bill engine, make the sums that pass
// the bound (1,800,000,000,000 and more).

#include "reports/windows/tests/reportwindowruns.h"

#include "bills/core/billengine.h"
#include "common/db/numbers.h"
#include "common/io/spreadsheetreader.h"
#include "common/report/windows/resultgrid.h"
#include "common/ui/filedialogs.h"
#include "testsupport/qstringprinting.h"
#include "testsupport/testenvironment.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::Testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// The amount's words at two decimals, and the price's at the four price decimals the windows run with.
const QString AmountWords = u"数值超出范围：最大 999,999,999,999.99"_s;
const QString PriceWords = u"数值超出范围：最大 99,999,999,999.9999"_s;

class PastBoundPriceTest : public ReportPrintTest
{
protected:
    void SetUp() override
    {
        ReportPrintTest::SetUp();
        // Every window prints with its default layout, which prints every column the grid shows.
        exec(u"DELETE FROM tblReportPrint"_s);
        setDecimals(0, 4);
        // 01.003 into 总仓库 and 01.004 into 滨江花园工地仓库, both from supplier 01.001 for project 01:
        // each line holds 900,000,000,000 (a figure a cell shows) at 450,000 and 225,000, their sums do
        // not.
        saveReceipt(200, 112, 2000000);
        saveReceipt(201, 113, 4000000);
    }

    void TearDown() override
    {
        FileDialogs::setChooser(nullptr);
        ReportPrintTest::TearDown();
    }

    void saveReceipt(qint64 warehouse, qint64 item, double qty)
    {
        const double amount = 900000000000;
        Bills::BillDraft draft;
        draft.billType = 1;
        draft.date = QDate(2026, 12, 10);
        draft.headerFields = {{u"fstockid1"_s, warehouse}, {u"fsupplyid"_s, 22}, {u"fProjectId"_s, 220}};
        draft.lineColumns = {u"fitemid"_s, u"fqty"_s, u"fprice"_s, u"famount"_s};
        draft.lines.append({0, {item, qty, amount / qty, amount}});
        Bills::SaveOptions options;
        options.operatorId = 1;
        options.year = 2026;
        options.period = 12;
        Bills::BillEngine engine(m_db);
        const Result<Bills::SavedBill> saved = engine.insertBill(draft, options);
        ASSERT_TRUE(saved.ok()) << qPrintable(saved.error());
    }
};

// A price column ("单价") and the amount column after it ("金额"), by the titles of the last header row.
QList<std::pair<int, int>> priceAmountColumns(const Report::TableSource &table)
{
    QList<std::pair<int, int>> pairs;
    const int last = table.headerRows() - 1;
    for (int c = 0; c + 1 < table.columnCount(); ++c) {
        if (table.column(c).title(last).endsWith(u"单价"_s) && table.column(c + 1).title(last).endsWith(u"金额"_s))
            pairs.append({c, c + 1});
    }
    return pairs;
}

struct PastBoundCase
{
    const char *window;
    ReportWindowRun run;
    // The amounts of subtotal and total rows that sum past the bound, and the prices shown beside
    // them (a total row of some reports shows none), each in the bound's words.
    int amountsPastTheBound;
    int pricesPastTheBound;
    // Whether the print is looked at: the words of four amounts and four prices leave the stock
    // summary's eighteen columns no room on the page, which its print refuses in words.
    bool printed = true;
};

const QList<PastBoundCase> PastBoundCases{
    // The total row's 入库: every receipt of the period.
    {"收发明细表", runDetailList, 1, 1},
    {"收发单据汇总表", runBillSummary, 1, 1},
    // The subtotal of project 01, and the total row, which shows no price.
    {"入库汇总表, by project", receiptSummaryRun(true), 2, 1},
    // The subtotal of supplier 01.001, and the total row, which shows no price.
    {"供应商采购汇总表", runSupplierPurchase, 2, 1},
    // 本期收入 and 期末结存 of the subtotal of category 01 (01.003 and 01.004) and of the total row.
    {"收发存汇总表", runStockSummary, 4, 4, false},
};

TEST_F(PastBoundPriceTest, APriceOfAnAmountPastTheBoundShowsTheBoundsWordsInTheWindowItsPrintAndItsExport)
{
    for (const PastBoundCase &c : PastBoundCases) {
        SCOPED_TRACE(c.window);
        Report::frmReportResult *window = c.run(m_context);
        ASSERT_NE(window, nullptr) << "the window's query did not fill it";
        const Report::TableSource &table = window->grid()->source();
        const QList<std::pair<int, int>> pairs = priceAmountColumns(table);
        ASSERT_FALSE(pairs.isEmpty());

        // The window: each price beside an amount shown in words is shown in words, where the row
        // shows a price.
        QList<std::pair<int, std::pair<int, int>>> pastTheBound; // row, (price column, amount column)
        int prices = 0;
        for (int r = 0; r < table.rowCount(); ++r) {
            for (const auto &[price, amount] : pairs) {
                if (table.displayText(r, amount) != AmountWords)
                    continue;
                pastTheBound.append({r, {price, amount}});
                if (const QString shown = table.displayText(r, price); !shown.isEmpty()) {
                    ++prices;
                    EXPECT_EQ(shown, PriceWords) << "row " << r << ", column " << price;
                }
            }
        }
        EXPECT_EQ(pastTheBound.size(), c.amountsPastTheBound);
        EXPECT_EQ(prices, c.pricesPastTheBound);

        // The print: the words of each such amount and of each price beside one.
        if (c.printed) {
            std::optional<QString> text = printedText(window, window->objectName());
            ASSERT_TRUE(text) << "no text read from the PDF (pdftotext missing?)";
            text->remove(QRegularExpression(u"\\s"_s));
            EXPECT_EQ(text->count(QString(AmountWords).remove(u' ')), c.amountsPastTheBound) << qPrintable(*text);
            EXPECT_EQ(text->count(QString(PriceWords).remove(u' ')), c.pricesPastTheBound) << qPrintable(*text);
        }

        // The export, through the window's 导出到Excel: the same words, as texts.
        const QString path = programFolder() + u'/' + window->objectName() + u".xlsx"_s;
        FileDialogs::setChooser([&path](const FileDialogs::Request &) { return path; });
        window->MenuExportExcel_Click();
        const Result<QList<QVariantList>> sheet = readSpreadsheet(path);
        ASSERT_TRUE(sheet.ok()) << qPrintable(sheet.error());
        int exportedPrices = 0;
        for (const auto &[r, columns] : pastTheBound) {
            const QVariantList &row = sheet->value(table.headerRows() + r);
            EXPECT_EQ(row.value(columns.second - 1).toString(), AmountWords) << "row " << r;
            if (const QVariant price = row.value(columns.first - 1); price.isValid()) {
                ++exportedPrices;
                EXPECT_EQ(price.toString(), PriceWords) << "row " << r;
            }
        }
        EXPECT_EQ(exportedPrices, c.pricesPastTheBound);
        window->done(0);
        flushDeletes();
    }
}

} // namespace
