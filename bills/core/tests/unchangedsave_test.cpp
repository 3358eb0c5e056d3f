// A bill opened again and saved without a change stores what it held: every stored column of the bill
// and its lines, in every kind and colour, whatever the entry rules would make of a figure typed.

#include "bills/core/billmodel.h"
#include "bills/core/tests/billfixtures.h"
#include "common/session/session.h"
#include "common/stock/stockrebuild.h"
#include "common/stock/tests/stockcheck.h"
#include "schema/billviews.h"
#include "testsupport/storedtext.h"

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

struct UnchangedCase
{
    const char *name;
    int billType;
    bool red;
};

void PrintTo(const UnchangedCase &c, std::ostream *out)
{
    *out << c.name;
}

class UnchangedSave : public Testing::EngineTest, public ::testing::WithParamInterface<UnchangedCase>
{
protected:
    void SetUp() override
    {
        Testing::EngineTest::SetUp();
        session().userType = 1;
        exec(u"INSERT INTO tblItem (fitemid, fnumber, fname, fitemclassid, fisdetail) VALUES (7, '01.007', '螺纹钢', 3, 1), "
             "(8, '01.008', '水泥', 3, 1)"_s);
        exec(u"INSERT INTO icitem (fitemid, fnumber, fname, funit) VALUES (7, '01.007', '螺纹钢', '吨'), "
             "(8, '01.008', '水泥', '袋')"_s);
        exec(u"UPDATE tblBillInfo SET fCanNull = 1 WHERE fFieldName NOT IN ('fstockid1', 'fstockid2')"_s);
        // Columns the bill designer added to every kind: a tax amount and a per-cent rate marked red,
        // a figure and a date. The unit funitid is stored and named by no layout.
        exec(u"ALTER TABLE icstockbillentry ADD COLUMN ftax REAL"_s);
        exec(u"ALTER TABLE icstockbillentry ADD COLUMN fdiscount REAL"_s);
        exec(u"ALTER TABLE icstockbillentry ADD COLUMN fextra REAL"_s);
        exec(u"ALTER TABLE icstockbillentry ADD COLUMN fdue TEXT"_s);
        for (const int type : {1, 3, 5, 9}) {
            exec(u"INSERT INTO tblBillInfoEntry (ftypeid, fCol, fcaption, fFieldName, fType, fIsRed, fNumberDec, fIsInsert, "
                 "fIsVisible, fWidth) VALUES (?, 10, '税额', 'ftax', 2, 1, 2, 1, 1, 1200), "
                 "(?, 11, '扣率', 'fdiscount', 7, 1, 2, 1, 1, 1200), (?, 12, '附加', 'fextra', 2, 0, 4, 1, 1, 1200), "
                 "(?, 13, '到期日', 'fdue', 6, 0, 0, 1, 1, 1200)"_s,
                 {type, type, type, type});
            ASSERT_TRUE(Schema::rebuildBillView(m_db, type).ok());
        }
    }

    // The bill of the case as stored: a red bill's red columns negated. The figures are those a
    // weighted-average run writes (prices and amounts unrounded, a price below zero where the
    // pool's amount went below zero), the rate a third, figures left NULL by another program.
    qint64 storeBill()
    {
        const int sign = GetParam().red ? -1 : 1;
        Bills::BillDraft draft;
        draft.billType = GetParam().billType;
        draft.date = QDate(2024, 3, 5);
        draft.rob = GetParam().red ? 1 : 0;
        draft.headerFields = {{u"fstockid1"_s, Testing::MainWarehouse}, {u"fstockid2"_s, Testing::SiteWarehouse}};
        draft.lineColumns = {u"fitemid"_s, u"funitid"_s,   u"fqty"_s,   u"fprice"_s, u"famount"_s,
                             u"ftax"_s,    u"fdiscount"_s, u"fextra"_s, u"fdue"_s,   u"fmemory"_s};
        const double price = 41.234567891234567;
        draft.lines = {
            {0,
             {7, 61, sign * 3.0, price, sign * 3.0 * price, sign * 1.95, sign * (1.0 / 3.0), QVariant(), u"1900-01-01"_s,
              u"甲"_s}},
            {0, {8, 62, sign * 2.0, -12.5, sign * -25.0, QVariant(), sign * 0.17, 2.5, u"2024-04-01"_s, u""_s}},
        };
        const Result<Bills::SavedBill> saved = m_engine->insertBill(draft, Testing::saveOptions(), Testing::keepTheBill);
        EXPECT_TRUE(saved.ok()) << qPrintable(saved.error());
        return saved.ok() ? saved->interId : 0;
    }
    QString storedBill()
    {
        // Every value apart: a REAL from an INTEGER, NULL from 0 and from '', every digit a double holds.
        return snapshot(Stamps::Left)
            + Testing::rowsText(m_db, u"SELECT * FROM icstockbillentry ORDER BY finterid, fentryid"_s, {}, {u"|"_s, u"\n"_s});
    }
};

// Loaded with 修改 and saved unchanged three times, a bill keeps every stored column of its header and
// lines (its change stamp aside): a red column of a red bill keeps its sign whatever its role, a
// negative price and amount stay negative, the unit no layout names stays, a NULL stays NULL and a
// third keeps its last digit; current stock stays a rebuild from the bills.
TEST_P(UnchangedSave, StoresWhatTheBillHeld)
{
    const qint64 id = storeBill();
    ASSERT_GT(id, 0);
    ASSERT_TRUE(Stock::updateStock(m_db).ok());
    const QString stored = storedBill();
    for (int save = 1; save <= 3; ++save) {
        SCOPED_TRACE(save);
        Bills::BillModel bill = entryModel(GetParam().billType);
        Bills::BillContext context{GetParam().billType, Bills::BillMode::Modify, id};
        ASSERT_TRUE(bill.load(m_db, context).ok());
        const Result<Bills::SavedBill> saved = bill.save(*m_engine, context, Testing::saveOptions(), Testing::keepTheBill);
        ASSERT_TRUE(saved.ok()) << qPrintable(saved.error());
        EXPECT_EQ(saved->changeStamp, save);
        EXPECT_EQ(storedBill(), stored);
        EXPECT_TRUE(Testing::stockIsARebuild(m_db));
    }
}

// The red columns are shown as the red columns of quantity and amount are: with the sign they were
// typed with.
TEST_P(UnchangedSave, ShowsEveryRedColumnAsTyped)
{
    const qint64 id = storeBill();
    Bills::BillModel bill = entryModel(GetParam().billType);
    ASSERT_TRUE(bill.load(m_db, Bills::BillContext{GetParam().billType, Bills::BillMode::Modify, id}).ok());
    EXPECT_EQ(Testing::cellText(bill.cell(0, 5)), u"3"_s);
    EXPECT_EQ(Testing::cellText(bill.cell(0, 10)), u"1.95"_s);
    EXPECT_EQ(Testing::cellText(bill.cell(0, 11)), u"33.3333333333333"_s);
    EXPECT_EQ(Testing::cellText(bill.cell(1, 6)), u"-12.5"_s);
    EXPECT_EQ(Testing::cellText(bill.cell(1, 7)), u"-25"_s);
}

// Every kind blue, and red where the kind takes red bills (a stocktake takes none).
INSTANTIATE_TEST_SUITE_P(Kinds, UnchangedSave,
                         ::testing::Values(UnchangedCase{"receipt", 1, false}, UnchangedCase{"red_receipt", 1, true},
                                           UnchangedCase{"issue", 3, false}, UnchangedCase{"red_issue", 3, true},
                                           UnchangedCase{"stocktake", 5, false}, UnchangedCase{"transfer", 9, false},
                                           UnchangedCase{"red_transfer", 9, true}),
                         [](const ::testing::TestParamInfo<UnchangedCase> &info) { return std::string(info.param.name); });

} // namespace
