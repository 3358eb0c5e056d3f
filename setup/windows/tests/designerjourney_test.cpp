// An administrator lays out the transfer bill from the main window: a header field dragged beside
// 摘要 and made a 工程 look-up, a floating-point grid column with two decimals and a formula moved one
// place to the left, the save; then a transfer entered with values in both, saved, and opened again.

#include "bills/windows/entrywindow.h"
#include "bills/windows/frmmainbill.h"
#include "bills/windows/lookupwidgets.h"
#include "common/ui/sheet.h"
#include "main/core/login.h"
#include "main/windows/frmmain.h"
#include "setup/windows/frmmainbillself.h"
#include "setup/windows/frmmainbillselfa.h"
#include "setup/windows/frmmainbillselfb.h"
#include "testsupport/accountsetfixture.h"
#include "testsupport/entrywindowdriver.h"
#include "testsupport/modal.h"
#include "testsupport/testenvironment.h"

#include <QAction>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

// Gives each test an account set of its own and keeps its path in m_path, which the log-in and the
// queries both use. A test calls logIn before it builds frmMain, so the main window starts with a
// session.
class DesignerJourney : public ::testing::Test
{
protected:
    void SetUp() override { m_path = Testing::makeAccountSet(); }

    void logIn(const QString &user)
    {
        const Result<Session> outcome = Login::checkLogin(m_path, user, QString(), Session());
        ASSERT_TRUE(outcome.ok()) << outcome.error().toStdString();
        Login::startSession(*outcome);
    }

    QString query(const QString &sql, const QVariantList &values = {}) { return Testing::queryText(m_path, sql, values); }

    // Rows are counted from 1 here and from 0 in the model, hence row - 1: row 3 is written to
    // model row 2. Model column 1 takes the value. A value the model refuses fails with its row
    // number.
    static void pick(Setup::PropertySheet *sheet, int row, const QVariant &value)
    {
        SheetModel *model = sheet->grid()->sheetModel();
        ASSERT_TRUE(model->setData(model->index(row - 1, 1), value, Qt::EditRole)) << row;
    }

    // Moves a box as a user would, by a press, one move and a release sent straight to the widget.
    // `by` is a distance in pixels, not a target, so callers subtract the box's present position.
    static void dragBox(QWidget *box, QPoint by)
    {
        // The origin is taken once, before the press. The box may follow the pointer during the
        // drag, and mapping again after that would add its own movement to the pointer's.
        const QPoint origin = box->mapToGlobal(QPoint(0, 0));
        const QPoint from(5, 5);
        const auto send = [box, origin](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
            QMouseEvent event(type, QPointF(at), QPointF(origin + at), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(box, &event);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(QEvent::MouseMove, from + by, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, from + by, Qt::NoButton);
    }

    QString m_path;
};

// The stages build on one another in one account set: the entry window shows what the designer
// saved, and the second opening uses the id of the bill just stored. Their order cannot change.
TEST_F(DesignerJourney, AFieldAndAColumnDesignedForTransfersAreEnteredStoredAndShownAgain)
{
    logIn(u"管理员"_s);
    frmMain main;
    bool designed = false;
    // The handler is registered before the menu action is triggered, because the designer is
    // worked while it is open, inside that trigger.
    Testing::whenOpen<Setup::frmMainBillSelf>([&designed](Setup::frmMainBillSelf *designer) {
        designed = true;
        Testing::messages().answerNext(MessageAnswer::Yes);
        designer->MenuAddMainInfo_Click();
        // Boxes are numbered from 1 and header() from 0, so box 5 is header().at(4).
        Setup::DesignBox *added = designer->box(5);
        ASSERT_NE(added, nullptr);
        // Beside 摘要, which stands at (240, 1140) and is 6600 twips wide.
        dragBox(added, QPoint(480 - added->x(), 76 - added->y()));
        // A pixel is 15 twips: 480 * 15 = 7200, which is 360 past the end of 摘要 (240 + 6600 =
        // 6840), and 76 * 15 = 1140 is the same top.
        EXPECT_EQ(designer->design().header().at(4).left, 480 * 15);
        EXPECT_EQ(designer->design().header().at(4).top, 1140);
        {
            std::unique_ptr<Setup::frmMainBillSelfA> sheet(designer->setupInfoA(5));
            ASSERT_NE(sheet, nullptr);
            pick(sheet.get(), Setup::SheetA::Caption, u"工程:"_s);
            pick(sheet.get(), Setup::SheetA::Kind, u"核算项目"_s);
            pick(sheet.get(), Setup::SheetA::TreeClass, u"工程"_s);
            ASSERT_TRUE(sheet->saveSelfItem());
        }
        Testing::messages().answerNext(MessageAnswer::Yes);
        designer->MenuInsertBillEntry_Click();
        {
            std::unique_ptr<Setup::frmMainBillSelfB> sheet(designer->setupInfoB(10));
            ASSERT_NE(sheet, nullptr);
            pick(sheet.get(), Setup::SheetB::Caption, u"吊装费"_s);
            pick(sheet.get(), Setup::SheetB::DataType, u"浮点数"_s);
            pick(sheet.get(), Setup::SheetB::Decimals, 2);
            // With the 2 typed in grid column 5 of the entry window this gives 2 * 2 = 4.00; the
            // other number typed there, 3900, would give 7800.
            pick(sheet.get(), Setup::SheetB::Formula, u"E#*2"_s);
            ASSERT_TRUE(sheet->saveSelfItem());
        }
        Testing::activate(designer);
        designer->grid()->setFocus();
        // MenuColBack_Click takes no argument, so the current cell has to name the column to move.
        // After the move 吊装费 is at index 9 of the entry grid and 备注 at 10.
        designer->grid()->setCurrentCell(0, 9);
        designer->MenuColBack_Click();
        Testing::control<QAction>(designer, u"Save"_s)->trigger();
        // The designer's message ends in a half-width exclamation mark, that of the entry window
        // further down in a full-width one; the two texts are not interchangeable.
        EXPECT_EQ(Testing::messages().lastText(), u"数据保存成功!"_s);
        designer->reject();
    });
    main.action(u"MenuSelf10"_s)->trigger();
    // Had the handler never run, none of its expectations would have been checked; this flag
    // tells.
    ASSERT_TRUE(designed);

    QString id;
    bool ran = Testing::withEntryWindow([&] { main.action(u"MenuDB"_s)->trigger(); },
                                        [&](Testing::EntryWindowDriver &bill) {
                                            // The keys are field numbers of the entry window,
                                            // where the designed field is 4 although the designer
                                            // calls it 5. Its code 02 is shown as a name and
                                            // stored as the id 221.
                                            bill.fillHeader({{1, u"01"_s}, {2, u"02"_s}, {4, u"02"_s}});
                                            EXPECT_EQ(bill.header(4)->currentText(), u"江宁科技园3号厂房"_s);
                                            bill.type(0, 1, u"01.001"_s);
                                            bill.type(0, 5, u"2"_s);
                                            bill.type(0, 6, u"3900"_s);
                                            EXPECT_EQ(bill.cell(0, 9), u"4.00"_s) << "the column's formula";
                                            EXPECT_EQ(bill.grid()->sheetModel()->headerData(9, Qt::Horizontal).toString(),
                                                      u"吊装费"_s);
                                            EXPECT_EQ(bill.save(), QStringList{u"数据保存成功！"_s});
                                        });
    ASSERT_TRUE(ran);
    id = query(u"SELECT max(finterid) FROM icstockbill WHERE ftrantype = 9"_s);
    EXPECT_EQ(query(u"SELECT fMainSelfAD5 FROM icstockbill WHERE finterid = ?"_s, {id}), u"221"_s);
    EXPECT_EQ(query(u"SELECT fEntrySelfBD10 FROM icstockbillentry WHERE finterid = ?"_s, {id}).toDouble(), 4.0);
    // The view has to carry the designed fields too, the look-up by its name (fMainSelfAD5Name)
    // and not by the id the table stores.
    EXPECT_EQ(
        Testing::rowsTextIn(m_path, u"SELECT fMainSelfAD5Name, fEntrySelfBD10 FROM vDB WHERE finterid = ?"_s, {id}, {u"/"_s}),
        u"江宁科技园3号厂房/4.0"_s);

    Bills::BillContext context(9, Bills::BillMode::Modify, id.toInt(), {id.toInt()}, true);
    ran = Testing::withEntryWindow([&] { Bills::showEntryWindow(context, &main); },
                                   [&](Testing::EntryWindowDriver &bill) {
                                       EXPECT_EQ(bill.header(4)->currentText(), u"江宁科技园3号厂房"_s);
                                       EXPECT_EQ(bill.cell(0, 9), u"4.00"_s);
                                       EXPECT_EQ(bill.cell(0, 10), QString()) << "备注 moved one place right";
                                   });
    ASSERT_TRUE(ran);
}

// The header controls of an entry window (labels and inputs of the fields, not the templates), by name,
// with their places in the window.
QHash<QString, QRect> headerControls(QWidget *window)
{
    // The expression is anchored at both ends and its number may not begin with 0: teB(3) is
    // taken, teB(0) is not. Being static, it is built once for all calls.
    static const QRegularExpression names(u"^(lblA|td|lblB|teB)\\(([1-9][0-9]*)\\)$"_s);
    return Testing::placesInWindow(window, names);
}

TEST_F(DesignerJourney, TwoHeaderFieldsAddedToTheReceiptLeaveTheOthersInPlaceAndAreEnteredLast)
{
    logIn(u"管理员"_s);
    frmMain main;
    QHash<QString, QRect> before;
    ASSERT_TRUE(Testing::withEntryWindow([&] { main.action(u"MenuStockIn"_s)->trigger(); },
                                         [&](Testing::EntryWindowDriver &bill) { before = headerControls(bill.window()); }));
    ASSERT_EQ(before.size(), 12) << "six fields, each a label and an input";

    bool designed = false;
    Testing::whenOpen<Setup::frmMainBillSelf>([&designed](Setup::frmMainBillSelf *designer) {
        designed = true;
        // Each addition asks its own question, so an answer is queued in each round. The number of
        // fields after adding is the new box's number: six fields make it 7, then 8.
        for (const QString &caption : {u"车号:"_s, u"运单号:"_s}) {
            Testing::messages().answerNext(MessageAnswer::Yes);
            designer->MenuAddMainInfo_Click();
            designer->box(int(designer->design().header().size()))->setText(caption);
        }
        // Both come at (200, 800) twips, over 收货仓库; the user drags them to a row of their own
        // below 摘要 (1680 twips), 车号 at the left and 运单号 700 pixels further right, beyond the
        // right edge of 摘要 and of the design.
        Setup::DesignBox *carNumber = designer->box(7);
        Setup::DesignBox *waybill = designer->box(8);
        EXPECT_EQ(waybill->pos(), carNumber->pos()) << "both at (200, 800)";
        dragBox(carNumber, QPoint(16, 112) - carNumber->pos());
        dragBox(waybill, QPoint(713, 112) - waybill->pos());
        EXPECT_EQ(designer->design().header().at(7).left, 713 * 15);
        EXPECT_EQ(designer->design().header().at(7).top, 1680);
        Testing::control<QAction>(designer, u"Save"_s)->trigger();
        EXPECT_EQ(Testing::messages().lastText(), u"数据保存成功!"_s);
        designer->reject();
    });
    main.action(u"MenuSelf2"_s)->trigger();
    ASSERT_TRUE(designed);
    // The inner query orders the rows before they are joined. Field 7 gets 6 and field 8 gets 7,
    // so the first new field shares its 6 with the sixth; the Tab steps below check that the new
    // ones still follow 摘要.
    EXPECT_EQ(query(u"SELECT group_concat(ftabindex, ',') FROM (SELECT ftabindex FROM tblBillInfo "
                    "WHERE ftypeid = 1 ORDER BY findex)"_s),
              u"1,2,3,4,5,6,6,7"_s)
        << "each new field's number less one";

    bool entered = Testing::withEntryWindow(
        [&] { main.action(u"MenuStockIn"_s)->trigger(); },
        [&](Testing::EntryWindowDriver &bill) {
            const QHash<QString, QRect> after = headerControls(bill.window());
            ASSERT_EQ(after.size(), 16);
            for (auto it = before.cbegin(); it != before.cend(); ++it)
                EXPECT_EQ(after.value(it.key()), it.value()) << qPrintable(it.key()) << " keeps its place and size";
            for (const QString &added : {u"teB(3)"_s, u"teB(4)"_s, u"lblB(3)"_s, u"lblB(4)"_s}) {
                // value() of a missing name is an empty rectangle, which intersects nothing, so
                // the overlap checks below would pass for a control that is not there.
                ASSERT_TRUE(after.contains(added)) << qPrintable(added);
                for (auto it = before.cbegin(); it != before.cend(); ++it)
                    EXPECT_FALSE(after.value(added).intersects(it.value()))
                        << qPrintable(added) << " over " << qPrintable(it.key());
            }
            EXPECT_FALSE(after.value(u"teB(3)"_s).intersects(after.value(u"lblB(4)"_s)));
            // 运单号 reaches past the design's right edge, so at the others' scale past the window's.
            EXPECT_GT(after.value(u"teB(4)"_s).right(), bill.window()->width());

            // Tab leads from 摘要 to the two new fields, then into the lines; each new field shows
            // whole on the screen, its label with it, while it has the focus.
            const QRect screen = bill.window()->screen()->availableGeometry();
            // Checks label and input alike. A shown part smaller than the control means something
            // clips it; a part of full size may still lie outside the screen's available area,
            // hence the second check.
            const auto showsWhole = [&](const QString &label, QWidget *input) {
                for (QWidget *control : {Testing::control<QWidget>(bill.window(), label), input}) {
                    const QRect shown = Testing::shownOnScreen(control);
                    EXPECT_EQ(shown.size(), control->size()) << qPrintable(control->objectName()) << " is cut";
                    EXPECT_TRUE(screen.contains(shown)) << qPrintable(control->objectName()) << " off the screen";
                }
            };
            auto *summary = Testing::control<QLineEdit>(bill.window(), u"teB(2)"_s);
            auto *carNumber = Testing::control<QLineEdit>(bill.window(), u"teB(3)"_s);
            auto *waybill = Testing::control<QLineEdit>(bill.window(), u"teB(4)"_s);
            summary->setFocus();
            QTest::keyClick(summary, Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), carNumber);
            showsWhole(u"lblB(3)"_s, carNumber);
            QTest::keyClicks(carNumber, u"JA-12345"_s);
            QTest::keyClick(carNumber, Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), waybill);
            showsWhole(u"lblB(4)"_s, waybill);
            QTest::keyClicks(waybill, u"YD-778"_s);
            QTest::keyClick(waybill, Qt::Key_Tab);
            // The focus may be in an editor inside the grid or on the grid itself, and
            // isAncestorOf is false for the widget itself.
            EXPECT_TRUE(bill.grid()->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == bill.grid());

            bill.fillHeader({{1, u"01"_s}, {2, u"02.001"_s}});
            bill.fillLine(0, {{1, u"01.001"_s}, {5, u"2"_s}, {6, u"3900"_s}});
            EXPECT_EQ(bill.save(), QStringList{u"数据保存成功！"_s});
        });
    ASSERT_TRUE(entered);
    const QString id = query(u"SELECT max(finterid) FROM icstockbill WHERE ftrantype = 1"_s);
    // In SQL a NULL on either side of || makes the whole NULL, so the text matches when both
    // fields were stored. The field names end in the fields' numbers, 7 and 8.
    EXPECT_EQ(query(u"SELECT fMainSelfAA7 || '/' || fMainSelfAA8 FROM icstockbill WHERE finterid = ?"_s, {id}),
              u"JA-12345/YD-778"_s);
    EXPECT_EQ(query(u"SELECT fqty FROM icstockbillentry WHERE finterid = ?"_s, {id}).toDouble(), 2.0);
}

// The menu entry exists for this user, and the refusal comes when it is triggered. The closer
// stands ready before the trigger; its count of 0 says that no dialog was opened, and the message
// that the action did run.
TEST_F(DesignerJourney, ANormalUserIsRefusedTheDesignerWhateverTheMenuShows)
{
    Testing::addUser(m_path, u"赵六"_s, QString(), {u"A01"_s});
    logIn(u"赵六"_s);
    frmMain main;
    Testing::ModalCloser closer;
    ASSERT_NE(main.action(u"MenuSelf10"_s), nullptr);
    main.action(u"MenuSelf10"_s)->trigger();
    EXPECT_EQ(closer.closed(), 0);
    EXPECT_EQ(Testing::messages().lastText(), u"您无此权限！请与系统管理员联系"_s);
}

} // namespace
