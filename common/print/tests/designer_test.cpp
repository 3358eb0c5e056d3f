#include "common/db/connection.h"
#include "common/platform/databaseerrors.h"
#include "common/print/defaulttemplates.h"
#include "common/print/designer/designcanvas.h"
#include "common/print/designer/designgraphics.h"
#include "common/print/designer/frmuserdesign.h"
#include "common/print/designer/pagesetupdialog.h"
#include "common/print/designer/propertypanel.h"
#include "common/print/designer/templatedesigner.h"
#include "common/print/pagination.h"
#include "common/print/printpreviewwindow.h"
#include "common/print/printrun.h"
#include "common/print/recordfeed.h"
#include "common/print/report.h"
#include "common/print/reportwindows.h"
#include "common/print/tablefit.h"
#include "common/print/templateformat.h"
#include "common/print/templatestore.h"
#include "common/print/tests/billrows.h"
#include "common/print/tests/pagesetuptyping.h"
#include "common/print/tests/pdftext.h"
#include "common/print/tests/storetables.h"
#include "common/print/valueformat.h"
#include "common/ui/figureedit.h"
#include "common/ui/filedialogs.h"
#include "common/ui/sheet.h"
#include "testsupport/accountsetfixture.h"
#include "testsupport/modal.h"
#include "testsupport/replacequestion.h"
#include "testsupport/sheettyping.h"
#include "testsupport/testenvironment.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

using namespace Dovrak;
using namespace Dovrak::Print;
using namespace Dovrak::Print::Testing;
using Dovrak::Testing::whenOpen;

namespace {

MessageRecorder &recorder()
{
    return Dovrak::Testing::messages();
}

// The place of the item of `band` that prints `field`, -1 for none.
int itemIndex(const Template &t, BandKind band, const QString &field)
{
    const QList<Item> &items = t.band(band)->items;
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).field == field)
            return i;
    }
    return -1;
}

class Designer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString path = m_dir.filePath(QStringLiteral("账套.kx"));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("setup"));
            db.setDatabaseName(path);
            ASSERT_TRUE(db.open());
            ASSERT_TRUE(createTemplateTables(db));
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO tblViewDesc VALUES (1, 'fbillno', '单据编号：'), "
                                              "(1, 'fitemidName', '货品名称')")));
            ASSERT_TRUE(saveBillPrint(db, 1, serializeTemplate(billTemplate(1)), QStringLiteral("bill-1.grf")).ok());
            ASSERT_TRUE(q.exec(QStringLiteral("UPDATE tblBillPrint SET fViewName = 'vGIn'")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("setup"));
        m_connection.setConnectionString(path);
    }
    void TearDown() override { FileDialogs::setChooser({}); }

    std::unique_ptr<frmUserDesign> openDesigner(std::optional<QString> fileName = QStringLiteral("bill-1.grf"))
    {
        auto window = std::make_unique<frmUserDesign>(
            std::make_unique<BillPrintTarget>(m_connection, 1, QStringLiteral("单据打印格式设计器"), fileName));
        window->resize(1600, 1000);
        window->show();
        return window;
    }

    Template stored()
    {
        EXPECT_TRUE(m_connection.open().ok());
        const auto row = loadBillPrint(m_connection.database(), 1);
        m_connection.close();
        return parseTemplate(row.value()->content).value();
    }

    static void drag(DesignCanvas *canvas, QGraphicsItem *graphic, QPoint by)
    {
        QWidget *viewport = canvas->viewport();
        const QPoint from = canvas->mapFromScene(graphic->mapToScene(graphic->boundingRect().center()));
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        // QTest's move carries no pressed button; a drag needs one.
        for (int step = 1; step <= 4; ++step) {
            const QPointF to = from + by * step / 4;
            QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(viewport, &move);
        }
        const QPointF to = from + by;
        QMouseEvent release(QEvent::MouseButtonRelease, to, viewport->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(viewport, &release);
        QCoreApplication::processEvents();
    }

    QString pdfOf(const Template &tmpl, const QString &name)
    {
        Report report;
        report.setTemplate(tmpl);
        const BillRows bill = receiptBill(3);
        fetchRecordsFromRows(report.records(), bill.columns, bill.rows);
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(report.exportPdf(path).ok());
        return path;
    }

    QTemporaryDir m_dir;
    Db::Connection m_connection{QStringLiteral("designer")};
};

TEST_F(Designer, MovedFieldIsSavedAndPrintsInItsNewPlace)
{
    auto window = openDesigner();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("单据打印格式设计器"));
    EXPECT_EQ(window->checkDirty(), QStringLiteral("False"));
    DesignCanvas *canvas = window->findChild<DesignCanvas *>(QStringLiteral("designCanvas"));
    ASSERT_NE(canvas, nullptr);
    const Template before = window->designer()->currentTemplate();
    const int index = itemIndex(before, BandKind::PageHeader, QStringLiteral("fbillno"));
    ASSERT_GE(index, 0);
    const DesignRef ref = DesignRef::ofItem(BandKind::PageHeader, index);

    drag(canvas, canvas->graphicFor(ref), QPoint(76, 0)); // 76 px at 96 dpi: about 20 mm
    const Item &moved = window->designer()->currentTemplate().band(BandKind::PageHeader)->items.at(index);
    const double oldX = before.band(BandKind::PageHeader)->items.at(index).x;
    EXPECT_NEAR(moved.x - oldX, 20, 0.6);
    EXPECT_DOUBLE_EQ(moved.y, before.band(BandKind::PageHeader)->items.at(index).y);
    EXPECT_EQ(window->checkDirty(), QStringLiteral("True"));

    window->findChild<QAction *>(QStringLiteral("MenuSaleToModule"))->trigger();
    EXPECT_EQ(recorder().lastText(), MsgSaved);
    EXPECT_EQ(window->checkDirty(), QStringLiteral("False"));

    const Template saved = stored();
    EXPECT_EQ(saved, window->designer()->currentTemplate());
    EXPECT_NEAR(saved.band(BandKind::PageHeader)->items.at(index).x, moved.x, 1e-9);
    ASSERT_TRUE(m_connection.open().ok());
    const auto row = loadBillPrint(m_connection.database(), 1);
    m_connection.close();
    EXPECT_EQ(row.value()->viewName, QStringLiteral("vGIn"));
    EXPECT_EQ(row.value()->fileName, QStringLiteral("bill-1.grf"));

    if (!havePdfToText())
        GTEST_SKIP() << "pdftotext is not installed";
    const QRectF oldBox = wordBox(pdfOf(before, QStringLiteral("before.pdf")), 1, QStringLiteral("CGRK-0001"));
    const QRectF newBox = wordBox(pdfOf(saved, QStringLiteral("after.pdf")), 1, QStringLiteral("CGRK-0001"));
    ASSERT_FALSE(oldBox.isNull());
    EXPECT_NEAR(newBox.left() - oldBox.left(), (moved.x - oldX) * 72 / 25.4, 2.0);
}

TEST_F(Designer, ClosingAChangedDesignAsks)
{
    auto window = openDesigner();
    window->close(); // unchanged: no question
    EXPECT_TRUE(recorder().messages().isEmpty());

    window = openDesigner();
    window->designer()->addItem(ItemKind::Text);
    recorder().answerNext(MessageAnswer::No);
    window->close();
    EXPECT_EQ(recorder().lastText(), MsgTemplateChanged);
    EXPECT_EQ(recorder().messages().last().icon, MessageIcon::Question);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(stored(), billTemplate(1)); // nothing stored

    window = openDesigner();
    window->designer()->addItem(ItemKind::Box);
    recorder().answerNext(MessageAnswer::Yes);
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(stored().band(BandKind::PageHeader)->items.last().kind, ItemKind::Box);
}

TEST_F(Designer, FailedSaveSaysSoStoresNothingAndKeepsTheWindowOpen)
{
    auto window = openDesigner();
    window->designer()->addItem(ItemKind::Line);
    {
        ASSERT_TRUE(m_connection.open().ok());
        QSqlQuery q(m_connection.database());
        ASSERT_TRUE(q.exec(
            QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON tblBillPrint BEGIN SELECT RAISE(ABORT, 'disk full'); END")));
        m_connection.close();
    }
    EXPECT_FALSE(window->MenuSaleToModule_Click());
    EXPECT_TRUE(recorder().lastText().contains(QStringLiteral("disk full")));
    EXPECT_EQ(window->checkDirty(), QStringLiteral("True"));
    EXPECT_EQ(stored(), billTemplate(1));

    recorder().answerNext(MessageAnswer::Yes);
    window->close();
    EXPECT_TRUE(window->isVisible()); // the save on closing failed: the design stays
    recorder().answerNext(MessageAnswer::No);
    window->close();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(Designer, FieldDescriptionsCopyNameAndCaption)
{
    auto window = openDesigner();
    QStringList copied;
    whenOpen<QDialog>([&](QDialog *dialog) {
        auto *grid = dialog->findChild<QTableWidget *>(QStringLiteral("vsf1"));
        EXPECT_EQ(grid->rowCount(), 2);
        grid->setCurrentCell(0, 1);
        dialog->findChild<QPushButton *>(QStringLiteral("cmdCopy1"))->click();
        copied.append(QApplication::clipboard()->text());
        dialog->findChild<QPushButton *>(QStringLiteral("cmdCopy2"))->click();
        copied.append(QApplication::clipboard()->text());
        dialog->findChild<QPushButton *>(QStringLiteral("cmdXPOK"))->click();
    });
    window->findChild<QAction *>(QStringLiteral("MenuFieldDescription"))->trigger();
    EXPECT_EQ(copied, (QStringList{QStringLiteral("fbillno"), QStringLiteral("单据编号")}));
}

TEST_F(Designer, PreviewWithoutRecordsAndSaveAsFile)
{
    auto window = openDesigner();
    bool previewed = false;
    whenOpen<PrintPreviewWindow>([&](PrintPreviewWindow *dialog) {
        previewed = true;
        dialog->reject();
    });
    window->findChild<QAction *>(QStringLiteral("MenuPreview"))->trigger();
    EXPECT_TRUE(previewed);

    FileDialogs::setChooser([](const FileDialogs::Request &) { return QString(); });
    window->MenuFileSaveAS_Click();
    EXPECT_TRUE(recorder().messages().isEmpty());

    const QString path = m_dir.filePath(QStringLiteral("导出.grf"));
    FileDialogs::setChooser([&](const FileDialogs::Request &request) {
        EXPECT_EQ(request.kind, FileDialogs::Request::Save);
        EXPECT_EQ(request.filter, QStringLiteral("单据打印模板文件(*.grf)"));
        return path;
    });
    window->MenuFileSaveAS_Click();
    EXPECT_EQ(recorder().lastText(), MsgExported);
    EXPECT_EQ(readTemplateFile(path).value(), window->designer()->currentTemplate());

    Dovrak::Testing::expectAsksBeforeReplacing(
        path, [&] { window->MenuFileSaveAS_Click(); }, MsgExported);
}

TEST_F(Designer, PanelToolsViewsAndPageSetupEditTheTemplate)
{
    auto window = openDesigner();
    TemplateDesigner *designer = window->designer();
    DesignCanvas *canvas = designer->canvas();

    canvas->select(DesignRef::ofItem(BandKind::PageFooter, 2));
    auto *text = designer->panel()->findChild<QLineEdit *>(QStringLiteral("propText"));
    ASSERT_NE(text, nullptr);
    text->setText(QStringLiteral("库管员:"));
    EXPECT_EQ(designer->currentTemplate().band(BandKind::PageFooter)->items.at(2).text, QStringLiteral("库管员:"));
    // A position is taken when it is left: past its bound with a word and no change, else as typed.
    auto *left = designer->panel()->findChild<FigureEdit *>(QStringLiteral("propX"));
    ASSERT_NE(left, nullptr);
    for (const auto &[typed, shouldTake] : {std::pair{QStringLiteral("5000"), false}, std::pair{QStringLiteral("-12.5"), true}}) {
        recorder().clear();
        const double before = designer->currentTemplate().band(BandKind::PageFooter)->items.at(2).x;
        left->setText(typed);
        left->setModified(true);
        Q_EMIT left->editingFinished();
        QCoreApplication::processEvents();
        EXPECT_EQ(recorder().texts().size(), shouldTake ? 0 : 1) << qPrintable(typed);
        EXPECT_DOUBLE_EQ(designer->currentTemplate().band(BandKind::PageFooter)->items.at(2).x,
                         shouldTake ? typed.toDouble() : before);
    }

    const qsizetype columns = designer->currentTemplate().table.columns.size();
    canvas->select(DesignRef::ofColumn(7));
    designer->deleteSelection();
    EXPECT_EQ(designer->currentTemplate().table.columns.size(), columns - 1);

    canvas->select(DesignRef::ofBand(BandKind::ReportFooter));
    designer->addItem(ItemKind::Summary);
    const Band *footer = designer->currentTemplate().band(BandKind::ReportFooter);
    ASSERT_EQ(footer->items.size(), 1);
    EXPECT_GE(footer->height, footer->items.first().height);
    EXPECT_EQ(canvas->selection(), DesignRef::ofItem(BandKind::ReportFooter, 0));

    window->findChild<QAction *>(QStringLiteral("MenuPageView"))->trigger();
    EXPECT_TRUE(canvas->isPageView());
    EXPECT_TRUE(window->findChild<QAction *>(QStringLiteral("MenuPageView"))->isChecked());
    EXPECT_FALSE(window->findChild<QAction *>(QStringLiteral("MenuNormalView"))->isChecked());
    EXPECT_NE(canvas->graphicFor(DesignRef::ofItem(BandKind::ReportFooter, 0)), nullptr);

    whenOpen<PageSetupDialog>([](PageSetupDialog *dialog) {
        dialog->findChild<QComboBox *>(QStringLiteral("cboPaper"))->setCurrentText(QStringLiteral("A5"));
        dialog->findChild<QComboBox *>(QStringLiteral("cboOrientation"))->setCurrentIndex(1);
        dialog->accept();
    });
    window->MenuPrintSetup_Click();
    EXPECT_EQ(designer->currentTemplate().page.paper, QStringLiteral("A5"));
    EXPECT_EQ(designer->currentTemplate().page.orientation, Orientation::Landscape);
    EXPECT_DOUBLE_EQ(designer->currentTemplate().page.width, 148);

    window->grab().save(m_dir.filePath(QStringLiteral("designer.png")));
    if (qEnvironmentVariableIsSet("DOVRAK_SCREENSHOT_DIR"))
        window->grab().save(qEnvironmentVariable("DOVRAK_SCREENSHOT_DIR") + QStringLiteral("/designer.png"));
    recorder().answerNext(MessageAnswer::No);
}

// A margin typed past its bound is refused with a word when OK is pressed, and the dialog stays open on
// it; a figure within bounds is taken as typed.
TEST(PageSetupFigures, AMarginPastItsBoundKeepsTheDialogOpen)
{
    recorder().clear();
    PageSetupDialog dialog((Template()));
    auto *margin = dialog.findChild<FigureEdit *>(QStringLiteral("txtMargin0"));
    ASSERT_NE(margin, nullptr);
    margin->setText(QStringLiteral("2500"));
    margin->setModified(true);
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(recorder().texts(), QStringList{QStringLiteral("数值超出范围：最大 2,000")});
    EXPECT_EQ(margin->text(), QStringLiteral("2500"));

    margin->setText(QStringLiteral("12.5"));
    margin->setModified(true);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(dialog.pageSetup().marginLeft, 12.5);
    EXPECT_DOUBLE_EQ(dialog.pageSetup().marginTop, 12);
}

// A template of a page header of 30 mm, titles of 8, rows of 6 and a page footer of 11: a page needs 55
// mm between its top and bottom margins.
Template templateOfBands()
{
    Template t;
    t.bands = {Band{BandKind::PageHeader, 30, {}}, Band{BandKind::ColumnHeader, 8, {}}, Band{BandKind::Detail, 6, {}},
               Band{BandKind::PageFooter, 11, {}}};
    return t;
}

// Margins are taken only where they leave room for a page of the template: its page header, one row
// under the titles and its page footer between the top and bottom margins, and 10 mm across. Any
// other set-up is refused with a message naming the room left, and the dialog stays open on it.
TEST(PageSetupFigures, MarginsThatLeaveNoRoomForAPageAreRefusedNamingTheRoomLeft)
{
    const struct
    {
        const char *what;
        double left, top, right, bottom;
        bool landscape;
        QString refusal; // none: taken
    } cases[] = {
        // A4 is 297 mm high: 150 + 150 leave nothing.
        {"both 150", 15, 150, 15, 150, false,
         QStringLiteral("页边距过大，上下边距之间只剩 0 毫米，放不下页眉、一行明细和页脚所需的 55 毫米!")},
        // 297 - 120 - 125 = 52.
        {"52 mm left", 15, 120, 15, 125, false,
         QStringLiteral("页边距过大，上下边距之间只剩 52 毫米，放不下页眉、一行明细和页脚所需的 55 毫米!")},
        // 297 - 121 - 121 = 55: just room.
        {"55 mm left", 15, 121, 15, 121, false, QString()},
        // Turned, the page is 210 mm high: 210 - 80 - 80 = 50.
        {"landscape", 15, 80, 15, 80, true,
         QStringLiteral("页边距过大，上下边距之间只剩 50 毫米，放不下页眉、一行明细和页脚所需的 55 毫米!")},
        // 210 - 100 - 100 = 10 across: just room; 210 - 101 - 100 = 9: none.
        {"10 mm across", 100, 12, 100, 12, false, QString()},
        {"9 mm across", 101, 12, 100, 12, false, QStringLiteral("页边距过大，纸张上没有可打印的地方!")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        recorder().clear();
        PageSetupDialog dialog(templateOfBands());
        dialog.findChild<QComboBox *>(QStringLiteral("cboOrientation"))->setCurrentIndex(c.landscape ? 1 : 0);
        const double margins[4] = {c.left, c.top, c.right, c.bottom};
        for (int i = 0; i < 4; ++i) {
            auto *margin = dialog.findChild<FigureEdit *>(QStringLiteral("txtMargin%1").arg(i));
            ASSERT_NE(margin, nullptr);
            margin->setText(QString::number(margins[i]));
            margin->setModified(true);
        }
        dialog.accept();
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_TRUE(recorder().texts().isEmpty()) << recorder().texts().join(u'\n').toStdString();
            EXPECT_DOUBLE_EQ(dialog.pageSetup().marginTop, c.top);
        } else {
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(recorder().texts(), QStringList{c.refusal});
        }
    }
}

// Across, a page set-up must leave room for the table's narrowest fit: its columns at their least (two
// characters and "…" each, the figures not being known before the records are read) in type no smaller
// than 7 pt. Margins that leave less are refused naming the width left and the width the table needs;
// a millimetre more is taken. Twelve columns on A4 need more than the 10 mm that 100 and 100 leave, and
// than the 30 mm that 90 and 90 leave.
TEST(PageSetupFigures, MarginsThatLeaveLessWidthThanTheTableNeedsAreRefusedNamingTheWidthLeft)
{
    Template table = templateOfBands();
    for (int c = 1; c <= 12; ++c)
        table.table.columns.append(Column{QStringLiteral("f%1").arg(c), QStringLiteral("列%1").arg(c), 15});
    const auto refusalFor = [&table](double left, double right) {
        recorder().clear();
        PageSetupDialog dialog(table);
        const double margins[2] = {left, right};
        for (int i = 0; i < 2; ++i) {
            auto *margin = dialog.findChild<FigureEdit *>(QStringLiteral("txtMargin%1").arg(2 * i));
            margin->setText(QString::number(margins[i]));
            margin->setModified(true);
        }
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, recorder().texts().isEmpty());
        return recorder().texts().join(u'\n');
    };
    const QRegularExpression named(
        QStringLiteral("^页边距过大，左右边距之间只剩 (\\d+) 毫米，放不下表格最窄所需的 ([0-9.]+) 毫米!$"));
    for (const auto &[margin, left] : {std::pair{100, 10}, std::pair{90, 30}}) {
        SCOPED_TRACE(left);
        const QString refusal = refusalFor(margin, margin);
        const QRegularExpressionMatch match = named.match(refusal);
        ASSERT_TRUE(match.hasMatch()) << refusal.toStdString();
        EXPECT_EQ(match.captured(1).toInt(), left);
        const double needed = match.captured(2).toDouble();
        EXPECT_GT(needed, left);
        EXPECT_LT(needed, 12 * 15) << "no more than the columns as designed";
        // Margins are typed to a tenth of a millimetre: whole ones that leave a millimetre or more
        // beyond the need, and short of it.
        const int roomy = int(std::floor((210 - needed - 1) / 2));
        EXPECT_EQ(refusalFor(roomy, roomy), QString());
        const int cramped = int(std::ceil((210 - needed + 1) / 2));
        EXPECT_EQ(named.match(refusalFor(cramped, cramped)).captured(1).toInt(), 210 - 2 * cramped);
    }
}

// The designer's 页面设置 keeps to the same rule with the template's own bands: margins that leave a
// millimetre less than its page header, a row under the titles and its page footer need are refused,
// and the template keeps its page.
TEST_F(Designer, PageSetUpWithoutRoomForAPageIsRefusedAndTheTemplateKeepsItsPage)
{
    auto window = openDesigner();
    const Template before = window->designer()->currentTemplate();
    const double needed = before.bandHeight(BandKind::PageHeader) + before.bandHeight(BandKind::ColumnHeader)
        + before.bandHeight(BandKind::Detail) + before.bandHeight(BandKind::PageFooter);
    ASSERT_GT(needed, 11) << "room for more than the least a page has";
    const double top = before.page.pageHeight() - before.page.marginBottom - (needed - 1);
    recorder().clear();
    QStringList refusals;
    whenOpen<PageSetupDialog>([&](PageSetupDialog *dialog) {
        auto *margin = dialog->findChild<FigureEdit *>(QStringLiteral("txtMargin1"));
        margin->setText(QString::number(top));
        margin->setModified(true);
        dialog->accept();
        refusals = recorder().texts();
        if (dialog->isVisible())
            dialog->reject();
    });
    window->MenuPrintSetup_Click();
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_TRUE(refusals.first().startsWith(QStringLiteral("页边距过大，上下边距之间只剩"))) << refusals.first().toStdString();
    EXPECT_EQ(window->designer()->currentTemplate().page, before.page);
}

// A window's check that the designer can open its account set: a set that another program holds is
// said to be busy, any other failure to open it is the designer's own "数据库连接失败!".
TEST(DesignerConnection, ASetHeldByAnotherProgramIsSaidBusyAnyOtherFailureAFailedConnection)
{
    const struct
    {
        QString cause;
        QString said;
    } cases[] = {
        {QStringLiteral("database is locked Unable to execute statement"), MsgDatabaseBusy},
        {QStringLiteral("/no/such/set.kx: file not found"), MsgConnectionFailed},
        {QStringLiteral("file is not a database"), MsgConnectionFailed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cause.toStdString());
        recorder().clear();
        warnConnectionFailed(Db::openProblem(c.cause));
        EXPECT_EQ(recorder().texts(), QStringList{c.said});
        EXPECT_EQ(recorder().messages().value(0).icon, MessageIcon::Warning);
    }
}

// A designer that could not read the stored template said why and does not open: a design begun on an
// empty page would be saved over the template it could not read. One that read it opens.
TEST_F(Designer, ADesignerThatCouldNotReadItsTemplateSaysWhyAndDoesNotOpen)
{
    Db::Connection missing(QStringLiteral("designer-missing-set"));
    missing.setConnectionString(m_dir.filePath(QStringLiteral("不在这里.kx")));
    recorder().clear();
    frmUserDesign unread(std::make_unique<BillPrintTarget>(missing, 1, QStringLiteral("单据打印格式设计器")));
    EXPECT_FALSE(unread.isLoaded());
    ASSERT_EQ(recorder().messages().size(), 1);
    EXPECT_TRUE(recorder().lastText().startsWith(MsgConnectionFailed)) << qPrintable(recorder().lastText());
    {
        const Dovrak::Testing::ModalCloser closer;
        EXPECT_EQ(unread.exec(), QDialog::Rejected);
        EXPECT_EQ(closer.closed(), 0) << "the designer opened";
    }
    recorder().clear();
    frmUserDesign read(std::make_unique<BillPrintTarget>(m_connection, 1, QStringLiteral("单据打印格式设计器")));
    EXPECT_TRUE(read.isLoaded());
    const Dovrak::Testing::ModalCloser closer;
    read.exec();
    EXPECT_EQ(closer.closed(), 1);
    EXPECT_TRUE(recorder().messages().isEmpty()) << qPrintable(recorder().lastText());
}

// A field's type typed into the record-set fields is a figure from 0 to 255: anything else is refused
// naming the bound when the cell is left, and a save while the cell holds such a text saves nothing.
TEST_F(Designer, AFieldTypeOutOfItsBoundIsRefusedNamingIt)
{
    auto window = openDesigner();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    TemplateDesigner *designer = window->designer();
    designer->canvas()->select(DesignRef::page());
    auto *fields = designer->panel()->findChild<Sheet *>(QStringLiteral("propFields"));
    ASSERT_NE(fields, nullptr);
    const Template before = designer->currentTemplate();
    ASSERT_FALSE(before.fields.isEmpty());
    EXPECT_EQ(Dovrak::Testing::typedFiguresGoneWrong(*fields,
                                                     {{0, 1, QStringLiteral("-7"), QStringLiteral("数值超出范围：最小 0")},
                                                      {0, 1, QStringLiteral("abc"), QStringLiteral("请录入数字!")},
                                                      {0, 1, QStringLiteral("999"), QStringLiteral("数值超出范围：最大 255")},
                                                      {0, 1, QStringLiteral("1.5"), QStringLiteral("请录入整数!")},
                                                      {0, 1, QStringLiteral("0,75"), QStringLiteral("请录入数字!")}}),
              QStringList());
    EXPECT_EQ(designer->currentTemplate().fields, before.fields) << "nothing refused is taken";
    EXPECT_FALSE(designer->isChanged());

    EXPECT_EQ(Dovrak::Testing::typedFiguresGoneWrong(*fields, {{0, 1, QStringLiteral("255"), {}}, {1, 1, QString(), {}}}),
              QStringList());
    EXPECT_EQ(designer->currentTemplate().fields.at(0).type, 255);
    EXPECT_EQ(designer->currentTemplate().fields.at(1).type, 0) << "an emptied type is type 0";
    EXPECT_EQ(fields->sheetModel()->text(1, 1), QStringLiteral("0"));

    // Typed and not left: the save takes it or refuses it.
    const auto typeWithoutLeaving = [&](const QString &text) {
        fields->setFocus();
        ASSERT_TRUE(fields->setCurrentCell(0, 1));
        QTest::keyClick(fields, Qt::Key_F2);
        QWidget *editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
    };
    typeWithoutLeaving(QStringLiteral("300"));
    recorder().clear();
    EXPECT_FALSE(window->MenuSaleToModule_Click());
    EXPECT_EQ(recorder().texts(), QStringList{QStringLiteral("数值超出范围：最大 255")});
    EXPECT_EQ(stored().fields, before.fields) << "nothing saved";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

    typeWithoutLeaving(QStringLiteral("12"));
    recorder().clear();
    EXPECT_TRUE(window->MenuSaleToModule_Click());
    EXPECT_EQ(recorder().texts(), QStringList{MsgSaved});
    EXPECT_EQ(stored().fields.at(0).type, 12);
    EXPECT_EQ(stored().fields.at(1).type, 0);
}

TEST_F(Designer, ReportKindsAndWorkFilesAreTargetsToo)
{
    ReportPrintTarget report(m_connection, 202);
    ASSERT_TRUE(report.load().ok());
    EXPECT_TRUE(report.load().value().isEmpty());
    ASSERT_TRUE(report.save(serializeTemplate(stockLedgerTemplate())).ok());
    ASSERT_TRUE(m_connection.open().ok());
    EXPECT_TRUE(loadReportPrint(m_connection.database(), 200).value().has_value());
    m_connection.close();

    const QString work = m_dir.filePath(QStringLiteral("selfReportModule.grf"));
    frmUserDesign window(std::make_unique<FileTarget>(work));
    EXPECT_EQ(window.findChild<QAction *>(QStringLiteral("MenuFieldDescription")), nullptr);
    window.designer()->addColumn();
    EXPECT_TRUE(window.MenuSaleToModule_Click());
    EXPECT_EQ(readTemplateFile(work).value(), window.designer()->currentTemplate());

    // A stored template that is not ours opens the starting layout and says why.
    QFile foreign(work);
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write("<GridppReport/>");
    foreign.close();
    frmUserDesign again(std::make_unique<FileTarget>(work));
    EXPECT_EQ(recorder().lastText(), MsgNotATemplate);
}

// The designer of the receipts' template on a copy of the demonstration set, whose stored receipts are
// what a page set-up is judged over. They print as the receipt window prints them: titled with the
// kind's name, their figures with the decimals of the window's number columns.
class StoredReceipts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_path = Dovrak::Testing::makeAccountSet();
        ASSERT_FALSE(m_path.isEmpty());
        m_connection.setConnectionString(m_path);
        ASSERT_TRUE(m_connection.open().ok());
        QSqlQuery q(m_connection.database());
        ASSERT_TRUE(
            q.exec(QStringLiteral("SELECT fFieldName, fNumberDec FROM tblBillInfoEntry WHERE ftypeid = 1 AND fType = 2")));
        while (q.next())
            m_decimals.insert(q.value(0).toString(), q.value(1).toInt());
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT DISTINCT finterid FROM vGIn ORDER BY finterid")));
        while (q.next())
            m_receipts.append(q.value(0).toLongLong());
        m_connection.close();
        ASSERT_GE(m_receipts.size(), 2);
    }

    BillPrinting receiptPrinting() const
    {
        return {QStringLiteral("vGIn"), [decimals = m_decimals](Template &t) {
                    t.title = QStringLiteral("采购入库单");
                    for (auto field = decimals.cbegin(); field != decimals.cend(); ++field)
                        t.setFieldFormat(field.key(), fixedDecimalsFormat(field.value()));
                }};
    }

    std::unique_ptr<frmUserDesign> openDesigner()
    {
        auto window = std::make_unique<frmUserDesign>(std::make_unique<BillPrintTarget>(
            m_connection, 1, QStringLiteral("单据打印格式设计器"), QStringLiteral("bill-1.grf"), receiptPrinting()));
        window->resize(1600, 1000);
        window->show();
        return window;
    }

    // The template stored for the receipts now, as its bytes.
    QByteArray storedContent()
    {
        EXPECT_TRUE(m_connection.open().ok());
        const auto row = loadBillPrint(m_connection.database(), 1);
        m_connection.close();
        EXPECT_TRUE(row && row->has_value());
        return row && row->has_value() ? row->value().content : QByteArray();
    }

    // The report a stored receipt prints as, with the receipt's lines: through the stored template, or
    // through `design` as it would be stored.
    std::unique_ptr<Report> printedReceipt(qint64 receipt, const Template *design = nullptr)
    {
        auto report = std::make_unique<Report>();
        EXPECT_TRUE(report->loadFromBytes(design ? serializeTemplate(*design) : storedContent()).ok());
        receiptPrinting().asPrinted(report->layout());
        EXPECT_TRUE(m_connection.open().ok());
        QSqlQuery lines(m_connection.database());
        lines.prepare(QStringLiteral("SELECT * FROM vGIn WHERE finterid = ? ORDER BY forderid"));
        lines.addBindValue(receipt);
        EXPECT_TRUE(lines.exec());
        EXPECT_GT(fetchRecordsFromQuery(report->records(), lines), 0);
        m_connection.close();
        return report;
    }

    // The most room across any stored receipt needs as it prints on the template stored now, or on
    // `design`.
    double widestPrinted(const Template *design = nullptr)
    {
        double widest = 0;
        for (const qint64 receipt : std::as_const(m_receipts)) {
            const std::unique_ptr<Report> report = printedReceipt(receipt, design);
            const QList<WidestTexts> texts = *widestColumnTexts(report->layout().table, report->records());
            widest = std::max(widest,
                              pageRoomNeeded(report->layout(), KnownRecords{&report->records(), &texts, {}, nullptr}).width);
        }
        return widest;
    }

    // Every stored receipt previews through the stored template without a refusal.
    void expectEveryReceiptPreviews(QWidget *parent)
    {
        for (const qint64 receipt : std::as_const(m_receipts)) {
            SCOPED_TRACE(receipt);
            recorder().clear();
            const std::unique_ptr<Report> report = printedReceipt(receipt);
            bool previewed = false;
            whenOpen<PrintPreviewWindow>([&](PrintPreviewWindow *preview) {
                previewed = true;
                preview->reject();
            });
            printPreview(*report, parent);
            EXPECT_TRUE(previewed);
            EXPECT_EQ(recorder().texts(), QStringList()) << "the preview lays the receipt out without a refusal";
        }
    }

    // Types `left` and `right` into the margins of A4 in the window's 页面设置 and presses OK: the messages
    // it shows, none where the set-up is taken.
    static QStringList a4Margins(frmUserDesign &window, double left, double right)
    {
        return pageSetUpRefusals(
            [&window] { window.MenuPrintSetup_Click(); },
            {QStringLiteral("A4"), {{QStringLiteral("txtMargin0"), left}, {QStringLiteral("txtMargin2"), right}}});
    }

    QString m_path;
    Db::Connection m_connection{QStringLiteral("stored-receipts")};
    QHash<QString, int> m_decimals;
    QList<qint64> m_receipts;
};

// A page set-up is judged over the widest the stored receipts print: the custom 80 mm paper with 5 mm
// margins, where no receipt's table fits, and A4 margins that leave less than the widest receipt needs
// are refused naming the room left and the room needed; A4 margins that leave that room are taken, and
// then every stored receipt previews on it.
TEST_F(StoredReceipts, APageSetUpIsTakenExactlyWhereEveryStoredReceiptPrints)
{
    const double widest = widestPrinted(); // the most any stored receipt needs across, as it prints
    ASSERT_GT(widest, 70) << "a receipt wider than the 80 mm paper leaves";
    ASSERT_LT(widest, 180);
    const auto tenths = [](double mm) { return std::floor(mm * 10 + 1e-9) / 10; };
    const double roomy = tenths((210 - widest) / 2);        // the widest margins that leave it on A4
    const double cramped = std::round(roomy * 10 + 1) / 10; // a tenth of a millimetre more
    const QRegularExpression refusal(
        QStringLiteral("^页边距过大，左右边距之间只剩 ([0-9.]+) 毫米，放不下(\\S+)最窄所需的 ([0-9.]+) 毫米!$"));
    const struct
    {
        const char *what;
        QString paper;
        double width, height, left, right;
        bool taken;
    } cases[] = {
        {"custom 80 x 200, 5 and 5", QStringLiteral("Custom"), 80, 200, 5, 5, false},
        {"A4, 71.3 and 71.3", QStringLiteral("A4"), 210, 297, 71.3, 71.3, false},
        {"A4, a tenth short of the widest receipt", QStringLiteral("A4"), 210, 297, cramped, cramped, false},
        {"A4, room for the widest receipt", QStringLiteral("A4"), 210, 297, roomy, roomy, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto window = openDesigner();
        const PageSetup before = window->designer()->currentTemplate().page;
        const QStringList refusals = pageSetUpRefusals([&] { window->MenuPrintSetup_Click(); },
                                                       {c.paper,
                                                        {{QStringLiteral("txtPaperWidth"), c.width},
                                                         {QStringLiteral("txtPaperHeight"), c.height},
                                                         {QStringLiteral("txtMargin0"), c.left},
                                                         {QStringLiteral("txtMargin2"), c.right}}});
        const PageSetup after = window->designer()->currentTemplate().page;
        if (!c.taken) {
            ASSERT_EQ(refusals.size(), 1) << refusals.join(u'\n').toStdString();
            const QRegularExpressionMatch named = refusal.match(refusals.first());
            ASSERT_TRUE(named.hasMatch()) << refusals.first().toStdString();
            EXPECT_NEAR(named.captured(1).toDouble(), c.width - c.left - c.right, 0.05);
            // The room the widest stored receipt needs, named rounded up to a hundredth.
            EXPECT_GE(named.captured(3).toDouble(), widest - 1e-9);
            EXPECT_LT(named.captured(3).toDouble(), widest + 0.01);
            EXPECT_EQ(after, before) << "the template keeps its page";
            recorder().answerNext(MessageAnswer::No);
            continue;
        }
        EXPECT_EQ(refusals, QStringList());
        EXPECT_DOUBLE_EQ(after.marginLeft, c.left);
        EXPECT_DOUBLE_EQ(after.marginRight, c.right);
        recorder().clear();
        ASSERT_TRUE(window->MenuSaleToModule_Click());
        EXPECT_EQ(recorder().texts(), QStringList{MsgSaved});
        expectEveryReceiptPreviews(window.get());
    }
}

// An edit made after a page set-up was taken is judged again as the design is saved, over the stored
// receipts: the date moved further right in the page header, or columns of amounts added to the table,
// on A4 margins that left room for the widest receipt as it was, need more than they leave. The save is
// refused in the set-up's words, naming the room left and the room needed, and so is the save on closing
// with 是; nothing is stored, and the edit and the set-up stay in the window. On margins that leave the
// room the edited receipts need, the same edit is saved, and every stored receipt then previews on it.
// (A column made wider needs no more room: the table is fitted into the room there is, its figures
// whole; nor does the table's type set larger, which is set smaller again down to the readable floor.)
TEST_F(StoredReceipts, AnEditThatNeedsMoreRoomThanThePageSetUpLeavesIsNotSaved)
{
    const QByteArray stored = storedContent();
    const Template original = parseTemplate(stored).value();
    const int date = itemIndex(original, BandKind::PageHeader, QStringLiteral("fdate"));
    ASSERT_GE(date, 0);
    // Edits made in the window as a user makes them; the last figure typed is left for the save to take.
    const auto typeFigure = [](TemplateDesigner &designer, const QString &name, double figure) {
        auto *edit = designer.panel()->findChild<FigureEdit *>(name);
        ASSERT_NE(edit, nullptr) << name.toStdString();
        edit->setText(QString::number(figure));
        edit->setModified(true);
    };
    const struct
    {
        const char *what;
        std::function<void(TemplateDesigner &)> edit;
        QString holds; // what the refusal names the room for
    } edits[] = {
        {"the date moved 20 mm right",
         [&](TemplateDesigner &designer) {
             designer.canvas()->select(DesignRef::ofItem(BandKind::PageHeader, date));
             typeFigure(designer, QStringLiteral("propX"),
                        designer.currentTemplate().band(BandKind::PageHeader)->items.at(date).x + 20);
         },
         QStringLiteral("页眉")},
        {"three columns of amounts added",
         [](TemplateDesigner &designer) {
             for (int added = 0; added < 3; ++added) {
                 designer.addColumn();
                 designer.panel()
                     ->findChild<QComboBox *>(QStringLiteral("propColumnField"))
                     ->setCurrentText(QStringLiteral("famount"));
             }
         },
         QStringLiteral("表格")},
    };
    const auto tenths = [](double mm) { return std::floor(mm * 10 + 1e-9) / 10; };
    const double widest = widestPrinted();
    const QRegularExpression refusal(
        QStringLiteral("^页边距过大，左右边距之间只剩 ([0-9.]+) 毫米，放不下(\\S+)最窄所需的 ([0-9.]+) 毫米!$"));
    for (const auto &e : edits) {
        SCOPED_TRACE(e.what);
        // Each edit is made to the template as it was stored first.
        ASSERT_TRUE(m_connection.open().ok());
        ASSERT_TRUE(saveBillPrint(m_connection.database(), 1, stored).ok());
        m_connection.close();
        // The design as the edit leaves it, and the room its receipts need.
        Template edited;
        {
            auto window = openDesigner();
            e.edit(*window->designer());
            ASSERT_TRUE(window->designer()->panel()->takeTyped());
            edited = window->designer()->currentTemplate();
            recorder().answerNext(MessageAnswer::No);
            window->close();
        }
        const double needed = widestPrinted(&edited); // the most any stored receipt needs across, edited
        ASSERT_GT(needed, widest + 0.5) << "the edit needs more room across";
        ASSERT_LT(needed, 200);
        // Opens the designer, takes A4 margins of `margin` in its 页面设置, makes the edit and saves: the window
        // and whether it saved.
        const auto editAndSave = [&](double margin, Template &expected) {
            auto window = openDesigner();
            EXPECT_EQ(a4Margins(*window, margin, margin), QStringList()) << "the set-up is taken";
            expected = edited;
            expected.page = window->designer()->currentTemplate().page;
            e.edit(*window->designer());
            recorder().clear();
            const bool saved = window->MenuSaleToModule_Click();
            EXPECT_EQ(window->designer()->currentTemplate(), expected) << "the edit as typed, on the set-up taken";
            return std::pair{std::move(window), saved};
        };

        // Margins that leave room for the widest receipt as it was, and not for it edited.
        const QByteArray before = storedContent();
        const double cramped = tenths((210 - widest) / 2);
        Template expected;
        auto [window, saved] = editAndSave(cramped, expected);
        EXPECT_FALSE(saved);
        ASSERT_EQ(recorder().texts().size(), 1) << recorder().texts().join(u'\n').toStdString();
        const QString refused = recorder().lastText();
        EXPECT_EQ(recorder().messages().last().icon, MessageIcon::Warning);
        const QRegularExpressionMatch named = refusal.match(refused);
        ASSERT_TRUE(named.hasMatch()) << refused.toStdString();
        EXPECT_NEAR(named.captured(1).toDouble(), 210 - 2 * cramped, 0.05);
        EXPECT_EQ(named.captured(2), e.holds);
        // The room named is the widest of each field any stored receipt holds: no less than the widest
        // receipt needs, more where the widest figures of two columns are not on one receipt.
        const double namedRoom = named.captured(3).toDouble();
        EXPECT_GE(namedRoom, needed - 0.005) << "the room the widest edited receipt needs";
        EXPECT_EQ(storedContent(), before) << "nothing is stored";
        EXPECT_EQ(window->checkDirty(), QStringLiteral("True"));

        // Closing with 是 saves the same way: refused, and the window stays open on the design.
        recorder().clear();
        recorder().answerNext(MessageAnswer::Yes);
        window->close();
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(recorder().texts(), (QStringList{MsgTemplateChanged, refused}));
        EXPECT_EQ(storedContent(), before) << "nothing is stored";
        EXPECT_EQ(window->designer()->currentTemplate(), expected) << "the edit and the set-up stay in the window";
        recorder().answerNext(MessageAnswer::No);
        window->close();
        EXPECT_FALSE(window->isVisible());

        // Margins that leave the room named (shown to a hundredth) and a tenth more: the same edit is saved,
        // and every receipt prints on it.
        auto [roomyWindow, roomySaved] = editAndSave(tenths((210 - namedRoom - 0.1) / 2), expected);
        EXPECT_TRUE(roomySaved);
        EXPECT_EQ(recorder().texts(), QStringList{MsgSaved});
        EXPECT_EQ(parseTemplate(storedContent()).value(), expected);
        expectEveryReceiptPreviews(roomyWindow.get());
    }
}

// A save whose reading of the stored receipts is stopped with 取消 (on closing with 是), or which cannot
// read them, stores nothing and keeps the window open on the design. The receipts are read from a view
// that gives their lines over and over (as a set of years of bills takes long to read), or from one
// that cannot be read.
TEST_F(StoredReceipts, ASaveWhoseReadingIsStoppedOrFailsStoresNothing)
{
    {
        ASSERT_TRUE(m_connection.open().ok());
        QSqlQuery q(m_connection.database());
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE VIEW vGInRepeated AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                                          "SELECT i + 1 FROM n WHERE i < 2000000) SELECT v.* FROM n CROSS JOIN vGIn v")));
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE VIEW vGInUnread AS SELECT finterid FROM tblNoSuchLines")));
        m_connection.close();
    }
    const struct
    {
        const char *what;
        QString view;
        bool closing;
        QStringList said;
    } cases[] = {
        {"取消 on closing with 是", QStringLiteral("vGInRepeated"), true, {MsgTemplateChanged}},
        {"a view that cannot be read", QStringLiteral("vGInUnread"), false, {MsgStoredBillsUnread}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(m_connection.open().ok());
        QSqlQuery q(m_connection.database());
        q.prepare(QStringLiteral("UPDATE tblBillPrint SET fViewName = ? WHERE ftypeid = 1"));
        q.addBindValue(c.view);
        ASSERT_TRUE(q.exec());
        m_connection.close();
        const QByteArray before = storedContent();
        auto window = openDesigner();
        window->designer()->addItem(ItemKind::Box);
        const Template edited = window->designer()->currentTemplate();

        // 取消 is pressed once the progress of the reading shows.
        bool cancelled = false;
        QTimer pressCancel;
        QObject::connect(&pressCancel, &QTimer::timeout, [&] {
            auto *progress = window->findChild<PrintProgressWindow *>();
            if (cancelled || !progress || !progress->isVisible())
                return;
            EXPECT_EQ(progress->findChild<QLabel *>(QStringLiteral("lblProgress"))->text(), MsgReadingStoredBills);
            progress->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
            cancelled = true;
        });
        pressCancel.start(50);
        recorder().clear();
        if (c.closing) {
            recorder().answerNext(MessageAnswer::Yes);
            window->close();
        } else {
            EXPECT_FALSE(window->MenuSaleToModule_Click());
        }
        pressCancel.stop();
        EXPECT_EQ(cancelled, c.closing);
        EXPECT_EQ(recorder().texts(), c.said);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(storedContent(), before) << "nothing is stored";
        EXPECT_EQ(window->designer()->currentTemplate(), edited);
        EXPECT_EQ(window->checkDirty(), QStringLiteral("True"));
        recorder().answerNext(MessageAnswer::No);
        window->close();
    }
}

} // namespace
