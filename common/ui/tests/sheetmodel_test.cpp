/*
 * Checks the sheet model along its two ways of writing a cell. setData is the user's typing: it
 * respects locks, bounds and decimals and reports each accepted change through cellEdited.
 * setValue is the window's own writing: it converts the value to the cell's kind but passes over
 * the typing bounds and raises no edit. Either way the formula columns that read the cell are
 * worked out again. Most tests share a small bill grid and end by asking the checker attached to
 * the model for the failures it gathered.
 */
#include "common/ui/sheetmodel.h"

#include "testsupport/modelchecker.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>

using namespace Dovrak;

namespace {

// A bill grid in small: row header 0 (hidden), code 1, name 2 (locked), quantity 3, price 4, amount 5
// (= C#*D#, two decimals), date 6, unit combo 7, check 8, button 9.
QList<SheetColumn> billColumns()
{
    // The position in this list is the column index used throughout the tests. After the type come
    // the locked flag and then the hidden flag. Because the hidden header takes index 0, the
    // letter A in a formula means column 1, so C#*D# reads quantity 3 and price 4.
    return {
        {QStringLiteral(""), CellType::text(), false, true},
        {QStringLiteral("货品代码"), CellType::text()},
        {QStringLiteral("货品名称"), CellType::text(), true},
        {QStringLiteral("数量"), CellType::number(3, 0.0)},
        {QStringLiteral("单价"), CellType::number(4, 0.0, 1e6)},
        {QStringLiteral("金额"), CellType::number(2)},
        {QStringLiteral("日期"), CellType::date()},
        {QStringLiteral("单位"), CellType::combo({QStringLiteral("吨"), QStringLiteral("根")})},
        {QStringLiteral("赠品"), CellType::checkBox()},
        {QStringLiteral("操作"), CellType::button(QStringLiteral("选择"))},
    };
}

class SheetModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The columns must come before the formula, since a formula naming a column that does not
        // exist is refused.
        model.setColumns(billColumns());
        ASSERT_TRUE(model.setColumnFormula(5, QStringLiteral("C#*D#")).ok());
        model.setRowCount(3);
    }
    QModelIndex at(int row, int column) const { return model.index(row, column); }

    // The model is declared before the checker, which takes its address: members are built in this
    // order and destroyed in reverse, so the checker never outlives the model it points to.
    SheetModel model;
    Testing::ModelChecker checker{&model};
};

TEST_F(SheetModelTest, TypedValuesAreConvertedByKindAndShownByIt)
{
    // Blanks around the figure and the comma between thousands are dropped on reading, and the
    // text shown afterwards has no grouping.
    EXPECT_TRUE(model.setData(at(0, 3), QStringLiteral(" 1,234.567 ")));
    EXPECT_EQ(model.value(0, 3), QVariant(1234.567));
    EXPECT_EQ(model.text(0, 3), QStringLiteral("1234.567"));
    EXPECT_TRUE(model.setData(at(0, 4), 2));
    EXPECT_EQ(model.text(0, 4), QStringLiteral("2.0000"));
    EXPECT_TRUE(model.setData(at(0, 6), QStringLiteral("2024-03-01")));
    EXPECT_EQ(model.value(0, 6), QVariant(QDate(2024, 3, 1)));
    // A check box is written and read through its own role, not as an edited text.
    EXPECT_TRUE(model.setData(at(0, 8), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(model.data(at(0, 8), Qt::CheckStateRole), QVariant(Qt::Checked));
    // Nothing was set in this cell: a button shows the caption from its type.
    EXPECT_EQ(model.text(0, 9), QStringLiteral("选择"));
    EXPECT_TRUE(model.setData(at(0, 3), QString()));
    EXPECT_FALSE(model.value(0, 3).isValid()) << "an emptied number cell is empty, not 0";
    EXPECT_TRUE(checker.failures().isEmpty()) << checker.failures().join(u'\n').toStdString();
}

// A date cell holds a date or nothing: the set's blank date, as a stored record gives it or as a
// window sets it, and a missing date are no date and show empty; any other date is kept and shown.
TEST_F(SheetModelTest, ADateCellHoldsTheBlankDateAsNoDate)
{
    const struct
    {
        const char *name;
        QVariant set;
        QVariant held;
        QString shown;
    } cases[] = {
        {"stored blank", QStringLiteral("1900-01-01"), QVariant(), QString()},
        {"stored blank with a time", QStringLiteral("1900-01-01 00:00:00"), QVariant(), QString()},
        {"blank date", QDate(1900, 1, 1), QVariant(), QString()},
        {"null", QVariant(), QVariant(), QString()},
        {"empty text", QString(), QVariant(), QString()},
        {"the day after", QStringLiteral("1900-01-02"), QDate(1900, 1, 2), QStringLiteral("1900-01-02")},
        {"a date", QDate(2024, 3, 1), QDate(2024, 3, 1), QStringLiteral("2024-03-01")},
    };
    for (const auto &c : cases) {
        // Each case starts from a real date, so a blank that was accepted but not stored would
        // leave 2026-12-05 behind and be noticed.
        ASSERT_TRUE(model.setValue(0, 6, QDate(2026, 12, 5))) << c.name;
        EXPECT_TRUE(model.setValue(0, 6, c.set)) << c.name;
        EXPECT_EQ(model.value(0, 6), c.held) << c.name;
        EXPECT_EQ(model.text(0, 6), c.shown) << c.name;
        EXPECT_EQ(model.data(at(0, 6), Qt::DisplayRole).toString(), c.shown) << c.name;
    }
    EXPECT_TRUE(checker.failures().isEmpty()) << checker.failures().join(u'\n').toStdString();
}

// A number cell that keeps its digits holds the value it is given and shows it to its decimals;
// a formula reads the whole value and rounds only its result to its own decimals.
TEST_F(SheetModelTest, ACellKeepingItsDigitsShowsThemToItsDecimalsOnly)
{
    // Only the price changes its type here; the quantity keeps three decimals and the amount two,
    // which the later lines compare against.
    model.setColumnType(4, CellType::fullNumber(2, 0.0));
    ASSERT_TRUE(model.setValue(0, 3, 3));
    ASSERT_TRUE(model.setValue(0, 4, QStringLiteral("57.142857142857")));
    EXPECT_EQ(model.value(0, 4), QVariant(57.142857142857));
    EXPECT_EQ(model.text(0, 4), QStringLiteral("57.14"));
    // 3 × 57.142857142857 = 171.428571… → 171.43 (3 × 57.14 would be 171.42).
    EXPECT_EQ(model.value(0, 5), QVariant(171.43));
    EXPECT_EQ(model.text(0, 5), QStringLiteral("171.43"));
    EXPECT_FALSE(model.setData(at(0, 4), -1)) << "what is typed keeps to its bounds";
    EXPECT_EQ(model.value(0, 4), QVariant(57.142857142857));
    // An ordinary number cell keeps its decimals only.
    ASSERT_TRUE(model.setValue(1, 3, 2.34567));
    EXPECT_EQ(model.value(1, 3), QVariant(2.346));
    EXPECT_TRUE(checker.failures().isEmpty()) << checker.failures().join(u'\n').toStdString();
}

TEST_F(SheetModelTest, RefusesWhatTheCellCannotHold)
{
    // The 5 is there to be found again at the end: a refused entry must leave the former value in
    // place and raise no edit.
    ASSERT_TRUE(model.setValue(0, 3, 5));
    QSignalSpy edited(&model, &SheetModel::cellEdited);
    EXPECT_FALSE(model.setData(at(0, 3), -1)) << "below the lower bound";
    EXPECT_FALSE(model.setData(at(0, 4), 2e6)) << "above the upper bound";
    EXPECT_FALSE(model.setData(at(0, 3), QStringLiteral("1.2345"))) << "more decimals than the cell has";
    // setData only answers yes or no; checkTyped gives the reason for the same text.
    EXPECT_EQ(model.checkTyped(0, 3, QStringLiteral("1.2345")).error(), QStringLiteral("小数位数超出范围：最多 3 位"));
    EXPECT_FALSE(model.setData(at(0, 3), QStringLiteral("12元")));
    // February has no 30th, so the text has the form of a date but names none.
    EXPECT_FALSE(model.setData(at(0, 6), QStringLiteral("2024-02-30")));
    EXPECT_FALSE(model.setData(at(0, 2), QStringLiteral("锁定"))) << "locked column";
    EXPECT_FALSE(model.setData(at(0, 5), 99)) << "formula column";
    EXPECT_FALSE(model.setData(at(0, 9), 1)) << "button";
    EXPECT_EQ(model.value(0, 3), QVariant(5.0));
    EXPECT_EQ(edited.count(), 0);

    // A lock shows in two places, the missing editable flag and the background colour, and both
    // come from the column's setting here.
    const Qt::ItemFlags locked = model.flags(at(0, 2));
    EXPECT_FALSE(locked & Qt::ItemIsEditable);
    EXPECT_EQ(model.data(at(0, 2), Qt::BackgroundRole).value<QColor>(), SheetModel::lockedColor());
    EXPECT_TRUE(model.flags(at(0, 8)) & Qt::ItemIsUserCheckable);
    // Column 3 itself is open, so this lock holds for row 1 only.
    model.setCellLocked(1, 3, true);
    EXPECT_FALSE(model.flags(at(1, 3)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(at(2, 3)) & Qt::ItemIsEditable) << "the lock of one cell stays in that cell";
}

// What the window sets is kept as worked out or read: the bounds of a cell are those of typing, and
// the bound of stored numbers is the save's to check, naming the row and the column.
TEST_F(SheetModelTest, AFigureTheWindowSetsIsKeptBeyondTheBoundsOfTyping)
{
    QSignalSpy edited(&model, &SheetModel::cellEdited);
    EXPECT_TRUE(model.setValue(0, 4, 2e6)) << "above the price's typing bound";
    EXPECT_EQ(model.value(0, 4), QVariant(2e6));
    EXPECT_TRUE(model.setValue(0, 3, -3)) << "below the quantity's";
    // -3 × 2,000,000: both operands lie outside their typing bounds, yet the formula uses them as
    // they are, and the result is still small enough to store.
    EXPECT_EQ(model.text(0, 5), QStringLiteral("-6000000.00"));
    EXPECT_TRUE(model.checkStorable().ok());

    // 2,000,000 × 1,000,000 = 2e12 passes the largest storable amount, so only the formula cell
    // fails the check, not its operands.
    EXPECT_TRUE(model.setValue(1, 3, 2e6));
    EXPECT_TRUE(model.setValue(1, 4, 1e6));
    EXPECT_EQ(model.value(1, 5), QVariant(2e12)) << "a formula keeps what it works out";
    const Status storable = model.checkStorable();
    ASSERT_FALSE(storable.ok());
    EXPECT_EQ(storable.error(), QStringLiteral("第2行金额数值超出范围：最大 999,999,999,999.99"));
    // The place counts rows from 0 while the message counts them from 1, so row 1 here is 第2行 in
    // the text.
    EXPECT_EQ(storable.place().row, 1);
    EXPECT_EQ(storable.place().column, 5);

    // Freedom from the typing bounds does not extend to what is no finite number: both calls are
    // refused and the cell stays empty.
    EXPECT_FALSE(model.setValue(2, 3, QStringLiteral("12元")));
    EXPECT_FALSE(model.setValue(2, 3, std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(model.value(2, 3).isValid());
    EXPECT_EQ(edited.count(), 0) << "figures set by the window are no typing";
    EXPECT_TRUE(checker.failures().isEmpty()) << checker.failures().join(u'\n').toStdString();
}

// At six decimals a cell shows figures below 1,000,000,000 (15 significant digits): a figure the window
// works out past that shows the bound's words and is refused by the save's check in the same words,
// though a stored row could hold it; one the cell shows passes.
TEST(SheetModelShownBound, TheSaveRefusesWhatACellShowsAsTheBoundsWords)
{
    // This grid has its own columns, so A is the quantity and B the price, and the amount in
    // column 3 has six decimals.
    SheetModel model;
    model.setColumns({{QString(), CellType::text(), false, true},
                      {QStringLiteral("数量"), CellType::number(2)},
                      {QStringLiteral("单价"), CellType::fullNumber(6)},
                      {QStringLiteral("金额"), CellType::number(6)}});
    ASSERT_TRUE(model.setColumnFormula(3, QStringLiteral("A#*B#")).ok());
    model.setRowCount(2);
    ASSERT_TRUE(model.setValue(0, 1, 2));
    // 2 × 250,000,000.5 = 500,000,001, nine whole digits and six decimals, which just fits the 15
    // digits.
    ASSERT_TRUE(model.setValue(0, 2, 250000000.5));
    EXPECT_EQ(model.text(0, 3), QStringLiteral("500000001.000000"));
    EXPECT_TRUE(model.checkStorable().ok());

    ASSERT_TRUE(model.setValue(1, 1, 10));
    // 10 × 500,000,000 has ten whole digits, one more than six decimals leave room for.
    ASSERT_TRUE(model.setValue(1, 2, 500000000));
    const QString past = QStringLiteral("数值超出范围：最大 999,999,999.999999");
    EXPECT_EQ(model.text(1, 3), past) << "5,000,000,000";
    const Status storable = model.checkStorable();
    ASSERT_FALSE(storable.ok());
    // The save's message is the row and column title followed by the very text the cell shows.
    EXPECT_EQ(storable.error(), QStringLiteral("第2行金额") + past);
    EXPECT_EQ(storable.place().row, 1);
    EXPECT_EQ(storable.place().column, 3);
}

TEST_F(SheetModelTest, FormulaFollowsItsOperandsOnEveryChange)
{
    QSignalSpy edited(&model, &SheetModel::cellEdited);
    ASSERT_TRUE(model.setData(at(1, 3), 3));
    EXPECT_EQ(model.value(1, 5), QVariant(0.0)) << "an empty price counts as 0";
    ASSERT_TRUE(model.setData(at(1, 4), QStringLiteral("2.5")));
    EXPECT_EQ(model.text(1, 5), QStringLiteral("7.50"));
    // 3 × 0.3333 = 0.9999, which rounds to 1.00 at two decimals. As this is setValue, it does not
    // add to the edits counted below.
    model.setValue(1, 4, 0.3333);
    EXPECT_EQ(model.value(1, 5), QVariant(1.0)) << "the result is kept to the column's decimals";
    EXPECT_EQ(edited.count(), 2) << "only the user's own changes count as edits";
    // The signal carries the row and then the column of the typed cell; the amount that changed
    // with it is not reported as an edit.
    EXPECT_EQ(edited.first(), (QList<QVariant>{1, 3}));

    // A formula over another formula column settles in one change.
    ASSERT_TRUE(model.setColumnFormula(6, QString()).ok());
    // Column 6 held dates; it has to become a number column to show the doubled amount.
    model.setColumnType(6, CellType::number(2));
    ASSERT_TRUE(model.setColumnFormula(6, QStringLiteral("E#*2")).ok());
    // One change of the price must reach both columns in turn: 3 × 10 = 30 in column 5, then 30 ×
    // 2 = 60 in column 6.
    model.setValue(1, 4, 10);
    EXPECT_DOUBLE_EQ(model.number(1, 5), 30);
    EXPECT_DOUBLE_EQ(model.number(1, 6), 60);
    EXPECT_TRUE(checker.failures().isEmpty()) << checker.failures().join(u'\n').toStdString();
}

TEST_F(SheetModelTest, AValueTypedOverAFormulaStaysUntilAnOperandChanges)
{
    // Without this switch a formula column refuses typing, as the fixture's amount does in the
    // test of refusals.
    model.setTypingOverFormulas(true);
    EXPECT_TRUE(model.flags(at(0, 5)) & Qt::ItemIsEditable);
    ASSERT_TRUE(model.setData(at(0, 3), 4));
    ASSERT_TRUE(model.setData(at(0, 4), 5));
    EXPECT_DOUBLE_EQ(model.number(0, 5), 20);
    ASSERT_TRUE(model.setData(at(0, 5), 30));
    EXPECT_DOUBLE_EQ(model.number(0, 5), 30) << "the typed amount stays";
    model.setValue(0, 2, QStringLiteral("名称"));
    EXPECT_DOUBLE_EQ(model.number(0, 5), 30) << "a cell the formula does not read changes nothing";
    ASSERT_TRUE(model.setData(at(0, 4), 7.5));
    EXPECT_DOUBLE_EQ(model.number(0, 5), 30) << "4 × 7.5";
    // The new price already replaced the typed amount by 4 × 7.5, which happens to be 30 as well;
    // this change gives 2 × 7.5 = 15 and so tells the two apart.
    ASSERT_TRUE(model.setData(at(0, 3), 2));
    EXPECT_DOUBLE_EQ(model.number(0, 5), 15);
    // The column's lock outranks the switch that allows typing over formulas.
    model.setColumnLocked(5, true);
    EXPECT_FALSE(model.flags(at(0, 5)) & Qt::ItemIsEditable) << "a locked formula column stays locked";
    EXPECT_TRUE(checker.failures().isEmpty()) << checker.failures().join(u'\n').toStdString();
}

TEST_F(SheetModelTest, WrongFormulaLeavesTheColumnAsItWas)
{
    // The two refusals differ: this text lacks an operand and cannot be parsed, while the next one
    // is well formed but names column 26 in a grid that ends at 9. In both cases the earlier
    // formula must survive.
    const Status wrong = model.setColumnFormula(5, QStringLiteral("C#*"));
    EXPECT_FALSE(wrong.ok());
    EXPECT_EQ(model.columnFormula(5), QStringLiteral("C#*D#"));
    const Status beyond = model.setColumnFormula(5, QStringLiteral("C#*Z#"));
    EXPECT_FALSE(beyond.ok()) << "column Z does not exist";
    EXPECT_EQ(model.columnFormula(5), QStringLiteral("C#*D#"));
}

// A cell carries a code and an id beside its visible text. Setting them leaves the text alone, and
// clearCell has to empty all three, or a cleared line would keep pointing to its old record.
TEST_F(SheetModelTest, HiddenCodeAndIdTravelWithTheCell)
{
    model.setValue(0, 1, QStringLiteral("水泥"));
    model.setCellCode(0, 1, QStringLiteral("001"));
    model.setCellId(0, 1, QStringLiteral("17"));
    EXPECT_EQ(model.data(at(0, 1), SheetModel::CellCodeRole), QVariant(QStringLiteral("001")));
    EXPECT_EQ(model.cellId(0, 1), QStringLiteral("17"));
    EXPECT_EQ(model.text(0, 1), QStringLiteral("水泥"));
    model.clearCell(0, 1);
    EXPECT_TRUE(model.text(0, 1).isEmpty());
    EXPECT_TRUE(model.cellCode(0, 1).isEmpty());
    EXPECT_TRUE(model.cellId(0, 1).isEmpty());
}

TEST_F(SheetModelTest, CellTypesOfTheirOwnAndComboEntries)
{
    // A type given to one cell takes the place of the column's type there, so this cell of the
    // unit column takes a date.
    model.setCellType(0, 7, CellType::date());
    EXPECT_TRUE(model.setValue(0, 7, QDate(2024, 1, 2)));
    EXPECT_EQ(model.text(0, 7), QStringLiteral("2024-01-02"));
    EXPECT_EQ(model.cellType(1, 7).kind, CellKind::Combo) << "other cells keep the column's kind";
    // Entries count from 0, so 1 picks 根, the second of the two.
    model.setComboIndex(1, 7, 1);
    EXPECT_EQ(model.text(1, 7), QStringLiteral("根"));
    EXPECT_EQ(model.comboIndex(1, 7), 1);
    // 箱 is not among the entries, and -1 says that no entry matches.
    model.setValue(1, 7, QStringLiteral("箱"));
    EXPECT_EQ(model.comboIndex(1, 7), -1);
}

TEST_F(SheetModelTest, KeepsOneBlankRowForTheNextLine)
{
    // The rows from the fixture are removed first, so the one row found afterwards can only be the
    // blank one the model added.
    model.setRowCount(0);
    model.setKeepsBlankRow(true);
    ASSERT_EQ(model.rowCount(), 1);
    ASSERT_TRUE(model.setData(at(0, 1), QStringLiteral("001")));
    EXPECT_EQ(model.rowCount(), 2) << "typing into the blank row adds the next";
    EXPECT_TRUE(model.isRowEmpty(1));
    ASSERT_TRUE(model.setData(at(0, 3), 2));
    EXPECT_EQ(model.rowCount(), 2) << "more typing on the same line adds nothing";
    model.removeRowAt(1);
    EXPECT_EQ(model.rowCount(), 2) << "removing the blank row brings it back";
    // Clearing removes the filled line as well, and the model then supplies a new blank row.
    model.clearRows();
    EXPECT_EQ(model.rowCount(), 1);
    // The inserted row pushes the blank one down to index 1, making two rows. The id set there, in
    // the hidden header column, means the last row is no longer blank, so a third is added.
    model.insertRowAt(0);
    model.setCellId(1, 0, QStringLiteral("5"));
    EXPECT_EQ(model.rowCount(), 3) << "a hidden id fills a line too";
    EXPECT_TRUE(checker.failures().isEmpty()) << checker.failures().join(u'\n').toStdString();
}

// Colours rank from the most particular to the most general: a cell's own colour, then its row's,
// then the colour of locked cells.
TEST_F(SheetModelTest, BackgroundsOfCellsAndRows)
{
    model.setRowBackground(1, QColor(188, 244, 254));
    EXPECT_EQ(model.data(at(1, 3), Qt::BackgroundRole).value<QColor>(), QColor(188, 244, 254));
    EXPECT_EQ(model.data(at(1, 2), Qt::BackgroundRole).value<QColor>(), QColor(188, 244, 254))
        << "a row colour covers locked cells too";
    model.setCellBackground(1, 3, Qt::white);
    EXPECT_EQ(model.data(at(1, 3), Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
    // Row 0 has no colour of its own and column 3 is not locked, so the model gives no background
    // and leaves the choice to the view.
    EXPECT_FALSE(model.data(at(0, 3), Qt::BackgroundRole).isValid());
}

} // namespace
