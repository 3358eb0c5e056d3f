// The key list and the key editor.

#include "selfreport/windows/frmreportkey.h"
#include "selfreport/windows/frmreportkeypro.h"
#include "selfreport/windows/tests/selfreportwindowtest.h"

#include "common/ui/sheet.h"
#include "testsupport/cellfit.h"
#include "testsupport/combocells.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace selfreport_keys_test {

using namespace Dovrak;
using namespace Dovrak::SelfReport;
using namespace Dovrak::Testing;
using namespace Qt::StringLiterals;

using Row = frmReportKeyPro::Row;
using Col = frmReportKeyPro::Column;

// These tests drive the key list window and the key editor over the fixture's database, checking
// captions, messages and the rows that end up in tblReportKey. Keys are either inserted with SQL
// or made through the editor. The helpers write cells through the sheet's model, as typing or
// picking would, and read back cell texts, hidden rows and the stored record. Messages collect in
// the shared recorder, so a test clears it before a step whose messages it compares in full. An
// answer to a question, or an action on a window about to open, has to be set up before the
// trigger that needs it.
class SelfReportKeys : public SelfReport::Testing::SelfReportWindowTest
{
protected:
    static void setCell(frmReportKeyPro &editor, int row, const QVariant &value)
    {
        editor.sheet()->sheetModel()->setValue(row, Col::ColValue, value);
    }
    // The user picks entry `index` of a list cell.
    static void choose(frmReportKeyPro &editor, int row, int index, int column = Col::ColValue)
    {
        // Setting the index changes the model only. The editor's close-up handler is then called
        // by hand, because no real list closes here, and the handler must find the new entry
        // already in the cell.
        editor.sheet()->sheetModel()->setComboIndex(row, column, index);
        editor.fps1_ComboCloseUp(row, column, index);
    }
    static QString cell(frmReportKeyPro &editor, int row, int column = Col::ColValue)
    {
        return editor.sheet()->sheetModel()->text(row, column);
    }
    static QList<bool> hiddenRows(frmReportKeyPro &editor)
    {
        QList<bool> hidden;
        // Positions 3, 4 and 5 are the class, list and type rows, which come and go with the
        // source. The first three rows are expected to show for every source.
        for (int row = 0; row < 6; ++row)
            hidden.append(editor.sheet()->isRowHidden(row));
        return hidden;
    }
    QString keyRow(int noid) const
    {
        // In SQL, joining with a null gives null, so a single null column empties the whole text
        // and fails the comparison.
        return value(u"SELECT fkey || '|' || fkeyName || '|' || ftypeid || '|' || fFieldType || '|' || fitemclassid || '|' || "
                     "fNumberName FROM tblReportKey WHERE noid = ?"_s,
                     {noid})
            .toString();
    }
};

TEST_F(SelfReportKeys, TheListShowsEveryKeyWithItsCaptions)
{
    // The four keys cover all three sources and the number, text and date types.
    exec(u"INSERT INTO tblReportKey (noid, fkey, fkeyName, ftypeid, fFieldType, fitemclassid, fNumberName) VALUES "
         "(1, '{起始日期}', '起始日期', 0, 6, 0, 0), (2, '{货品}', '货品', 1, 3, 3, 1), (3, '{用途}', '用途', 2, 3, 11, 2), "
         "(4, '{n}', '数量', 0, 1, 0, 0)"_s);
    frmReportKey list(*m_context);
    ListGrid *grid = list.grid();
    EXPECT_EQ(list.windowTitle(), u"报表关键字"_s);
    QStringList titles;
    for (int c = 0; c < 6; ++c)
        titles.append(grid->listModel()->headerData(c, Qt::Horizontal).toString());
    EXPECT_EQ(titles, (QStringList{u""_s, u"关键字"_s, u"标题"_s, u"类据来源"_s, u"类别"_s, u"数据类型"_s}));
    EXPECT_EQ(columnTexts(grid, 0), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
    EXPECT_EQ(columnTexts(grid, 3), (QStringList{u"手工录入"_s, u"核算项目"_s, u"基础资料"_s, u"手工录入"_s}));
    // The caption joins the class or list name to the part: class 3 with part 1 reads 货品 and 代码,
    // list 11 with part 2 reads 材料用途 and 名称. Typed keys have neither and stay blank.
    EXPECT_EQ(columnTexts(grid, 4), (QStringList{u""_s, u"货品代码"_s, u"材料用途名称"_s, u""_s}));
    EXPECT_EQ(columnTexts(grid, 5), (QStringList{u"日期型"_s, u"字符型"_s, u"字符型"_s, u"数字型"_s}));
    auto *close = list.findChild<QAction *>(u"MenuClose"_s);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
}

TEST_F(SelfReportKeys, EveryColumnOfTheListShowsWholeInTheWindowAsItOpens)
{
    exec(u"INSERT INTO tblReportKey (noid, fkey, fkeyName, ftypeid, fFieldType, fitemclassid, fNumberName) VALUES "
         "(1, '{起始日期}', '起始日期', 0, 6, 0, 0), (2, '{货品}', '货品', 1, 3, 3, 1), (3, '{用途}', '用途', 2, 3, 11, 2), "
         "(4, '{n}', '数量', 0, 1, 0, 0)"_s);
    frmReportKey list(*m_context);
    list.show();
    // Showing the window posts layout work, which has to run before widths are measured.
    QApplication::processEvents();
    const ListGrid *grid = list.grid();
    expectEveryCellWhole(*grid);
    const QHeaderView *header = grid->horizontalHeader();
    for (int column = 0; column < grid->listModel()->columnCount(); ++column) {
        SCOPED_TRACE(header->model()->headerData(column, Qt::Horizontal).toString().toStdString());
        EXPECT_GE(grid->columnWidth(column), header->sectionSizeHint(column));
        // The right edge must lie inside the viewport, so no column needs scrolling: one that
        // starts at 300 and is 120 wide needs a viewport of at least 420.
        EXPECT_LE(header->sectionViewportPosition(column) + grid->columnWidth(column), grid->viewport()->width());
    }
}

TEST_F(SelfReportKeys, DeletingAsksWithoutAnIconAndRemovesOnlyThatRow)
{
    exec(u"INSERT INTO tblReportKey (noid, fkey, fkeyName) VALUES (1, '{a}', 'A'), (2, '{b}', 'B')"_s);
    // The report uses the key about to be deleted. The doubled quotes are SQL escapes, so the
    // stored statement is select '{a}', and it must survive the deletion unchanged.
    exec(u"INSERT INTO tblSelfReport (noid, freportname, fsql) VALUES (1, 'r', 'select ''{a}''')"_s);
    frmReportKey list(*m_context);
    trigger(&list, u"Delete"_s); // no row current: nothing
    EXPECT_TRUE(recorder().messages().isEmpty());
    list.grid()->setCurrentRow(0);
    // The question is asked inside the trigger, so its answer has to be queued first.
    recorder().answerNext(MessageAnswer::Yes);
    trigger(&list, u"Delete"_s);
    EXPECT_EQ(recorder().texts(), (QStringList{u"确定要删除吗?"_s, u"删除成功!"_s}));
    EXPECT_EQ(recorder().messages().at(0).icon, MessageIcon::None);
    EXPECT_EQ(columnTexts(list.grid(), 1), QStringList{u"{b}"_s});
    EXPECT_EQ(count(u"tblReportKey"_s), 1);
    EXPECT_EQ(value(u"SELECT fsql FROM tblSelfReport"_s).toString(), u"select '{a}'"_s);
}

TEST_F(SelfReportKeys, TheSourceDecidesWhichRowsShowAndWhatIsStored)
{
    // Key 0 opens the editor for a new key.
    frmReportKeyPro editor(*m_context, 0);
    EXPECT_EQ(editor.windowTitle(), u"报表关键字新增"_s);
    // Opened: typed, text; the class and list rows hidden.
    EXPECT_EQ(cell(editor, Row::RowSource), u"手工录入"_s);
    EXPECT_EQ(cell(editor, Row::RowType), u"字符串"_s);
    EXPECT_EQ(hiddenRows(editor), (QList<bool>{false, false, false, true, true, false}));

    choose(editor, Row::RowSource, 1);
    EXPECT_EQ(hiddenRows(editor), (QList<bool>{false, false, false, false, true, true}));
    EXPECT_EQ(cell(editor, Row::RowClass), u"客户"_s); // the first tree class
    choose(editor, Row::RowClass, 2);                  // 货品
    choose(editor, Row::RowClass, 1, Col::ColPart);    // 名称
    // The blanks around the word are there to be trimmed: the record below holds it without them.
    setCell(editor, Row::RowKey, u" {货品} "_s);
    setCell(editor, Row::RowKeyName, u"货品"_s);
    editor.save();
    EXPECT_EQ(recorder().texts(), QStringList{u"保存成功!"_s});
    // List positions are not the stored numbers: entry 2 is stored as class 3 and part entry 1 as
    // 2. The type is stored as 3, text, although its row is hidden.
    EXPECT_EQ(keyRow(1), u"{货品}|货品|1|3|3|2"_s);

    choose(editor, Row::RowSource, 2);
    EXPECT_EQ(hiddenRows(editor), (QList<bool>{false, false, false, true, false, true}));
    EXPECT_EQ(cell(editor, Row::RowList), u"材料用途"_s);
    choose(editor, Row::RowSource, 0);
    EXPECT_EQ(hiddenRows(editor), (QList<bool>{false, false, false, true, true, false}));
    // Returning to the typed source shows the number type, not the text type the editor opened
    // with.
    EXPECT_EQ(cell(editor, Row::RowType), u"数字型"_s);
    choose(editor, Row::RowType, 2);
    recorder().clear();
    editor.save(); // the key just added is edited
    EXPECT_EQ(recorder().texts(), QStringList{u"数据修改成功!"_s});
    // Class and part go back to 0, so nothing of the earlier source stays in the record.
    EXPECT_EQ(keyRow(1), u"{货品}|货品|0|6|0|0"_s);
    EXPECT_EQ(count(u"tblReportKey"_s), 1);
}

TEST_F(SelfReportKeys, NewClearsWordAndCaptionCopyKeepsEverythingAndWordsStayUnique)
{
    frmReportKeyPro editor(*m_context, 0);
    setCell(editor, Row::RowKey, u"{a}"_s);
    setCell(editor, Row::RowKeyName, u"A"_s);
    choose(editor, Row::RowType, 2);
    ASSERT_TRUE(editor.save());
    recorder().clear();

    trigger(&editor, u"Copy"_s);
    EXPECT_EQ(cell(editor, Row::RowKey), u"{a}"_s);
    EXPECT_EQ(cell(editor, Row::RowType), u"日期型"_s);
    // A copy is saved as a new key, so its unchanged word collides with the one just stored.
    EXPECT_FALSE(editor.save());
    EXPECT_EQ(recorder().texts(), QStringList{u"关键字已经存在!"_s});

    recorder().clear();
    trigger(&editor, u"New"_s);
    EXPECT_EQ(cell(editor, Row::RowKey), QString());
    EXPECT_EQ(cell(editor, Row::RowKeyName), QString());
    // New keeps the type, which is why the second key is stored with 6 without a choice being
    // made.
    EXPECT_EQ(cell(editor, Row::RowType), u"日期型"_s);
    // Word and caption are both empty, yet only the word is reported: it is checked first and ends
    // the save.
    EXPECT_FALSE(editor.save());
    EXPECT_EQ(recorder().texts(), QStringList{u"请输入关键字!"_s});
    setCell(editor, Row::RowKey, u"{b}"_s);
    recorder().clear();
    EXPECT_FALSE(editor.save());
    EXPECT_EQ(recorder().texts(), QStringList{u"请输入关键字名称!"_s});
    setCell(editor, Row::RowKeyName, u"B"_s);
    EXPECT_TRUE(editor.save());
    EXPECT_EQ(keyRow(2), u"{b}|B|0|6|0|0"_s);
}

TEST_F(SelfReportKeys, AnEditedKeyLoadsIntoTheSheetAndTheListReloadsWhenTheEditorCloses)
{
    // The second key has noid 7 on row 1, so a mix-up of row and noid would show.
    exec(u"INSERT INTO tblReportKey (noid, fkey, fkeyName, ftypeid, fFieldType, fitemclassid, fNumberName) VALUES "
         "(1, '{a}', 'A', 0, 1, 0, 0), (7, '{用途}', '用途', 2, 3, 11, 2)"_s);
    frmReportKey list(*m_context);
    list.grid()->setCurrentRow(1);
    QStringList seen;
    // The callback runs while the trigger below is still under way, so it gathers the texts into a
    // local that is compared afterwards.
    whenOpen<frmReportKeyPro>([&seen](frmReportKeyPro *editor) {
        seen = {editor->windowTitle(),
                cell(*editor, Row::RowKey),
                cell(*editor, Row::RowSource),
                cell(*editor, Row::RowList),
                cell(*editor, Row::RowList, Col::ColPart),
                editor->sheet()->isRowHidden(Row::RowList) ? u"hidden"_s : u"shown"_s};
        setCell(*editor, Row::RowKeyName, u"材料用途"_s);
        editor->save();
        // The editor is closed by rejecting it, and the list must show the new caption all the
        // same.
        editor->reject();
    });
    trigger(&list, u"Update"_s);
    EXPECT_EQ(seen, (QStringList{u"报表关键字修改"_s, u"{用途}"_s, u"基础资料"_s, u"材料用途"_s, u"名称"_s, u"shown"_s}));
    EXPECT_EQ(columnTexts(list.grid(), 2), (QStringList{u"A"_s, u"材料用途"_s}));
    EXPECT_EQ(keyRow(7), u"{用途}|材料用途|2|3|11|2"_s);
}

// The text cell being typed into.
QLineEdit *keyEditorTypedInto(frmReportKeyPro &editor)
{
    // Only the open cell's editor is visible, which requires the window to be shown. Without one
    // the result is null, which the caller has to check.
    for (QLineEdit *edit : editor.sheet()->findChildren<QLineEdit *>()) {
        if (edit->isVisible())
            return edit;
    }
    return nullptr;
}

TEST_F(SelfReportKeys, AKeyTypedThroughWithEnterKeepsTheTypeItShows)
{
    frmReportKeyPro editor(*m_context, 0);
    editor.show();
    // Keyboard focus belongs to the active window, so the editor is activated before a cell is
    // opened.
    QApplication::setActiveWindow(&editor);
    Sheet *sheet = editor.sheet();
    ASSERT_TRUE(sheet->setCurrentCell(Row::RowKey, Col::ColValue));
    sheet->edit(sheet->sheetModel()->index(Row::RowKey, Col::ColValue));
    for (const QString &typed : {u"#货品#"_s, u"货品代码"_s}) {
        // Enter moves on to another cell, so the line edit is looked up afresh for each word.
        QLineEdit *edit = keyEditorTypedInto(editor);
        ASSERT_NE(edit, nullptr) << typed.toStdString();
        for (const QChar c : typed) // as an input method hands over Chinese: keys with their text
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::keyClick(edit, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // Enter has passed on to the source, whose list cell is open and unchanged.
    EXPECT_EQ(std::make_pair(sheet->currentRow(), sheet->currentColumn()),
              std::make_pair(int(Row::RowSource), int(Col::ColValue)));
    trigger(&editor, u"Save"_s);
    EXPECT_EQ(recorder().texts(), QStringList{u"保存成功!"_s});
    EXPECT_EQ(cell(editor, Row::RowType), u"字符串"_s);
    EXPECT_EQ(keyRow(1), u"#货品#|货品代码|0|3|0|0"_s);
}

TEST_F(SelfReportKeys, EveryListCellKeepsItsValueUntilAnEntryIsChosen)
{
    exec(u"INSERT INTO tblReportKey (noid, fkey, fkeyName, ftypeid, fFieldType, fitemclassid, fNumberName) VALUES "
         "(1, '{a}', 'A', 0, 3, 0, 0), (2, '{d}', 'D', 0, 6, 0, 0), (3, '{货品}', '货品', 1, 3, 3, 2), "
         "(4, '{用途}', '用途', 2, 3, 11, 1)"_s);
    // Key 0 is a new key; the others open as typed text, typed date, class and list, so each kind
    // of list row is shown at least once.
    for (const int key : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(key);
        frmReportKeyPro editor(*m_context, key);
        editor.show();
        QApplication::setActiveWindow(&editor);
        EXPECT_EQ(Dovrak::Testing::comboCellsChangedWithoutAChoice(*editor.sheet()), QStringList());
    }
}

} // namespace selfreport_keys_test
