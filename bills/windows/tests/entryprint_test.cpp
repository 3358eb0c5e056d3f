// Printing the bill on screen: the kind's template or the plain layout, the lines in line order, the
// preview and print commands, and the template designer opened from the window.

#include "bills/core/billcomponent.h"
#include "bills/windows/billprint.h"
#include "bills/windows/tests/entrywindowtesting.h"
#include "common/print/defaulttemplates.h"
#include "common/print/designer/frmuserdesign.h"
#include "common/print/designer/templatedesigner.h"
#include "common/print/pagination.h"
#include "common/print/printpreviewwindow.h"
#include "common/print/report.h"
#include "common/print/tablefit.h"
#include "common/print/templatestore.h"
#include "common/print/tests/pagesetuptyping.h"
#include "common/session/session.h"
#include "schema/billviews.h"
#include "testsupport/pdftext.h"
#include "testsupport/testenvironment.h"

#include <QAction>
#include <QPrintDialog>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::Bills;
using namespace Dovrak::Bills::Testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// Opens stored transfers (kind 9) in the entry window, has the window build its report and checks
// that by column titles, record values and the text of an exported PDF. What a bill prints with
// depends on the tblBillPrint row of its kind, so the tests that need a given layout delete, write
// or overwrite that row before calling initReport. Record values are compared after an export,
// which needs no outside tool, while the PDF text comes back empty where pdftotext is not
// installed. The last tests go through the window's commands and answer the dialogs these open.
class EntryPrint : public EntryWindowTest
{
protected:
    // A stored transfer of steel 2 and cement 3 (price 10), opened in the window.
    void openTransfer()
    {
        // At price 10 the lines are worth 20 and 30, which gives the total of 50 looked for in the
        // plain print.
        m_billId = storedTransfer({{Steel, 2}, {Cement, 3}});
        openStored();
    }
    // The bill m_billId opened in the window.
    void openStored()
    {
        // The context is kept in the fixture, not in a local, because the window opened on it goes
        // on being used after this call.
        m_context = std::make_unique<BillContext>(9, BillMode::Modify, m_billId, QList<qint64>{m_billId}, true);
        open(*m_context);
    }
    // Stores the template the way the program does, then sets the view name by SQL, so a test can
    // name a view the save would not have chosen. A failed assertion here leaves only this helper;
    // the calling test runs on.
    void storeTemplate(const Print::Template &tmpl, const QString &viewName)
    {
        Print::Report stored;
        stored.setTemplate(tmpl);
        const Status saved = Print::saveBillPrint(m_db, 9, stored.toBytes(), u"bill-9.grf"_s);
        ASSERT_TRUE(saved) << qPrintable(saved.error());
        exec(u"UPDATE tblBillPrint SET fViewName = ? WHERE ftypeid = 9"_s, {viewName});
    }
    // Gives one text for each record in record order, so comparing the list checks the number of
    // lines and their order along with the values.
    QStringList fieldValues(Print::Report *report, const QString &field)
    {
        QStringList values;
        for (int row = 0; row < report->records().count(); ++row)
            values.append(report->records().value(row, field).toString());
        return values;
    }
    // Exports under the program folder and returns the text laid out as on the page. A failed
    // export is recorded as a test failure but does not stop the caller.
    QString pdf(Print::Report *report, const QString &name)
    {
        const QString path = Dovrak::Testing::programFolder() + u'/' + name;
        const Status written = report->exportPdf(path);
        EXPECT_TRUE(written) << qPrintable(written.error());
        return Dovrak::Testing::pdfLayoutText(path);
    }

    // The finterid of the bill under test, to be set before openStored is called; 0 names no bill
    // yet.
    int m_billId = 0;
};

TEST_F(EntryPrint, AKindWithoutTemplatePrintsTheGridsVisibleColumnsWithTheirTotals)
{
    // Without a row for the kind there is no template, and the report has to take its columns from
    // the grid.
    exec(u"DELETE FROM tblBillPrint WHERE ftypeid = 9"_s);
    openTransfer();
    Print::Report *report = m_window->initReport();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->title(), BillComponent::of(9).billName());
    QStringList titles;
    for (const Print::Column &column : report->layout().table.columns)
        titles.append(column.title);
    EXPECT_EQ(titles,
              (QStringList{u"货品代码"_s, u"货品名称"_s, u"规格型号"_s, u"单位"_s, u"数量"_s, u"单价"_s, u"金额"_s, u"批号"_s,
                           u"备注"_s}));
    const QString text = pdf(report, u"plain.pdf"_s);
    EXPECT_EQ(fieldValues(report, u"fitemidNumber"_s), (QStringList{u"01.007"_s, u"01.008"_s})) << "in line order";
    // The titles and the line order are already checked by now, so a machine without the tool
    // skips only the checks on the text.
    if (text.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    for (const char16_t *shown : {u"螺纹钢", u"水泥", u"合计", u"50", u"单据编号"})
        EXPECT_TRUE(text.contains(QString::fromUtf16(shown))) << qPrintable(QString::fromUtf16(shown)) << "\n"
                                                              << qPrintable(text);
    // The text extraction may put blanks around the page number, hence the optional spaces.
    EXPECT_TRUE(text.contains(QRegularExpression(u"第\\s*1\\s*页"_s))) << qPrintable(text);
}

TEST_F(EntryPrint, TheKindsTemplateIsReadAtEveryOutputAndFedFromItsView)
{
    // A second view with the same rows, so the stored view name differs from the kind's own vDB.
    exec(u"CREATE VIEW vDBPrint AS SELECT * FROM vDB"_s);
    storeTemplate(Print::billTemplate(9), u"vDBPrint"_s);
    openTransfer();
    Print::Report *report = m_window->initReport();
    ASSERT_NE(report, nullptr);
    // The template heads this column 代码 and the plain layout 货品代码, so the title tells which of the
    // two was used.
    EXPECT_EQ(report->layout().table.columns.first().title, u"代码"_s) << "the stored template";
    EXPECT_EQ(report->title(), BillComponent::of(9).billName());
    const QString text = pdf(report, u"template.pdf"_s);
    // The records hold the bare quantities, 2 and not 2.00; decimals are a matter of the printed
    // text.
    EXPECT_EQ(fieldValues(report, u"fqty"_s), (QStringList{u"2"_s, u"3"_s}));
    EXPECT_EQ(fieldValues(report, u"fbillno"_s).value(0),
              value(u"SELECT fbillno FROM icstockbill WHERE finterid = ?"_s, {m_billId}).toString());
    // A condition and not a skip, because the second half of the test does not need the text.
    if (!text.isEmpty()) {
        EXPECT_TRUE(text.contains(u"螺纹钢"_s)) << qPrintable(text);
        EXPECT_TRUE(text.contains(u"制单"_s)) << "the page footer";
    }

    // A template saved since is used at the next output; a view name that names no view, or is no
    // name at all, leaves the lines to the kind's own view.
    Print::Template changed = Print::billTemplate(9);
    changed.table.columns.first().title = u"物料代码"_s;
    // The name carries a second SQL statement. It is bound as a value, so it is stored as plain
    // text; the counts below show that both lines still print and the bill table still holds its
    // bill.
    storeTemplate(changed, u"vDB; DROP TABLE icstockbill"_s);
    // The window has stayed open since the first report, so the new title can only come from
    // reading the template again.
    report = m_window->initReport();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->layout().table.columns.first().title, u"物料代码"_s);
    pdf(report, u"again.pdf"_s);
    EXPECT_EQ(report->records().count(), 2);
    EXPECT_EQ(value(u"SELECT count(*) FROM icstockbill"_s).toInt(), 1);
    EXPECT_EQ(BillComponent::of(9).kind().viewName, u"vDB"_s) << "printing leaves the kind's view alone";
}

// A line date saved blank (stored as the set's blank date) prints empty, in the plain layout and
// through a template's field bound to its column as a text or as a date; a date saved prints.
TEST_F(EntryPrint, ABlankLineDatePrintsEmpty)
{
    // The order matters: the column and its definition must exist before the view is rebuilt and
    // the component initialised, and all of that before the bill is opened.
    exec(u"ALTER TABLE icstockbillentry ADD COLUMN fdue TEXT"_s);
    exec(u"INSERT INTO tblBillInfoEntry (ftypeid, fCol, fcaption, fFieldName, fType, fIsInsert, fIsVisible, fWidth) "
         "VALUES (9, 10, '到期日', 'fdue', 6, 1, 1, 1200)"_s);
    ASSERT_TRUE(Schema::rebuildBillView(m_db, 9).ok());
    BillComponent::of(9).initialise();
    m_billId = storedTransfer({{Steel, 2}, {Cement, 3}});
    // Entry 1 gets the blank date and entry 2 a real one, so each print shows both cases side by
    // side.
    exec(u"UPDATE icstockbillentry SET fdue = CASE fentryid WHEN 1 THEN '1900-01-01' ELSE '2024-04-01' END "
         "WHERE finterid = ?"_s,
         {m_billId});
    // openTransfer would store another transfer, one without these dates.
    openStored();

    const struct
    {
        const char *name;
        // For the two templates this is also the type given to the fdue column.
        int fieldType; // 0: the plain layout
    } layouts[] = {{"plain", 0}, {"text field", 1}, {"date field", 6}};
    for (const auto &layout : layouts) {
        SCOPED_TRACE(layout.name);
        if (layout.fieldType == 0) {
            exec(u"DELETE FROM tblBillPrint WHERE ftypeid = 9"_s);
        } else {
            storeTemplate(
                Print::defaultTemplateForColumns(
                    u"调拨单"_s, {{u"fitemidName"_s, u"货品名称"_s, 20, 1}, {u"fdue"_s, u"到期日"_s, 20, layout.fieldType}}),
                u"vDB"_s);
        }
        Print::Report *report = m_window->initReport();
        ASSERT_NE(report, nullptr);
        const QString text = pdf(report, QString::fromLatin1(layout.name) + u".pdf"_s);
        EXPECT_TRUE(fieldValues(report, u"fdue"_s).value(0).isEmpty());
        // Shows that the lines were printed at all; without it the absence of 1900 would prove
        // nothing.
        ASSERT_TRUE(text.contains(u"螺纹钢"_s)) << qPrintable(text);
        EXPECT_TRUE(text.contains(u"2024-04-01"_s)) << qPrintable(text);
        EXPECT_FALSE(text.contains(u"1900"_s)) << qPrintable(text);
    }
}

TEST_F(EntryPrint, FiguresPrintAsTheWindowShowsThem)
{
    // The shipped template gives quantities "#,###0.##"; the window shows them with two decimals.
    storeTemplate(Print::billTemplate(9), u"vDB"_s);
    openTransfer();
    constexpr int QtyColumn = 5;
    EXPECT_EQ(cellText(0, QtyColumn), u"2.00"_s);
    EXPECT_EQ(cellText(1, QtyColumn), u"3.00"_s);
    EXPECT_EQ(total(QtyColumn), u"5.00"_s);
    Print::Report *report = m_window->initReport();
    ASSERT_NE(report, nullptr);
    const QString text = pdf(report, u"figures.pdf"_s);
    if (text.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    for (const QString &shown : {u"2.00"_s, u"3.00"_s, u"5.00"_s}) {
        // The figure must stand alone between blanks or line ends, so 12.00 does not pass for
        // 2.00. The escape makes the point literal, and the multiline option lets ^ and $ match at
        // each line of the text.
        const QRegularExpression figure(u"(^|\\s)"_s + QRegularExpression::escape(shown) + u"(\\s|$)"_s,
                                        QRegularExpression::MultilineOption);
        EXPECT_TRUE(text.contains(figure)) << qPrintable(shown) << "\n" << qPrintable(text);
    }
}

TEST_F(EntryPrint, AStoredTemplateThatCannotBeReadIsNamedAndThePlainLayoutPrints)
{
    exec(u"DELETE FROM tblBillPrint WHERE ftypeid = 9"_s);
    // Content that is not in the form storeTemplate writes, so it has to be inserted directly.
    exec(u"INSERT INTO tblBillPrint (ftypeid, fFileName, fViewName, fcontent) VALUES (9, 'old.grf', 'vDB', ?)"_s,
         {QByteArray("Grid++Report binary")});
    openTransfer();
    // Cleared here so that the single message counted below comes from building the report.
    Dovrak::Testing::messages().clear();
    Print::Report *report = m_window->initReport();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(messageTexts().size(), 1);
    EXPECT_EQ(report->layout().table.columns.first().title, u"货品代码"_s);
    pdf(report, u"fallback.pdf"_s);
    EXPECT_EQ(report->records().count(), 2);
}

TEST_F(EntryPrint, PreviewAndPrintShowTheBillThroughTheirDialogs)
{
    storeTemplate(Print::billTemplate(9), u"vDB"_s);
    openTransfer();
    bool previewed = false;
    // The handler has to be set before the command is triggered, as it closes the dialog while the
    // command is still running.
    whenOpen<Print::PrintPreviewWindow>([&](Print::PrintPreviewWindow *dialog) {
        previewed = true;
        dialog->reject();
    });
    action(u"Preview"_s)->trigger();
    EXPECT_TRUE(previewed);

    bool asked = false;
    whenOpen<QPrintDialog>([&](QPrintDialog *dialog) {
        asked = true;
        dialog->reject();
    });
    action(u"Print"_s)->trigger();
    EXPECT_TRUE(asked) << "the print dialog comes first";
    // Covers both commands, since the messages are not cleared between them.
    EXPECT_TRUE(messageTexts().isEmpty()) << qPrintable(messageTexts().join(u'\n'));
}

TEST_F(EntryPrint, TheDesignerOpensOnTheKindsTemplateForTheRightToDesignTemplatesOnly)
{
    storeTemplate(Print::billTemplate(9), u"vDB"_s);
    openTransfer();
    session().userType = 0;
    // The bill kind's own rights do not open it.
    session().rights = rightsListOf({u"D01"_s, u"D02"_s, u"D03"_s});
    {
        // The block ends the closer's life before a handler for the same dialog is set further
        // down.
        const Dovrak::Testing::ModalCloser designers(u"frmUserDesign"_s);
        action(u"MenuDesignModle"_s)->trigger();
        EXPECT_EQ(designers.closed(), 0);
    }
    EXPECT_EQ(messageTexts(), QStringList{u"您无此权限！请与系统管理员联系"_s});

    Dovrak::Testing::messages().clear();
    // Replaces the whole list, so W02 alone must be enough to open the designer.
    session().rights = rightsListOf({u"W02"_s});
    QString caption;
    QString firstTitle;
    whenOpen<frmUserDesign>([&](frmUserDesign *designer) {
        caption = designer->windowTitle();
        const Print::Template &shown = designer->designer()->currentTemplate();
        // Calling first() on an empty list is not allowed; an empty title fails the check below
        // instead.
        firstTitle = shown.table.columns.isEmpty() ? QString() : shown.table.columns.first().title;
        designer->reject();
    });
    action(u"MenuDesignModle"_s)->trigger();
    EXPECT_EQ(caption, u"单据打印格式设计器"_s);
    EXPECT_EQ(firstTitle, u"代码"_s) << "the stored template of the kind";
    EXPECT_TRUE(messageTexts().isEmpty()) << qPrintable(messageTexts().join(u'\n'));
}

// The designer opened from the window judges a page set-up over the kind's stored bills as the window
// prints them (its title, its figures' decimals): A4 margins that leave a tenth of a millimetre less
// than the stored transfer needs across are refused naming the room left and the room it needs, those
// that leave that room are taken and saved, and the transfer then previews on them without a refusal.
TEST_F(EntryPrint, APageSetUpTheDesignerTakesPrintsTheStoredBill)
{
    storeTemplate(Print::billTemplate(9), u"vDB"_s);
    openTransfer();
    Print::Report *printed = m_window->initReport();
    ASSERT_NE(printed, nullptr);
    // The records must be filled before their widest texts can be measured.
    printed->prepare();
    const std::optional<QList<WidestTexts>> widest = Print::widestColumnTexts(printed->layout().table, printed->records());
    const double needed =
        Print::pageRoomNeeded(printed->layout(), Print::KnownRecords{&printed->records(), &*widest, {}, nullptr}).width;
    // The widest margin in whole tenths that still leaves the room. If 150.33 is needed, (210 -
    // 150.33) / 2 = 29.835 becomes 29.8, which leaves 150.4; a margin of 29.9 leaves 150.2, too
    // little. The 1e-9 keeps an exact tenth from dropping a step through rounding error.
    const double roomy = std::floor((210 - needed) / 2 * 10 + 1e-9) / 10;
    const struct
    {
        const char *what;
        double margin;
        bool taken;
    } cases[] = {{"a tenth of a millimetre short", roomy + 0.1, false}, {"room for the transfer", roomy, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList refusals;
        bool saved = false;
        whenOpen<frmUserDesign>([&](frmUserDesign *designer) {
            refusals = Print::Testing::pageSetUpRefusals([designer] { designer->MenuPrintSetup_Click(); },
                                                         {u"A4"_s, {{u"txtMargin0"_s, c.margin}, {u"txtMargin2"_s, c.margin}}});
            // Saves only a changed template, so saved staying false also shows that a refused
            // set-up changed nothing.
            if (designer->designer()->isChanged())
                saved = designer->MenuSaleToModule_Click();
            designer->reject();
        });
        action(u"MenuDesignModle"_s)->trigger();
        if (!c.taken) {
            ASSERT_EQ(refusals.size(), 1) << qPrintable(refusals.join(u'\n'));
            // The first capture is the room left between the margins, the second the narrowest
            // room needed.
            const QRegularExpressionMatch named =
                QRegularExpression(u"^页边距过大，左右边距之间只剩 ([0-9.]+) 毫米，放不下\\S+最窄所需的 ([0-9.]+) 毫米!$"_s)
                    .match(refusals.first());
            ASSERT_TRUE(named.hasMatch()) << qPrintable(refusals.first());
            EXPECT_NEAR(named.captured(1).toDouble(), 210 - 2 * c.margin, 0.05);
            // The room needed is named rounded up to a hundredth.
            EXPECT_GE(named.captured(2).toDouble(), needed - 1e-9);
            // With the check above this bounds the rounding: a need of 150.333 must be named as
            // 150.34, neither less nor a further hundredth up.
            EXPECT_LT(named.captured(2).toDouble(), needed + 0.01);
            EXPECT_FALSE(saved);
            continue;
        }
        EXPECT_EQ(refusals, QStringList());
        EXPECT_TRUE(saved);
        Dovrak::Testing::messages().clear();
        // Must live until the command returns, because it closes the preview and counts it.
        const Dovrak::Testing::ModalCloser previews(u"frmPrintPreview"_s);
        action(u"Preview"_s)->trigger();
        EXPECT_EQ(previews.closed(), 1);
        EXPECT_EQ(messageTexts(), QStringList()) << "the preview lays the transfer out without a refusal";
    }
}

} // namespace
