// The shared bill windows as the issue kind shows them: the query window's issue criteria and its
// red/blue choice, the period choice kept under the key the transfer kind uses too, the entry
// window's red mark, and the list window's operations on issue bills with their stock effects.

#include "bills/core/billcomponent.h"
#include "bills/core/tests/billfixtures.h"
#include "bills/windows/billlistgrid.h"
#include "bills/windows/frmmainbill.h"
#include "bills/windows/frmmainbillfind.h"
#include "bills/windows/frmmainbillresult.h"
#include "common/platform/clock.h"
#include "common/platform/profile.h"
#include "common/session/session.h"
#include "common/ui/listgridmodel.h"
#include "testsupport/testenvironment.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <memory>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;
using Bills::frmMainBillFind;
using Bills::frmMainBillResult;

namespace {

constexpr int Issue = Testing::Issue;
// Both ids must match the fitemid values that SetUp inserts, since the drafts, the stock rows and
// the stock lookups meet on them.
constexpr int Steel = 7;
constexpr int Cement = 8;

template<typename W> W *control(QWidget *window, const QString &name)
{
    // A name without a matching child is recorded as a failure that prints the name, and null goes
    // back to the caller. EXPECT is used because gtest's ASSERT cannot leave a function that
    // returns a value.
    W *found = window->findChild<W *>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

class IssueWindows : public Testing::EngineTest
{
protected:
    // The order counts: the session fields are set before initialise() reads them, and the opening
    // stock is in place before the two bills are saved against it.
    void SetUp() override
    {
        Testing::EngineTest::SetUp();
        // Pins today to 20 March 2024, so the bills of 5 and 6 March lie in the current month and
        // year whatever day the tests run.
        Clock::setNow(QDateTime(QDate(2024, 3, 20), QTime(10, 0)));
        session().connectionString = m_path;
        // With this user type the commands run without a rights list; IssueListRights sets 0 to
        // make the list count.
        session().userType = 1;
        session().loginUserId = u"1"_s;
        exec(u"INSERT INTO tblItem (fitemid, fnumber, fname, fitemclassid, fisdetail) VALUES "
             "(7, '01.007', '螺纹钢', 3, 1), (8, '01.008', '水泥', 3, 1)"_s);
        exec(u"INSERT INTO icitem (fitemid, fnumber, fname, fmodel, funit) VALUES (7, '01.007', '螺纹钢', 'HRB400', '吨'), "
             "(8, '01.008', '水泥', 'P.O 42.5', '袋')"_s);
        exec(u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES (8, 200, 20, 200), (7, 200, 10, 1000)"_s);
        // A blue issue of 5 bags of cement and a red one giving 2 t of steel back.
        m_blue = save(Testing::billDraft(Issue, Testing::MainWarehouse, 0, {{Cement, 5, 50}}, QDate(2024, 3, 5)));
        Bills::BillDraft red = Testing::billDraft(Issue, Testing::MainWarehouse, 0, {{Steel, -2, -200}}, QDate(2024, 3, 6));
        // The flag goes with negative figures: issuing -2 t for -200 raises steel from 10 t and
        // 1000 to 12 t and 1200.
        red.rob = 1;
        m_red = save(red);
        component().initialise();
    }
    void TearDown() override
    {
        // The component's connection is closed before the base fixture takes its environment down.
        component().closeDB();
        Testing::EngineTest::TearDown();
    }

    static Bills::BillComponent &component() { return Bills::BillComponent::of(Issue); }
    static QComboBox *pc(QWidget *window, int index) { return control<QComboBox>(window, u"PC(%1)"_s.arg(index)); }

    // The issue query window with its list filled as OK fills it.
    struct OpenList
    {
        // Declared before the list because the list window is constructed from it; members are
        // destroyed in reverse order, so the list goes first. Moving the struct moves only the
        // pointers, so both windows keep their addresses.
        std::unique_ptr<frmMainBillFind> find;
        std::unique_ptr<frmMainBillResult> list;
        // The SQL is built anew on each call, so a combo box changed after the list was opened
        // takes effect at the next refill.
        bool refill() { return find->find(*list, {}, find->buildMainSQL(), find->buildOrderSQL()); }
        // The bill numbers of the listed lines, in list order.
        QStringList numbers() const
        {
            QStringList listed;
            // One entry is added per line row, so a bill with several lines would appear several
            // times; the fixture's bills have one line each.
            for (int row = 0; row < list->lineRows(); ++row)
                listed.append(list->grid()->listModel()->value(row, 2).toString());
            return listed;
        }
        void select(int row) const
        {
            Bills::BillListGrid *grid = list->grid();
            grid->setCurrentRow(row);
            // The Rows flag widens the single index to the whole row. Select without Clear adds to
            // a selection that is already there.
            grid->selectionModel()->select(grid->listModel()->index(row, 3),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    };
    OpenList openList()
    {
        OpenList open;
        open.find = std::make_unique<frmMainBillFind>(Bills::QueryContext(Issue));
        open.list = std::make_unique<frmMainBillResult>(*open.find);
        EXPECT_TRUE(open.refill());
        open.list->show();
        return open;
    }
    // Reads the number from the table instead of assuming a numbering scheme, so it must be called
    // while the bill's row still exists.
    QString number(int id) { return value(u"SELECT fbillno FROM icstockbill WHERE finterid = ?"_s, {id}).toString(); }

    int m_blue = 0;
    int m_red = 0;
};

TEST_F(IssueWindows, TheQueryWindowShowsTheIssueCriteriaAndTheRedBlueChoice)
{
    frmMainBillFind window(Bills::QueryContext{Issue});
    EXPECT_EQ(window.windowTitle(), u"生产领料单查询"_s);
    const QStringList labels = {u"工程名称："_s, u"领料部门："_s, u"货品代码："_s, u"货品名称："_s,
                                u"规格型号："_s, u"备注："_s,     u"仓    库："_s, u"领料人："_s};
    const QStringList tags = {u"8,1,fProjectIdName"_s, u"5,1,fdeptidname"_s, u"3,0,fitemidnumber"_s, u"3,1,fitemidname"_s,
                              u"0,0,fmodel"_s,         u"0,0,fmemory"_s,     u"4,1,fstockid1name"_s, u"9,1,femperidname"_s};
    // Labels, tags and controls are paired by index, so an entry added to one list must have its
    // partner at the same place in the other.
    for (int i = 0; i < int(tags.size()); ++i) {
        EXPECT_EQ(control<QLabel>(&window, u"lblTxt(%1)"_s.arg(i))->text(), labels.at(i));
        EXPECT_EQ(control<QLineEdit>(&window, u"txt(%1)"_s.arg(i))->property("tag").toString(), tags.at(i));
        // isHidden() tells whether the button itself was hidden; isVisible() would be false for
        // every control here, as the window is never shown.
        EXPECT_EQ(control<QToolButton>(&window, u"ImgSeek(%1)"_s.arg(i))->isHidden(), i == 4 || i == 5)
            << "model and memo have no picker";
    }
    // The criteria run from 0 to 7, so a ninth would be found here. findChild is called directly
    // because control() would report the expected null as a failure.
    EXPECT_EQ(window.findChild<QLineEdit *>(u"txt(8)"_s), nullptr);
    EXPECT_FALSE(pc(&window, 4)->isHidden()) << "issues offer the red/blue choice";
    const QStringList redBlue = {u"红字"_s, u"蓝字"_s, u"全部"_s};
    ASSERT_EQ(pc(&window, 4)->count(), 3);
    // The order matters as well as the texts: TheRedBlueChoiceFiltersTheList picks the entries by
    // index.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pc(&window, 4)->itemText(i), redBlue.at(i));
    EXPECT_EQ(pc(&window, 4)->currentText(), u"全部"_s);
    EXPECT_EQ(pc(&window, 2)->currentText(), u"全部"_s);
    EXPECT_EQ(pc(&window, 3)->currentText(), u"正常"_s);
}

TEST_F(IssueWindows, ThePeriodChoiceIsTheOneTheTransferWindowKeeps)
{
    // The two keys get different values before the window is constructed, so a window reading A1
    // instead of A3 would not show 本月, the entry at index 1.
    SetIniS(u"DovrakStock"_s, u"A3"_s, u"1"_s);
    SetIniS(u"DovrakStock"_s, u"A1"_s, u"0"_s);
    frmMainBillFind issue(Bills::QueryContext{Issue});
    EXPECT_EQ(pc(&issue, 1)->currentText(), u"本月"_s);
    pc(&issue, 1)->setCurrentIndex(2);
    // Unloading writes the chosen index: entry 2 is stored as "2", and the transfer window below
    // opens on the same entry, 今年.
    issue.unload();
    EXPECT_EQ(GetIniS(u"DovrakStock"_s, u"A3"_s, QString()), u"2"_s);
    EXPECT_EQ(GetIniS(u"DovrakStock"_s, u"A1"_s, QString()), u"0"_s) << "the receipt kind's key is left alone";
    // The fixture opens and closes only the issue kind's component, so this test does both for the
    // transfer kind.
    Bills::BillComponent::of(Testing::Transfer).initialise();
    frmMainBillFind transfer(Bills::QueryContext{Testing::Transfer});
    EXPECT_EQ(pc(&transfer, 1)->currentText(), u"今年"_s);
    Bills::BillComponent::of(Testing::Transfer).closeDB();
}

TEST_F(IssueWindows, TheRedBlueChoiceFiltersTheList)
{
    OpenList open = openList();
    EXPECT_EQ(open.numbers(), (QStringList{number(m_blue), number(m_red)}));
    pc(open.find.get(), 4)->setCurrentIndex(0);
    // A failed refill ends the test, so the numbers compared next cannot be those of the earlier
    // fill.
    ASSERT_TRUE(open.refill());
    EXPECT_EQ(open.numbers(), QStringList{number(m_red)}) << "红字: red bills only";
    pc(open.find.get(), 4)->setCurrentIndex(1);
    ASSERT_TRUE(open.refill());
    EXPECT_EQ(open.numbers(), QStringList{number(m_blue)});
}

TEST_F(IssueWindows, TheEntryWindowMarksARedIssueWithRed)
{
    Bills::BillContext context(Issue, Bills::BillMode::Modify, m_red, {m_blue, m_red}, true);
    Bills::frmMainBill window(context);
    EXPECT_EQ(window.windowTitle(), u"修改生产领料单"_s);
    // Text and visibility are checked separately, because a hidden label could still carry the
    // text.
    auto *mark = control<QLabel>(&window, u"ImgRed"_s);
    EXPECT_EQ(mark->text(), u"红字"_s);
    EXPECT_FALSE(mark->isHidden());
}

TEST_F(IssueWindows, TheListsOperationsMoveTheStockAtTheIssuingWarehouse)
{
    OpenList open = openList();
    // Stock after both bills: 20 - 5 = 15 bags and 200 - 50 = 150 for cement, 10 + 2 = 12 t and
    // 1000 + 200 = 1200 for steel.
    ASSERT_EQ(stock(Cement, Testing::MainWarehouse), std::make_pair(15.0, 150.0));
    ASSERT_EQ(stock(Steel, Testing::MainWarehouse), std::make_pair(12.0, 1200.0)) << "the red issue gave 2 t back";

    // Row 0 is the blue bill as long as it is listed. Cancelling asks no question, so no answer is
    // queued, and it puts the 5 bags and 50 back.
    open.select(0);
    open.list->MenuEditCancel_Click();
    EXPECT_EQ(Testing::messages().texts(), QStringList{u"作废成功!"_s});
    EXPECT_EQ(stock(Cement, Testing::MainWarehouse), std::make_pair(20.0, 200.0));
    EXPECT_EQ(open.numbers(), QStringList{number(m_red)}) << "the list is filled again; 正常 no longer lists the cancelled bill";

    // A checked bill refuses the whole selection, naming it.
    ASSERT_TRUE(m_engine->checkBill({m_red}, 1).ok());
    Testing::messages().clear();
    // Taken after the check, so that the check's own change is not part of the comparison with the
    // refused deletion.
    const QString before = snapshot();
    open.select(0);
    // The answer is queued beforehand because the question is asked and answered inside the
    // command. With the refusal that makes two messages.
    Testing::messages().answerNext(MessageAnswer::Yes);
    open.list->MenuEditDelete_Click();
    ASSERT_EQ(Testing::messages().messages().size(), 2);
    EXPECT_EQ(Testing::messages().lastText(), u"编号为:"_s + number(m_red) + u"的单据已经审核!操作不成功"_s);
    EXPECT_EQ(Testing::messages().messages().last().icon, MessageIcon::Warning);
    EXPECT_EQ(snapshot(), before);

    // Unchecked, the red issue is deleted: its negative lines are taken out again and its serial freed.
    ASSERT_TRUE(m_engine->unCheckBill({m_red}).ok());
    // Read before the deletion removes the row; the freed serial is compared with it afterwards.
    const QString serial = value(u"SELECT fBillNumber FROM icstockbill WHERE finterid = ?"_s, {m_red}).toString();
    Testing::messages().clear();
    open.select(0);
    Testing::messages().answerNext(MessageAnswer::Yes);
    open.list->MenuEditDelete_Click();
    EXPECT_EQ(Testing::messages().texts(), (QStringList{u"确定要删除所选定的单据吗?"_s, u"删除成功!"_s}));
    EXPECT_EQ(stock(Steel, Testing::MainWarehouse), std::make_pair(10.0, 1000.0));
    // group_concat runs over the whole table, so a second freed serial would show up after a
    // comma: the cancelled blue bill has kept its own.
    EXPECT_EQ(value(u"SELECT group_concat(ftypeid || ':' || finterid) FROM tblBillNoAdd"_s).toString(), u"3:"_s + serial);
    EXPECT_EQ(open.list->lineRows(), 0);
}

TEST_F(IssueWindows, BillsGoneSinceTheListWasFilledAreADataReadErrorWithTheOperationsIcon)
{
    OpenList open = openList();
    // The rows are removed behind the window's back, so the grid still offers bills that the
    // commands can no longer read.
    exec(u"DELETE FROM icstockbill"_s);
    exec(u"DELETE FROM icstockbillentry"_s);
    const struct
    {
        void (frmMainBillResult::*command)();
        MessageIcon icon;
    } cases[] = {{&frmMainBillResult::MenuEditDelete_Click, MessageIcon::Warning},
                 {&frmMainBillResult::MenuEditCancel_Click, MessageIcon::Warning},
                 {&frmMainBillResult::MenuEditCheck_Click, MessageIcon::Warning},
                 {&frmMainBillResult::MenuEditUnCancel_Click, MessageIcon::Error},
                 {&frmMainBillResult::MenuEditUnCheck_Click, MessageIcon::Error}};
    for (const auto &c : cases) {
        // Cleared on each pass, so that the last message belongs to the command just run.
        Testing::messages().clear();
        open.select(0);
        // Queued for each command, whether or not it asks first; the checks look only at the last
        // message.
        Testing::messages().answerNext(MessageAnswer::Yes);
        (open.list.get()->*c.command)();
        ASSERT_FALSE(Testing::messages().messages().isEmpty());
        EXPECT_EQ(Testing::messages().lastText(), u"数据读取错误！"_s);
        EXPECT_EQ(Testing::messages().messages().last().icon, c.icon);
    }
}

// The list window's commands check the issue kind's rights: B01 for delete and cancel, B02 for
// check and uncheck; the transfer kind's D rights do not pass.
struct RightCase
{
    // Becomes the gtest parameter name, so it may hold only letters, digits and underscores and
    // must be unique.
    const char *name;
    // Right codes with a comma before and after each one.
    const char16_t *rights;
    void (frmMainBillResult::*command)();
    bool allowed;
};

class IssueListRights : public IssueWindows, public ::testing::WithParamInterface<RightCase>
{ };

TEST_P(IssueListRights, EachCommandChecksTheIssueRight)
{
    session().userType = 0;
    session().rights = QString::fromUtf16(GetParam().rights);
    // SetUp initialised the component as user type 1, so it is initialised again for the new user
    // type and rights to take effect.
    component().initialise();
    OpenList open = openList();
    open.select(0);
    const QString before = snapshot();
    Testing::messages().answerNext(MessageAnswer::Yes);
    (open.list.get()->*GetParam().command)();
    const QString noRight = u"您无此权限！请与系统管理员联系"_s;
    if (GetParam().allowed) {
        // Without this check, a command that did nothing and said nothing would pass as allowed.
        EXPECT_NE(snapshot(), before);
        EXPECT_FALSE(Testing::messages().contains(noRight));
    } else {
        EXPECT_EQ(snapshot(), before);
        // The refusal must be the only message, so the right is checked before any question is
        // asked.
        EXPECT_EQ(Testing::messages().texts(), QStringList{noRight});
    }
}

// Each command runs once with other rights and once with its own. For example, check_needs_B02
// grants B01 and D02, the issue kind's other right and another kind's 02, and must still be
// refused.
INSTANTIATE_TEST_SUITE_P(
    Commands, IssueListRights,
    ::testing::Values(RightCase{"check_needs_B02", u",B01,D02,", &frmMainBillResult::MenuEditCheck_Click, false},
                      RightCase{"check_with_B02", u",B02,", &frmMainBillResult::MenuEditCheck_Click, true},
                      RightCase{"delete_needs_B01", u",B02,D01,", &frmMainBillResult::MenuEditDelete_Click, false},
                      RightCase{"delete_with_B01", u",B01,", &frmMainBillResult::MenuEditDelete_Click, true},
                      RightCase{"cancel_needs_B01", u",B20,", &frmMainBillResult::MenuEditCancel_Click, false},
                      RightCase{"cancel_with_B01", u",B01,", &frmMainBillResult::MenuEditCancel_Click, true}),
    [](const ::testing::TestParamInfo<RightCase> &info) { return std::string(info.param.name); });

} // namespace
