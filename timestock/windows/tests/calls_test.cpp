// Each call of clsTimeStock gives its windows a value of their own (TimeStockCall): windows of two
// calls open at the same time keep their own mode, push-down result and report kind.

#include "timestock/windows/frmtimestock2.h"
#include "timestock/windows/frmtimestockfind.h"
#include "timestock/windows/frmtimestockresult.h"
#include "timestock/windows/tests/windowfixture.h"

#include "common/platform/callertokens.h"
#include "common/platform/componentregistry.h"
#include "common/platform/interfaces/itimestock.h"
#include "common/print/defaulttemplates.h"
#include "common/print/printpreviewwindow.h"
#include "common/print/report.h"
#include "common/print/templatestore.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QToolBar>

using namespace Dovrak;
using namespace Dovrak::TimeStock;
using namespace Dovrak::TimeStock::Testing;
using namespace Qt::Literals::StringLiterals;

namespace {

class TwoCalls : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        browsing = createObject<ITimeStock>(u"DovrakTimeStock.clsTimeStock"_s);
        picking = createObject<ITimeStock>(u"DovrakTimeStock.clsTimeStock"_s);
        ASSERT_TRUE(browsing && picking);
    }

    void TearDown() override
    {
        browsing = Component<ITimeStock>();
        picking = Component<ITimeStock>();
        WindowTest::TearDown();
    }

    // timeStock with the find dialog's OK on no condition: the result window stays open after the call.
    frmTimeStockResult *openBrowsingResult()
    {
        whenOpen<frmTimeStockFind>([](frmTimeStockFind *find) { find->cmdXPOK_Click(); });
        browsing->timeStock();
        frmTimeStockResult *result = loadedResultWindow();
        EXPECT_TRUE(result && result->isVisible());
        return result;
    }

    // The first detail column of what the window's 打印预览 printed (the preview is closed at once).
    template<typename Window> static QString previewedFirstColumn(Window *window)
    {
        QString title;
        whenOpen<Print::PrintPreviewWindow>([window, &title](Print::PrintPreviewWindow *preview) {
            if (window->report() && !window->report()->layout().table.columns.isEmpty())
                title = window->report()->layout().table.columns.first().title;
            preview->reject();
        });
        window->MenuPreview_Click();
        return title;
    }

    Component<ITimeStock> browsing;
    Component<ITimeStock> picking;
};

TEST_F(TwoCalls, APickOpenBesideABrowsingResultWindowKeepsItsOwnModeAndAnswer)
{
    frmTimeStockResult *browse = openBrowsingResult();
    ASSERT_TRUE(browse);
    frmTimeStockFind *browseFind = loadedFindDialog();
    ASSERT_TRUE(browseFind);

    bool ownWindow = false;
    bool pickOffersPush = false;
    bool browseOffersPush = true;
    bool browsePrints = false;
    whenOpen<frmTimeStockResult>([&](frmTimeStockResult *pick) {
        ownWindow = pick != browse;
        pickOffersPush = pick->findChild<QAction *>(u"MenuEditDown"_s)->isVisible();
        // The browsing window, open meanwhile, is as it was.
        browseOffersPush = browse->findChild<QAction *>(u"MenuEditDown"_s)->isVisible();
        browsePrints = browse->toolbar()->findChild<QAction *>(u"Print"_s)->isVisible();
        pick->grid()->selectRow(0);
        pick->MenuEditDown_Click();
    });
    EXPECT_FALSE(picking->timeStock2(QString(), 0));
    EXPECT_TRUE(ownWindow) << "the pick has a result window of its own";
    EXPECT_TRUE(pickOffersPush);
    EXPECT_FALSE(browseOffersPush);
    EXPECT_TRUE(browsePrints);
    EXPECT_EQ(picking->fItemId(), QVariant(-1));

    // The pick's closing left the browsing call alone: its window, its find dialog, its values.
    EXPECT_EQ(loadedFindDialog(), browseFind);
    EXPECT_EQ(loadedResultWindow(), browse);
    EXPECT_TRUE(browse->isVisible());
    EXPECT_EQ(browse->call().mode, CallMode::Browse);
    EXPECT_EQ(browse->call().pushResult, PushedNothing);
    EXPECT_EQ(browse->call().reportKind, ReportKindByItem);
    EXPECT_FALSE(browse->findChild<QAction *>(u"MenuEditDown"_s)->isVisible());

    // And a second timeStock brings back the browsing call's dialog, not a picking one.
    whenOpen<frmTimeStockFind>([&](frmTimeStockFind *find) {
        EXPECT_EQ(find, browseFind);
        EXPECT_EQ(find->call().mode, CallMode::Browse);
        find->cmdXPClose_Click();
    });
    browsing->timeStock();
    browse->reject();
}

TEST_F(TwoCalls, APickWhoseQueryFailsHandsBackNothingWhateverAnEarlierPickPushed)
{
    whenOpen<frmTimeStockResult>([](frmTimeStockResult *pick) {
        pick->grid()->selectRow(0);
        pick->MenuEditDown_Click();
    });
    picking->timeStock2(QString(), 0);
    ASSERT_EQ(picking->fItemId(), QVariant(-1));

    // No result window opens; this call pushed nothing.
    picking->timeStock2(u" and 1=1; DROP TABLE tblItemInput"_s, 0);
    EXPECT_EQ(messages().messages().size(), 1);
    EXPECT_EQ(picking->fItemId(), QVariant(0));
}

TEST_F(TwoCalls, EachWindowPrintsUnderItsOwnReportKind)
{
    // Kind 60 (by item) has a template of its own; kind 61 (by batch) prints the default layout.
    QList<Print::ColumnSpec> columns;
    for (int k = 1; k <= 10; ++k)
        columns.append(Print::ColumnSpec{u"f%1"_s.arg(k), u"按货品%1"_s.arg(k), 10, 1, false});
    Print::Report stored;
    stored.setTemplate(Print::defaultTemplateForColumns(u"按货品"_s, columns));
    ASSERT_TRUE(Print::saveReportPrint(m_db, ReportKindByItem, stored.toBytes()));

    frmTimeStockResult *browse = openBrowsingResult();
    ASSERT_TRUE(browse);
    QString browserKindColumn;
    QString resultWhileBrowserOpen;
    int browserKind = 0;
    whenOpen<frmTimeStock2>([&](frmTimeStock2 *browser) {
        // The browser of another call switches to the stock by batch.
        control<QCheckBox>(browser, u"chkBatchno"_s)->setChecked(true);
        control<QPushButton>(browser, u"cmdFind"_s)->click();
        browserKind = browser->call().reportKind;
        browserKindColumn = previewedFirstColumn(browser);
        resultWhileBrowserOpen = previewedFirstColumn(browse);
        browser->reject();
    });
    browsing->timeStock3(CallerToken::TimeStock_timeStock3);
    EXPECT_EQ(browserKind, ReportKindByBatch);
    EXPECT_EQ(browserKindColumn, u"仓库"_s) << "the batch kind has no template: the default layout";
    EXPECT_EQ(resultWhileBrowserOpen, u"按货品1"_s) << "the result window prints under its own kind";
    EXPECT_EQ(browse->call().reportKind, ReportKindByItem);
    browse->reject();
}

} // namespace
