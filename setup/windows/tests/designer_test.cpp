/*
 * Drives the bill designer as a user does, with menu commands, keys and mouse drags, and compares
 * what the window shows with the design it holds and with the account set's tables. The window
 * loads its design while it is constructed, so a test that needs other data for the load changes
 * the tables before that. Answers to questions are queued before the command that asks. The design
 * measures in twips and the window in pixels, 15 twips to a pixel; boxes are numbered from 1,
 * while header() and columns() count from 0.
 */
#include "setup/core/designsave.h"
#include "setup/core/mdlmain.h"
#include "setup/windows/clsqombsetup.h"
#include "setup/windows/frmmainbillself.h"
#include "setup/windows/frmmainbillselfa.h"
#include "setup/windows/frmmainbillselfb.h"
#include "setup/windows/tests/administratortest.h"

#include "common/platform/callertokens.h"
#include "common/session/session.h"
#include "common/ui/sheet.h"
#include "testsupport/modal.h"
#include "testsupport/testenvironment.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QSqlDatabase>
#include <QTableWidget>
#include <QTest>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

class DesignerWindow : public Setup::Testing::AdministratorTest
{
protected:
    // Type 9 loads with four header fields and nine grid columns, so the first field added becomes
    // box 5 and the first column added has index 9.
    static Setup::DesignTarget transfer() { return {9, u"仓库调拨单"_s, u"vDB"_s, u"D"_s}; }
    // Type 1 loads with six header fields, so the first one added becomes box 7.
    static Setup::DesignTarget receipt() { return {1, u"采购入库单"_s, u"vGIn"_s, u"A"_s}; }

    // Must come before the command: the question is asked and answered inside the call.
    static void answer(MessageAnswer reply) { Testing::messages().answerNext(reply); }

    // A press, a move and a release of the left button, at places of `box` as it stood at the press.
    static void drag(QWidget *box, QPoint from, QPoint to)
    {
        // The box moves while it is dragged. Global places mapped afresh after the move would
        // count the distance already covered a second time.
        const QPoint origin = box->mapToGlobal(QPoint(0, 0));
        const auto send = [box, origin](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
            QMouseEvent event(type, QPointF(at), QPointF(origin + at), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(box, &event);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
};

TEST_F(DesignerWindow, ShowsTheTransferDesign)
{
    Setup::frmMainBillSelf designer(transfer(), m_path);
    EXPECT_EQ(designer.windowTitle(), u"单据自定义"_s);
    EXPECT_EQ(Testing::control<QLabel>(&designer, u"lblTitle"_s)->text(), u"仓库调拨单单据自定义"_s);
    Setup::DesignBox *summary = designer.box(4);
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->objectName(), u"txt(4)"_s);
    EXPECT_EQ(summary->text(), u"摘要:"_s);
    EXPECT_EQ(summary->geometry().topLeft(), QPoint(16, 76)) << "240 and 1140 twips";
    EXPECT_EQ(summary->width(), 440) << "6600 twips";
    QTableWidget *grid = designer.grid();
    ASSERT_EQ(grid->columnCount(), 9);
    EXPECT_EQ(grid->horizontalHeaderItem(6)->text(), u"金额"_s);
    // 1400 / 15 is 93.3, shown as 93 whole pixels. Turned back that would be 1395 twips, so the
    // stored width cannot be recovered from the grid.
    EXPECT_EQ(grid->columnWidth(0), 93) << "1400 twips";
    EXPECT_EQ(grid->item(grid->rowCount() - 1, 8)->text(), u"I"_s);
    EXPECT_TRUE(designer.saveButton()->isEnabled());
}

TEST_F(DesignerWindow, AMissingAccountSetIsReportedAndNotCreated)
{
    const QString missing = QDir(QFileInfo(m_path).absolutePath()).filePath(u"没有的账套.kx"_s);
    Setup::frmMainBillSelf designer(transfer(), missing);
    EXPECT_TRUE(Testing::messages().contains(u"数据库文件不存在或读取错误!"_s))
        << qPrintable(Testing::messages().texts().join(u'|'));
    // SQLite by default creates a missing file when it is told to open it, so the absence of the
    // file is checked as well.
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(designer.grid()->columnCount(), 0);
    EXPECT_FALSE(designer.saveButton()->isEnabled()) << "nothing loaded, nothing to save";
    EXPECT_FALSE(QSqlDatabase::contains(Setup::mdlMain::ConnectionName)) << "no dead connection is left behind";
}

TEST_F(DesignerWindow, AFailedLoadKeepsWhatLoadedAndDisablesTheSave)
{
    // A second field with index 3 for type 9 makes the load fail; box 2 is there all the same.
    exec(u"INSERT INTO tblBillInfo (ftypeid, findex, fcaption, fFieldName) VALUES (9, 3, '重复:', 'fexplanation')"_s);
    Setup::frmMainBillSelf designer(transfer(), m_path);
    ASSERT_EQ(Testing::messages().messages().size(), 1);
    EXPECT_EQ(Testing::messages().messages().first().icon, MessageIcon::None);
    EXPECT_NE(designer.box(2), nullptr);
    EXPECT_FALSE(designer.saveButton()->isEnabled());
}

TEST_F(DesignerWindow, AddingAHeaderFieldAsksAndPlacesItAtTheSameSpot)
{
    Setup::frmMainBillSelf designer(transfer(), m_path);
    answer(MessageAnswer::No);
    designer.MenuAddMainInfo_Click();
    EXPECT_EQ(designer.box(5), nullptr);
    EXPECT_EQ(Testing::messages().lastText(), u"确定要新增主表信息吗?"_s);

    answer(MessageAnswer::Yes);
    designer.MenuAddMainInfo_Click();
    answer(MessageAnswer::Yes);
    designer.MenuAddMainInfo_Click();
    Setup::DesignBox *fifth = designer.box(5);
    Setup::DesignBox *sixth = designer.box(6);
    ASSERT_NE(fifth, nullptr);
    ASSERT_NE(sixth, nullptr);
    EXPECT_EQ(fifth->text(), u"自定义项目:"_s);
    // 200 / 15 and 800 / 15 give 13 and 53 in whole pixels, 1755 / 15 and 495 / 15 give 117 and
    // 33.
    EXPECT_EQ(fifth->geometry(), QRect(13, 53, 117, 33)) << "at 200 and 800 twips, 1755 × 495";
    EXPECT_EQ(sixth->geometry(), fifth->geometry()) << "on top of the fifth until dragged away";
    // The tab index is a text and counts from 0, so box 5 has 4; the number in the field name
    // counts from 1 like the box.
    EXPECT_EQ(designer.design().header().at(4).tabIndex, u"4"_s);
    EXPECT_EQ(designer.design().header().at(5).tabIndex, u"5"_s);
    EXPECT_EQ(designer.design().header().at(5).fieldName, u"fMainSelfAD6"_s);

    // Ctrl+A in a header box is the command, not the box's select-all.
    designer.show();
    Testing::activate(&designer);
    designer.box(1)->setFocus();
    answer(MessageAnswer::Yes);
    QTest::keyClick(designer.box(1), Qt::Key_A, Qt::ControlModifier);
    EXPECT_NE(designer.box(7), nullptr);
}

TEST_F(DesignerWindow, DraggingABoxMovesTheFieldInTwips)
{
    Setup::frmMainBillSelf designer(transfer(), m_path);
    designer.show();
    Setup::DesignBox *summary = designer.box(4);
    ASSERT_NE(summary, nullptr);
    drag(summary, QPoint(10, 5), QPoint(110, 25));
    // The box starts at 16, 76 and the mouse goes 100 right and 20 down, which makes 116, 96, or
    // 1740 and 1440 twips.
    EXPECT_EQ(summary->pos(), QPoint(116, 96));
    const Setup::HeaderItem &field = designer.design().header().at(3);
    EXPECT_EQ(field.left, 116 * 15);
    EXPECT_EQ(field.top, 96 * 15);
    EXPECT_EQ(field.width, 6600) << "a box moved keeps its stored width";

    // Its right edge resizes it.
    const int right = summary->width() - 2;
    // Pressed 2 pixels inside the right edge, the drag changes the width instead of the place: 440
    // - 40 is 400 pixels, 6000 twips.
    drag(summary, QPoint(right, 5), QPoint(right - 40, 5));
    EXPECT_EQ(designer.design().header().at(3).width, 400 * 15);
}

TEST_F(DesignerWindow, TheGridStandsBelowTheHeaderBoxesAndShowsEveryRow)
{
    const Setup::DesignTarget targets[] = {receipt(), transfer()};
    for (const Setup::DesignTarget &target : targets) {
        SCOPED_TRACE(target.typeId);
        Setup::frmMainBillSelf designer(target, m_path);
        designer.show();
        // The places compared below are settled only after the pending layout events have run.
        QApplication::processEvents();
        const auto checkApart = [&designer](const char *when) {
            SCOPED_TRACE(when);
            QTableWidget *grid = designer.grid();
            const QRect gridPlace = grid->geometry();
            // bottom() is the last pixel row inside the box, so a box may end directly above the
            // grid but not share a row with it.
            for (const Setup::HeaderItem &field : designer.design().header())
                EXPECT_LT(designer.box(field.index)->geometry().bottom(), gridPlace.top()) << qPrintable(field.caption);
            // The caption row and the last row, with the column letters, show whole.
            EXPECT_TRUE(grid->viewport()->rect().contains(grid->visualItemRect(grid->item(9, 0)))) << "row 10";
            const QRect surface = Testing::control<QWidget>(&designer, u"picDesign"_s)->rect();
            EXPECT_TRUE(surface.contains(gridPlace)) << "the window holds the grid";
        };
        checkApart("as loaded");
        answer(MessageAnswer::Yes);
        designer.MenuAddMainInfo_Click();
        answer(MessageAnswer::Yes);
        designer.MenuAddMainInfo_Click();
        QApplication::processEvents();
        checkApart("with two fields added");
        // A box moved down over the grid moves the grid below it.
        Setup::DesignBox *first = designer.box(1);
        // The distance puts the box's top 20 pixels below the grid's present top: with the box at
        // 40 and the grid at 150 it moves by 130, to 170.
        drag(first, QPoint(5, 5), QPoint(5, 5 + designer.grid()->y() + 20 - first->y()));
        QApplication::processEvents();
        checkApart("with a box moved down");
    }
}

TEST_F(DesignerWindow, ABoxGoesWhereverItIsDraggedAndSized)
{
    Setup::frmMainBillSelf designer(receipt(), m_path);
    designer.show();
    answer(MessageAnswer::Yes);
    designer.MenuAddMainInfo_Click();
    Setup::DesignBox *added = designer.box(7);
    ASSERT_NE(added, nullptr);
    // Far to the right, past 摘要's right edge and the surface's: nothing stops or snaps it.
    drag(added, QPoint(5, 5), QPoint(5 + 700, 5 + 47));
    // The added box starts at 13, 53, so 700 and 47 more give 713, 100.
    EXPECT_EQ(added->pos(), QPoint(713, 100));
    const Setup::HeaderItem &field = designer.design().header().at(6);
    EXPECT_EQ(field.left, 713 * 15);
    EXPECT_EQ(field.top, 100 * 15);
    const int right = added->width() - 2;
    drag(added, QPoint(right, 5), QPoint(right + 300, 5));
    EXPECT_EQ(added->width(), 117 + 300);
    EXPECT_EQ(designer.design().header().at(6).width, 417 * 15);
    // Pressed near its left side, away from the edge that resizes, the box moves by 800 to x =
    // -87; a negative place is kept.
    drag(added, QPoint(5, 5), QPoint(5 - 800, 5));
    EXPECT_EQ(added->x(), 713 - 800) << "past the left edge too";
}

TEST_F(DesignerWindow, TypingIntoABoxChangesTheCaption)
{
    Setup::frmMainBillSelf designer(transfer(), m_path);
    designer.box(4)->setText(u"备注:"_s);
    EXPECT_EQ(designer.design().header().at(3).caption, u"备注:"_s);
}

TEST_F(DesignerWindow, AddingAndMovingGridColumns)
{
    Setup::frmMainBillSelf designer(transfer(), m_path);
    designer.show();
    Testing::activate(&designer);
    answer(MessageAnswer::Yes);
    designer.MenuInsertBillEntry_Click();
    EXPECT_EQ(Testing::messages().lastText(), u"确定要新增分录信息吗?"_s);
    QTableWidget *grid = designer.grid();
    ASSERT_EQ(grid->columnCount(), 10);
    EXPECT_EQ(grid->horizontalHeaderItem(9)->text(), u"自定义分录"_s);
    EXPECT_EQ(grid->columnWidth(9), 80);

    // Not in the grid: the commands do nothing.
    designer.box(1)->setFocus();
    designer.MenuColBack_Click();
    EXPECT_EQ(grid->horizontalHeaderItem(9)->text(), u"自定义分录"_s);

    grid->setFocus();
    grid->setCurrentCell(0, 9);
    // Each Ctrl+P moves the current column one place left and the current cell goes with it, so
    // two presses take it from index 9 to 7 and push 批号 and 备注 to the right.
    QTest::keyClick(&designer, Qt::Key_P, Qt::ControlModifier);
    QTest::keyClick(&designer, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(grid->horizontalHeaderItem(7)->text(), u"自定义分录"_s);
    EXPECT_EQ(grid->horizontalHeaderItem(8)->text(), u"批号"_s);
    EXPECT_EQ(grid->horizontalHeaderItem(9)->text(), u"备注"_s);
    EXPECT_EQ(grid->currentColumn(), 7);
    // Widths belong to the position and not to the column: the new column was 80 wide at index 9
    // and takes the 93 of index 7.
    EXPECT_EQ(grid->columnWidth(7), 93) << "position 8 keeps its width";
    QTest::keyClick(&designer, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(grid->horizontalHeaderItem(8)->text(), u"自定义分录"_s);

    // A width changed in the grid is the column's width, in twips.
    grid->setColumnWidth(8, 120);
    EXPECT_EQ(designer.design().columns().at(8).width, 1800);
    // Had the untouched width been read back from the grid, 93 pixels would have made it 1395.
    EXPECT_EQ(designer.design().columns().at(0).width, 1400) << "untouched widths stay as stored";
}

TEST_F(DesignerWindow, SavingChecksCaptionsStoresOnceAndDisablesItself)
{
    Setup::frmMainBillSelf designer(transfer(), m_path);
    designer.show();
    Testing::activate(&designer);
    // Blanks alone count as an empty caption. The refused save puts the focus into the box
    // concerned and leaves the button enabled.
    designer.box(3)->setText(u"  "_s);
    designer.saveButton()->trigger();
    EXPECT_EQ(Testing::messages().lastText(), u"项目名称不能为空!"_s);
    EXPECT_EQ(Testing::messages().messages().last().icon, MessageIcon::Warning);
    EXPECT_EQ(QApplication::focusWidget(), designer.box(3));
    EXPECT_TRUE(designer.saveButton()->isEnabled());

    designer.box(3)->setText(u"经手人:"_s);
    answer(MessageAnswer::Yes);
    designer.MenuAddMainInfo_Click();
    designer.saveButton()->trigger();
    EXPECT_EQ(Testing::messages().lastText(), u"数据保存成功!"_s);
    EXPECT_FALSE(designer.saveButton()->isEnabled());
    EXPECT_EQ(value(u"SELECT fcaption FROM tblBillInfo WHERE ftypeid = 9 AND findex = 3"_s).toString(), u"经手人:"_s);
    // The save also adds a column for the new field to icstockbill; a count of 1 means the table
    // has it.
    EXPECT_EQ(value(u"SELECT count(*) FROM pragma_table_info('icstockbill') WHERE name = 'fMainSelfAD5'"_s).toInt(), 1);
}

TEST_F(DesignerWindow, AFailedSaveShowsTheCauseAndTheStatementAndStaysEnabled)
{
    Setup::frmMainBillSelf designer(transfer(), m_path);
    answer(MessageAnswer::Yes);
    designer.MenuAddMainInfo_Click();
    // The line table loses a column the transfer's view reads: the view cannot be built.
    exec(u"ALTER TABLE icstockbillentry RENAME COLUMN fmemory TO fmemoryOld"_s);
    Testing::messages().clear();
    designer.saveButton()->trigger();
    const QList<Message> &shown = Testing::messages().messages();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.at(0).icon, MessageIcon::Error);
    EXPECT_TRUE(shown.at(0).text.contains(u"fmemory"_s)) << qPrintable(shown.at(0).text);
    EXPECT_FALSE(shown.at(1).text.isEmpty()) << "the statement in hand";
    EXPECT_EQ(shown.at(1).title, QString());
    EXPECT_TRUE(designer.saveButton()->isEnabled());
    EXPECT_EQ(designer.design().header().size(), 5) << "the design stays";
    // The failed save leaves no new column behind in the bill table.
    EXPECT_EQ(value(u"SELECT count(*) FROM pragma_table_info('icstockbill') WHERE name = 'fMainSelfAD5'"_s).toInt(), 0);
}

TEST_F(DesignerWindow, ADesignSavedMeanwhileByAnotherIsAWarningToReopen)
{
    Setup::frmMainBillSelf designer(transfer(), m_path);
    answer(MessageAnswer::Yes);
    designer.MenuAddMainInfo_Click();
    // Another designer saved the same added field first.
    Setup::BillDesign other(transfer());
    ASSERT_TRUE(Setup::loadDesign(m_db, other).ok());
    other.addHeaderField();
    other.header().last().caption = u"车号:"_s;
    ASSERT_TRUE(Setup::saveDesign(m_db, other).ok());
    Testing::messages().clear();
    designer.saveButton()->trigger();
    const QList<Message> &shown = Testing::messages().messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.at(0).text, Setup::MsgDesignChangedMeanwhile);
    EXPECT_EQ(shown.at(0).icon, MessageIcon::Warning);
    EXPECT_EQ(value(u"SELECT fcaption FROM tblBillInfo WHERE ftypeid = 9 AND findex = 5"_s).toString(), u"车号:"_s)
        << "the other's design stays";
    EXPECT_TRUE(designer.saveButton()->isEnabled());
}

TEST_F(DesignerWindow, DoubleClicksAndTheMenuOpenTheSheetOfTheFocusedItem)
{
    Setup::frmMainBillSelf designer(transfer(), m_path);
    designer.show();
    Testing::activate(&designer);
    bool sheetA = false;
    // The callback is set before the double-click, because the sheet opens within sendEvent;
    // sheetA is checked as soon as that returns.
    Testing::whenOpen<Setup::frmMainBillSelfA>([&sheetA](Setup::frmMainBillSelfA *sheet) {
        sheetA = true;
        SheetModel *model = sheet->grid()->sheetModel();
        // Row 0, column 1 is the value cell of the caption; writing it with EditRole stands for
        // the user's typing.
        model->setData(model->index(0, 1), u"附注:"_s, Qt::EditRole);
        Testing::control<QAction>(sheet, u"Save"_s)->trigger();
    });
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(5, 5), designer.box(4)->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(designer.box(4), &click);
    EXPECT_TRUE(sheetA);
    EXPECT_EQ(Testing::messages().lastText(), u"保存成功!"_s);
    EXPECT_EQ(designer.box(4)->text(), u"附注:"_s);

    int sheetColumn = 0;
    Testing::whenOpen<Setup::frmMainBillSelfB>([&sheetColumn](Setup::frmMainBillSelfB *sheet) {
        sheetColumn = sheet->currentColumn();
        Testing::control<QAction>(sheet, u"Exit"_s)->trigger();
    });
    Testing::activate(&designer);
    designer.grid()->setFocus();
    designer.grid()->setCurrentCell(0, 4);
    designer.MenuSetupInfo_Click();
    // The grid counts its columns from 0 and the sheet from 1, so cell column 4 is sheet column 5.
    EXPECT_EQ(sheetColumn, 5);
}

TEST_F(DesignerWindow, ClosingDropsTheChangesWithoutAsking)
{
    {
        // The inner block destroys the window before the table is read, so a write made on closing
        // or destruction would show below.
        Setup::frmMainBillSelf designer(transfer(), m_path);
        designer.show();
        designer.box(4)->setText(u"别的:"_s);
        Testing::messages().clear();
        Testing::control<QAction>(&designer, u"Exit"_s)->trigger();
        EXPECT_FALSE(designer.isVisible());
        EXPECT_TRUE(Testing::messages().messages().isEmpty());
    }
    EXPECT_EQ(value(u"SELECT fcaption FROM tblBillInfo WHERE ftypeid = 9 AND findex = 4"_s).toString(), u"摘要:"_s);
}

TEST_F(DesignerWindow, TheComponentKeepsItsValuesOnlyForItsTokenAndRefusesNonAdministrators)
{
    Setup::clsQOMBSetup setup;
    // The designer is left with reject, so selfBill returns false, yet the values passed with the
    // matching token remain in selfBillValues.
    Testing::whenOpen<Setup::frmMainBillSelf>([](Setup::frmMainBillSelf *designer) {
        EXPECT_EQ(Testing::control<QLabel>(designer, u"lblTitle"_s)->text(), u"仓库调拨单单据自定义"_s);
        designer->reject();
    });
    EXPECT_FALSE(setup.selfBill(9, u"仓库调拨单"_s, u"vDB"_s, u"D"_s, CallerToken::Setup_selfBill));
    EXPECT_EQ(Setup::selfBillValues().typeId, 9);

    // With the token of another command the call changes nothing: type 9 and prefix D stay, and no
    // message appears.
    EXPECT_FALSE(setup.selfBill(1, u"采购入库单"_s, u"vGIn"_s, u"A"_s, CallerToken::Setup_imExportData));
    EXPECT_EQ(Setup::selfBillValues().typeId, 9);
    EXPECT_EQ(Setup::selfBillValues().prefix, u"D"_s);
    EXPECT_TRUE(Testing::messages().messages().isEmpty());

    // From here the session is no administrator's: even the right token ends in the refusal, with
    // no window open.
    session().userType = 0;
    EXPECT_FALSE(setup.selfBill(1, u"采购入库单"_s, u"vGIn"_s, u"A"_s, CallerToken::Setup_selfBill));
    EXPECT_EQ(Testing::messages().lastText(), u"您无此权限！请与系统管理员联系"_s);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    Testing::messages().clear();
    // The message list must hold exactly one entry afterwards, so the command refuses once and
    // shows no other message.
    setup.imExportData(CallerToken::Setup_imExportData);
    EXPECT_EQ(Testing::messages().texts(), QStringList(1, u"您无此权限！请与系统管理员联系"_s));
}

} // namespace
