/*
 * Exercises the two property sheets of the bill designer, one for header fields and one for grid
 * columns. The fixture's designer holds the design; a sheet is requested by a number counted from
 * 1, edits a copy of that item's values and writes them into the design only when it is saved.
 * Tests therefore change rows of the sheet, save or step away, and compare the design before and
 * after. Most values are set through the sheet's model, while the number rows are typed by
 * keyboard and need an active window.
 */
#include "setup/windows/frmmainbillself.h"
#include "setup/windows/frmmainbillselfa.h"
#include "setup/windows/frmmainbillselfb.h"
#include "setup/windows/tests/administratortest.h"

#include "common/session/session.h"
#include "common/ui/sheet.h"
#include "testsupport/combocells.h"
#include "testsupport/modal.h"
#include "testsupport/sheettyping.h"
#include "testsupport/testenvironment.h"

#include <QAction>
#include <QApplication>
#include <QTableWidget>
#include <QTest>

#include <memory>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

// Row numbers passed to the helpers count from 1, as in the lists of hidden rows; the helpers
// convert them to the model's numbering from 0. Values stand in the model's column 1, the second
// one.
class PropertySheets : public Setup::Testing::AdministratorTest
{
protected:
    void SetUp() override
    {
        AdministratorTest::SetUp();
        // Built after the base set-up, which has to provide m_path first.
        m_designer = std::make_unique<Setup::frmMainBillSelf>(Setup::DesignTarget{9, u"仓库调拨单"_s, u"vDB"_s, u"D"_s}, m_path);
    }
    void TearDown() override
    {
        // The designer works on the account set, so it is destroyed before the base takes that
        // down.
        m_designer.reset();
        AccountSetTest::TearDown();
    }

    // Types or picks a value in column 2 of row `row` (numbered from 1) as the user does.
    static void enter(Setup::PropertySheet *sheet, int row, const QVariant &value)
    {
        // Row 5, for example, becomes index (4, 1). The edit role takes the value down the same
        // path as a finished cell edit, so dependent rows are refilled too.
        SheetModel *model = sheet->grid()->sheetModel();
        ASSERT_TRUE(model->setData(model->index(row - 1, 1), value, Qt::EditRole)) << row;
    }
    static QString shown(Setup::PropertySheet *sheet, int row) { return sheet->grid()->sheetModel()->text(row - 1, 1); }
    // Collects the hidden rows, counted from 1. Which rows show depends on the kind and data type,
    // so this list is how the tests see those rules.
    static QList<int> hiddenRows(Setup::PropertySheet *sheet)
    {
        QList<int> rows;
        for (int r = 0; r < sheet->grid()->sheetModel()->rowCount(); ++r) {
            if (sheet->grid()->isRowHidden(r))
                rows.append(r + 1);
        }
        return rows;
    }
    static bool locked(Setup::PropertySheet *sheet, int row) { return sheet->grid()->sheetModel()->isCellLocked(row - 1, 1); }

    // Owns the design that the sheets write into, and so must outlive them. The tests hold their
    // sheets in local pointers, which are gone before TearDown() runs.
    std::unique_ptr<Setup::frmMainBillSelf> m_designer;
};

TEST_F(PropertySheets, HeaderSheetShowsAFieldAndSavesItsKindAndClass)
{
    std::unique_ptr<Setup::frmMainBillSelfA> sheet(m_designer->setupInfoA(4));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowTitle(), u"单据自定义(主表)"_s);
    EXPECT_EQ(shown(sheet.get(), 1), u"摘要:"_s);
    EXPECT_EQ(shown(sheet.get(), 2), u"fexplanation"_s);
    EXPECT_TRUE(locked(sheet.get(), 2));
    EXPECT_EQ(shown(sheet.get(), 4), u"无"_s);
    // Rows 5, 6 and 8 have no meaning for a field without a kind. Choosing a basic-data class as
    // the kind brings back row 5, where the class is picked.
    EXPECT_EQ(hiddenRows(sheet.get()), QList<int>({5, 6, 8}));

    enter(sheet.get(), 4, u"核算项目"_s);
    EXPECT_EQ(hiddenRows(sheet.get()), QList<int>({6, 8}));
    EXPECT_EQ(shown(sheet.get(), 5), u"客户"_s) << "the first tree class";
    enter(sheet.get(), 5, u"工程"_s);
    enter(sheet.get(), 1, u"工程:"_s);
    Testing::control<QAction>(sheet.get(), u"Save"_s)->trigger();
    EXPECT_EQ(Testing::messages().lastText(), u"保存成功!"_s);
    // Field 4 of the sheet is index 3 in the design. Kind and class are stored as ids in text
    // form, "1" for a basic-data class and "8" for the chosen class.
    const Setup::HeaderItem &field = m_designer->design().header().at(3);
    EXPECT_EQ(field.kind, u"1"_s);
    EXPECT_EQ(field.classId, u"8"_s);
    EXPECT_EQ(field.caption, u"工程:"_s);
}

TEST_F(PropertySheets, HeaderSheetOfAnAddedFieldStoresKindZeroAndRefusesAClassWithoutTable)
{
    // Registers a class whose table does not exist, so that it can be picked in the sheet but must
    // be refused on saving.
    exec(
        u"INSERT INTO tblItemClass (fitemclassid, fItemName, fItemTable, fItemType) VALUES (6, '设备', 'tblNoSuchTable', '0')"_s);
    // Queued first, because adding a field asks for confirmation within the call.
    Testing::messages().answerNext(MessageAnswer::Yes);
    m_designer->MenuAddMainInfo_Click();
    {
        std::unique_ptr<Setup::frmMainBillSelfA> sheet(m_designer->setupInfoA(5));
        ASSERT_NE(sheet, nullptr);
        // A new field has no kind at all, unlike field 4, which shows the entry for none. Saving
        // it unchanged turns the missing kind and class into "0".
        EXPECT_EQ(shown(sheet.get(), 4), QString()) << "no kind selected";
        EXPECT_EQ(hiddenRows(sheet.get()), QList<int>({5, 6, 8}));
        EXPECT_TRUE(sheet->saveSelfItem());
        EXPECT_EQ(m_designer->design().header().at(4).kind, u"0"_s);
        EXPECT_EQ(m_designer->design().header().at(4).classId, u"0"_s);
    }
    // Opened afresh, so it starts from the values just saved and not from the first sheet's state.
    std::unique_ptr<Setup::frmMainBillSelfA> sheet(m_designer->setupInfoA(5));
    enter(sheet.get(), 4, u"核算项目"_s);
    enter(sheet.get(), 5, u"设备"_s);
    EXPECT_FALSE(sheet->saveSelfItem());
    EXPECT_EQ(Testing::messages().lastText(), u"请选择核算项目!"_s);
    // The kind was changed in the sheet before the refusal, so an unchanged "0" proves that the
    // check comes before any writing.
    EXPECT_EQ(m_designer->design().header().at(4).kind, u"0"_s) << "nothing written back";
}

TEST_F(PropertySheets, ColumnSheetStepsThroughTheColumnsWithoutWritingBack)
{
    std::unique_ptr<Setup::frmMainBillSelfB> sheet(m_designer->setupInfoB(7));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowTitle(), u"单据自定义(分录)"_s);
    EXPECT_EQ(shown(sheet.get(), 1), u"金额"_s);
    EXPECT_EQ(shown(sheet.get(), 6), u"浮点数"_s);
    EXPECT_EQ(shown(sheet.get(), 9), u"E#*F#"_s);
    // The hidden rows follow the data type: this decimal column shows rows 7, 10 and 11, which the
    // next column hides.
    EXPECT_EQ(hiddenRows(sheet.get()), QList<int>({4, 5, 8}));
    EXPECT_TRUE(locked(sheet.get(), 17)) << "role 9";
    EXPECT_TRUE(locked(sheet.get(), 18));

    sheet->showNext();
    EXPECT_EQ(sheet->currentColumn(), 8);
    EXPECT_EQ(shown(sheet.get(), 1), u"批号"_s);
    EXPECT_EQ(hiddenRows(sheet.get()), QList<int>({4, 5, 7, 10, 11}));
    sheet->showLast();
    EXPECT_EQ(sheet->currentColumn(), 9);
    // Locks belong to the column shown and not to the sheet, so those set for column 7 have to be
    // lifted when another column is filled in.
    EXPECT_FALSE(locked(sheet.get(), 17)) << "role 0: a refill unlocks";
    // Typed but not saved, to show that stepping to another column discards the edit.
    enter(sheet.get(), 1, u"说明"_s);
    sheet->showNext();
    EXPECT_EQ(sheet->currentColumn(), 9) << "nothing after the last column";
    sheet->showPrevious();
    EXPECT_EQ(m_designer->design().columns().at(8).caption, u"备注"_s) << "the column left is not written back";
    sheet->showFirst();
    EXPECT_EQ(sheet->currentColumn(), 1);
    // Stepping stops at both ends and does not wrap round.
    sheet->showPrevious();
    EXPECT_EQ(sheet->currentColumn(), 1);
}

TEST_F(PropertySheets, ColumnSheetForcesValuesOnAKindOrADataTypeAndSavesWithoutAMessage)
{
    std::unique_ptr<Setup::frmMainBillSelfB> sheet(m_designer->setupInfoB(6));
    ASSERT_NE(sheet, nullptr);
    enter(sheet.get(), 6, u"日期"_s);
    // Rows 7, 10 and 11 join the hidden ones, as a date has no use for them. Their values are
    // reset too, which the saved column shows below.
    EXPECT_EQ(hiddenRows(sheet.get()), QList<int>({4, 5, 7, 8, 10, 11}));
    Testing::messages().clear();
    Testing::control<QAction>(sheet.get(), u"Save"_s)->trigger();
    EXPECT_TRUE(Testing::messages().messages().isEmpty());
    // result() stays 0 until a dialog is accepted, so the check also holds for a sheet that is not
    // on the screen.
    EXPECT_TRUE(sheet->isVisible() || !sheet->result()) << "stays open";
    const Setup::ColumnItem &price = m_designer->design().columns().at(5);
    EXPECT_EQ(price.dataType, u"6"_s);
    // The three values are joined so that one comparison proves that each was forced to "0".
    EXPECT_EQ(price.numberDec + price.isSum + price.isRed, u"000"_s);

    sheet->showLast();
    enter(sheet.get(), 3, u"核算项目"_s);
    EXPECT_EQ(shown(sheet.get(), 4), u"客户"_s);
    EXPECT_EQ(hiddenRows(sheet.get()), QList<int>({5, 6, 7, 8, 9, 10, 11}));
    ASSERT_TRUE(sheet->saveSelfItem());
    const Setup::ColumnItem &memo = m_designer->design().columns().at(8);
    // Choosing a basic-data class forces the data type to "3" and empties the formula, hence
    // nothing after the last bar. Class "1" is the first class, which was filled in without a
    // choice.
    EXPECT_EQ(memo.kind + u'|' + memo.classId + u'|' + memo.dataType + u'|' + memo.formula, u"1|1|3|"_s);
    EXPECT_EQ(m_designer->grid()->horizontalHeaderItem(8)->text(), u"备注"_s);
}

TEST_F(PropertySheets, EveryListCellKeepsItsValueUntilAnEntryIsChosen)
{
    const int headerFields = int(m_designer->design().header().size());
    const int columns = int(m_designer->design().columns().size());
    // Without these two checks an empty design would let the loops below run zero times and the
    // test pass for nothing.
    ASSERT_GT(headerFields, 0);
    ASSERT_GT(columns, 0);
    // The sheet is shown and made active before its combo cells are visited. The list returned
    // names the cells whose value changed although no entry was chosen.
    const auto walk = [](Setup::PropertySheet *sheet) {
        sheet->show();
        QApplication::setActiveWindow(sheet);
        return Testing::comboCellsChangedWithoutAChoice(*sheet->grid());
    };
    for (int field = 1; field <= headerFields; ++field) {
        SCOPED_TRACE("header field " + std::to_string(field));
        std::unique_ptr<Setup::frmMainBillSelfA> sheet(m_designer->setupInfoA(field));
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(walk(sheet.get()), QStringList());
        // The same field as a record of a basic-data class shows the class row too.
        enter(sheet.get(), 4, u"核算项目"_s);
        // The kind entered here is not saved, so the design keeps its own value for the field.
        EXPECT_EQ(walk(sheet.get()), QStringList());
    }
    for (int column = 1; column <= columns; ++column) {
        SCOPED_TRACE("grid column " + std::to_string(column));
        std::unique_ptr<Setup::frmMainBillSelfB> sheet(m_designer->setupInfoB(column));
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(walk(sheet.get()), QStringList());
    }
}

} // namespace

namespace {

// A property sheet on the screen, taking the keyboard.
void activate(Setup::PropertySheet *sheet)
{
    sheet->show();
    QApplication::setActiveWindow(sheet);
    // Activation may arrive later than the call that asks for it, and typed keys go to the focus
    // widget of the active window, so typing must wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
}

} // namespace

// The number rows take whole numbers within their bounds as typed, or refuse them naming the bound, the
// cell staying open on what was typed; a required number row left empty is refused by 保存, as the setting
// windows refuse theirs; nothing refused reaches the design, nor 0 in place of an empty value.
TEST_F(PropertySheets, NumberRowsKeepWhatWasTypedOrSayWhyNot)
{
    // Both the tab index and the column number have 100 as their upper bound, so one text serves
    // both sheets.
    const QString aboveColumns = u"数值超出范围：最大 100"_s;
    {
        std::unique_ptr<Setup::frmMainBillSelfA> sheet(m_designer->setupInfoA(4));
        ASSERT_NE(sheet, nullptr);
        activate(sheet.get());
        Sheet &grid = *sheet->grid();
        const QString before = m_designer->design().header().at(3).tabIndex;
        // Each entry gives row, column, typed text and expected message; the result lists the
        // entries that behaved otherwise, so an empty list means success. The sheet's row
        // constants count from 1, hence the - 1.
        EXPECT_EQ(Testing::typedFiguresGoneWrong(grid,
                                                 {{Setup::SheetA::TabIndex - 1, 1, u"123456789012"_s, aboveColumns},
                                                  {Setup::SheetA::TabIndex - 1, 1, u"1e308"_s, aboveColumns},
                                                  {Setup::SheetA::TabIndex - 1, 1, u"2.5"_s, u"请录入整数!"_s},
                                                  {Setup::SheetA::TabIndex - 1, 1, u"-1"_s, u"数值超出范围：最小 0"_s}}),
                  QStringList());
        // The cell itself accepts an empty value without a message; the requirement is checked
        // only on saving.
        EXPECT_EQ(Testing::typedFiguresGoneWrong(grid, {{Setup::SheetA::TabIndex - 1, 1, QString(), {}}}), QStringList());
        Testing::messages().clear();
        Testing::control<QAction>(sheet.get(), u"Save"_s)->trigger();
        EXPECT_EQ(Testing::messages().texts(), QStringList{u"TabIndex不能为空!"_s});
        EXPECT_EQ(m_designer->design().header().at(3).tabIndex, before);

        EXPECT_EQ(Testing::typedFiguresGoneWrong(grid, {{Setup::SheetA::TabIndex - 1, 1, u"12"_s, {}}}), QStringList());
        Testing::messages().clear();
        Testing::control<QAction>(sheet.get(), u"Save"_s)->trigger();
        EXPECT_EQ(Testing::messages().texts(), QStringList{u"保存成功!"_s});
        EXPECT_EQ(m_designer->design().header().at(3).tabIndex, u"12"_s);
    }

    std::unique_ptr<Setup::frmMainBillSelfB> sheet(m_designer->setupInfoB(7));
    ASSERT_NE(sheet, nullptr);
    activate(sheet.get());
    Sheet &grid = *sheet->grid();
    // Copied by value, since a reference would follow the design and the comparisons below would
    // then prove nothing.
    const Setup::ColumnItem before = m_designer->design().columns().at(6);
    // 1,234.5 is both too large and not whole, and the bound is what gets reported. On the other
    // sheet 2.5 lies within the bounds and is therefore refused for not being whole.
    EXPECT_EQ(Testing::typedFiguresGoneWrong(grid,
                                             {{Setup::SheetB::Col - 1, 1, u"123456789012"_s, aboveColumns},
                                              {Setup::SheetB::Decimals - 1, 1, u"7"_s, u"数值超出范围：最大 6"_s},
                                              {Setup::SheetB::Decimals - 1, 1, u"1,234.5"_s, u"数值超出范围：最大 6"_s}}),
              QStringList());
    // 保存 while a cell holds a refused text says why and writes nothing back.
    ASSERT_EQ(Testing::typeIntoCell(grid, Setup::SheetB::Decimals - 1, 1, u"1e308"_s).messages,
              QStringList{u"数值超出范围：最大 6"_s});
    // Removes the message given while typing, so that the one found next must come from the save.
    Testing::messages().clear();
    Testing::control<QAction>(sheet.get(), u"Save"_s)->trigger();
    EXPECT_EQ(Testing::messages().texts(), QStringList{u"数值超出范围：最大 6"_s});
    EXPECT_EQ(m_designer->design().columns().at(6).numberDec, before.numberDec);
    // Escape abandons the refused text and closes the cell; left open, it would get in the way of
    // the next typing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

    EXPECT_EQ(Testing::typedFiguresGoneWrong(grid, {{Setup::SheetB::Decimals - 1, 1, QString(), {}}}), QStringList());
    Testing::messages().clear();
    Testing::control<QAction>(sheet.get(), u"Save"_s)->trigger();
    EXPECT_EQ(Testing::messages().texts(), QStringList{u"小数点位数不能为空!"_s});
    // The cursor is moved to the row that has to be filled in.
    EXPECT_EQ(grid.currentRow(), Setup::SheetB::Decimals - 1);
    EXPECT_EQ(m_designer->design().columns().at(6).numberDec, before.numberDec);

    // 所在的列 only shows where the column stood when the design was read: it may be left empty.
    EXPECT_EQ(Testing::typedFiguresGoneWrong(
                  grid, {{Setup::SheetB::Decimals - 1, 1, u"4"_s, {}}, {Setup::SheetB::Col - 1, 1, QString(), {}}}),
              QStringList());
    Testing::messages().clear();
    Testing::control<QAction>(sheet.get(), u"Save"_s)->trigger();
    // Success is silent on this sheet, whereas the header sheet confirms it, so a message here
    // would mean a refusal.
    EXPECT_TRUE(Testing::messages().texts().isEmpty()) << Testing::messages().lastText().toStdString();
    EXPECT_EQ(m_designer->design().columns().at(6).numberDec, u"4"_s);
    // The emptied column number is stored as an empty text and not turned into 0.
    EXPECT_EQ(m_designer->design().columns().at(6).loadedCol, QString());
}
