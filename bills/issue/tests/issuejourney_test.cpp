// A store keeper's issue of cement to a project, from the main window's 领料单 on the demonstration
// account set: the site warehouse holds too little, so the negative-stock list 负库存提示 comes up;
// while negative stock is refused it offers only 关闭 and nothing is stored, once it is allowed 继续
// keeps the bill. The bill is then found through 领料单查询 and deleted from its list: the stock comes
// back and the serial is freed for the next issue.

#include "bills/windows/billlistgrid.h"
#include "bills/windows/frmmainbill.h"
#include "bills/windows/frmmainbillfind.h"
#include "bills/windows/frmmainbillresult.h"
#include "bills/windows/frmtip.h"
#include "bills/windows/lookupwidgets.h"
#include "common/db/connection.h"
#include "common/db/query.h"
#include "common/platform/settingsstore.h"
#include "common/session/sessionsettings.h"
#include "common/ui/listgrid.h"
#include "common/ui/listgridmodel.h"
#include "main/core/login.h"
#include "main/windows/frmmain.h"
#include "testsupport/accountsetfixture.h"
#include "testsupport/entrywindowdriver.h"
#include "testsupport/modal.h"
#include "testsupport/qstringprinting.h"
#include "testsupport/storedtext.h"
#include "testsupport/testenvironment.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

// The demonstration account set: 普通硅酸盐水泥 02.001 (item 116), of which the site warehouse
// 02 滨江花园工地仓库 (201) holds 20 bags worth 8360.
constexpr int Cement = 116;
constexpr int SiteWarehouse = 201;

using Testing::EntryWindowDriver;

// What the negative-stock list showed: its caption, column titles, first row and whether 继续 was
// offered.
struct Listed
{
    QString caption;
    QStringList titles;
    QStringList row;
    int rows = 0;
    bool continueOffered = false;
};

class IssueJourney : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_path = Testing::makeAccountSet();
        const Result<Session> outcome = Login::checkLogin(m_path, u"管理员"_s, QString(), Session());
        ASSERT_TRUE(outcome.ok()) << outcome.error().toStdString();
        Login::startSession(*outcome);
    }

    QString query(const QString &sql, const QVariantList &values = {})
    {
        QString text;
        {
            const Result<QSqlDatabase> db = Db::openAccountSet(m_path, u"journey"_s);
            EXPECT_TRUE(db.ok());
            if (db) {
                const Result<QVariant> value = Db::scalar(*db, sql, values);
                EXPECT_TRUE(value.ok()) << qPrintable(value.error());
                text = value ? value->toString() : QString();
            }
        }
        Db::closeConnection(u"journey"_s);
        return text;
    }
    QString stock()
    {
        return Testing::rowsTextIn(m_path, u"SELECT fqty, famount FROM tblTimeStock WHERE fitemid = ? AND fstockid = ?"_s,
                                   {Cement, SiteWarehouse}, {u"@"_s});
    }

    // What the system parameter 允许负库存 publishes for the components: 1 refuses negative stock.
    static void refuseNegativeStock(bool refuse)
    {
        SettingsStore::save(SessionSettings::App, SessionSettings::SectionSetup, u"gYXFKC"_s, refuse ? u"1"_s : u"0"_s);
    }

    // 25 bags of cement from the site warehouse to project 01, answered at the negative-stock list
    // by `answer`; returns what the list showed.
    static Listed issueCement(EntryWindowDriver &bill, const std::function<void(Bills::frmTip *)> &answer)
    {
        bill.fillHeader({{1, u"02"_s}, {2, u"01"_s}});
        EXPECT_EQ(bill.header(1)->currentText(), u"滨江花园工地仓库"_s);
        bill.fillLine(0, {{1, u"02.001"_s}, {5, u"25"_s}, {6, u"420"_s}});
        Listed listed;
        Testing::whenOpen<Bills::frmTip>([&](Bills::frmTip *tip) {
            listed.caption = tip->windowTitle();
            const ListGridModel *model = tip->grid()->listModel();
            listed.rows = model->rowCount();
            for (int column = 0; column < model->columnCount(); ++column) {
                listed.titles.append(model->headerData(column, Qt::Horizontal).toString());
                listed.row.append(model->text(0, column));
            }
            auto *next = tip->findChild<QPushButton *>(u"cmdContinue"_s);
            listed.continueOffered = next && next->isVisibleTo(tip);
            answer(tip);
        });
        Testing::messages().clear();
        bill.action(u"Save"_s)->trigger();
        return listed;
    }

    QString m_path;
};

TEST_F(IssueJourney, CementThatTheWarehouseLacksIsListedKeptWhereAllowedFoundAndDeleted)
{
    frmMain main;
    ASSERT_EQ(stock(), u"20.0@8360.0"_s);
    const QString billsBefore = query(u"SELECT count(*) FROM icstockbill"_s);

    // Negative stock refused: only 关闭, and the bill is not stored.
    refuseNegativeStock(true);
    Listed refused;
    bool ran = Testing::withEntryWindow([&] { main.action(u"MenuSCOut"_s)->trigger(); },
                                        [&](EntryWindowDriver &bill) {
                                            EXPECT_EQ(bill.window()->windowTitle(), u"新增生产领料单"_s);
                                            refused = issueCement(bill, [](Bills::frmTip *tip) { tip->cmdClose_Click(); });
                                            EXPECT_TRUE(Testing::messages().messages().isEmpty())
                                                << "the list is the only message";
                                            EXPECT_TRUE(bill.window()->isChanged()) << "nothing typed is lost";
                                            Testing::messages().answerNext(MessageAnswer::No);
                                        });
    ASSERT_TRUE(ran);
    EXPECT_EQ(refused.caption, u"负库存提示"_s);
    EXPECT_EQ(
        refused.titles,
        (QStringList{u"货品代码"_s, u"货品名称"_s, u"规格型号"_s, u"计量单位"_s, u"出库数"_s, u"出库后库存"_s, u"出库前库存"_s}));
    ASSERT_EQ(refused.rows, 1);
    EXPECT_EQ(refused.row.at(0), u"02.001"_s);
    EXPECT_EQ(refused.row.at(1), u"普通硅酸盐水泥"_s);
    EXPECT_EQ(refused.row.at(4).toDouble(), 25) << refused.row.at(4).toStdString();
    EXPECT_EQ(refused.row.at(5).toDouble(), -5) << "20 in the warehouse, 25 out";
    EXPECT_EQ(refused.row.at(6).toDouble(), 20);
    EXPECT_FALSE(refused.continueOffered);
    EXPECT_EQ(query(u"SELECT count(*) FROM icstockbill"_s), billsBefore);
    EXPECT_EQ(stock(), u"20.0@8360.0"_s);

    // Allowed: 继续 keeps the bill and the warehouse goes below zero.
    refuseNegativeStock(false);
    Listed allowed;
    QString number;
    ran = Testing::withEntryWindow([&] { main.action(u"MenuSCOut"_s)->trigger(); },
                                   [&](EntryWindowDriver &bill) {
                                       allowed = issueCement(bill, [](Bills::frmTip *tip) { tip->cmdContinue_Click(); });
                                       EXPECT_EQ(Testing::messages().texts(), QStringList{u"数据保存成功！"_s});
                                       number = bill.billNumber();
                                   });
    ASSERT_TRUE(ran);
    EXPECT_TRUE(allowed.continueOffered);
    EXPECT_EQ(allowed.row, refused.row);
    const QString id = query(u"SELECT finterid FROM icstockbill WHERE ftrantype = 3 AND fbillno = ?"_s, {number});
    ASSERT_FALSE(id.isEmpty()) << "the number shown is the stored one: " << number.toStdString();
    const QString serial = query(u"SELECT fBillNumber FROM icstockbill WHERE finterid = ?"_s, {id});
    EXPECT_EQ(serial, u"0013"_s) << "the demonstration set's type-3 rule stands at 12";
    EXPECT_EQ(Testing::rowsTextIn(m_path,
                                  u"SELECT fstockid1, fProjectId, fqty, famount FROM icstockbill JOIN icstockbillentry "
                                  "USING (finterid) WHERE finterid = ?"_s,
                                  {id}),
              u"201|220|25.0|10500.0"_s);
    EXPECT_EQ(stock(), u"-5.0@-2140.0"_s);

    // Found through 领料单查询 by the item code, and deleted from the list.
    int linesAfter = -1;
    bool deleted = false;
    ran = Testing::withBillList(
        [&] { main.action(u"MenuSCOutFind"_s)->trigger(); },
        [](Bills::frmMainBillFind *find) {
            Testing::activate(find);
            EXPECT_EQ(find->windowTitle(), u"生产领料单查询"_s);
            find->findChild<QLineEdit *>(u"txt(2)"_s)->setText(u"02.001"_s);
        },
        [&](Bills::frmMainBillResult *list) {
            ASSERT_TRUE(Testing::selectBill(list, id.toInt())) << "the list holds the bill";
            bool numberShown = false;
            for (int row = 0; row < list->lineRows(); ++row)
                numberShown = numberShown || list->grid()->listModel()->value(row, 2).toString() == number;
            EXPECT_TRUE(numberShown) << "the list shows the bill's number";
            const int linesBefore = list->lineRows();
            Testing::messages().clear();
            Testing::messages().answerNext(MessageAnswer::Yes);
            list->findChild<QAction *>(u"Delete"_s)->trigger();
            EXPECT_EQ(Testing::messages().texts(), (QStringList{u"确定要删除所选定的单据吗?"_s, u"删除成功!"_s}));
            linesAfter = list->lineRows();
            EXPECT_EQ(linesAfter, linesBefore - 1) << "the list is filled again";
            deleted = true;
        });
    ASSERT_TRUE(ran);
    ASSERT_TRUE(deleted);
    EXPECT_EQ(query(u"SELECT count(*) FROM icstockbill WHERE finterid = ?"_s, {id}), u"0"_s);
    EXPECT_EQ(query(u"SELECT count(*) FROM icstockbillentry WHERE finterid = ?"_s, {id}), u"0"_s);
    EXPECT_EQ(stock(), u"20.0@8360.0"_s) << "the stock comes back";
    EXPECT_EQ(query(u"SELECT group_concat(finterid) FROM tblBillNoAdd WHERE ftypeid = 3"_s), serial) << "its serial is freed";
}

// Items picked in the item picker (F7) are priced as items typed into their lines, on an issue and on
// a transfer alike: each line at the book cost of the warehouse the goods leave (总仓库 of the
// demonstration set: 螺纹钢 01.002 20 t worth 77,000, cement 02.002 40 bags worth 19,080, sand 03.001
// 330 m³ worth 43,050), the amount following (4 × 130.4545… = 521.82, also at the sand's cost after
// the issue, 130.454539…); 保存 stores them as shown, each
// price as one the program filled in (fPriceKept 0), which follows its item and warehouse.
TEST_F(IssueJourney, ItemsPickedWithF7ArePricedAtBookCostAndStoredAsShown)
{
    frmMain main;
    const struct
    {
        const char *command;
        int billType;
        QList<std::pair<int, QString>> header; // the warehouse the goods leave: 01
        double sandCost;
    } kinds[] = {
        {"MenuSCOut", 3, {{1, u"01"_s}, {2, u"01"_s}}, 43050.0 / 330},
        // After the issue: 326 m³ of sand worth 43,050 − 521.82 (the other items keep their cost).
        {"MenuDB", 9, {{1, u"01"_s}, {2, u"02"_s}}, (43050 - 521.82) / 326},
    };
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.command);
        QString number;
        const bool ran = Testing::withEntryWindow(
            [&] { main.action(QString::fromLatin1(kind.command))->trigger(); },
            [&](EntryWindowDriver &bill) {
                bill.fillHeader(kind.header);
                bill.pickItems(0, {u"01.002"_s, u"02.002"_s, u"03.001"_s}, {0.5, 2, 4});
                QStringList lines;
                for (int row = 0; row < 3; ++row)
                    lines.append(bill.cell(row, 1) + u' ' + bill.cell(row, 5) + u' ' + bill.cell(row, 6) + u' '
                                 + bill.cell(row, 7));
                EXPECT_EQ(lines,
                          (QStringList{u"01.002 0.50 3850.00 1925.00"_s, u"02.002 2.00 477.00 954.00"_s,
                                       u"03.001 4.00 130.45 521.82"_s}));
                EXPECT_EQ(bill.total(7), u"3400.82"_s);
                EXPECT_EQ(bill.save(), QStringList{u"数据保存成功！"_s});
                number = bill.billNumber();
            });
        ASSERT_TRUE(ran);
        EXPECT_EQ(
            Testing::rowsTextIn(m_path,
                                u"SELECT fprice, famount, fPriceKept FROM icstockbillentry JOIN icstockbill USING (finterid) "
                                "WHERE ftrantype = ? AND fbillno = ? ORDER BY forderid"_s,
                                {kind.billType, number}),
            u"3850.0|1925.0|0,477.0|954.0|0,"_s + Testing::storedText(kind.sandCost) + u"|521.82|0"_s);
    }
}

} // namespace
