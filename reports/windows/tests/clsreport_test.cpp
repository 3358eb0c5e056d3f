// clsReport: the caller tokens, the openers its reports install, the settings read at creation.

#include "reports/core/reportdb.h"
#include "reports/core/reportstate.h"
#include "reports/windows/clsreport.h"
#include "reports/windows/reportopeners.h"
#include "reports/windows/reportwindows.h"

#include "testsupport/modal.h"
#include "testsupport/testenvironment.h"

#include "common/platform/callertokens.h"
#include "common/platform/componentregistry.h"
#include "common/platform/settingsstore.h"
#include "common/session/session.h"
#include "common/session/sessionsettings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QPushButton>

#include <functional>

using namespace Dovrak;
using namespace Dovrak::Reports;
using namespace Qt::Literals::StringLiterals;

namespace {

// Has to name each value of ReportEntry: SetUp and TearDown work from this list, and an entry left
// out would open its real modal window during a test.
const QList<ReportEntry> AllEntries = {
    ReportEntry::InOutDaily,  ReportEntry::InOutDateReport, ReportEntry::InOutSum,         ReportEntry::GoodsBillInOutSum,
    ReportEntry::GoodsNotice, ReportEntry::GoodsNotice2,    ReportEntry::GoodsInOutDetail, ReportEntry::GoodsDetailByItem,
    ReportEntry::Report1,     ReportEntry::Report3,         ReportEntry::Report5,          ReportEntry::Report7,
    ReportEntry::Report9,
};

// Replaces the opener of each entry with one that only records the entry, so a test can see which
// report a call reached without a window opening. A test that wants the real window removes the
// recorder of that entry first.
class ClsReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Module state and session outlive a single test, so both start fresh; otherwise the next
        // clsReport could pick up values an earlier test had set.
        resetModuleState();
        session() = Session();
        for (ReportEntry entry : AllEntries)
            installOpener(entry, [this, entry] { opened.append(entry); });
    }

    void TearDown() override
    {
        // The recorders capture this, so they have to leave the shared table before the fixture is
        // destroyed. Removing them also brings the built-in openers back.
        for (ReportEntry entry : AllEntries)
            installOpener(entry, {});
        resetModuleState();
    }

    // Entries in the order their recorders ran; a refused call adds nothing.
    QList<ReportEntry> opened;
};

// One token-checked method: how to call it, the token it accepts and the entry it has to reach.
// The call goes through IReport, so the same row exercises the virtual interface.
struct TokenCase
{
    const char *method;
    std::function<bool(IReport &, QStringView)> call;
    // A view that does not own its text; the constant behind it has to outlive the table.
    QStringView token;
    ReportEntry entry;
};

// Covers the twelve methods that take a token. inOutSumDate gets a fixed path inside its lambda so
// that it fits the common signature, and its row expects InOutSum because it has no entry of its
// own.
const QList<TokenCase> TokenCases = {
    {"inOutDaily", [](IReport &r, QStringView t) { return r.inOutDaily(t); }, CallerToken::Report_inOutDaily,
     ReportEntry::InOutDaily},
    {"inOutDateReport", [](IReport &r, QStringView t) { return r.inOutDateReport(t); }, CallerToken::Report_inOutDateReport,
     ReportEntry::InOutDateReport},
    {"goodsBillInOutSum", [](IReport &r, QStringView t) { return r.goodsBillInOutSum(t); }, CallerToken::Report_goodsBillInOutSum,
     ReportEntry::GoodsBillInOutSum},
    {"goodsNotice", [](IReport &r, QStringView t) { return r.goodsNotice(t); }, CallerToken::Report_goodsNotice,
     ReportEntry::GoodsNotice},
    {"goodsInOutDetail", [](IReport &r, QStringView t) { return r.goodsInOutDetail(t); }, CallerToken::Report_goodsInOutDetail,
     ReportEntry::GoodsInOutDetail},
    {"inOutSumDate", [](IReport &r, QStringView t) { return r.inOutSumDate(u"book.avi"_s, t); }, CallerToken::Report_inOutSumDate,
     ReportEntry::InOutSum},
    {"goodsDetailByItem", [](IReport &r, QStringView t) { return r.goodsDetailByItem(t); }, CallerToken::Report_goodsDetailByItem,
     ReportEntry::GoodsDetailByItem},
    {"report1", [](IReport &r, QStringView t) { return r.report1(t); }, CallerToken::Report_summaries, ReportEntry::Report1},
    {"report3", [](IReport &r, QStringView t) { return r.report3(t); }, CallerToken::Report_summaries, ReportEntry::Report3},
    {"report5", [](IReport &r, QStringView t) { return r.report5(t); }, CallerToken::Report_summaries, ReportEntry::Report5},
    {"report7", [](IReport &r, QStringView t) { return r.report7(t); }, CallerToken::Report_summaries, ReportEntry::Report7},
    {"report9", [](IReport &r, QStringView t) { return r.report9(t); }, CallerToken::Report_summaries, ReportEntry::Report9},
};

// Tries the wrong variants of each token first and the right one last, so the single recorded
// entry at the end can only come from the right token.
TEST_F(ClsReportTest, EachCheckedMethodOpensItsEntryOnItsOwnTokenOnlyAndReturnsFalse)
{
    clsReport report;
    for (const TokenCase &c : TokenCases) {
        SCOPED_TRACE(c.method);
        // The list grows across rows, so it is emptied before each one.
        opened.clear();
        const QString token = c.token.toString();
        // Letter case differs, a character short, a blank more, empty: each is refused without a word.
        for (const QString &wrong : QStringList{token.toUpper(), token.toLower(), token.chopped(1), token + u" "_s, QString()}) {
            // A variant can equal the token itself, for instance toLower() on a token without
            // capitals; that would be a valid call, so it is skipped.
            if (wrong == token)
                continue;
            EXPECT_FALSE(c.call(report, wrong));
        }
        // One check after the loop covers all the wrong variants, since any of them that got
        // through would have left an entry.
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_FALSE(c.call(report, token));
        EXPECT_EQ(opened, QList<ReportEntry>{c.entry});
    }
    EXPECT_TRUE(Testing::messages().messages().isEmpty());
}

TEST_F(ClsReportTest, TheFiveSummariesShareOneToken)
{
    clsReport report;
    // report1 is called as the main window calls report9.
    EXPECT_FALSE(report.report1(CallerToken::Report_summaries));
    // The method picks the entry, not the token: the same token passed to report3 would record
    // Report3.
    EXPECT_EQ(opened, QList<ReportEntry>{ReportEntry::Report1});
}

// goodsInOutSum takes no token either, but it bypasses the opener table, so it would record
// nothing here; it has a test of its own.
TEST_F(ClsReportTest, MethodsWithoutTokenOpenTheirEntry)
{
    clsReport report;
    EXPECT_FALSE(report.inOutSum());
    EXPECT_FALSE(report.goodsNotice2());
    EXPECT_EQ(opened, (QList<ReportEntry>{ReportEntry::InOutSum, ReportEntry::GoodsNotice2}));
}

TEST_F(ClsReportTest, EveryEntryHasItsWindowsAndAWrongTokenOpensNothing)
{
    // Asks builtInOpener directly, so the recorders in the table play no part, and only checks
    // that an opener exists without running it.
    for (const ReportEntry entry :
         {ReportEntry::InOutDaily, ReportEntry::InOutDateReport, ReportEntry::InOutSum, ReportEntry::GoodsBillInOutSum,
          ReportEntry::GoodsNotice, ReportEntry::GoodsNotice2, ReportEntry::GoodsInOutDetail, ReportEntry::GoodsDetailByItem,
          ReportEntry::Report1, ReportEntry::Report3, ReportEntry::Report5, ReportEntry::Report7, ReportEntry::Report9})
        EXPECT_TRUE(builtInOpener(entry)) << int(entry);
    // With the recorder gone, a token accepted by mistake would open the real modal window instead
    // of adding to the list.
    installOpener(ReportEntry::InOutDaily, {}); // the library's own opener
    clsReport report;
    EXPECT_FALSE(report.inOutDaily(u"report.reportN/5c6d"_s));
    EXPECT_TRUE(Testing::messages().messages().isEmpty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ClsReportTest, TheAnimationPathIsStoredByInOutSumDateOnly)
{
    // Starts with a marker text, so the later comparison with an empty string also proves that the
    // opener ran.
    QString seen = u"unset"_s;
    // Reads the path while the opener runs, which shows that it is stored before the window would
    // open. The lambda refers to a local, so it must not run after this test; TearDown takes it
    // out of the table.
    installOpener(ReportEntry::InOutSum, [&seen] { seen = moduleState().animationPath; });
    {
        clsReport report;
        report.inOutSum();
        EXPECT_EQ(seen, QString());
        report.inOutSumDate(u"/opt/dovrak/book.avi"_s, u"wrong"_s);
        // Looks at the module state itself, because a refused call runs no opener and leaves the
        // captured value as it was.
        EXPECT_EQ(moduleState().animationPath, QString());
        report.inOutSumDate(u"/opt/dovrak/book.avi"_s, CallerToken::Report_inOutSumDate);
        EXPECT_EQ(seen, u"/opt/dovrak/book.avi"_s);
    }
    // A later creation keeps it, and inOutSum plays the path stored before.
    clsReport later;
    // Emptied so that the value captured earlier cannot satisfy the next check.
    seen.clear();
    later.inOutSum();
    EXPECT_EQ(seen, u"/opt/dovrak/book.avi"_s);
}

TEST_F(ClsReportTest, TheLoadedComponentOpensTheSummaryQueryWindowModally)
{
    installOpener(ReportEntry::InOutSum, {}); // the library's own opener
    QString title;
    bool modal = false;
    // The handler has to be in place before the call: the window is modal, so the call returns
    // only after the handler has closed it.
    Testing::whenOpen<QDialog>(
        [&](QDialog *dialog) {
            title = dialog->windowTitle();
            modal = dialog->isModal();
            dialog->reject(); // 取消 without a result window closes it
        },
        u"ItemInOutDateFind"_s);
    clsReport report;
    EXPECT_FALSE(report.inOutSumDate(u"/opt/dovrak/book.avi"_s, CallerToken::Report_inOutSumDate));
    // Carries out pending deleteLater requests now, so that a closed query window does not last
    // into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(title, u"收发存汇总表"_s);
    EXPECT_TRUE(modal);
    // An empty list shows that the library's own opener answered and not a recorder.
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(Testing::messages().messages().isEmpty());
}

TEST_F(ClsReportTest, TheLoadedComponentOpensTheDailyAndDateRangeQueryWindowsModally)
{
    // One row per query window: the entry whose recorder is removed, the window name to wait for,
    // the title it should show and the call that opens it.
    struct DailyOpenCase
    {
        ReportEntry entry;
        QString window;
        QString title;
        std::function<bool(clsReport &)> call;
    };
    const QList<DailyOpenCase> cases{
        {ReportEntry::InOutDaily, u"frmInOutDailyReportFind"_s, u"收发存日报表"_s,
         [](clsReport &r) { return r.inOutDaily(CallerToken::Report_inOutDaily); }},
        {ReportEntry::InOutDateReport, u"frmInOUtDateReportFind"_s, u"收发存时间段报表"_s,
         [](clsReport &r) { return r.inOutDateReport(CallerToken::Report_inOutDateReport); }},
    };
    for (const DailyOpenCase &c : cases) {
        installOpener(c.entry, {}); // the library's own opener
        // Declared inside the loop, so a row whose handler did not run fails on an empty title
        // instead of passing on the previous row's values.
        QString title;
        bool modal = false;
        Testing::whenOpen<QDialog>(
            [&](QDialog *dialog) {
                title = dialog->windowTitle();
                modal = dialog->isModal();
                dialog->reject(); // 取消 without a result window closes it
            },
            c.window);
        clsReport report;
        EXPECT_FALSE(c.call(report));
        // Run in each round, so the first window is gone before the second is opened.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(title, c.title) << qPrintable(c.window);
        EXPECT_TRUE(modal) << qPrintable(c.window);
    }
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(Testing::messages().messages().isEmpty());
}

// The built-in opener holds this window as a local variable, so it is destroyed when the call
// returns and no deferred deletion has to be run here.
TEST_F(ClsReportTest, TheLoadedComponentShowsTheBillSummaryModallyUntilItCloses)
{
    installOpener(ReportEntry::GoodsBillInOutSum, {}); // the library's own opener
    QString title;
    bool modal = false;
    bool shown = false;
    Testing::whenOpen<QDialog>(
        [&](QDialog *dialog) {
            title = dialog->windowTitle();
            modal = dialog->isModal();
            shown = dialog->isVisible();
            // Leaves through the window's own close button, which has to end exec(); if it did
            // not, the call below would not return.
            dialog->findChild<QPushButton *>(u"cmdXPClose"_s)->click(); // 关闭(&C)
        },
        u"frmGoodsBillSumResult"_s);
    clsReport report;
    EXPECT_FALSE(report.goodsBillInOutSum(CallerToken::Report_goodsBillInOutSum));
    EXPECT_TRUE(shown);
    EXPECT_EQ(title, u"收发单据汇总表"_s);
    EXPECT_TRUE(modal);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ClsReportTest, GoodsInOutSumShowsTheEmptyFixedDialog)
{
    QString title;
    QSize size;
    // Starts at -1 because 0 is the expected count; a handler that did not run would otherwise
    // pass.
    int controls = -1;
    bool fixed = false;
    Testing::whenOpen<QDialog>(
        [&](QDialog *dialog) {
            title = dialog->windowTitle();
            size = dialog->size();
            // findChildren searches recursively, so nested widgets would be counted too.
            controls = int(dialog->findChildren<QWidget *>().size());
            // setFixedSize sets the minimum and maximum size to the same value, which is what this
            // tests.
            fixed = dialog->minimumSize() == dialog->maximumSize();
            dialog->reject();
        },
        u"frmGoodsSumFind"_s);
    clsReport report;
    EXPECT_FALSE(report.goodsInOutSum());
    EXPECT_EQ(title, u"收发汇总表"_s);
    // 316 by 216 pixels, at 15 twips to the pixel.
    EXPECT_EQ(size, QSize(4740 / 15, 3240 / 15));
    EXPECT_EQ(controls, 0);
    EXPECT_TRUE(fixed);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ClsReportTest, CreationTakesTheDefaultsWhenNothingIsPublished)
{
    // Plants values that differ from the defaults, so the checks show that the constructor
    // overwrites old settings: the 7 has to become 2.
    moduleState().intPriceNumber = 7;
    moduleState().gItemAllName = u"旧"_s;
    clsReport report;
    const ModuleState &state = moduleState();
    EXPECT_EQ(state.msgTitle, u"Velno进销存"_s);
    EXPECT_EQ(state.gItemAllName, u"货品"_s);
    EXPECT_EQ(state.intPriceNumber, 2);
    EXPECT_EQ(state.intZeroNumber, 0);
    EXPECT_EQ(state.gCurrentYear, 0);
    EXPECT_EQ(state.gLoginUserName, QString());
}

TEST_F(ClsReportTest, EachCreationRereadsTheSettings)
{
    using namespace SessionSettings;
    // The store takes numbers as text and the module state holds integers, so "4" has to arrive as
    // 4.
    SettingsStore::save(App, SectionSetup, u"msgTitle"_s, u"仓库系统"_s);
    SettingsStore::save(App, SectionSetup, u"gItemAllName"_s, u"物料"_s);
    SettingsStore::save(App, SectionSetup, u"intPriceNumber"_s, u"4"_s);
    SettingsStore::save(App, SectionSetup, u"intZeroNumber"_s, u"3"_s);
    SettingsStore::save(App, SectionSetup, u"gCurrentYear"_s, u"2026"_s);
    SettingsStore::save(App, SectionSetup, u"gCurrentPeriod"_s, u"11"_s);
    // User name and connection string come from the session, unlike the values above, which go
    // through the settings store.
    session().loginUserName = u"张三"_s;
    session().connectionString = u"/data/a.kx"_s;
    {
        clsReport first;
        EXPECT_EQ(moduleState().msgTitle, u"仓库系统"_s);
        EXPECT_EQ(moduleState().gItemAllName, u"物料"_s);
        EXPECT_EQ(moduleState().intPriceNumber, 4);
        EXPECT_EQ(moduleState().intZeroNumber, 3);
        EXPECT_EQ(moduleState().gCurrentPeriod, 11);
        EXPECT_EQ(moduleState().gLoginUserName, u"张三"_s);
        EXPECT_EQ(moduleState().DBConnectionString, u"/data/a.kx"_s);
    }
    // The result windows the library opens work with these settings and the library's connection.
    const Report::Context context = resultContext();
    // Compares addresses: the context has to refer to the library's connection object itself, not
    // to an equal one.
    EXPECT_EQ(context.connection, &mdlReport::connection());
    EXPECT_EQ(context.connectionString, u"/data/a.kx"_s);
    EXPECT_EQ(context.loginUserName, u"张三"_s);
    EXPECT_EQ(context.itemAllName, u"物料"_s);
    EXPECT_EQ(context.intPriceNumber, 4);
    EXPECT_EQ(context.intZeroNumber, 3);
    // The period was closed in the main program meanwhile: the next creation sees the new period.
    SettingsStore::save(App, SectionSetup, u"gCurrentPeriod"_s, u"12"_s);
    clsReport second;
    // Only the period was saved again, from 11 to 12; the year has to come back unchanged from the
    // first save.
    EXPECT_EQ(moduleState().gCurrentYear, 2026);
    EXPECT_EQ(moduleState().gCurrentPeriod, 12);
}

TEST_F(ClsReportTest, TheComponentServesTheClassThroughItsInterface)
{
    Component<IReport> report = createObject(ClassIds::DovrakReport::clsReport);
    // Stops the test here if the object could not be created, since the next line dereferences it.
    ASSERT_TRUE(report);
    EXPECT_FALSE(report->report3(CallerToken::Report_summaries));
    // The plugin and the report windows share one opener table (the library is shared).
    EXPECT_EQ(opened, QList<ReportEntry>{ReportEntry::Report3});
}

} // namespace

// Without an opener installed by a test, 库存台账 and 收发明细表 open their own query windows.
class ClsReportOwnWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetModuleState();
        session() = Session();
        // Clears both entries, so that the calls reach the built-in openers whatever an earlier
        // test had installed.
        installOpener(ReportEntry::GoodsDetailByItem, {});
        installOpener(ReportEntry::GoodsInOutDetail, {});
    }
    void TearDown() override
    {
        // Destroys the windows waiting for deletion before the module state is reset.
        Testing::flushDeletes();
        resetModuleState();
    }
};

TEST_F(ClsReportOwnWindows, TheLedgerAndTheDetailQueryOpenModallyAndStartAfreshEachTime)
{
    clsReport report;
    // Both windows are opened from the same clsReport, one after the other; the name also decides
    // below which method is called.
    for (const auto &[name, title] :
         {std::pair{u"frmGoodsDetailByItemFind"_s, u"库存台账"_s}, std::pair{u"frmGoodsInOutDetailFind"_s, u"收发明细表"_s}}) {
        QString seen;
        Testing::whenOpen<QDialog>(
            [&seen](QDialog *find) {
                seen = find->windowTitle();
                // Closing without a query leaves no visible result window, which is the case in
                // which the opener schedules its query window for deletion.
                find->findChild<QPushButton *>(u"cmdXPClose"_s)->click();
            },
            name);
        if (name == u"frmGoodsDetailByItemFind"_s)
            EXPECT_FALSE(report.goodsDetailByItem(CallerToken::Report_goodsDetailByItem));
        else
            EXPECT_FALSE(report.goodsInOutDetail(CallerToken::Report_goodsInOutDetail));
        EXPECT_EQ(seen, title);
        // The openers use deleteLater, so the window still exists after the call; it has to be
        // flushed before looking for leftovers.
        Testing::flushDeletes();
        // Closed without a result window: nothing of it is left.
        EXPECT_EQ(qApp->findChild<QDialog *>(name), nullptr);
        // A window without a parent is not a child of qApp, so the search above would miss it;
        // this list includes hidden top-level windows as well.
        for (QWidget *w : QApplication::topLevelWidgets())
            EXPECT_NE(w->objectName(), name);
    }
    EXPECT_TRUE(Testing::messages().messages().isEmpty());
}
