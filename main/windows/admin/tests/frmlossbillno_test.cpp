#include "main/windows/admin/frmlossbillno.h"

#include "main/windows/admin/tests/admintesting.h"

#include "bills/core/freedserials.h"
#include "common/ui/sheet.h"
#include "main/core/programdb.h"
#include "testsupport/testenvironment.h"

using namespace Dovrak;
using namespace Dovrak::Testing;
using namespace Qt::StringLiterals;

namespace {

class FreedNumberWindow : public AdminWindowTest
{
protected:
    void SetUp() override
    {
        AdminWindowTest::SetUp();
        exec(u"DELETE FROM tblBillNoAdd"_s);
        for (const auto &[type, serial, number] : {std::tuple{1, u"0003"_s, u"RK0003"_s}, std::tuple{1, u"0005"_s, u"RK0005"_s},
                                                   std::tuple{1, u"0008"_s, u"RK0008"_s}, std::tuple{3, u"0001"_s, u"LL0001"_s}})
            ASSERT_TRUE(Stock::freeBillSerial(m_db, type, serial, number).ok());
    }
    static QStringList shown(frmLossBillNo &w)
    {
        QStringList texts;
        const SheetModel *model = w.grid()->sheetModel();
        for (int row = 0; row < model->rowCount(); ++row)
            texts.append(model->text(row, frmLossBillNo::ColTypeName) + u' ' + model->text(row, frmLossBillNo::ColNumber));
        return texts;
    }
    QString nextReused(int type)
    {
        const auto serial = Stock::firstFreedSerial(m_db, type);
        return serial.ok() && serial->has_value() ? serial->value() : QString();
    }
};

} // namespace

TEST_F(FreedNumberWindow, MovesStayWithinTheTypeAndPersist)
{
    frmLossBillNo window;
    EXPECT_EQ(window.windowTitle(), u"断号设置"_s);
    ASSERT_EQ(shown(window),
              (QStringList{u"采购入库单 RK0003"_s, u"采购入库单 RK0005"_s, u"采购入库单 RK0008"_s, u"生产领料单 LL0001"_s}));
    Sheet *fps1 = window.grid();
    EXPECT_TRUE(fps1->isColumnHidden(frmLossBillNo::ColKey));
    const QString firstKey = fps1->sheetModel()->text(0, frmLossBillNo::ColKey);

    fps1->setCurrentCell(0, frmLossBillNo::ColNumber);
    triggerAction(&window, u"MenuDown"_s);
    triggerAction(&window, u"MenuDown"_s);
    EXPECT_EQ(fps1->currentRow(), 2) << "the selection follows the number";
    EXPECT_EQ(shown(window).mid(0, 3), (QStringList{u"采购入库单 RK0005"_s, u"采购入库单 RK0008"_s, u"采购入库单 RK0003"_s}));
    EXPECT_EQ(fps1->sheetModel()->text(0, frmLossBillNo::ColKey), firstKey) << "positions keep their keys";
    // The last receipt number does not move past its type.
    triggerAction(&window, u"MenuDown"_s);
    EXPECT_EQ(fps1->currentRow(), 2);
    // Nor the issue number up into the receipts.
    fps1->setCurrentCell(3, frmLossBillNo::ColNumber);
    triggerAction(&window, u"MenuUp"_s);
    EXPECT_EQ(fps1->currentRow(), 3);
    fps1->setCurrentCell(0, frmLossBillNo::ColNumber);
    triggerAction(&window, u"MenuUp"_s);
    EXPECT_EQ(shown(window).first(), u"采购入库单 RK0005"_s);
    EXPECT_TRUE(messages().texts().isEmpty());

    EXPECT_EQ(nextReused(1), u"0005"_s);
    frmLossBillNo reopened;
    EXPECT_EQ(shown(reopened), shown(window));
}

TEST_F(FreedNumberWindow, DeletingAsksFirst)
{
    frmLossBillNo window;
    window.grid()->setCurrentCell(0, frmLossBillNo::ColNumber);
    messages().answerNext(MessageAnswer::No);
    triggerAction(&window, u"MenuEditDel"_s);
    EXPECT_EQ(messages().texts(), QStringList{u"确定要删除吗?"_s});
    EXPECT_EQ(window.grid()->sheetModel()->rowCount(), 4);
    EXPECT_EQ(nextReused(1), u"0003"_s);

    messages().answerNext(MessageAnswer::Yes);
    triggerAction(&window, u"MenuEditDel"_s);
    EXPECT_EQ(shown(window).first(), u"采购入库单 RK0005"_s);
    EXPECT_EQ(nextReused(1), u"0005"_s);
}

TEST_F(FreedNumberWindow, ANumberChangedMeanwhileReloadsTheList)
{
    frmLossBillNo window;
    exec(u"DELETE FROM tblBillNoAdd WHERE finterid = '0005'"_s);
    window.grid()->setCurrentCell(0, frmLossBillNo::ColNumber);
    triggerAction(&window, u"MenuDown"_s);
    EXPECT_EQ(messages().texts(), QStringList{Admin::MsgFreedNumbersChanged});
    EXPECT_EQ(shown(window), (QStringList{u"采购入库单 RK0003"_s, u"采购入库单 RK0008"_s, u"生产领料单 LL0001"_s}));
}
