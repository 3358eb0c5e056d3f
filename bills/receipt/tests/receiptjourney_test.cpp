// A store keeper's first goods receipt, from the main window's 入库单 on the demonstration account
// set: 20 of the bagged cement and 3 t of rebar into 总仓库 from a supplier, at their purchase
// prices; the stock of the warehouse rises; the bill found through 入库单查询, a red copy of it
// saved, the bill cancelled and restored, checked, and its lines chosen for a transfer through
// clsCGIn's push-down selection.

#include "bills/windows/frmmainbill.h"
#include "bills/windows/frmmainbillfind.h"
#include "bills/windows/frmmainbillresult.h"
#include "bills/windows/frmtip.h"
#include "bills/windows/lookupwidgets.h"
#include "common/platform/componentregistry.h"
#include "common/platform/interfaces/icgin.h"
#include "common/platform/settingsstore.h"
#include "common/session/sessionsettings.h"
#include "main/core/login.h"
#include "main/windows/frmmain.h"
#include "testsupport/accountsetfixture.h"
#include "testsupport/entrywindowdriver.h"
#include "testsupport/modal.h"
#include "testsupport/testenvironment.h"

#include <QAction>
#include <QComboBox>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

using Bills::frmMainBillFind;
using Bills::frmMainBillResult;
using Testing::EntryWindowDriver;
using Testing::selectBill;

// The demonstration account set: 总仓库 is warehouse 200 (code 01), 02.001 the bagged cement (item
// 116, purchase price 420) and 01.001 the rebar (item 110, purchase price 3950).
constexpr int MainStore = 200;
constexpr int Cement = 116;
constexpr int Rebar = 110;

class ReceiptJourney : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_path = Testing::makeAccountSet();
        const Result<Session> outcome = Login::checkLogin(m_path, u"管理员"_s, QString(), Session());
        ASSERT_TRUE(outcome.ok()) << outcome.error().toStdString();
        Login::startSession(*outcome);
        // Items entered into a receipt take their purchase price.
        SettingsStore::save(SessionSettings::App, SessionSettings::SectionSetup, u"gFPrice1"_s, u"1"_s);
    }

    QString query(const QString &sql, const QVariantList &values = {}) { return Testing::queryText(m_path, sql, values); }
    double stock(int item) const
    {
        return Testing::queryText(m_path, u"SELECT fqty FROM tblTimeStock WHERE fitemid = ? AND fstockid = ?"_s,
                                  {item, MainStore})
            .toDouble();
    }

    QString m_path;
};

TEST_F(ReceiptJourney, ReceivedFoundCopiedRedCancelledRestoredAndPulledIntoATransfer)
{
    const double cementBefore = stock(Cement);
    const double rebarBefore = stock(Rebar);
    frmMain main;

    // 入库单: a new receipt.
    QString savedNumber;
    bool ran = Testing::withEntryWindow([&] { main.action(u"MenuStockIn"_s)->trigger(); },
                                        [&](EntryWindowDriver &bill) {
                                            EXPECT_EQ(bill.window()->windowTitle(), u"新增采购入库单"_s);
                                            EXPECT_EQ(bill.action(u"MenuCGIn"_s), nullptr) << "a receipt pulls no receipts";
                                            bill.fillHeader({{1, u"01"_s}, {2, u"02.001"_s}});
                                            EXPECT_EQ(bill.header(1)->currentText(), u"总仓库"_s);
                                            EXPECT_EQ(bill.header(2)->currentText(), u"海螺水泥南京经销部"_s);

                                            bill.type(0, 1, u"02.001"_s);
                                            EXPECT_EQ(bill.cell(0, 2), u"普通硅酸盐水泥"_s);
                                            EXPECT_EQ(bill.cell(0, 6).toDouble(), 420) << "the purchase price";
                                            bill.type(0, 5, u"20"_s);
                                            bill.type(1, 1, u"01.001"_s);
                                            EXPECT_EQ(bill.cell(1, 6).toDouble(), 3950);
                                            bill.type(1, 5, u"3"_s);
                                            EXPECT_EQ(bill.cell(1, 7).toDouble(), 11850);

                                            EXPECT_EQ(bill.save(), QStringList{u"数据保存成功！"_s});
                                            savedNumber = bill.billNumber();
                                        });
    ASSERT_TRUE(ran);
    const int id = query(u"SELECT finterid FROM icstockbill WHERE ftrantype = 1 AND fbillno = ?"_s, {savedNumber}).toInt();
    ASSERT_GT(id, 0) << "the number shown is the stored one";
    EXPECT_EQ(Testing::rowsTextIn(m_path,
                                  u"SELECT fitemid, fqty, famount FROM icstockbillentry WHERE finterid = ? ORDER BY forderid"_s,
                                  {id}, {u":"_s, u","_s}),
              u"116:20.0:8400.0,110:3.0:11850.0"_s);
    EXPECT_DOUBLE_EQ(stock(Cement), cementBefore + 20);
    EXPECT_DOUBLE_EQ(stock(Rebar), rebarBefore + 3);

    // 入库单查询: the bill found; a red copy of it; the bill cancelled, restored and checked.
    int copy = 0;
    bool listed = false;
    ran = Testing::withBillList(
        [&] { main.action(u"MenuStockInFind"_s)->trigger(); },
        [](frmMainBillFind *find) {
            EXPECT_EQ(find->windowTitle(), u"采购入库单查询"_s);
            // Cancelled bills too, so that the bill stays in the list to be restored.
            find->findChild<QComboBox *>(u"PC(3)"_s)->setCurrentIndex(2);
        },
        [&](frmMainBillResult *list) {
            ASSERT_TRUE(list->billIds().contains(id));
            selectBill(list, id);
            const bool opened = Testing::withEntryWindow([&] { list->MenuEditUpdate_Click(); },
                                                         [&](EntryWindowDriver &bill) {
                                                             EXPECT_EQ(bill.window()->windowTitle(), u"修改采购入库单"_s);
                                                             EXPECT_EQ(bill.cell(0, 1), u"02.001"_s);
                                                             bill.action(u"Copy"_s)->trigger();
                                                             bill.action(u"Red"_s)->trigger();
                                                             EXPECT_TRUE(
                                                                 bill.window()->findChild<QWidget *>(u"ImgRed"_s)->isVisible());
                                                             EXPECT_EQ(bill.save(), QStringList{u"数据保存成功！"_s});
                                                         });
            EXPECT_TRUE(opened);
            copy = query(u"SELECT max(finterid) FROM icstockbill WHERE ftrantype = 1"_s).toInt();
            EXPECT_NE(copy, id);
            EXPECT_TRUE(list->billIds().contains(copy)) << "the list is filled again";
            EXPECT_DOUBLE_EQ(stock(Cement), cementBefore) << "the red copy takes the goods out again";

            Testing::messages().clear();
            selectBill(list, id);
            // Some of the goods were issued before: the cancel takes the stock below zero, and 继续 keeps it.
            bool asked = false;
            Testing::whenOpen<Bills::frmTip>([&](Bills::frmTip *tip) {
                asked = true;
                tip->cmdContinue_Click();
            });
            list->MenuEditCancel_Click();
            EXPECT_TRUE(asked);
            EXPECT_DOUBLE_EQ(stock(Cement), cementBefore - 20) << "cancelled, the bill's goods go out";
            EXPECT_DOUBLE_EQ(stock(Rebar), rebarBefore - 3);
            selectBill(list, id);
            list->MenuEditUnCancel_Click();
            EXPECT_DOUBLE_EQ(stock(Cement), cementBefore) << "restored, they come back";
            EXPECT_DOUBLE_EQ(stock(Rebar), rebarBefore);
            selectBill(list, id);
            list->MenuEditCheck_Click();
            EXPECT_EQ(Testing::messages().texts(), (QStringList{u"作废成功!"_s, u"反作废成功!"_s, u"审核成功!"_s}));
            listed = true;
        });
    ASSERT_TRUE(ran);
    ASSERT_TRUE(listed);
    EXPECT_EQ(query(u"SELECT frob FROM icstockbill WHERE finterid = ?"_s, {copy}), u"1"_s);
    EXPECT_EQ(query(u"SELECT fstatus || ',' || fcancellation FROM icstockbill WHERE finterid = ?"_s, {id}), u"1,0"_s);

    // A transfer pulls the bill's lines in as its 从采购入库单下推 does: the chosen lines come back
    // with their bill.
    const Component<ICGIn> receipt = createObject(ClassIds::DovrakIn::clsCGIn);
    ASSERT_TRUE(receipt);
    ran = Testing::withBillList([&] { receipt->findInfo2(QString()); }, {},
                                [&](frmMainBillResult *list) {
                                    EXPECT_FALSE(list->billIds().contains(copy)) << "only checked receipts are offered";
                                    selectBill(list, id);
                                    list->MenuEditDown_Click();
                                });
    ASSERT_TRUE(ran);
    EXPECT_EQ(receipt->ReturnString(), u"%1,%1"_s.arg(id));
    const QString lines = query(u"SELECT group_concat(fentryid, ',') FROM "
                                "(SELECT fentryid FROM icstockbillentry WHERE finterid = ? ORDER BY forderid)"_s,
                                {id});
    EXPECT_EQ(receipt->ReturnString1(), lines);
}

} // namespace
