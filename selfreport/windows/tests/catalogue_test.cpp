// The component's entry and the report catalogue.

#include "selfreport/windows/clsselfreport.h"
#include "selfreport/windows/frmreportfind.h"
#include "selfreport/windows/frmselfreportmain.h"
#include "selfreport/windows/tests/selfreportwindowtest.h"

#include "common/platform/callertokens.h"
#include "common/platform/componentregistry.h"
#include "common/session/session.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace selfreport_catalogue_test {

using namespace Dovrak;
using namespace Dovrak::SelfReport;
using namespace Dovrak::Testing;
using namespace Qt::StringLiterals;

class SelfReportCatalogue : public SelfReport::Testing::SelfReportWindowTest
{
protected:
    // The numbers go in out of order (5, 2, 9) and two reports share a name, so a test can tell
    // sorting by number from insertion order, and can tell rows apart only by their number.
    void addReports()
    {
        exec(u"INSERT INTO tblSelfReport (noid, freportname, freporttype, fsql) VALUES "
             "(5, '收货汇总', '1', 'select 1'), (2, '同名', '1', 'select 2'), (9, '同名', '1', 'select 9')"_s);
        exec(u"INSERT INTO tblReportKey (noid, fkey, fkeyName) VALUES (1, '{a}', 'A')"_s);
    }
};

TEST_F(SelfReportCatalogue, TheComponentChecksItsTokenAndTheRightThenShowsTheCatalogue)
{
    Component<ISelfReport> component = createObject(ClassIds::DovrakSelfReport::clsSelfReport);
    ASSERT_TRUE(component);
    // A wrong token: nothing at all.
    EXPECT_FALSE(component->selfReport(m_path, SelfReport::Testing::TestTitle, u"wrong", programFolder()));
    EXPECT_TRUE(recorder().messages().isEmpty());

    // Without the right "R03": the refusal, no window.
    session().userType = 0;
    // The list holds another right, so what is refused here is the lack of "R03" and not an empty
    // list.
    session().rights = rightsListOf({u"A01"_s});
    EXPECT_FALSE(
        component->selfReport(m_path, SelfReport::Testing::TestTitle, CallerToken::SelfReport_selfReport, programFolder()));
    EXPECT_EQ(recorder().texts(), QStringList{u"您无此权限！请与系统管理员联系"_s});

    session().rights = rightsListOf({u"R03"_s});
    addReports();
    QStringList shown;
    // Registered before the call, because the call returns only once the catalogue is closed. The
    // title is noted only when all three reports are listed, so the one comparison of `shown`
    // below checks both the rows and the title.
    whenOpen<frmSelfReportMain>([&shown](frmSelfReportMain *catalogue) {
        shown = catalogue->list()->listModel()->rowCount() == 3 ? QStringList{catalogue->windowTitle()} : QStringList();
        catalogue->reject();
    });
    // False again, although the catalogue was shown this time: the result does not tell a refusal
    // from a closed catalogue, and only `shown` does.
    EXPECT_FALSE(
        component->selfReport(m_path, SelfReport::Testing::TestTitle, CallerToken::SelfReport_selfReport, programFolder()));
    EXPECT_EQ(shown, QStringList{u"自定义报表"_s});
}

TEST_F(SelfReportCatalogue, AnAccountSetThatCannotBeOpenedIsSaidSoWithTheLibrarysTitle)
{
    // The title differs from the one the other tests use, which proves that the box takes it from
    // the context.
    SelfReportContext broken(m_path + u".missing"_s, u"我的标题"_s, programFolder());
    frmSelfReportMain catalogue(broken);
    // The list is read in the constructor, so the message is there without show() or exec().
    ASSERT_EQ(recorder().messages().size(), 1);
    EXPECT_EQ(recorder().messages().at(0).text, u"数据库不存在或服务器拒绝访问!"_s);
    EXPECT_EQ(recorder().messages().at(0).title, u"我的标题"_s);
    EXPECT_EQ(recorder().messages().at(0).icon, MessageIcon::Error);
    EXPECT_EQ(catalogue.list()->listModel()->rowCount(), 0);
}

TEST_F(SelfReportCatalogue, ReportsAreListedByNumberWithTheirNumberHidden)
{
    addReports();
    frmSelfReportMain catalogue(*m_context);
    ListGrid *list = catalogue.list();
    // Column 0 holds the report number. It stays in the model though hidden, and the tests read it
    // to identify rows.
    EXPECT_EQ(columnTexts(list, 0), (QStringList{u"2"_s, u"5"_s, u"9"_s}));
    EXPECT_EQ(columnTexts(list, 1), (QStringList{u"同名"_s, u"收货汇总"_s, u"同名"_s}));
    EXPECT_TRUE(list->isColumnHidden(0));
    EXPECT_EQ(list->listModel()->headerData(1, Qt::Horizontal).toString(), u"报表名称"_s);
    // Captions and object names pair up by position.
    const QStringList captions{u"打开(&O)"_s, u"关闭(&E)"_s, u"新增(&N)"_s, u"修改(&U)"_s, u"删除(&D)"_s, u"关键字(&K)"_s};
    const QStringList names{u"cmdXPOK"_s, u"cmdXPClose"_s, u"cmd(0)"_s, u"cmd(1)"_s, u"cmd(2)"_s, u"cmd(3)"_s};
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(control<QPushButton>(&catalogue, names.at(i))->text(), captions.at(i));
}

TEST_F(SelfReportCatalogue, WithoutASelectedRowOpenEditAndDeleteDoNothing)
{
    // addReports() is not called, so the list has no row that could be current.
    frmSelfReportMain catalogue(*m_context);
    catalogue.show();
    ModalCloser closer;
    for (const QString &name : {u"cmdXPOK"_s, u"cmd(1)"_s, u"cmd(2)"_s})
        click(&catalogue, name);
    EXPECT_EQ(closer.closed(), 0);
    EXPECT_TRUE(recorder().messages().isEmpty());
}

TEST_F(SelfReportCatalogue, DeletingAsksThenRemovesTheRowAndKeepsTheKeys)
{
    addReports();
    frmSelfReportMain catalogue(*m_context);
    // The rows are sorted 2, 5, 9, so row 1 is report 5.
    catalogue.list()->setCurrentRow(1);
    // The answer has to be queued first, since the question is asked inside
    // deleteSelectedReport().
    recorder().answerNext(MessageAnswer::No);
    catalogue.deleteSelectedReport();
    EXPECT_EQ(count(u"tblSelfReport"_s), 3);
    EXPECT_EQ(recorder().texts(), QStringList{u"确定要删除吗?"_s});

    recorder().clear();
    recorder().answerNext(MessageAnswer::Yes);
    catalogue.deleteSelectedReport();
    EXPECT_EQ(recorder().texts(), (QStringList{u"确定要删除吗?"_s, u"删除成功!"_s}));
    EXPECT_EQ(recorder().messages().at(1).icon, MessageIcon::Information);
    // The inner SELECT sorts the numbers before group_concat joins them, so that the text compared
    // does not depend on the order of storage.
    EXPECT_EQ(value(u"SELECT group_concat(noid) FROM (SELECT noid FROM tblSelfReport ORDER BY noid)"_s).toString(), u"2,9"_s);
    EXPECT_EQ(columnTexts(catalogue.list(), 0), (QStringList{u"2"_s, u"9"_s}));
    EXPECT_EQ(count(u"tblReportKey"_s), 1);
}

TEST_F(SelfReportCatalogue, ADoubleClickOpensTheRunWindowOfTheRow)
{
    addReports();
    frmSelfReportMain catalogue(*m_context);
    catalogue.show();
    catalogue.list()->setCurrentRow(1);
    QString statement;
    // The statement is copied out while the run window is open; reject() then ends it and lets the
    // emit below return.
    whenOpen<frmReportFind>([&statement](frmReportFind *run) {
        statement = run->statement();
        run->reject();
    });
    // The list's signal is emitted directly, without a mouse event. Row 1 is report 5, whose
    // statement happens to be "select 1".
    Q_EMIT catalogue.list()->rowActivated(1);
    EXPECT_EQ(statement, u"select 1"_s);
}

} // namespace selfreport_catalogue_test
