// 即时库存 on the demonstration account set, as a new store keeper uses it: the browser narrowed by a
// category and a warehouse, the find dialog looking for small quantities, both printed to PDF.

#include "timestock/core/mdlmain.h"
#include "timestock/core/stockquery.h"
#include "timestock/core/timestockstate.h"
#include "timestock/windows/frmtimestock2.h"
#include "timestock/windows/frmtimestockfind.h"
#include "timestock/windows/frmtimestockresult.h"
#include "timestock/windows/stockgrid.h"
#include "timestock/windows/timestockprint.h"
#include "timestock/windows/timestockwindows.h"

#include "testsupport/modal.h"

#include "common/platform/callertokens.h"
#include "common/platform/componentregistry.h"
#include "common/platform/interfaces/itimestock.h"
#include "common/report/windows/resultgrid.h"
#include "common/session/session.h"
#include "common/ui/sheet.h"
#include "testsupport/testenvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QTreeWidget>

using namespace Dovrak;
using namespace Dovrak::TimeStock;
using namespace Qt::Literals::StringLiterals;
using Dovrak::Testing::control;
using Dovrak::Testing::whenOpen;

namespace {

// Walks through the whole module on a copy of the demonstration data, going in by the component as
// a calling program does. The first half opens the browser, narrows it and prints it from inside
// the whenOpen handler, because the window exists only during that call. The second half fills in
// the find dialog and works on the result window that stays open afterwards. Results are copied
// into local lists and checked once the call has returned.
class Journey : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A copy is used, so nothing a run writes reaches the demonstration set itself.
        const QString path = Dovrak::Testing::copyDemoAccountSet();
        ASSERT_FALSE(path.isEmpty()) << "the demonstration account set was not built";
        // The session is filled in before the component is created, since the windows take
        // connection, user and decimals from it.
        Session &s = session();
        s.connectionString = path;
        s.loginUserId = u"1"_s;
        s.loginUserName = u"管理员"_s;
        s.userType = 1;
        s.intZeroNumber = 2;
        s.intPriceNumber = 2;
        stock = createObject<ITimeStock>(u"DovrakTimeStock.clsTimeStock"_s);
        ASSERT_TRUE(stock);
    }

    void TearDown() override
    {
        // The order matters: the component goes first, then the windows, then their pending
        // deletions, and the database is closed when nothing is left that could still read from
        // it.
        stock = Component<ITimeStock>();
        unloadResultWindow();
        unloadFindDialog();
        // No event loop runs between tests, so objects marked for later deletion would stay alive
        // unless their events are sent here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        mdlMain::closeDB();
        resetModuleState();
    }

    // Reads the data rows alone; the total row is not among them.
    static QStringList column(const StockGridView *grid, int column)
    {
        QStringList texts;
        for (int row = 0; row < grid->stockModel()->grid().dataRowCount(); ++row)
            texts.append(grid->stockModel()->text(row, column));
        return texts;
    }

    static QStringList column(const Report::ResultGridView *grid, int column)
    {
        QStringList texts;
        const Report::TableSource &rows = grid->source();
        // This grid's source does count the total row, so rows are picked by their kind.
        for (int row = 0; row < rows.rowCount(); ++row) {
            if (rows.rowKind(row) == Report::RowKind::Data)
                texts.append(rows.displayText(row, column));
        }
        return texts;
    }

    // Takes over the report and frees it on return. The records are counted after the export, and
    // the size limit of 1000 bytes tells a written page from an empty file.
    static bool printsToPdf(std::unique_ptr<Print::Report> report, int rowCount, const QString &name)
    {
        const QString pdf = Dovrak::Testing::programFolder() + u'/' + name;
        const Status written = report->exportPdf(pdf);
        EXPECT_TRUE(written) << qPrintable(written.error());
        return written && QFile(pdf).size() > 1000 && report->records().count() == rowCount;
    }

    Component<ITimeStock> stock;
};

TEST_F(Journey, NarrowByCategoryAndWarehouseThenFindSmallQuantitiesAndPrint)
{
    QStringList codes;
    QStringList warehouses;
    bool printed = false;
    whenOpen<frmTimeStock2>([&](frmTimeStock2 *browser) {
        // The warehouse is entered before the category is clicked, so the rows read afterwards are
        // narrowed by both.
        control<QLineEdit>(browser, u"txt(3)"_s)->setText(u"总仓库"_s);
        const QList<QTreeWidgetItem *> steel = browser->tree()->findItems(u"钢材(01)"_s, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(steel.size(), 1);
        browser->tv1_NodeClick(steel.first());
        codes = column(browser->grid(), BItemNumber);
        warehouses = column(browser->grid(), BStock);
        // The total row is printed too, so the full row count is passed here and not the number of
        // codes.
        printed = printsToPdf(newGridReport(*browser->grid(), browser->call().reportKind),
                              browser->grid()->stockModel()->rowCount(), u"钢材.pdf"_s);
        browser->reject();
    });
    stock->timeStock3(CallerToken::TimeStock_timeStock3);
    EXPECT_EQ(codes, (QStringList{u"01.001"_s, u"01.002"_s, u"01.003"_s, u"01.004"_s, u"01.005"_s}));
    EXPECT_EQ(warehouses, QStringList(5, u"总仓库"_s));
    EXPECT_TRUE(printed);

    // Stock rows below 10, summed per item.
    whenOpen<frmTimeStockFind>([](frmTimeStockFind *find) {
        SheetModel *grid = find->grid()->sheetModel();
        grid->setData(grid->index(0, frmTimeStockFind::ColTitle), u"数量"_s);
        grid->setData(grid->index(0, frmTimeStockFind::ColOperator), u"小于"_s);
        grid->setData(grid->index(0, frmTimeStockFind::ColValue), 10.0);
        find->cmdXPOK_Click();
    });
    stock->timeStock();
    frmTimeStockResult *result = loadedResultWindow();
    ASSERT_TRUE(result);
    // The limit applies to single stock rows and the sum comes after it. Two rows of 6 would show
    // as 12, so a figure of 10 or more would not be wrong in itself.
    EXPECT_EQ(column(result->grid(), RItemNumber), (QStringList{u"01.001"_s, u"01.003"_s, u"01.004"_s, u"01.006"_s}));
    EXPECT_EQ(column(result->grid(), RQty), (QStringList{u"5"_s, u"5"_s, u"8"_s, u"2"_s}));
    EXPECT_EQ(result->run().kind, result->call().reportKind);
    EXPECT_TRUE(printsToPdf(result->newReport(), result->grid()->source().rowCount(), u"小数量.pdf"_s));
    result->reject();
}

} // namespace
