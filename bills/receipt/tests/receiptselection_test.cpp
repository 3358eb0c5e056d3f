// Other bills pull receipts in through clsCGIn's two selections: findInfo2 hands back the chosen
// lines with their bills, findInfo1 the chosen bills; both list only checked receipts that are not
// cancelled, and a selection closed without a choice hands back nothing.

#include "bills/windows/tests/billwindowsfixture.h"
#include "common/platform/callertokens.h"
#include "common/platform/componentregistry.h"
#include "common/platform/interfaces/icgin.h"

#include <QComboBox>
#include <QDateEdit>
#include <QMenu>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

using Bills::frmMainBillFind;
using Bills::frmMainBillResult;

// The fixture's two receipts of 2 January (R1: items 7 and 8 into the main warehouse, R2: item 7
// into the site warehouse), both checked, and two more that no selection may offer: an unchecked one
// and a checked one that was cancelled.
class ReceiptSelection : public Testing::BillWindowsTest
{
protected:
    void SetUp() override
    {
        BillWindowsTest::SetUp();
        ASSERT_EQ(value(u"SELECT count(*) FROM icstockbill WHERE ftrantype = 1"_s).toInt(), 2);
        m_r1 = value(u"SELECT min(finterid) FROM icstockbill WHERE ftrantype = 1"_s).toInt();
        m_r2 = value(u"SELECT max(finterid) FROM icstockbill WHERE ftrantype = 1"_s).toInt();
        m_unchecked = save(Testing::billDraft(Testing::Receipt, Testing::MainWarehouse, 0, {{8, 1, 5}}, QDate(2024, 1, 3)));
        m_cancelled = save(Testing::billDraft(Testing::Receipt, Testing::MainWarehouse, 0, {{8, 1, 5}}, QDate(2024, 1, 3)));
        exec(u"UPDATE icstockbill SET fstatus = 1 WHERE finterid IN (%1, %2, %3)"_s.arg(m_r1).arg(m_r2).arg(m_cancelled));
        exec(u"UPDATE icstockbill SET fcancellation = 1 WHERE finterid = %1"_s.arg(m_cancelled));
        m_receipt = createObject<ICGIn>(u"DovrakIn.clsCGIn"_s);
        ASSERT_TRUE(m_receipt);
        m_receipt->setReturnString(u"99"_s); // left by an earlier call
        m_receipt->setReturnString1(u"9"_s);
    }

    // Runs `choose` on the receipt list that the query window's OK opens, after checking what the
    // query window offers in a selection.
    void onList(const std::function<void(frmMainBillResult *)> &choose)
    {
        Testing::whenOpen<frmMainBillFind>([this, choose](frmMainBillFind *find) {
            m_caption = find->windowTitle();
            auto *checked = control<QComboBox>(find, u"PC(2)"_s);
            auto *cancelled = control<QComboBox>(find, u"PC(3)"_s);
            EXPECT_EQ(checked->currentText(), u"审核"_s);
            EXPECT_EQ(cancelled->currentText(), u"正常"_s);
            EXPECT_FALSE(checked->isEnabled());
            EXPECT_FALSE(cancelled->isEnabled());
            control<QDateEdit>(find, u"dtp(0)"_s)->setDate(QDate(2024, 1, 1));
            Testing::whenOpen<frmMainBillResult>([this, choose](frmMainBillResult *list) {
                m_listed = list->billIds();
                choose(list);
                // A choice that went wrong must not leave the modal list open.
                if (list->isVisible())
                    list->MenuFileExit_Click();
            });
            click(find, u"cmdXPOK"_s);
        });
    }

    Component<ICGIn> m_receipt;
    qint64 m_r1 = 0;
    qint64 m_r2 = 0;
    qint64 m_unchecked = 0;
    qint64 m_cancelled = 0;
    QString m_caption;
    QList<qint64> m_listed;
};

TEST_F(ReceiptSelection, PushDownHandsBackEveryChosenLineWithItsBill)
{
    onList([](frmMainBillResult *list) {
        EXPECT_TRUE(list->findChild<QAction *>(u"MenuEditDown"_s)->isVisible());
        EXPECT_FALSE(list->findChild<QAction *>(u"MenuEditAppend"_s)->isVisible());
        ASSERT_EQ(list->lineRows(), 3);
        select(list->grid(), 0, {0, 1, 2});
        list->MenuEditDown_Click();
    });
    EXPECT_TRUE(m_receipt->findInfo2(QString()).isEmpty()) << "the result comes in the properties";
    EXPECT_EQ(m_caption, u"采购入库单查询"_s);
    EXPECT_EQ(m_listed, (QList<qint64>{m_r1, m_r2})) << "only checked receipts that are not cancelled";
    EXPECT_EQ(m_receipt->ReturnString(), u"%1,%1,%2"_s.arg(m_r1).arg(m_r2));
    EXPECT_EQ(m_receipt->ReturnString1(), u"1,2,1"_s);
    EXPECT_TRUE(Testing::messages().messages().isEmpty());
}

TEST_F(ReceiptSelection, AppendHandsBackEachChosenBillOnceAndNoLines)
{
    onList([](frmMainBillResult *list) {
        EXPECT_TRUE(list->findChild<QAction *>(u"MenuEditAppend"_s)->isVisible());
        EXPECT_FALSE(list->findChild<QAction *>(u"MenuEditDown"_s)->isVisible());
        select(list->grid(), 2, {0, 1, 2});
        list->MenuEditAppend_Click();
    });
    EXPECT_FALSE(m_receipt->findInfo1(CallerToken::Receipt_findInfo1, QString()));
    EXPECT_EQ(m_receipt->ReturnString(), u"%1,%2"_s.arg(m_r1).arg(m_r2));
    EXPECT_TRUE(m_receipt->ReturnString1().isEmpty());
}

TEST_F(ReceiptSelection, ASelectionClosedWithoutAChoiceHandsBackNothing)
{
    // A first selection chooses; a second one in the same run is closed without 下推.
    onList([](frmMainBillResult *list) {
        select(list->grid(), 0, {0});
        list->MenuEditDown_Click();
    });
    m_receipt->findInfo2(QString());
    ASSERT_FALSE(m_receipt->ReturnString().isEmpty());

    const Component<ICGIn> again = createObject<ICGIn>(u"DovrakIn.clsCGIn"_s);
    ASSERT_TRUE(again);
    again->setReturnString(u"99"_s);
    again->setReturnString1(u"9"_s);
    onList([](frmMainBillResult *list) {
        list->grid()->setCurrentRow(list->lineRows()); // the totals row alone
        list->MenuEditDown_Click();
        EXPECT_TRUE(list->isVisible());
        list->MenuFileExit_Click();
    });
    again->findInfo2(QString());
    EXPECT_TRUE(again->ReturnString().isEmpty());
    EXPECT_TRUE(again->ReturnString1().isEmpty());

    // Closing the query window itself ends the selection the same way.
    again->setReturnString(u"99"_s);
    again->setReturnString1(u"9"_s);
    Testing::whenOpen<frmMainBillFind>([](frmMainBillFind *find) { click(find, u"cmdXPClose"_s); });
    again->findInfo1(CallerToken::Receipt_findInfo, QString());
    EXPECT_TRUE(again->ReturnString().isEmpty());
    EXPECT_TRUE(again->ReturnString1().isEmpty());
}

TEST_F(ReceiptSelection, FindInfoAfterASelectionListsEveryReceiptWithItsEditMenu)
{
    onList([](frmMainBillResult *list) { list->MenuFileExit_Click(); });
    m_receipt->findInfo1(CallerToken::Receipt_findInfo1, QString());

    bool shown = false;
    Testing::whenOpen<frmMainBillFind>([&](frmMainBillFind *find) {
        EXPECT_TRUE(control<QComboBox>(find, u"PC(2)"_s)->isEnabled());
        control<QComboBox>(find, u"PC(3)"_s)->setCurrentIndex(2); // 全部
        control<QDateEdit>(find, u"dtp(0)"_s)->setDate(QDate(2024, 1, 1));
        Testing::whenOpen<frmMainBillResult>([&](frmMainBillResult *list) {
            shown = true;
            EXPECT_EQ(list->billIds(), (QList<qint64>{m_r1, m_r2, m_unchecked, m_cancelled}));
            EXPECT_TRUE(list->findChild<QMenu *>(u"MenuEdit"_s)->menuAction()->isVisible());
            EXPECT_FALSE(list->findChild<QMenu *>(u"MenuEdit1"_s)->menuAction()->isVisible());
            list->MenuFileExit_Click();
        });
        click(find, u"cmdXPOK"_s);
    });
    EXPECT_FALSE(m_receipt->findInfo(CallerToken::Receipt_findInfo));
    EXPECT_TRUE(shown);
}

} // namespace
