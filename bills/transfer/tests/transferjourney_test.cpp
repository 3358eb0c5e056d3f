// A store keeper's first transfer, from the main window's 仓库调拨单 on the demonstration account set:
// two items, one by its code and one from the item picker, quantities and prices, the totals, the
// save; the bill opened again from its list, a line changed and saved, copied and turned red; and a
// transfer that would drive the sending warehouse negative.

#include "bills/core/billcomponent.h"
#include "bills/windows/entrywindow.h"
#include "bills/windows/frmmainbill.h"
#include "bills/windows/frmmainbillfind.h"
#include "bills/windows/frmtip.h"
#include "bills/windows/lookupwidgets.h"
#include "bills/windows/tests/fakereceipt.h"
#include "common/print/printpreviewwindow.h"
#include "common/print/report.h"
#include "common/ui/listgrid.h"
#include "main/core/login.h"
#include "main/windows/frmmain.h"
#include "testsupport/accountsetfixture.h"
#include "testsupport/entrywindowdriver.h"
#include "testsupport/modal.h"
#include "testsupport/testenvironment.h"

#include <QAction>
#include <QLineEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

using Testing::EntryWindowDriver;

// Each test makes an account set and logs in before its body runs, so stock and bill counts start
// from the demonstration data. The path is kept so that results can be checked in the stored data
// and not only in the windows.
class TransferJourney : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_path = Testing::makeAccountSet();
        // The session has to be started before a window is created. A failed login ends SetUp with
        // a fatal failure, and the test body is then not run.
        const Result<Session> outcome = Login::checkLogin(m_path, u"管理员"_s, QString(), Session());
        ASSERT_TRUE(outcome.ok()) << outcome.error().toStdString();
        Login::startSession(*outcome);
    }

    QString query(const QString &sql, const QVariantList &values = {}) { return Testing::queryText(m_path, sql, values); }

    QString m_path;
};

TEST_F(TransferJourney, FromTheMainWindowToASavedChangedCopiedAndRedTransfer)
{
    frmMain main;
    QString savedNumber;
    // The first function opens the window and blocks until it is closed; the second drives it
    // meanwhile. The result is asserted afterwards, because a window that never opened would leave
    // every check inside the driver unexecuted.
    bool ran = Testing::withEntryWindow([&] { main.action(u"MenuDB"_s)->trigger(); },
                                        [&](EntryWindowDriver &bill) {
                                            EXPECT_EQ(bill.window()->windowTitle(), u"新增仓库调拨单"_s);
                                            bill.fillHeader({{1, u"01"_s}, {2, u"02"_s}});
                                            EXPECT_EQ(bill.header(1)->currentText(), u"总仓库"_s);

                                            // The first item by its code.
                                            bill.type(0, 1, u"01.001"_s);
                                            EXPECT_EQ(bill.cell(0, 2), u"螺纹钢"_s);
                                            bill.type(0, 5, u"2"_s);
                                            bill.type(0, 6, u"3900"_s);
                                            // Quantity times price: 2 x 3900 = 7800.00.
                                            EXPECT_EQ(bill.cell(0, 7), u"7800.00"_s);

                                            // The second from the item picker (F7 in the item cell of the next line).
                                            bill.pickItems(1, {u"02.001"_s});
                                            EXPECT_EQ(bill.cell(1, 1), u"02.001"_s);
                                            EXPECT_EQ(bill.cell(1, 2), u"普通硅酸盐水泥"_s);
                                            EXPECT_EQ(bill.cell(1, 6), u"396.00"_s) << "the book cost once the item cell is left";
                                            // The typed price of 400 replaces the book cost of
                                            // 396, so this line amounts to 3 x 400 = 1200.
                                            bill.fillLine(1, {{5, u"3"_s}, {6, u"400"_s}});
                                            // Quantities 2 + 3 make 5.00, and the amounts 7800 +
                                            // 1200 make 9000.00 in the next check.
                                            EXPECT_EQ(bill.total(5), u"5.00"_s);
                                            EXPECT_EQ(bill.total(7), u"9000.00"_s);

                                            EXPECT_EQ(bill.save(), QStringList{u"数据保存成功！"_s});
                                            // Taken while the window is still open; the stored
                                            // bill is looked up by this number afterwards.
                                            savedNumber = bill.billNumber();
                                        });
    ASSERT_TRUE(ran);
    const QString id = query(u"SELECT finterid FROM icstockbill WHERE ftrantype = 9 AND fbillno = ?"_s, {savedNumber});
    ASSERT_FALSE(id.isEmpty()) << "the number shown is the stored one";
    // Fields of a row are joined by "@" and rows by a comma. Ordering by forderid gives the rows
    // in the order they were entered.
    EXPECT_EQ(Testing::rowsTextIn(m_path, u"SELECT fqty, famount FROM icstockbillentry WHERE finterid = ? ORDER BY forderid"_s,
                                  {id}, {u"@"_s, u","_s}),
              u"2.0@7800.0,3.0@1200.0"_s);
    // The 3 of the second line must also have reached the stock table, not just the bill's own
    // rows.
    EXPECT_EQ(query(u"SELECT fqty FROM tblTimeStock WHERE fitemid = 110 AND fstockid = 200"_s).toDouble(), 3);

    // Opened again from its list: a line changed and saved, then copied and turned red.
    Bills::BillContext context(9, Bills::BillMode::Modify, id.toInt(), {id.toInt()}, true);
    ran = Testing::withEntryWindow([&] { Bills::showEntryWindow(context, &main); },
                                   [&](EntryWindowDriver &bill) {
                                       EXPECT_EQ(bill.window()->windowTitle(), u"修改仓库调拨单"_s);
                                       EXPECT_EQ(bill.cell(1, 1), u"02.001"_s);
                                       bill.type(1, 5, u"1"_s);
                                       // The message differs from that of a new bill, which shows
                                       // that this save changed the existing one.
                                       EXPECT_EQ(bill.save(), QStringList{u"数据修改成功！"_s});
                                       // Copy comes after the save, so the copy starts from the
                                       // changed quantities 2 and 1. From here on the window holds
                                       // a new bill, and the next save answers with the message
                                       // for new bills again.
                                       bill.action(u"Copy"_s)->trigger();
                                       bill.action(u"Red"_s)->trigger();
                                       EXPECT_TRUE(bill.window()->findChild<QWidget *>(u"ImgRed"_s)->isVisible());
                                       EXPECT_EQ(bill.save(), QStringList{u"数据保存成功！"_s});
                                   });
    ASSERT_TRUE(ran);
    // The opened bill keeps the quantity changed before the copy; turning the copy red must not
    // reach back to it.
    EXPECT_EQ(query(u"SELECT fqty FROM icstockbillentry WHERE finterid = ? AND forderid = 2"_s, {id}).toDouble(), 1);
    // The copy was saved last, so it has the highest id. The check that follows stops the test if
    // the save wrote over the first bill instead of adding one.
    const QString copy = query(u"SELECT max(finterid) FROM icstockbill WHERE ftrantype = 9"_s);
    ASSERT_NE(copy, id);
    EXPECT_EQ(query(u"SELECT frob FROM icstockbill WHERE finterid = ?"_s, {copy}), u"1"_s);
    // A red bill stores its quantities negated: 2 and 1 become -2.0 and -1.0.
    EXPECT_EQ(Testing::rowsTextIn(m_path, u"SELECT fqty FROM icstockbillentry WHERE finterid = ? ORDER BY forderid"_s, {copy}),
              u"-2.0,-1.0"_s);

    // A transfer of more than the sending warehouse holds shows the negative-stock list.
    const QString billsBefore = query(u"SELECT count(*) FROM icstockbill"_s);
    QStringList listed;
    ran = Testing::withEntryWindow([&] { main.action(u"MenuDB"_s)->trigger(); },
                                   [&](EntryWindowDriver &bill) {
                                       bill.fillHeader({{1, u"01"_s}, {2, u"03"_s}});
                                       bill.fillLine(0, {{1, u"01.001"_s}, {5, u"100"_s}});
                                       // Registered before Save is triggered, because the list
                                       // appears during the save. Its cells are copied out before
                                       // it is closed, for the checks after the entry window is
                                       // gone.
                                       Testing::whenOpen<Bills::frmTip>([&](Bills::frmTip *tip) {
                                           for (int column = 0; column < 7; ++column)
                                               listed.append(tip->grid()->listModel()->text(0, column));
                                           tip->cmdClose_Click();
                                       });
                                       bill.action(u"Save"_s)->trigger();
                                       EXPECT_TRUE(bill.window()->isChanged()) << "nothing typed is lost";
                                       // The window still holds unsaved input, so the answer No is
                                       // queued for the question to come as it closes.
                                       Testing::messages().answerNext(MessageAnswer::No);
                                   });
    ASSERT_TRUE(ran);
    // Has to be fatal: the list is empty when the negative-stock window never opened, and at() on
    // a missing index would abort the test program.
    ASSERT_EQ(listed.size(), 7);
    EXPECT_EQ(listed.at(0), u"01.001"_s);
    // Column 4 holds the quantity to send, column 6 the stock on hand and column 5 what would
    // remain: 5 - 100 = -95. Only the beginning is compared, which leaves room for decimals.
    EXPECT_TRUE(listed.at(4).startsWith(u"100"_s)) << listed.at(4).toStdString();
    EXPECT_TRUE(listed.at(5).startsWith(u"-95"_s)) << "5 in the warehouse (2 taken, 2 given back by the red copy), 100 out";
    EXPECT_TRUE(listed.at(6).startsWith(u"5"_s));
    EXPECT_EQ(query(u"SELECT count(*) FROM icstockbill"_s), billsBefore) << "closing the list saved nothing";

    // 调拨单查询 opens the transfer component's query window.
    QString caption;
    Testing::whenOpen<Bills::frmMainBillFind>([&](Bills::frmMainBillFind *find) {
        caption = find->windowTitle();
        find->cmdXPClose_Click();
    });
    main.action(u"MenuDBFind"_s)->trigger();
    EXPECT_EQ(caption, Bills::BillComponent::of(9).billName() + u"查询"_s);
}

// The text of a PDF as a reader gets it; empty when poppler's pdftotext is missing.
QString pdfText(const QString &path)
{
    // The final "-" sends the text to standard output, and -layout keeps the arrangement of the
    // page. waitForFinished answers false both when the tool cannot be started and when it takes
    // longer than 30 seconds, so either case gives an empty string.
    QProcess tool;
    tool.start(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
    if (!tool.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(tool.readAllStandardOutput());
}

TEST_F(TransferJourney, ItemsFromThePickerAndLinesFromAReceiptPrintedToPdf)
{
    frmMain main;
    Bills::Testing::FakeReceipt receipt;
    // The first two lines of the demonstration's first receipt (螺纹钢 01.001 and 01.002).
    receipt.choose(u"1,1"_s, u"2,1"_s);
    QString pdf;
    const bool ran = Testing::withEntryWindow(
        [&] { main.action(u"MenuDB"_s)->trigger(); },
        [&](EntryWindowDriver &bill) {
            bill.fillHeader({{1, u"01"_s}, {2, u"02"_s}});

            // Three items at once from the item picker, each with its quantity.
            bill.pickItems(0, {u"01.002"_s, u"02.001"_s, u"01.001"_s}, {1, 2, 3});
            // The rows follow the order of picking, not the order of the codes, and the quantities
            // 1, 2 and 3 go with them: 01.001 was picked last and gets 3.00.
            EXPECT_EQ(bill.cell(0, 1), u"01.002"_s);
            EXPECT_EQ(bill.cell(1, 1), u"02.001"_s);
            EXPECT_EQ(bill.cell(2, 1), u"01.001"_s);
            EXPECT_EQ(bill.cell(2, 5), u"3.00"_s);

            // Two receipt lines after them, in the receipt's line order; the store keeper then takes one
            // of each and sets the receiving warehouse again (the receipt's came with the lines).
            bill.action(u"MenuCGIn"_s)->trigger();
            // The picked items occupy rows 0 to 2, so the receipt's lines must be added at rows 3
            // and 4 without replacing them.
            EXPECT_EQ(bill.cell(3, 1), u"01.001"_s);
            EXPECT_EQ(bill.cell(3, 5), u"20.00"_s);
            EXPECT_EQ(bill.cell(4, 1), u"01.002"_s);
            EXPECT_EQ(bill.cell(4, 6), u"3900.00"_s);
            // The receipt's warehouse has replaced the 02 typed at the start, and it is now the
            // same as the sending one. That is why it is entered again below.
            EXPECT_EQ(bill.header(2)->currentText(), u"总仓库"_s);
            bill.type(3, 5, u"1"_s);
            bill.type(4, 5, u"1"_s);
            Bills::HeaderCombo *receiving = bill.header(2);
            receiving->setFocus();
            // With the old text selected, the typed code replaces it instead of being added to it.
            // Tab then leaves the field, after which the code 02 shows as the warehouse name.
            receiving->lineEdit()->selectAll();
            Testing::keys(u"02"_s);
            Testing::key(Qt::Key_Tab);
            EXPECT_EQ(receiving->currentText(), u"滨江花园工地仓库"_s);
            for (int row = 0; row < 3; ++row)
                bill.type(row, 6, u"10"_s);
            // Three picked lines of 1, 2 and 3 and two receipt lines reduced to 1 each: 6 + 2 =
            // 8.00.
            EXPECT_EQ(bill.total(5), u"8.00"_s);

            EXPECT_EQ(bill.save(), QStringList{u"数据保存成功！"_s});

            bool previewed = false;
            // The preview is modal, so its handler is in place before the action. Rejecting it
            // closes it, and the flag proves that it was opened.
            Testing::whenOpen<Print::PrintPreviewWindow>([&](Print::PrintPreviewWindow *dialog) {
                previewed = true;
                dialog->reject();
            });
            bill.action(u"Preview"_s)->trigger();
            EXPECT_TRUE(previewed);
            bool printed = false;
            // Rejecting the print dialog means nothing is sent to a printer; only its appearance
            // is checked.
            Testing::whenOpen<QPrintDialog>([&](QPrintDialog *dialog) {
                printed = true;
                dialog->reject();
            });
            bill.action(u"Print"_s)->trigger();
            EXPECT_TRUE(printed);

            // Fetched inside the driver because the report is obtained from the entry window,
            // which exists only until the driver is done.
            Print::Report *report = bill.window()->initReport();
            ASSERT_NE(report, nullptr);
            pdf = Testing::programFolder() + u"/调拨单.pdf"_s;
            const Status written = report->exportPdf(pdf);
            EXPECT_TRUE(written) << qPrintable(written.error());
            // One record per bill line: three picked and two from the receipt.
            EXPECT_EQ(report->records().count(), 5);
        });
    // Checked first because the PDF path is set inside the driver and would otherwise be empty.
    ASSERT_TRUE(ran);
    const QString text = pdfText(pdf);
    // Only the text checks below depend on the external tool. The window and export checks have
    // already run, and their failures count even when the rest is skipped.
    if (text.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    // The total 7,910 covers all five lines: the picked ones give 6 x 10 = 60, the receipt line at
    // 3900 gives 3900, and the other receipt line brings the remaining 3950.
    for (const QString &shown : {u"01.001"_s, u"01.002"_s, u"02.001"_s, u"普通硅酸盐水泥"_s, u"合计"_s, u"7,910"_s, u"制单"_s})
        EXPECT_TRUE(text.contains(shown)) << qPrintable(shown) << "\n" << qPrintable(text);
    // Text extraction can put spaces between the characters and the page number, so the pattern
    // allows any amount of white space there.
    EXPECT_TRUE(text.contains(QRegularExpression(u"第\\s*1\\s*页"_s))) << qPrintable(text);
}

} // namespace
