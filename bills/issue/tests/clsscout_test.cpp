/*
 * Tests the public issue class from outside: each case creates it by its class identity and then
 * looks at what creation left in the component state, or calls its methods and watches the windows
 * they open. State lives in three places, namely the instance's return strings, the component of
 * the bill type and the selection memory, and the cases show which of them outlives an instance.
 * The windows are modal and would block the test, so a handler that closes the window is
 * registered before the call that opens it.
 */
#include "bills/core/billcomponent.h"
#include "bills/issue/clsscout.h"
#include "bills/windows/frmmainbillfind.h"
#include "common/db/dates.h"
#include "common/platform/callertokens.h"
#include "common/platform/componentregistry.h"
#include "common/platform/interfaces/iscout.h"
#include "common/platform/settingsstore.h"
#include "common/session/session.h"
#include "common/session/sessionsettings.h"
#include "testsupport/billclasstesting.h"
#include "testsupport/modal.h"
#include "testsupport/testenvironment.h"

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int IssueBill = 3;

using Testing::closeEntryWindowWhenShown;

class IssueClass : public Testing::BillClassTest<ISCOut>
{
protected:
    IssueClass() : BillClassTest(u"DovrakOut.clsSCOut"_s) { }
    void TearDown() override
    {
        // The component is reached by bill type and not through an instance, so the end of the
        // test's object does not stand for the end of its connection. It is closed here, ahead of
        // the base fixture's own teardown.
        component().closeDB();
        BillClassTest::TearDown();
    }
    static Bills::BillComponent &component() { return Bills::BillComponent::of(IssueBill); }
    static void setup(const QString &key, const QString &value)
    {
        // This writes to the settings store only. The component keeps what it read at creation, so
        // a value set here shows after the next create().
        SettingsStore::save(SessionSettings::App, SessionSettings::SectionSetup, key, value);
    }
};

TEST_F(IssueClass, IsCreatedByClassIdentityAsTheIssueKind)
{
    const Component<ISCOut> scout = create();
    ASSERT_TRUE(scout);
    const Bills::BillKind &kind = component().kind();
    EXPECT_EQ(kind.type, 3);
    EXPECT_EQ(kind.viewName, u"vGSCOut"_s);
    EXPECT_EQ(kind.rightCode(Bills::RightEntry), u"B01"_s);
    EXPECT_EQ(kind.rightCode(Bills::RightCheck), u"B02"_s);
    EXPECT_EQ(kind.rightCode(Bills::RightPrint), u"B03"_s);
    EXPECT_EQ(kind.rightCode(Bills::RightQuery), u"B20"_s);
    EXPECT_EQ(component().billName(), u"生产领料单"_s);
    Testing::expectPropertiesReadBack(*scout.get(), u",B01,"_s);
    EXPECT_TRUE(Testing::messages().messages().isEmpty());
}

// The bill name that creating the class reads: tblMaxBillNo.fNewBillName of type 3, or the kind's
// own name when the row or its name is missing, without a message.
struct NameCase
{
    // Becomes part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores and wants each name to be unique.
    const char *name;
    const char16_t *statement;
    const char16_t *billName;
};

class IssueBillName : public IssueClass, public ::testing::WithParamInterface<NameCase>
{ };

TEST_P(IssueBillName, IsReadWhenTheClassIsCreated)
{
    // The statement has to run before create(), because the bill name is read during creation and
    // kept in the component from then on.
    exec(QString::fromUtf16(GetParam().statement));
    ASSERT_TRUE(create());
    EXPECT_EQ(component().billName(), QString::fromUtf16(GetParam().billName));
    EXPECT_TRUE(Testing::messages().messages().isEmpty());
    EXPECT_FALSE(component().isOpen()) << "the connection is closed again";
}

// The blank case stores two spaces and still expects the kind's own name, so a name of spaces
// counts as none. The last case renames type 9 and expects type 3 to be unaffected, which pins the
// lookup to its own ftypeid.
INSTANTIATE_TEST_SUITE_P(
    Names, IssueBillName,
    ::testing::Values(NameCase{"renamed", u"UPDATE tblMaxBillNo SET fNewBillName = '领料单' WHERE ftypeid = 3", u"领料单"},
                      NameCase{"no_row", u"DELETE FROM tblMaxBillNo WHERE ftypeid = 3", u"生产领料单"},
                      NameCase{"no_name", u"UPDATE tblMaxBillNo SET fNewBillName = NULL WHERE ftypeid = 3", u"生产领料单"},
                      NameCase{"blank_name", u"UPDATE tblMaxBillNo SET fNewBillName = '  ' WHERE ftypeid = 3", u"生产领料单"},
                      NameCase{"other_types_untouched", u"UPDATE tblMaxBillNo SET fNewBillName = '调拨' WHERE ftypeid = 9",
                               u"生产领料单"}),
    [](const ::testing::TestParamInfo<NameCase> &info) { return std::string(info.param.name); });

TEST_F(IssueClass, AnEmptySettingsStoreGivesTheDefaults)
{
    ASSERT_TRUE(create());
    const Bills::BillSettings &settings = component().settings();
    EXPECT_EQ(settings.msgTitle, u"Velno进销存"_s);
    EXPECT_EQ(settings.intZeroNumber, 0);
    EXPECT_EQ(settings.intPriceNumber, 2);
    EXPECT_EQ(settings.billLength, 6);
    EXPECT_EQ(settings.seekItem, u"fNumber"_s);
    EXPECT_TRUE(settings.isShowTip);
    // saveOptions() turns the stored settings into the switches the engine works with, so the
    // defaults are checked at both stages.
    const Bills::SaveOptions options = settings.saveOptions();
    EXPECT_FALSE(options.typedNumbers) << "bill numbers are not editable";
    EXPECT_FALSE(options.reuseFreedSerials);
    EXPECT_FALSE(options.negativeStockRefused) << "negative stock only warns";
}

TEST_F(IssueClass, StoredSettingsAreReadAndThoseThatAreNoNumberTakeTheirDefault)
{
    // The operator of a save comes from the session and not from the settings: the text "4" here
    // is expected as operatorId 4 below.
    session().loginUserId = u"4"_s;
    setup(u"msgTitle"_s, u"工地进销存"_s);
    setup(u"gCurrentYear"_s, u"2024"_s);
    setup(u"gCurrentPeriod"_s, u"3"_s);
    setup(u"gIsUpdateBillNo"_s, u"1"_s);
    setup(u"gIsAddDelNumber"_s, u"1"_s);
    setup(u"gYXFKC"_s, u"1"_s);
    // Two of the values are not numbers: "两位" must give the default 0 and the "x" of gBillLength
    // the default 6, while the "4" of intPriceNumber between them is taken. One bad value
    // therefore does not spoil its neighbours.
    setup(u"intZeroNumber"_s, u"两位"_s);
    setup(u"intPriceNumber"_s, u"4"_s);
    setup(u"gBillLength"_s, u"x"_s);
    ASSERT_TRUE(create()) << "a value that is no number does not end the creation";
    const Bills::BillSettings &settings = component().settings();
    EXPECT_EQ(settings.msgTitle, u"工地进销存"_s);
    EXPECT_EQ(settings.intZeroNumber, 0);
    EXPECT_EQ(settings.intPriceNumber, 4);
    EXPECT_EQ(settings.billLength, 6);
    const Bills::SaveOptions options = settings.saveOptions();
    EXPECT_TRUE(options.typedNumbers);
    EXPECT_TRUE(options.reuseFreedSerials);
    EXPECT_TRUE(options.negativeStockRefused);
    EXPECT_EQ(options.operatorId, 4);
    EXPECT_EQ(options.year, 2024);
    EXPECT_EQ(options.period, 3);
    EXPECT_TRUE(Testing::messages().messages().isEmpty());

    // Changing the store is not enough, so a second create() follows. The flag then goes from true
    // to false, which shows that the component's settings are replaced and not merely filled once.
    setup(u"gYXFKC"_s, u"0"_s);
    ASSERT_TRUE(create());
    EXPECT_FALSE(component().settings().saveOptions().negativeStockRefused) << "each new instance reads the settings afresh";
}

TEST_F(IssueClass, AnAccountSetThatCannotBeOpenedIsReportedAndTheClassStillServes)
{
    // The suffix makes a path at which no database exists. Creation has to report this once and
    // still return an object whose bill name is the kind's own.
    session().connectionString = m_path + u".missing"_s;
    const Component<ISCOut> scout = create();
    ASSERT_TRUE(scout);
    EXPECT_EQ(component().billName(), u"生产领料单"_s);
    EXPECT_EQ(Testing::messages().lastText(), u"数据库文件不存在或读取错误!"_s);
    EXPECT_FALSE(scout->newInfo(u"wrong"));
    // The count is still 1, the message from creation: a call with a wrong token is refused
    // without a message of its own.
    EXPECT_EQ(Testing::messages().messages().size(), 1);
}

TEST_F(IssueClass, AWrongCallerTokenDoesNothingAndLeavesTheInstanceUsable)
{
    const Component<ISCOut> scout = create();
    ASSERT_TRUE(scout);
    // Set after create(), which resets the mode to Normal. PushDown serves as a marker here: had
    // one of the refused calls below touched the selection memory, the later comparison would show
    // it.
    Issue::selectionMemory().mode = Bills::ListMode::PushDown;
    EXPECT_FALSE(scout->newInfo(u"DB.clsSCOut.newinfo/41c8"));
    // A token is valid for its own method only, so the tokens of the other methods are refused
    // just like an invented one.
    EXPECT_FALSE(scout->newInfo(CallerToken::Issue_findInfo));
    EXPECT_FALSE(scout->findInfo(CallerToken::Issue_newInfo));
    EXPECT_FALSE(scout->findInfo1(CallerToken::Issue_findInfo, QString()));
    EXPECT_TRUE(Testing::messages().messages().isEmpty());
    EXPECT_EQ(Issue::selectionMemory().mode, Bills::ListMode::PushDown) << "a refused call changes no state";
    EXPECT_EQ(CallerToken::Issue_newInfo, CallerToken::Transfer_newInfo) << "the transfer kind's tokens";
    EXPECT_EQ(CallerToken::Issue_findInfo, CallerToken::Transfer_findInfo);
    EXPECT_EQ(CallerToken::Issue_findInfo1, CallerToken::Transfer_findInfo1);
}

// The captions the windows take from the bill name: "新增" + name for a new bill, name + "查询" for
// the query window, with the default name or the account set's own.
struct CaptionCase
{
    const char *name;
    const char16_t *statement;
    const char16_t *entryCaption;
    const char16_t *queryCaption;
};

class IssueClassWindows : public IssueClass, public ::testing::WithParamInterface<CaptionCase>
{ };

TEST_P(IssueClassWindows, NewInfoAndFindInfoOpenTheIssueWindowsUntilTheyAreClosed)
{
    exec(QString::fromUtf16(GetParam().statement));
    const Component<ISCOut> scout = create();
    ASSERT_TRUE(scout);
    QString caption;
    // Starts as Modify so that New afterwards can only have come from the window that was opened.
    Bills::BillMode mode = Bills::BillMode::Modify;
    closeEntryWindowWhenShown(&caption, &mode);
    // The result is false although the window opens, the same as after a refused token. The
    // captured caption and mode are therefore the proof that the call did its work.
    EXPECT_FALSE(scout->newInfo(CallerToken::Issue_newInfo));
    EXPECT_EQ(caption, QString::fromUtf16(GetParam().entryCaption));
    EXPECT_EQ(mode, Bills::BillMode::New);

    // Emptied so that the caption of the entry window cannot pass for that of the query window if
    // the second handler does not run.
    caption.clear();
    Testing::whenOpen<Bills::frmMainBillFind>([&](Bills::frmMainBillFind *window) {
        caption = window->windowTitle();
        EXPECT_EQ(window->context().billType, IssueBill);
        EXPECT_EQ(window->context().mode, Bills::ListMode::Normal);
        window->cmdXPClose_Click();
    });
    EXPECT_FALSE(scout->findInfo(CallerToken::Issue_findInfo));
    EXPECT_EQ(caption, QString::fromUtf16(GetParam().queryCaption));
    EXPECT_TRUE(Testing::messages().messages().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Captions, IssueClassWindows,
                         ::testing::Values(CaptionCase{"default_name", u"DELETE FROM tblMaxBillNo WHERE ftypeid = 3",
                                                       u"新增生产领料单", u"生产领料单查询"},
                                           CaptionCase{"renamed",
                                                       u"UPDATE tblMaxBillNo SET fNewBillName = '领料单' WHERE ftypeid = 3",
                                                       u"新增领料单", u"领料单查询"}),
                         [](const ::testing::TestParamInfo<CaptionCase> &info) { return std::string(info.param.name); });

TEST_F(IssueClass, FindInfo1HandsBackTheChosenLinesAndOnlyANewInstanceOrNewInfoLeaveSelectionMode)
{
    // One issue of two lines to choose from.
    exec(u"INSERT INTO icstockbill (finterid, fbillno, ftrantype, fdate, fstockid1) VALUES (12, 'LL001', 3, ?, 0)"_s,
         {Db::isoDate(QDate::currentDate())});
    // The line ids 3 and 4 differ from the line orders 1 and 2 on purpose: "3,4" in ReturnString1
    // shows that fentryid is handed back and not forderid.
    exec(u"INSERT INTO icstockbillentry (finterid, fentryid, forderid, fitemid, fqty) "
         "VALUES (12, 3, 1, 0, 1), (12, 4, 2, 0, 2)"_s);
    const Component<ISCOut> first = create();
    const Component<ISCOut> second = create();
    ASSERT_TRUE(first && second);
    Testing::whenOpen<Bills::frmMainBillFind>([](Bills::frmMainBillFind *window) { Testing::pushDownEveryLine(window, 2); });
    EXPECT_FALSE(second->findInfo1(CallerToken::Issue_findInfo1, u" and fstatus=1"_s));
    // There is one bill id for each chosen line, so bill 12 appears twice and the two lists can be
    // read in parallel: 12 with 3, and 12 with 4.
    EXPECT_EQ(second->ReturnString(), u"12,12"_s);
    EXPECT_EQ(second->ReturnString1(), u"3,4"_s);
    EXPECT_TRUE(first->ReturnString().isEmpty()) << "the lists are the instance's own";
    EXPECT_EQ(Issue::selectionMemory().mode, Bills::ListMode::PushDown);

    // Closed without choosing: the lists the component held before.
    Testing::whenOpen<Bills::frmMainBillFind>([](Bills::frmMainBillFind *window) { window->cmdXPClose_Click(); });
    // Only opening the list empties the component's selection. The query window is closed before
    // that, so the first instance receives the ids that the second one chose.
    EXPECT_FALSE(first->findInfo1(CallerToken::Issue_findInfo1, QString()));
    EXPECT_EQ(first->ReturnString(), u"12,12"_s);

    // findInfo does not set a mode of its own. It opens the query window in the remembered mode,
    // which is still PushDown from findInfo1.
    Testing::whenOpen<Bills::frmMainBillFind>([](Bills::frmMainBillFind *window) {
        EXPECT_EQ(window->context().mode, Bills::ListMode::PushDown) << "findInfo after findInfo1 still selects";
        window->cmdXPClose_Click();
    });
    first->findInfo(CallerToken::Issue_findInfo);
    QString caption;
    Bills::BillMode mode = Bills::BillMode::Modify;
    closeEntryWindowWhenShown(&caption, &mode);
    first->newInfo(CallerToken::Issue_newInfo);
    EXPECT_EQ(Issue::selectionMemory().mode, Bills::ListMode::Normal);

    // newInfo has just reset the mode, so it is set again to show that creation alone resets it as
    // well.
    Issue::selectionMemory().mode = Bills::ListMode::PushDown;
    ASSERT_TRUE(create());
    EXPECT_EQ(Issue::selectionMemory().mode, Bills::ListMode::Normal) << "creating the class leaves selection mode";
}

TEST_F(IssueClass, TheIssueAndTransferComponentsKeepTheirOwnState)
{
    exec(u"UPDATE tblMaxBillNo SET fNewBillName = '领料单' WHERE ftypeid = 3"_s);
    // Both identities serve the same ISCOut interface. Only the class identity decides which
    // component's state is filled, so the renamed type 3 must not show up in type 9.
    const Component<ISCOut> issue = create();
    const Component<ISCOut> transfer = createObject<ISCOut>(u"DovrakDB.clsSCOut"_s);
    ASSERT_TRUE(issue && transfer);
    EXPECT_EQ(component().billName(), u"领料单"_s);
    EXPECT_EQ(Bills::BillComponent::of(9).billName(), u"仓库调拨单"_s);
    EXPECT_NE(&component(), &Bills::BillComponent::of(9));
}

} // namespace
