// The definition window: new and edit modes, the checks of 保存, templates held in memory and the
// designer working on them, and the catalogue refreshed when the window closes.

#include "selfreport/windows/frmreportpro.h"
#include "selfreport/windows/frmselfreportmain.h"
#include "selfreport/windows/tests/selfreportwindowtest.h"

#include "common/print/designer/frmuserdesign.h"
#include "common/print/designer/templatedesigner.h"
#include "common/print/report.h"
#include "common/print/templateformat.h"
#include "common/ui/filedialogs.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace selfreport_definition_test {

using namespace Dovrak;
using namespace Dovrak::SelfReport;
using namespace Dovrak::Testing;
using namespace Qt::StringLiterals;

class SelfReportDefinition : public SelfReport::Testing::SelfReportWindowTest
{
protected:
    void TearDown() override
    {
        // The chooser is set for the whole process, and a test's lambda holds references to its
        // locals. Left in place, it would be called by a later test after those locals are gone.
        FileDialogs::setChooser({});
        SelfReportWindowTest::TearDown();
    }
    // Replaces both texts whole, so a window can be filled again between two saves.
    static void fill(frmReportPro &window, const QString &name, const QString &sql)
    {
        control<QLineEdit>(&window, u"txtReportName"_s)->setText(name);
        control<QPlainTextEdit>(&window, u"txtSql"_s)->setPlainText(sql);
    }
    // The QFile closes as the function returns, so the bytes are on disk before the path is used.
    // The check is an EXPECT because gtest's ASSERT macros cannot stand in a function that returns
    // a value.
    QString writeFile(const QString &name, const QByteArray &bytes) const
    {
        const QString path = programFolder() + u'/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // The title alone is enough to tell one template from another after a round trip through the
    // account set.
    static Print::Template titled(const QString &title)
    {
        Print::Template t;
        t.title = title;
        return t;
    }
};

TEST_F(SelfReportDefinition, TheKeysAreListedForReferenceAndTheModeDecidesWhatShows)
{
    // Inserted as 2, 1, 3, 4 and expected by number. The field types come out as words: 6 as 日期型,
    // 3 as 字符串, 1 as 数字型, and NULL as an empty text.
    exec(
        u"INSERT INTO tblReportKey (noid, fkey, fkeyName, ftypeid, fFieldType) VALUES "
        "(2, '{货品}', '货品', 1, 3), (1, '{起始日期}', '起始日期', 0, 6), (3, '{n}', '数量', 0, 1), (4, '{x}', 'X', 0, NULL)"_s);
    exec(u"INSERT INTO tblSelfReport (noid, freportname, fsql, fModuleName) VALUES (4, '收货', 'select 1', X'00')"_s);
    // Number 0 opens the window for a new report, any stored number for editing that one.
    frmReportPro added(*m_context, 0);
    // isVisible() is true only for children of a shown window, so without show() the checks below
    // would fail for every control.
    added.show();
    ListGrid *keys = control<ListGrid>(&added, u"vsf1"_s);
    EXPECT_EQ(columnTexts(keys, 1), (QStringList{u"{起始日期}"_s, u"{货品}"_s, u"{n}"_s, u"{x}"_s}));
    EXPECT_EQ(columnTexts(keys, 2), (QStringList{u"起始日期"_s, u"货品"_s, u"数量"_s, u"X"_s}));
    EXPECT_EQ(columnTexts(keys, 3), (QStringList{u"日期型"_s, u"字符串"_s, u"数字型"_s, u""_s}));
    EXPECT_EQ(added.windowTitle(), u"自定义报表向导"_s);
    EXPECT_TRUE(control<QLineEdit>(&added, u"txt1"_s)->isVisible());
    EXPECT_TRUE(control<QPushButton>(&added, u"PowerButton1"_s)->isVisible());
    EXPECT_FALSE(control<QPushButton>(&added, u"cmdModule"_s)->isVisible());

    frmReportPro edited(*m_context, 4);
    edited.show();
    EXPECT_EQ(control<QLineEdit>(&edited, u"txtReportName"_s)->text(), u"收货"_s);
    EXPECT_EQ(control<QPlainTextEdit>(&edited, u"txtSql"_s)->toPlainText(), u"select 1"_s);
    EXPECT_FALSE(control<QLineEdit>(&edited, u"txt1"_s)->isVisible());
    EXPECT_TRUE(control<QPushButton>(&edited, u"cmdModule"_s)->isVisible());
}

TEST_F(SelfReportDefinition, SaveChecksNameThenStatementAndStoresNothingWhenRefused)
{
    frmReportPro window(*m_context, 0);
    // In the first case both fields are blank and only the name is complained of, which fixes the
    // order of the checks. The blanks are spaces and a line break, so text of white space alone
    // counts as empty.
    const struct
    {
        QString name, sql, message;
    } cases[] = {
        {u"   "_s, u""_s, u"请输入报表名称!"_s},
        {u"报表"_s, u"  \n "_s, u"请输入SQL语句!"_s},
    };
    for (const auto &c : cases) {
        // Cleared for each case, so that the comparison sees this save's message alone.
        recorder().clear();
        fill(window, c.name, c.sql);
        trigger(&window, u"Save"_s);
        EXPECT_EQ(recorder().texts(), QStringList{c.message});
        EXPECT_EQ(recorder().messages().at(0).icon, MessageIcon::Warning);
        EXPECT_EQ(recorder().messages().at(0).title, SelfReport::Testing::TestTitle);
    }
    EXPECT_EQ(count(u"tblSelfReport"_s), 0);
}

TEST_F(SelfReportDefinition, ANewReportWithoutAFileGetsAnEmptyTemplateAndTheWindowGoesOnEditingIt)
{
    // The numbers leave a gap after 2. The new report gets 6, one more than the greatest, and
    // neither the free 3 nor the row count plus one, 4.
    exec(u"INSERT INTO tblSelfReport (noid, freportname, fsql) VALUES (1, 'a', 'select 1'), (2, 'b', 'select 2'), "
         "(5, 'c', 'select 5')"_s);
    frmReportPro window(*m_context, 0);
    // The spaces around both texts are there to be trimmed: the stored row reads "收货汇总|select 1".
    fill(window, u"  收货汇总 "_s, u" select 1 "_s);
    trigger(&window, u"Save"_s);
    EXPECT_EQ(recorder().texts(), QStringList{u"报表保存成功!"_s});
    EXPECT_EQ(window.reportId(), 6);
    EXPECT_EQ(value(u"SELECT freportname || '|' || fsql FROM tblSelfReport WHERE noid = 6"_s).toString(), u"收货汇总|select 1"_s);
    Print::Report stored;
    EXPECT_TRUE(stored.loadFromBytes(value(u"SELECT fModuleName FROM tblSelfReport WHERE noid = 6"_s).toByteArray()).ok());
    // A stored template without table columns is what makes fillReport lay the report out from the
    // result's own columns.
    EXPECT_TRUE(stored.layout().table.columns.isEmpty());

    recorder().clear();
    // The same window now holds report 6, so the second save updates that row: the count stays at
    // 4 and the message is the one for a change.
    fill(window, u"收货汇总2"_s, u"select 2"_s);
    trigger(&window, u"Save"_s);
    EXPECT_EQ(recorder().texts(), QStringList{u"报表修改成功!"_s});
    EXPECT_EQ(count(u"tblSelfReport"_s), 4);
    EXPECT_EQ(value(u"SELECT freportname FROM tblSelfReport WHERE noid = 6"_s).toString(), u"收货汇总2"_s);
    // Still this report's own template.
    EXPECT_TRUE(
        Print::Report().loadFromBytes(value(u"SELECT fModuleName FROM tblSelfReport WHERE noid = 6"_s).toByteArray()).ok());
}

TEST_F(SelfReportDefinition, AChosenTemplateIsStoredByteForByteAndAFileThatIsNoTemplateIsRefused)
{
    // Kept as bytes, because the last check compares the stored blob with the file's content and
    // not with a template read back from it.
    const QByteArray templateBytes = Print::serializeTemplate(titled(u"收货"_s));
    const QString good = writeFile(u"good.grf"_s, templateBytes);
    const QString bad = writeFile(u"bad.grf"_s, QByteArray("not a template"));
    frmReportPro window(*m_context, 0);
    QStringList filters;
    // Stands in for the file dialog: it notes the filter asked for and answers with the bad file's
    // path.
    FileDialogs::setChooser([&](const FileDialogs::Request &request) {
        filters.append(request.filter);
        return bad;
    });
    click(&window, u"PowerButton1"_s);
    EXPECT_EQ(filters, QStringList{u"报表模板文件(*.grf)"_s});
    EXPECT_EQ(control<QLineEdit>(&window, u"txt1"_s)->text(), bad);
    fill(window, u"r"_s, u"select 1"_s);
    trigger(&window, u"Save"_s);
    ASSERT_EQ(recorder().messages().size(), 1);
    // The expected text is taken from loading the same bytes directly, so the test holds when the
    // loader's wording changes.
    EXPECT_EQ(recorder().messages().at(0).text, Print::Report().loadFromBytes("not a template").error());
    EXPECT_EQ(count(u"tblSelfReport"_s), 0);

    recorder().clear();
    // The path is set in the field without the chooser, so saving goes by what the field holds at
    // that moment.
    control<QLineEdit>(&window, u"txt1"_s)->setText(good);
    trigger(&window, u"Save"_s);
    EXPECT_EQ(recorder().texts(), QStringList{u"报表保存成功!"_s});
    // The refused save used up no number: the first report stored in the empty table is 1.
    EXPECT_EQ(value(u"SELECT fModuleName FROM tblSelfReport WHERE noid = 1"_s).toByteArray(), templateBytes);
}

TEST_F(SelfReportDefinition, TheDesignerWorksOnTheTemplateInMemoryAndOnlySaveStoresIt)
{
    const QByteArray original = Print::serializeTemplate(titled(u"旧标题"_s));
    // The template is bound as a parameter, since its bytes cannot be written into the statement's
    // text.
    exec(u"INSERT INTO tblSelfReport (noid, freportname, fsql, fModuleName) VALUES (3, 'r', 'select 1', ?)"_s, {original});
    frmReportPro window(*m_context, 3);
    QString loadedTitle;
    // Set up before the click, which does not return until the designer is closed. The design is
    // saved into the window's held bytes before reject(), and the check after the click shows that
    // the account set did not get it.
    whenOpen<frmUserDesign>([&loadedTitle](frmUserDesign *designer) {
        loadedTitle = designer->designer()->currentTemplate().title;
        designer->designer()->edit([](Print::Template &t) { t.title = u"新标题"_s; });
        designer->MenuSaleToModule_Click();
        designer->reject();
    });
    click(&window, u"cmdModule"_s);
    EXPECT_EQ(loadedTitle, u"旧标题"_s);
    // Designed but not yet saved with the definition: the account set is unchanged.
    EXPECT_EQ(value(u"SELECT fModuleName FROM tblSelfReport WHERE noid = 3"_s).toByteArray(), original);

    // A changed design closed with No to the question leaves the held template as it was.
    recorder().clear();
    // Queued for the question the designer asks when it is closed with a change not saved.
    recorder().answerNext(MessageAnswer::No);
    whenOpen<frmUserDesign>([](frmUserDesign *designer) {
        designer->designer()->edit([](Print::Template &t) { t.title = u"不要"_s; });
        designer->reject();
    });
    click(&window, u"cmdModule"_s);
    EXPECT_TRUE(recorder().contains(u"单据模板已经更改,是否保存?"_s));

    // This save stores what the window holds: "新标题" from the first visit to the designer, and not
    // "不要", which was dropped with the second.
    trigger(&window, u"Save"_s);
    Print::Report stored;
    ASSERT_TRUE(stored.loadFromBytes(value(u"SELECT fModuleName FROM tblSelfReport WHERE noid = 3"_s).toByteArray()).ok());
    EXPECT_EQ(stored.layout().title, u"新标题"_s);
    EXPECT_EQ(value(u"SELECT count(*) FROM tblSelfReport WHERE noid = 3"_s).toInt(), 1);
}

TEST_F(SelfReportDefinition, ClosingRefreshesTheCatalogueAndKeepsTheRow)
{
    exec(u"INSERT INTO tblSelfReport (noid, freportname, fsql) VALUES (1, 'a', 'select 1'), (2, 'b', 'select 2')"_s);
    frmSelfReportMain catalogue(*m_context);
    catalogue.show();
    // Row 1 is report 2, so a refresh that fell back to the first row would show in the last
    // check.
    catalogue.list()->setCurrentRow(1);
    // The definition is saved and then closed with reject(). The new name in the list shows that
    // the catalogue refills whatever way the window was closed.
    whenOpen<frmReportPro>([](frmReportPro *definition) {
        control<QLineEdit>(definition, u"txtReportName"_s)->setText(u"乙"_s);
        definition->save();
        definition->reject();
    });
    click(&catalogue, u"cmd(1)"_s);
    EXPECT_EQ(columnTexts(catalogue.list(), 1), (QStringList{u"a"_s, u"乙"_s}));
    EXPECT_EQ(catalogue.list()->currentRow(), 1);
}

} // namespace selfreport_definition_test
