// The bill query window: its form per kind, the period kept in the INI file, the advanced grid,
// the pickers, and OK opening the list window.

#include "bills/windows/tests/billwindowsfixture.h"
#include "common/platform/profile.h"
#include "common/ui/listgrid.h"
#include "common/ui/sheet.h"
#include "testsupport/qtwarnings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;
using Bills::frmMainBillFind;
using Bills::frmMainBillResult;

namespace {

// Reaches the window's controls by their indexed object names, such as PC(1) or txt(0). The model
// behind fps1 counts rows from 0 while choose counts them from 1, so choose(&window, 1, 2, ...)
// changes the cell that text(0, 2) reads; the column number is the same in both.
class QueryWindow : public Dovrak::Testing::BillWindowsTest
{
protected:
    static QComboBox *pc(QWidget *window, int index) { return control<QComboBox>(window, u"PC(%1)"_s.arg(index)); }
    static QLineEdit *txt(QWidget *window, int index) { return control<QLineEdit>(window, u"txt(%1)"_s.arg(index)); }
    static SheetModel *grid(QWidget *window) { return control<Sheet>(window, u"fps1"_s)->sheetModel(); }
    // A choice as the user makes it in a combo cell of the grid (rows and columns as the grid's, from 1).
    static void choose(QWidget *window, int row, int column, const QString &text)
    {
        // The write goes through setData, the model's editing entry, and its result is checked, so
        // a choice the model refuses fails the test here and not in some later expectation.
        SheetModel *model = grid(window);
        EXPECT_TRUE(model->setData(model->index(row - 1, column), text)) << text.toStdString();
    }
};

TEST_F(QueryWindow, OpensWithTheTransferFormAndItsPresets)
{
    // The window is never shown in this test. That is why the checks ask isHidden: isVisible would
    // be false for each child of an unshown window, whatever the form had set.
    frmMainBillFind window(Bills::QueryContext(Dovrak::Testing::Transfer));
    EXPECT_EQ(window.windowTitle(), component().billName() + u"查询"_s);
    // A tag has three parts, the last being the view field the box searches. The first is 0 for
    // txt(4) and txt(5), and those are the two boxes whose picker picture must be hidden.
    const QStringList tags = {u"4,1,fStockid1name"_s, u"4,1,fstockid2name"_s, u"3,0,fitemidnumber"_s,
                              u"3,1,fitemidname"_s,   u"0,0,fmodel"_s,        u"0,0,fmemory"_s};
    for (int i = 0; i < tags.size(); ++i) {
        EXPECT_EQ(txt(&window, i)->property("tag").toString(), tags.at(i));
        EXPECT_EQ(control<QToolButton>(&window, u"ImgSeek(%1)"_s.arg(i))->isHidden(), i >= 4) << i;
    }
    EXPECT_EQ(control<QLabel>(&window, u"lblTxt(0)"_s)->text(), u"调入仓库："_s);
    // The transfer form ends at txt(5); the receipt form has a seventh box.
    EXPECT_EQ(window.findChild<QLineEdit *>(u"txt(6)"_s), nullptr);
    EXPECT_TRUE(pc(&window, 4)->isHidden()) << "transfers have no red/blue choice";
    EXPECT_EQ(pc(&window, 4)->itemText(0), u"退库"_s);
    EXPECT_EQ(pc(&window, 1)->currentText(), u"全部"_s);
    EXPECT_EQ(pc(&window, 2)->currentText(), u"全部"_s);
    EXPECT_EQ(pc(&window, 3)->currentText(), u"正常"_s);
    // Reading with the fallback "missing" tells a key that was really written from one that is
    // absent. The stored 3 is the index of 全部, the choice shown above.
    EXPECT_EQ(GetIniS(u"DovrakStock"_s, u"A3"_s, u"missing"_s), u"3"_s) << "the period key was written with its default";
    // The preset range is one month ending today: 20 February to 20 March 2024.
    EXPECT_EQ(control<QDateEdit>(&window, u"dtp(0)"_s)->date(), QDate(2024, 2, 20));
    EXPECT_EQ(control<QDateEdit>(&window, u"dtp(1)"_s)->date(), QDate(2024, 3, 20));

    auto *check1 = control<QCheckBox>(&window, u"Check1"_s);
    EXPECT_FALSE(check1->isChecked());
    EXPECT_TRUE(control<Sheet>(&window, u"fps1"_s)->isHidden());
    EXPECT_FALSE(control<QGroupBox>(&window, u"Frame1"_s)->isHidden());
    // One click swaps the two forms: the grid of conditions appears and the frame of simple boxes
    // goes.
    check1->click();
    EXPECT_FALSE(control<Sheet>(&window, u"fps1"_s)->isHidden());
    EXPECT_TRUE(control<QGroupBox>(&window, u"Frame1"_s)->isHidden());

    SheetModel *model = grid(&window);
    EXPECT_EQ(model->rowCount(), 10);
    EXPECT_EQ(model->column(2).title, u"名称"_s);
    EXPECT_EQ(model->column(7).title, u"数值"_s);
    const QStringList fields = model->cellType(0, 2).items;
    // An assertion, because at(1) below needs a second entry.
    ASSERT_GE(fields.size(), 2);
    EXPECT_EQ(fields.first(), u"无"_s);
    EXPECT_EQ(fields.at(1), u"单据编号"_s);
    // From the second row on, column 1 joins the row to those above it with 与 or 或; the first row
    // has nothing to join and is locked.
    EXPECT_EQ(model->cellType(1, 1).items, (QStringList{u"与"_s, u"或"_s}));
    EXPECT_TRUE(model->isCellLocked(0, 1)) << "the first row has no connector";
}

// The window reads which boxes its kind's view offers on the component's connection, and closes the
// connection again when it found it closed, without leaving it in use (Qt's warning
// "QSqlDatabasePrivate::removeDatabase: connection ... is still in use").
TEST_F(QueryWindow, OpeningWithTheConnectionClosedLeavesItClosedAndNotInUse)
{
    component().closeDB();
    // Collecting starts after closeDB, so a warning from that call is not counted against the
    // window.
    const Dovrak::Testing::QtWarnings warnings;
    {
        // The inner scope destroys the window before the checks, so a connection handle it kept
        // until its end would also show up.
        frmMainBillFind window(Bills::QueryContext(Dovrak::Testing::Transfer));
        EXPECT_TRUE(window.isBoxOffered(0));
    }
    EXPECT_FALSE(component().isOpen());
    EXPECT_FALSE(warnings.contain(u"still in use"_s)) << qPrintable(warnings.texts().join(u'\n'));
}

TEST_F(QueryWindow, ReceiptsShowTheirOwnFormAndSelectionsFixTheStates)
{
    component(Dovrak::Testing::Receipt).initialise();
    // Set before the window is built, since the period is read on opening. Index 1 is 本月.
    SetIniS(u"DovrakStock"_s, u"A1"_s, u"1"_s);
    frmMainBillFind normal(Bills::QueryContext(Dovrak::Testing::Receipt));
    EXPECT_EQ(pc(&normal, 1)->currentText(), u"本月"_s) << "receipts keep their period under A1";
    EXPECT_FALSE(pc(&normal, 4)->isHidden());
    EXPECT_EQ(pc(&normal, 4)->itemText(0), u"红字"_s);
    EXPECT_EQ(txt(&normal, 6)->property("tag").toString(), u"4,1,fstockid1name"_s);
    EXPECT_TRUE(pc(&normal, 2)->isEnabled());

    // The same kind opened to select bills for a push-down: the two state choices are preset to 审核
    // and 正常 and disabled, so the user can't widen the selection.
    frmMainBillFind selection(Bills::QueryContext(Dovrak::Testing::Receipt, Bills::ListMode::PushDown));
    EXPECT_EQ(pc(&selection, 2)->currentText(), u"审核"_s);
    EXPECT_EQ(pc(&selection, 3)->currentText(), u"正常"_s);
    EXPECT_FALSE(pc(&selection, 2)->isEnabled());
    EXPECT_FALSE(pc(&selection, 3)->isEnabled());

    frmMainBillFind transferSelection(Bills::QueryContext(Dovrak::Testing::Transfer, Bills::ListMode::PushDown));
    EXPECT_TRUE(pc(&transferSelection, 2)->isEnabled()) << "the transfer window is the same in a selection";
    EXPECT_EQ(pc(&transferSelection, 2)->currentText(), u"全部"_s);
}

// One stored INI text and the period it must show. The name becomes part of the test's name, so it
// may hold only letters, digits and underscores.
struct PeriodCase
{
    const char *name;
    QString stored;
    QString shown;
};

class PeriodChoice : public QueryWindow, public ::testing::WithParamInterface<PeriodCase>
{ };

TEST_P(PeriodChoice, ComesFromTheIniFileAndGoesBackOnClosing)
{
    SetIniS(u"DovrakStock"_s, u"A3"_s, GetParam().stored);
    // Built after the INI value is set, because the constructor reads it.
    frmMainBillFind window(Bills::QueryContext(Dovrak::Testing::Transfer));
    EXPECT_EQ(pc(&window, 1)->currentText(), GetParam().shown);
    pc(&window, 1)->setCurrentIndex(1);
    // Unloading writes the chosen index back; the change of the combo box alone is not what the
    // test relies on.
    window.unload();
    EXPECT_EQ(GetIniS(u"DovrakStock"_s, u"A3"_s, QString()), u"1"_s);
}

// 0, 1 and 2 are taken as indexes into the list, and " 2 " shows that blanks around the number
// don't matter. A number outside the list, such as 7 or -1, and a text that is no number end at
// 全部.
INSTANTIATE_TEST_SUITE_P(Stored, PeriodChoice,
                         ::testing::Values(PeriodCase{"Today", u"0"_s, u"今天"_s}, PeriodCase{"ThisMonth", u"1"_s, u"本月"_s},
                                           PeriodCase{"ThisYear", u" 2 "_s, u"今年"_s},
                                           PeriodCase{"AboveThree", u"7"_s, u"全部"_s},
                                           PeriodCase{"Negative", u"-1"_s, u"全部"_s},
                                           PeriodCase{"NotANumber", u"abc"_s, u"全部"_s}),
                         [](const ::testing::TestParamInfo<PeriodCase> &info) { return std::string(info.param.name); });

TEST_F(QueryWindow, ChoosingAFieldSetsUpItsRow)
{
    frmMainBillFind window(Bills::QueryContext(Dovrak::Testing::Transfer));
    SheetModel *model = grid(&window);

    // Choosing a caption in column 2 fills the rest of the row: the view's field name in column 3,
    // the comparisons that fit its type in column 5 and a value cell of that type in column 7,
    // starting at 0 for a number.
    choose(&window, 1, 2, u"数量"_s);
    EXPECT_EQ(model->text(0, 3), u"fqty"_s);
    EXPECT_EQ(model->text(0, 4), u"1"_s);
    EXPECT_EQ(model->cellType(0, 5).items, Bills::comparisonCaptions(Bills::FieldType::Number));
    EXPECT_EQ(model->cellType(0, 7).kind, Dovrak::CellKind::Number);
    EXPECT_EQ(model->value(0, 7).toDouble(), 0.0);
    choose(&window, 1, 5, u"大于"_s);
    EXPECT_TRUE(model->text(0, 6).isEmpty());

    // Another field empties the comparison and resets the value.
    choose(&window, 1, 2, u"单据日期"_s);
    EXPECT_TRUE(model->text(0, 5).isEmpty());
    EXPECT_EQ(model->cellType(0, 7).kind, Dovrak::CellKind::Date);
    // A date field starts at today's date, not at the 0 left by the number field.
    EXPECT_EQ(model->value(0, 7).toDate(), QDate(2024, 3, 20));
    choose(&window, 1, 5, u"大于等于"_s);
    EXPECT_EQ(model->text(0, 6), u">="_s);

    // A field of a basic-data class is picked through the value cell; a plain text field is typed.
    choose(&window, 1, 2, u"调出仓库代码"_s);
    // Column 8 holds the basic-data class the picker will open, here 4 for warehouses.
    EXPECT_EQ(model->text(0, 8), u"4"_s);
    EXPECT_EQ(model->text(0, 10), u"0"_s);
    EXPECT_EQ(model->cellType(0, 7).kind, Dovrak::CellKind::Combo);
    EXPECT_TRUE(model->cellType(0, 7).editableCombo);
    EXPECT_TRUE(model->text(0, 7).isEmpty());
    choose(&window, 1, 2, u"规格型号"_s);
    // The cell has lost the combo box of the warehouse field before it: each choice of a field
    // sets the cell's kind again.
    EXPECT_EQ(model->cellType(0, 7).kind, Dovrak::CellKind::Text);

    // Choosing 无 takes the row out of use, so neither a field name nor a list of comparisons may
    // stay behind.
    choose(&window, 1, 2, u"无"_s);
    EXPECT_TRUE(model->text(0, 3).isEmpty());
    EXPECT_TRUE(model->cellType(0, 5).items.isEmpty());
}

TEST_F(QueryWindow, TheGridsConditionsFindTheirLines)
{
    frmMainBillFind window(Bills::QueryContext(Dovrak::Testing::Transfer));
    SheetModel *model = grid(&window);
    choose(&window, 1, 2, u"数量"_s);
    choose(&window, 1, 5, u"大于"_s);
    // The preset 0 is replaced. Line A1 with 10 is above 5, but B1 with exactly 5 is not.
    model->setValue(0, 7, 5.0);
    choose(&window, 2, 1, u"或"_s);
    choose(&window, 2, 2, u"批号"_s);
    choose(&window, 2, 5, u"包含"_s);
    // B1 can therefore come only from this second condition, joined with 或. The percent sign is
    // searched for as a character of the batch number, not as a pattern.
    model->setValue(1, 7, u"%"_s);
    const Result<Query::Condition> criteria = window.buildSeekSQL();
    // The condition must be asserted before it is dereferenced below.
    ASSERT_TRUE(criteria.ok()) << qPrintable(criteria.error());
    EXPECT_EQ(find(*criteria), Dovrak::Testing::lines({"A1", "B1"}));
    choose(&window, 2, 2, u"备注"_s);
    choose(&window, 2, 5, u"包含"_s);
    model->setValue(1, 7, u"x' or '1'='1"_s);
    // A1 comes from its quantity and A2 from its remark. If the quote ended the value early, the
    // rest would be true for any line and B1 would be found as well.
    EXPECT_EQ(find(*window.buildSeekSQL()), Dovrak::Testing::lines({"A1", "A2"})) << "a quote in a value matches itself";

    // The simple criteria and the choice lists.
    control<QDateEdit>(&window, u"dtp(0)"_s)->setDate(QDate(2024, 3, 1));
    txt(&window, 3)->setText(u"水泥"_s);
    // The boxes and the combo choices are built separately: buildSeekSQLB gives the condition of
    // the text boxes, and buildMainSQL adds the rest when the search is run.
    const Result<Query::Condition> simple = window.buildSeekSQLB();
    ASSERT_TRUE(simple.ok());
    EXPECT_EQ(find(*simple, window.buildMainSQL()), Dovrak::Testing::lines({"A2", "B1"}));
    pc(&window, 1)->setCurrentIndex(0);
    // The same simple condition is used again and only buildMainSQL is called anew, so the shorter
    // result comes from the period. A2 belongs to the bill of 5 March and drops out; B1 is dated
    // 20 March.
    EXPECT_EQ(find(*simple, window.buildMainSQL()), Dovrak::Testing::lines({"B1"})) << "今天 is 20 March";
}

TEST_F(QueryWindow, TheGridIsFilledFromTheTopDown)
{
    frmMainBillFind window(Bills::QueryContext(Dovrak::Testing::Transfer));
    window.show();
    auto *sheet = control<Sheet>(&window, u"fps1"_s);
    // setCurrentCell returns whether the move was allowed, which is how the window's refusals are
    // seen here.
    ASSERT_TRUE(sheet->setCurrentCell(0, 2));
    EXPECT_FALSE(sheet->setCurrentCell(2, 2)) << "the first row has no field and no comparison";
    choose(&window, 1, 2, u"数量"_s);
    EXPECT_FALSE(sheet->setCurrentCell(1, 2)) << "the first row has no comparison";
    choose(&window, 1, 5, u"大于"_s);
    // A field and a comparison complete a row. The value still holds its preset 0 and doesn't hold
    // back the move.
    EXPECT_TRUE(sheet->setCurrentCell(1, 1));
    // Row 2 depends on row 1, which is still empty, although row 0 is complete.
    EXPECT_FALSE(sheet->setCurrentCell(2, 2)) << "the second row is not complete";
    EXPECT_TRUE(sheet->setCurrentCell(0, 7)) << "going up is always allowed";
    EXPECT_TRUE(Dovrak::Testing::messages().messages().isEmpty()) << "a refused move says nothing";
}

TEST_F(QueryWindow, ClearEmptiesTheCriteriaAndKeepsTheRest)
{
    // Five things are changed before the click. The grid row and the text box must be emptied; the
    // advanced switch, the state choice and the start date must survive.
    frmMainBillFind window(Bills::QueryContext(Dovrak::Testing::Transfer));
    choose(&window, 1, 2, u"数量"_s);
    choose(&window, 1, 5, u"大于"_s);
    txt(&window, 2)->setText(u"01.007"_s);
    control<QCheckBox>(&window, u"Check1"_s)->setChecked(true);
    pc(&window, 2)->setCurrentIndex(0);
    control<QDateEdit>(&window, u"dtp(0)"_s)->setDate(QDate(2024, 1, 1));
    click(&window, u"cmdClearSeek"_s);
    SheetModel *model = grid(&window);
    // Runs over the helper columns too, since a field name or operator left there could still feed
    // the next query.
    for (int column = 1; column <= 10; ++column)
        EXPECT_TRUE(model->text(0, column).isEmpty()) << column;
    EXPECT_TRUE(txt(&window, 2)->text().isEmpty());
    EXPECT_TRUE(control<QCheckBox>(&window, u"Check1"_s)->isChecked());
    EXPECT_EQ(pc(&window, 2)->currentIndex(), 0);
    EXPECT_EQ(control<QDateEdit>(&window, u"dtp(0)"_s)->date(), QDate(2024, 1, 1));
    const Result<Query::Condition> criteria = window.buildSeekSQL();
    ASSERT_TRUE(criteria.ok());
    // A grid without conditions gives a valid, empty condition and not an error.
    EXPECT_TRUE(criteria->isEmpty());
}

// Picks the record whose code is `number` in the basic-data list window that is open.
void pickInOpenList(const QString &number)
{
    // Works only while the picker is open, so it is called from a whenOpen callback: the picker's
    // modal loop holds up the key press or click that opened it.
    QWidget *picker = QApplication::activeModalWidget();
    ASSERT_TRUE(picker);
    // Each cell of each grid is compared as whole text, so "001" doesn't match "01.001". The first
    // match is made current and confirmed with Return, which closes the picker.
    for (auto *grid : picker->findChildren<ListGrid *>()) {
        for (int row = 0; row < grid->listModel()->rowCount(); ++row) {
            for (int column = 0; column < grid->listModel()->columnCount(); ++column) {
                if (grid->listModel()->value(row, column).toString() == number) {
                    grid->setCurrentRow(row);
                    QTest::keyClick(grid, Qt::Key_Return);
                    return;
                }
            }
        }
    }
    // Reached only when no cell matched, because a match returns out of the three loops.
    ADD_FAILURE() << "no record " << number.toStdString();
}

TEST_F(QueryWindow, PickersFillTheBoxesAndTheValueCell)
{
    frmMainBillFind window(Bills::QueryContext(Dovrak::Testing::Transfer));
    window.show();

    // F7 in the receiving warehouse box writes the warehouse's name.
    Dovrak::Testing::whenOpen<QDialog>([](QDialog *) { pickInOpenList(u"002"_s); });
    // The callback is registered before the key is sent; afterwards would be too late, as keyClick
    // doesn't return until the picker has closed. What is written depends on the box: txt(0)
    // searches a name field and txt(2) a code field.
    txt(&window, 0)->setFocus();
    QTest::keyClick(txt(&window, 0), Qt::Key_F7);
    EXPECT_EQ(txt(&window, 0)->text(), u"工地仓库"_s);

    // The picture beside the item code box writes the code; a picker closed without a choice keeps the text.
    Dovrak::Testing::whenOpen<QDialog>([](QDialog *) { pickInOpenList(u"01.008"_s); });
    QTest::mouseClick(control<QToolButton>(&window, u"ImgSeek(2)"_s), Qt::LeftButton);
    EXPECT_EQ(txt(&window, 2)->text(), u"01.008"_s);
    Dovrak::Testing::whenOpen<QDialog>([](QDialog *picker) { picker->reject(); });
    QTest::keyClick(txt(&window, 2), Qt::Key_F7);
    EXPECT_EQ(txt(&window, 2)->text(), u"01.008"_s);

    // F7 in a box without a picker does nothing.
    txt(&window, 4)->setText(u"HRB"_s);
    QTest::keyClick(txt(&window, 4), Qt::Key_F7);
    EXPECT_EQ(txt(&window, 4)->text(), u"HRB"_s);

    // The value cell of a warehouse code field: F7 and the drop-down open the warehouse picker.
    control<QCheckBox>(&window, u"Check1"_s)->setChecked(true);
    auto *sheet = control<Sheet>(&window, u"fps1"_s);
    choose(&window, 1, 2, u"调出仓库代码"_s);
    choose(&window, 1, 5, u"等于"_s);
    // F7 acts on the current cell, so the value cell must be current before the key is sent.
    ASSERT_TRUE(sheet->setCurrentCell(0, 7));
    Dovrak::Testing::whenOpen<QDialog>([](QDialog *) { pickInOpenList(u"001"_s); });
    QTest::keyClick(sheet, Qt::Key_F7);
    EXPECT_EQ(grid(&window)->text(0, 7), u"001"_s);
    // The picked code has to work as a criterion too: it finds the lines that left warehouse 001.
    EXPECT_EQ(find(*window.buildSeekSQL()), Dovrak::Testing::lines({"A1", "A2", "B1"}));

    // The name field writes names; a picker closed without a choice empties the cell.
    choose(&window, 1, 2, u"调入仓库名称"_s);
    choose(&window, 1, 5, u"等于"_s);
    // Opens the cell's combo editor, so that the picker is reached through its drop-down this time
    // and not through F7.
    sheet->edit(sheet->model()->index(0, 7));
    auto *editor = sheet->findChild<QComboBox *>();
    ASSERT_TRUE(editor);
    Dovrak::Testing::whenOpen<QDialog>([](QDialog *) { pickInOpenList(u"001"_s); });
    editor->showPopup();
    EXPECT_EQ(grid(&window)->text(0, 7), u"主仓库"_s);
    // Committing writes the editor's text to the model. Were the editor left with its old text, it
    // would overwrite the name the picker had just stored.
    ASSERT_TRUE(sheet->commitEditing());
    EXPECT_EQ(grid(&window)->text(0, 7), u"主仓库"_s) << "the editor stores what the picker chose";
    Dovrak::Testing::whenOpen<QDialog>([](QDialog *picker) { picker->reject(); });
    // Unlike the text boxes above, which keep their text, the value cell loses its name when the
    // picker is cancelled.
    QTest::keyClick(sheet, Qt::Key_F7);
    EXPECT_TRUE(grid(&window)->text(0, 7).isEmpty());
}

TEST_F(QueryWindow, OkShowsTheListAndClosingTheListEndsTheQuery)
{
    bool listShown = false;
    // The callbacks are nested because the windows are: the query window runs modally inside
    // showQueryWindow, and the list opens while the click on cmdXPOK is still being handled. The
    // inner one must therefore be registered before that click.
    Dovrak::Testing::whenOpen<frmMainBillFind>([&](frmMainBillFind *window) {
        control<QDateEdit>(window, u"dtp(0)"_s)->setDate(QDate(2024, 3, 1));
        txt(window, 2)->setText(u"01.008"_s);
        Dovrak::Testing::whenOpen<frmMainBillResult>([&](frmMainBillResult *list) {
            listShown = true;
            EXPECT_TRUE(window->isHidden()) << "the query window waits hidden";
            EXPECT_EQ(list->windowTitle(), component().billName());
            // Cement from 1 March on is one line of bill A and one of bill B, hence two lines and
            // two bills.
            EXPECT_EQ(list->lineRows(), 2);
            EXPECT_EQ(list->billIds(), (QList<qint64>{m_a, m_b}));
            EXPECT_TRUE(control<QLabel>(list, u"lblTitle"_s)->text().startsWith(u"共计:2张单据,2条信息(取数时间"_s));
            EXPECT_EQ(control<QLineEdit>(list, u"txt"_s)->text(), u"%1,%2"_s.arg(m_a).arg(m_b));
            // Leaving the list also ends the hidden query window; otherwise showQueryWindow below
            // would not return.
            list->MenuFileExit_Click();
        });
        click(window, u"cmdXPOK"_s);
    });
    Bills::showQueryWindow({Dovrak::Testing::Transfer});
    // Without this flag a list that never opened would pass unnoticed, as the expectations inside
    // the callback would simply not run.
    EXPECT_TRUE(listShown);
    EXPECT_EQ(GetIniS(u"LockCols"_s, u"A2"_s, u"missing"_s), u"0"_s);
    // The list has stored its column layout in the database under its own table name.
    EXPECT_GT(value(u"SELECT count(*) FROM t_QV_tableInfo WHERE ftablename = 'frmMainBillResult9CC' AND ftype = 1"_s).toInt(), 0);
}

// 确定 takes the value still being typed into the grid's value cell, or refuses it with the cell's
// message and runs nothing: it never runs with the value the cell held before.
TEST_F(QueryWindow, OkTakesTheValueBeingTypedIntoTheGridOrRefusesIt)
{
    // The first two cases are refused by the cell, the last two are taken. 2024-3-5 shows that a
    // date needs no leading zeros, and "greater than 5" leaves only the line of 10 from bill A, as
    // B's 5 is not above it.
    const struct
    {
        const char *name;
        QString field;
        QString comparison;
        QString typed;
        QString refusal; // empty: taken, and bill A found with this many lines
        int lines;
    } cases[] = {
        {"a_day_february_lacks", u"单据日期"_s, u"等于"_s, u"2026-02-30"_s, u"日期格式不正确!"_s, 0},
        {"a_comma_for_the_point", u"数量"_s, u"大于"_s, u"0,75"_s, u"请录入数字!"_s, 0},
        // Bill A of 5 March, with lines of 10 and 2; B of 20 March (today) of 5; C of 28 February of 1.
        {"a_date", u"单据日期"_s, u"等于"_s, u"2024-3-5"_s, {}, 2},
        {"a_quantity", u"数量"_s, u"大于"_s, u"5"_s, {}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        frmMainBillFind window(Bills::QueryContext(Dovrak::Testing::Transfer));
        window.show();
        // The typed keys go to the application's focus widget, so this window must be the active
        // one.
        Dovrak::Testing::activate(&window);
        control<QCheckBox>(&window, u"Check1"_s)->setChecked(true);
        choose(&window, 1, 2, c.field);
        choose(&window, 1, 5, c.comparison);
        // The value preset for the field, kept to show that a refusal leaves the model as it was.
        const QVariant before = grid(&window)->value(0, 7);
        auto *sheet = control<Sheet>(&window, u"fps1"_s);
        ASSERT_TRUE(sheet->setCurrentCell(0, 7));
        sheet->setFocus();
        // F2 opens the editor, which then has the focus and receives the text. Nothing commits it
        // before 确定 is clicked, which is the situation under test.
        QTest::keyClick(sheet, Qt::Key_F2);
        ASSERT_TRUE(sheet->isEditing());
        QTest::keyClicks(QApplication::focusWidget(), c.typed);
        // From here on the messages counted are those that 确定 causes.
        Dovrak::Testing::messages().clear();

        if (!c.refusal.isEmpty()) {
            // A list that came up all the same is closed, and counted.
            const Dovrak::Testing::ModalCloser lists(u"frmMainBillResult"_s);
            click(&window, u"cmdXPOK"_s);
            EXPECT_EQ(Dovrak::Testing::messages().texts(), QStringList{c.refusal});
            EXPECT_EQ(lists.closed(), 0) << "nothing ran";
            EXPECT_FALSE(window.listWindow()) << "nothing ran";
            EXPECT_TRUE(window.isVisible());
            EXPECT_TRUE(sheet->isEditing()) << "the cell stays open on what was typed";
            EXPECT_EQ(grid(&window)->value(0, 7), before);
            continue;
        }
        bool listShown = false;
        Dovrak::Testing::whenOpen<frmMainBillResult>([&](frmMainBillResult *list) {
            listShown = true;
            EXPECT_EQ(list->billIds().size(), 1);
            EXPECT_EQ(list->billIds().value(0), m_a);
            EXPECT_EQ(list->lineRows(), c.lines);
            list->MenuFileExit_Click();
        });
        // Returns once the callback has left the list, so the flag can be checked right after it.
        click(&window, u"cmdXPOK"_s);
        EXPECT_TRUE(listShown);
        EXPECT_TRUE(Dovrak::Testing::messages().texts().isEmpty()) << qPrintable(Dovrak::Testing::messages().texts().join(u'|'));
    }

    // A date emptied with Backspace is taken as no date, which the criteria refuse in words.
    frmMainBillFind window(Bills::QueryContext(Dovrak::Testing::Transfer));
    window.show();
    Dovrak::Testing::activate(&window);
    control<QCheckBox>(&window, u"Check1"_s)->setChecked(true);
    choose(&window, 1, 2, u"单据日期"_s);
    choose(&window, 1, 5, u"等于"_s);
    auto *sheet = control<Sheet>(&window, u"fps1"_s);
    ASSERT_TRUE(sheet->setCurrentCell(0, 7));
    sheet->setFocus();
    QTest::keyClick(sheet, Qt::Key_F2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    Dovrak::Testing::messages().clear();
    const Dovrak::Testing::ModalCloser lists(u"frmMainBillResult"_s);
    click(&window, u"cmdXPOK"_s);
    // The message comes from building the criteria and names the row, whereas the refusals above
    // came from the cell itself.
    EXPECT_EQ(Dovrak::Testing::messages().texts(), QStringList{u"第1行查询条件的日期不正确: 未输入日期"_s});
    EXPECT_EQ(lists.closed(), 0) << "nothing ran";
    // The empty date did reach the model, unlike a refused text, which left the earlier value
    // standing.
    EXPECT_TRUE(grid(&window)->value(0, 7).isNull());
}

TEST_F(QueryWindow, CloseWithoutAListEndsTheQuery)
{
    Dovrak::Testing::whenOpen<frmMainBillFind>([](frmMainBillFind *window) {
        // Index 2 is 今年, which differs from the preset 全部, so the stored 2 must come from this
        // choice. Closing without a search saves the period all the same.
        control<QComboBox>(window, u"PC(1)"_s)->setCurrentIndex(2);
        click(window, u"cmdXPClose"_s);
    });
    Bills::showQueryWindow({Dovrak::Testing::Transfer});
    EXPECT_EQ(GetIniS(u"DovrakStock"_s, u"A3"_s, QString()), u"2"_s);
}

TEST_F(QueryWindow, AQueryThatFailsKeepsTheQueryWindowOpen)
{
    // A list column whose field the view lacks is left out, not a failure: the view itself is missing.
    exec(u"DROP VIEW vDB"_s);
    // The view is already gone when the window is built, so opening has to work without it; only
    // the search may fail.
    frmMainBillFind window(Bills::QueryContext(Dovrak::Testing::Transfer));
    window.show();
    // No callback waits for a list here: the click returns by itself because the list is never
    // shown.
    click(&window, u"cmdXPOK"_s);
    EXPECT_TRUE(window.isVisible());
    // The list window object was created although its query failed, so both its existence and its
    // not being visible are checked.
    ASSERT_TRUE(window.listWindow());
    EXPECT_FALSE(window.listWindow()->isVisible());
    // An assertion, since first() below needs a message to read. Exactly one means the failure is
    // not reported twice.
    ASSERT_EQ(Dovrak::Testing::messages().messages().size(), 1);
    const Message shown = Dovrak::Testing::messages().messages().first();
    EXPECT_TRUE(shown.text.contains(u"vDB"_s)) << qPrintable(shown.text);
    EXPECT_EQ(shown.icon, MessageIcon::None) << "the transfer window shows it in a plain box";
    EXPECT_TRUE(shown.title.isEmpty());
}

} // namespace
