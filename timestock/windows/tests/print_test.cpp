// Printing the current-stock grids: the report of a kind's template or the default layout, the
// template designer's save, and the grid print window with its page set-up.

#include "timestock/core/printinfo.h"
#include "timestock/windows/frmreportprint.h"
#include "timestock/windows/frmtimestock2.h"
#include "timestock/windows/frmtimestockfind.h"
#include "timestock/windows/frmtimestockresult.h"
#include "timestock/windows/tests/windowfixture.h"
#include "timestock/windows/timestockprint.h"

#include "common/print/defaulttemplates.h"
#include "common/print/designer/frmuserdesign.h"
#include "common/print/designer/templatedesigner.h"
#include "common/print/pageview.h"
#include "common/print/templateformat.h"
#include "common/print/templatestore.h"
#include "common/print/tests/gridpages.h"
#include "common/session/session.h"
#include "testsupport/pagesetupdialog.h"
#include "testsupport/pdftext.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTest>

using namespace Dovrak;
using namespace Dovrak::TimeStock;
using namespace Dovrak::TimeStock::Testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// Prints the stock browser's grid and the result grid in two ways: as a report laid out by a
// stored template or the default layout, and as grid pages in the print window. Which template and
// which page set-up apply is decided by the report kind in the window's call, so the tests vary
// that kind and what is stored for it. The browser is loaded once in SetUp and shared by the
// tests. Print windows are accepted and their deferred deletion is sent through before the next
// one is opened or the database is read.
class Printing : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        browser = std::make_unique<frmTimeStock2>(TimeStockCall{});
        browser->load();
    }

    void TearDown() override
    {
        // The browser is destroyed while the fixture's database and session are still there; the
        // base class takes those down next.
        browser.reset();
        WindowTest::TearDown();
    }

    // A stored template for the kind whose fields f1 … f10 have the given type.
    void storeTemplate(int kind, int fieldType)
    {
        QList<Print::ColumnSpec> columns;
        // The names have to be f1 to f10, because a report fills the visible cells into fields of
        // these names, counted from the left.
        for (int k = 1; k <= 10; ++k)
            columns.append(Print::ColumnSpec{u"f%1"_s.arg(k), u"列%1"_s.arg(k), 10, fieldType, fieldType != 1});
        Print::Report stored;
        stored.setTemplate(Print::defaultTemplateForColumns(u"自定义标题"_s, columns));
        // The template is stored as bytes in the table, so the tests take it through the same
        // reading path as one saved by the designer.
        const Status saved = Print::saveReportPrint(m_db, kind, stored.toBytes());
        ASSERT_TRUE(saved) << qPrintable(saved.error());
    }

    std::unique_ptr<frmTimeStock2> browser;
};

TEST_F(Printing, AKindWithoutTemplatePrintsTheGridInTheDefaultLayout)
{
    const QString pdf = Dovrak::Testing::programFolder() + u"/即时库存.pdf"_s;
    std::unique_ptr<Print::Report> report = newGridReport(*browser->grid(), browser->call().reportKind);
    ASSERT_TRUE(report->exportPdf(pdf));
    EXPECT_EQ(report->title(), u"即时库存"_s);
    EXPECT_EQ(report->detailColumnCount(), 10) << "the visible columns";
    EXPECT_EQ(*report->controlText(Print::BandKind::ReportFooter, 2), u"制表人: 管理员"_s);

    // Every grid row, the total row last, its visible cells in f1, f2, … as the grid holds them.
    const Print::RecordSet &records = report->records();
    // Four rows of item and warehouse and the total, which is printed as a record like the others.
    ASSERT_EQ(records.count(), 5);
    EXPECT_EQ(records.value(0, u"f1"_s), QVariant(u"主仓库"_s));
    EXPECT_EQ(records.value(0, u"f2"_s), QVariant(u"01.002"_s));
    EXPECT_EQ(records.value(0, u"f5"_s), QVariant(u"40"_s));
    EXPECT_EQ(records.value(4, u"f1"_s), QVariant(u"合计"_s));
    // The record holds the bare figure 8530. The thousands separator is added when the page is
    // drawn, which is why the text of the PDF is searched for 8,530 further down.
    EXPECT_EQ(records.value(4, u"f8"_s), QVariant(u"8530"_s));

    // Reading the PDF needs an outside tool. The checks above do not, so they have already run
    // when the rest is skipped.
    const QString text = Dovrak::Testing::pdfLayoutText(pdf);
    if (text.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    EXPECT_TRUE(text.contains(u"即时库存"_s));
    EXPECT_TRUE(text.contains(u"砂子"_s));
    EXPECT_TRUE(text.contains(u"8,530"_s));
    EXPECT_TRUE(text.contains(u"制表人: 管理员"_s));
    // Blanks are allowed between the parts, since text taken from a PDF does not keep the spacing
    // of the page exactly.
    EXPECT_TRUE(text.contains(QRegularExpression(u"第\\s*1\\s*页\\s+共\\s*1\\s*页"_s))) << qPrintable(text);
}

TEST_F(Printing, TheKindsTemplateIsUsedAndNumberFieldsFollowTheWindow)
{
    storeTemplate(ReportKindByItem, 3);
    ASSERT_EQ(browser->call().reportKind, ReportKindByItem);
    std::unique_ptr<Print::Report> report = newGridReport(*browser->grid(), browser->call().reportKind);
    ASSERT_TRUE(report->exportPdf(Dovrak::Testing::programFolder() + u"/a.pdf"_s));
    // 列1 comes from the stored template; the default layout would show the grid's own heading 仓库
    // here.
    EXPECT_EQ(report->layout().table.columns.first().title, u"列1"_s);
    EXPECT_EQ(report->title(), u"即时库存"_s) << "the title is the window's";
    EXPECT_EQ(report->records().value(0, u"f5"_s), QVariant(u"40"_s)) << "the browser fills number fields";
    EXPECT_FALSE(report->records().value(0, u"f9"_s).isValid()) << "an empty cell prints empty, as the grid shows it";

    // The result window leaves fields of that type unset.
    frmTimeStockFind *find = findDialog();
    // The result window has to hold a result before it can make a report. An empty condition finds
    // all three items, which with the total gives the four records below.
    ASSERT_TRUE(find->cFind({}, 0));
    // Puts the result window on the kind the template was stored for, so that both windows print
    // with the same template and differ just in how they fill it.
    loadedResultWindow()->setReportKind(ReportKindByItem);
    std::unique_ptr<Print::Report> result = loadedResultWindow()->newReport();
    ASSERT_TRUE(result->exportPdf(Dovrak::Testing::programFolder() + u"/b.pdf"_s));
    ASSERT_EQ(result->records().count(), 4);
    EXPECT_FALSE(result->records().value(0, u"f1"_s).isValid());

    // The batch kind has no template: the default layout, not kind 60's.
    std::unique_ptr<Print::Report> batch = newGridReport(*browser->grid(), ReportKindByBatch);
    ASSERT_TRUE(batch->exportPdf(Dovrak::Testing::programFolder() + u"/c.pdf"_s));
    EXPECT_EQ(batch->layout().table.columns.first().title, u"仓库"_s);
}

TEST_F(Printing, ATemplateThatCannotBeReadIsReportedAndTheDefaultLayoutPrints)
{
    // The row exists and belongs to the kind, but its content cannot be read as a template. That
    // differs from having no row, which prints in the default layout without a message.
    exec(u"INSERT INTO tblReportPrint (finterid, fFileName, fReportName, fcontent) VALUES (60, 'x.grf', '即时库存', ?)"_s,
         {QByteArray("not a template")});
    std::unique_ptr<Print::Report> report = newGridReport(*browser->grid(), browser->call().reportKind);
    // The export still succeeds: the user gets one message and then all five records in the
    // default layout.
    ASSERT_TRUE(report->exportPdf(Dovrak::Testing::programFolder() + u"/d.pdf"_s));
    EXPECT_EQ(messages().messages().size(), 1);
    EXPECT_EQ(report->records().count(), 5);
    EXPECT_EQ(report->layout().table.columns.first().title, u"仓库"_s);
}

TEST_F(Printing, TheDesignersSaveKeepsExactlyOneRowOfTheKind)
{
    // The second round saves over a template that is already stored. A save that just inserted
    // would leave two rows for kind 60.
    for (int round = 0; round < 2; ++round) {
        int designedColumns = -1;
        whenOpen<frmUserDesign>([&](frmUserDesign *designer) {
            designedColumns = int(designer->designer()->currentTemplate().table.columns.size());
            // Saving does not close the designer, so it is rejected afterwards to let
            // MenuUserDesign_Click return.
            EXPECT_TRUE(designer->MenuSaleToModule_Click());
            designer->reject();
        });
        browser->MenuUserDesign_Click();
        EXPECT_EQ(designedColumns, 10) << "the design starts from the grid's layout";
    }
    EXPECT_EQ(value(u"SELECT count(*) FROM tblReportPrint WHERE finterid = 60"_s).toInt(), 1);
    const Result<std::optional<Print::StoredReportTemplate>> stored = Print::loadReportPrint(m_db, 60);
    ASSERT_TRUE(stored && stored->has_value());
    // The saved content must be readable again, otherwise the next print would fall back to the
    // default layout with a message.
    EXPECT_TRUE(Print::parseTemplate((*stored)->content));
}

TEST_F(Printing, TheDesignNeedsTheRightToDesignPrintTemplates)
{
    // With user type 0 the rights list decides. R02 alone is refused with a message, while R02
    // together with W02 opens the designer.
    session().userType = 0;
    const struct
    {
        QStringList rights;
        bool opens;
    } cases[] = {{{u"R02"_s}, false}, {{u"R02"_s, u"W02"_s}, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rights.join(u',').toStdString());
        session().rights = rightsListOf(c.rights);
        // Messages pile up over the cases, so they are cleared for each one before it is compared.
        messages().clear();
        // Set up before the click, because the designer is modal and would hold the test. It
        // closes a designer that appears and counts it, which gives 0 or 1 per case.
        const Dovrak::Testing::ModalCloser designers(u"frmUserDesign"_s);
        browser->MenuUserDesign_Click();
        EXPECT_EQ(designers.closed(), c.opens ? 1 : 0);
        EXPECT_EQ(messages().texts(), c.opens ? QStringList() : QStringList{u"您无此权限！请与系统管理员联系"_s});
    }
}

TEST_F(Printing, TheGridPrintWindowUsesAndStoresThePageSetUpOfTheKind)
{
    // The values are the left, right, top and bottom margins and then the orientation, where 1 is
    // landscape. The top margin differs from the other three, so that a mix-up of the sides would
    // show.
    ASSERT_TRUE(savePrintInfo(m_db, ReportKindByItem, PrintInfo{720, 720, 1440, 720, 1}));
    ASSERT_TRUE(printGridPages(*browser->grid(), u"即时库存"_s, browser->call()));
    frmReportPrint *window = reportPrintWindow();
    EXPECT_EQ(window->windowTitle(), u"即时库存"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->view()->isReady(); })) << "the grid's rows are read off the window's thread";
    EXPECT_GE(window->pageCount(), 1);
    EXPECT_EQ(window->document().pageSetup().topTwips, 1440) << "the stored set-up of the kind";
    EXPECT_EQ(window->document().pageSetup().orientation, QPageLayout::Landscape);
    window->accept();
    // The accepted window is deleted by a posted event. Sending it now makes the next
    // printGridPages build a new window that takes its set-up from the call.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    TimeStockCall call = browser->call();
    // A set-up in the call goes before the stored one: the top margin becomes 500 although 1440 is
    // stored for the kind.
    call.pageSetup = PrintInfo{300, 400, 500, 600, 0};
    ASSERT_TRUE(printGridPages(*browser->grid(), u"即时库存"_s, call));
    EXPECT_EQ(reportPrintWindow()->document().pageSetup().topTwips, 500) << "the call's own set-up";
    reportPrintWindow()->accept();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The second set-up has replaced the first under kind 60. There is still one row, and it now
    // holds the values of the call.
    EXPECT_EQ(value(u"SELECT count(*) FROM tblPrintInfo WHERE ftypeid = 60"_s).toInt(), 1);
    const Result<std::optional<PrintInfo>> stored = loadPrintInfo(m_db, ReportKindByItem);
    ASSERT_TRUE(stored && stored->has_value());
    EXPECT_EQ(**stored, (PrintInfo{300, 400, 500, 600, 0}));
}

TEST_F(Printing, APageSetUpRendersTheResultGridAgainOnlyForItsKind)
{
    // Gives the result window rows to print. Rendering again for kind 103 draws that window's
    // grid, so there has to be one.
    ASSERT_TRUE(findDialog()->cFind({}, 0));
    TimeStockCall call = browser->call();
    ASSERT_EQ(call.reportKind, ReportKindByItem);
    ASSERT_TRUE(printGridPages(*browser->grid(), u"别的"_s, call));
    // For the item kind the page set-up leaves the document alone and the title 别的 stays. For the
    // result grid's kind the same call prints the result window's grid, whose title 即时库存 then
    // replaces it.
    reportPrintWindow()->printAfterPageSetup();
    EXPECT_EQ(reportPrintWindow()->windowTitle(), u"别的"_s);
    call.reportKind = ReportKindResultGrid;
    ASSERT_TRUE(printGridPages(*browser->grid(), u"别的"_s, call));
    reportPrintWindow()->printAfterPageSetup();
    EXPECT_EQ(reportPrintWindow()->windowTitle(), u"即时库存"_s);
    EXPECT_EQ(reportPrintWindow()->document().title(), u"即时库存"_s);
    reportPrintWindow()->accept();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(value(u"SELECT count(*) FROM tblPrintInfo WHERE ftypeid = 103"_s).toInt(), 1);
}

// The paper chosen in the window's 页面设置 stays the window's: the result grid rendered again after it
// (kind 103) is laid out on it, and so is the next grid the window renders.
TEST_F(Printing, ThePaperChosenInThePageSetUpStaysWhenTheGridIsRenderedAgain)
{
    ASSERT_TRUE(findDialog()->cFind({}, 0));
    TimeStockCall call = browser->call();
    // This kind makes the window render the result grid again after the page set-up, which is the
    // moment when the chosen paper could get lost.
    call.reportKind = ReportKindResultGrid;
    ASSERT_TRUE(printGridPages(*browser->grid(), u"即时库存"_s, call));
    frmReportPrint *window = reportPrintWindow();
    // The rows are read in the background; the page set-up is opened when the first rendering is
    // finished.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->view()->isReady(); }));
    // Registered before the menu click, because the page set-up dialog is modal and is answered
    // from within that call.
    whenOpen<QPageSetupDialog>([](QPageSetupDialog *dialog) {
        Dovrak::Testing::choosePaper(dialog, QPageSize::A5, QPageLayout::Landscape);
        dialog->accept();
    });
    window->MenuPageSetup_Click();
    EXPECT_EQ(window->document().pageSetup().paper.id(), QPageSize::A5);
    EXPECT_EQ(window->document().pageSetup().orientation, QPageLayout::Landscape);
    // Renders the browser's grid into the same window with the window's own call. The paper has to
    // come from the window, since the chosen A5 is not part of what this test passes.
    ASSERT_TRUE(printGridPages(*browser->grid(), u"即时库存"_s, window->call()));
    EXPECT_EQ(window->document().pageSetup().paper.id(), QPageSize::A5);
    window->accept();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The printed grid takes what each column is from the grid: its item codes are codes, printed whole
// whatever their characters, its names and units words, its quantities and amounts numbers.
TEST_F(Printing, ThePrintedGridsItemCodesAreCodes)
{
    // The kinds are looked up by heading, so the check does not depend on the order of the
    // columns.
    const QHash<QString, ColumnKind> kinds = Print::Testing::columnKindsByTitle(gridPrintData(*browser->grid()));
    EXPECT_EQ(kinds.value(u"货品代码"_s), ColumnKind::Code);
    EXPECT_EQ(kinds.value(u"货品名称"_s), ColumnKind::Words);
    EXPECT_EQ(kinds.value(u"计量单位"_s), ColumnKind::Words);
    EXPECT_EQ(kinds.value(u"数量"_s), ColumnKind::Number);
    EXPECT_EQ(kinds.value(u"金额"_s), ColumnKind::Number);
}

// 即时库存's grid printed through its print window (打印, a PDF chosen in the print dialog) at the least
// room across that the window's page set-up takes, at 300 and at 1200 dots an inch: in type of 7 pt or
// more, every figure the grid shows whole within its cell (an amount past what a cell holds as the
// words the grid shows for it), the title whole, every word within the margins.
TEST_F(Printing, AtTheLeastRoomThePrintWindowPrintsEveryFigureWholeInSevenPointsOrMore)
{
    if (!Print::Testing::havePdfToText())
        GTEST_SKIP() << "pdftotext is not installed";
    addItem(1004, u"01.003"_s, u"钢材"_s);
    // The two amounts and the 8,530 already in stock bring the total to 1,100,000,008,530. Figures
    // of this size bring out the words the grid shows when an amount is too large for its cell.
    addStock(1004, 101, 1, 600000000000);
    addStock(1004, 102, 1, 500000000000);
    // The browser was loaded in SetUp, before this item existed, so it has to read its rows again.
    ASSERT_TRUE(browser->load());
    const GridPrintData data = gridPrintData(*browser->grid());
    QStringList figures;
    for (const GridPrintRow &row : data.rows) {
        for (qsizetype c = 0; c < data.columns.size(); ++c) {
            // The texts are split at blanks because a long message can be broken over several
            // lines in its cell; each piece is then looked for by itself.
            if (data.columns.at(c).kind == ColumnKind::Number)
                figures += row.texts.at(c).split(u' ', Qt::SkipEmptyParts);
        }
    }
    // Makes sure that the data holds both cases, the message for an amount too large and an
    // ordinary figure with its separator. Without them the print check could pass without having
    // tested either.
    ASSERT_TRUE(figures.contains(u"数值超出范围：最大"_s)) << figures.join(u'|').toStdString();
    ASSERT_TRUE(figures.contains(u"4,800"_s)) << figures.join(u'|').toStdString();

    // This printer is used for measuring and prints nothing. It is prepared first, as the
    // narrowest room for the columns is worked out from it.
    GridPrinter measured(data, ReportTitle);
    ASSERT_TRUE(measured.prepare({}));
    const PageSetup least = Print::Testing::atTheLeastRoomAcross(measured, PageSetup{});
    TimeStockCall call = browser->call();
    // The fields are handed over as left, right, top, bottom; the closing 0 is portrait. Passed
    // with the call, they go before a set-up stored for the kind.
    call.pageSetup = PrintInfo{least.leftTwips, least.rightTwips, least.topTwips, least.bottomTwips, 0};
    ASSERT_TRUE(printGridPages(*browser->grid(), ReportTitle, call));
    frmReportPrint *window = reportPrintWindow();
    // Checks that the window took the narrow set-up as it is. If it had widened the page, the rest
    // would no longer test the least room.
    ASSERT_EQ(window->document().pageSetup(), least);
    // Sizes are rounded to whole dots, and the rounding is coarser at 300 than at 1200, so text
    // that fits at one resolution need not fit at the other.
    for (const int dpi : {300, 1200}) {
        SCOPED_TRACE(dpi);
        const QString path = Dovrak::Testing::programFolder() + u"/即时库存%1.pdf"_s.arg(dpi);
        // Path and resolution are captured by value, so the handler has its own copies when the
        // dialog opens inside printWithDialog.
        whenOpen<QPrintDialog>([path, dpi](QPrintDialog *dialog) {
            dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog->printer()->setOutputFileName(path);
            dialog->printer()->setPageSize(QPageSize(QPageSize::A4));
            dialog->printer()->setResolution(dpi);
            // Ends the dialog as the print button would, with the printer set to write a PDF file.
            dialog->done(QDialog::Accepted);
        });
        ASSERT_TRUE(window->printWithDialog());
        Print::Testing::expectPrintedWhole(Print::Testing::readPrintedGrid(path), Print::Testing::bodyOf(window->document()),
                                           ReportTitle, figures);
    }
    window->accept();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
