// The unit a bill's line shows and is stored in once its item's unit changed: a line not stored yet
// (a copied bill's, a row copied, a receipt line pulled into a transfer) shows and takes the item's
// unit of today, its quantity as it is; a stored line that keeps its item keeps the unit it is
// stored in.

#include "bills/core/billengine.h"
#include "bills/core/billmodel.h"
#include "bills/core/codelookup.h"
#include "bills/core/receiptpull.h"
#include "bills/core/tests/billfixtures.h"
#include "common/session/session.h"
#include "testsupport/storedtext.h"

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

using Bills::Role::ItemCode;
using Bills::Role::Qty;
using Bills::Role::Unit;

// The units every set keeps (tblMeasureUnit).
constexpr int TonUnit = 1;
constexpr int KilogramUnit = 2;
constexpr int BagUnit = 12;
constexpr int SteelItem = 7;
constexpr int CementItem = 8;

// A receipt of 5 吨 of 螺纹钢 and 4 袋 of 水泥 into the main warehouse, stored while 螺纹钢 was kept in
// 吨; 螺纹钢 is kept in 千克 since.
class LineUnits : public Testing::EngineTest
{
protected:
    void SetUp() override
    {
        Testing::EngineTest::SetUp();
        session().userType = 1;
        exec(u"INSERT INTO tblItem (fitemid, fnumber, fname, fitemclassid, fisdetail) VALUES (7, '01.007', '螺纹钢', 3, 1), "
             "(8, '01.008', '水泥', 3, 1)"_s);
        exec(u"INSERT INTO icitem (fitemid, fnumber, fname, funit, funitid) VALUES (7, '01.007', '螺纹钢', '吨', ?), "
             "(8, '01.008', '水泥', '袋', ?)"_s,
             {TonUnit, BagUnit});
        exec(u"UPDATE tblBillInfo SET fCanNull = 1 WHERE fFieldName NOT IN ('fstockid1', 'fstockid2')"_s);
        m_receipt = save(
            Testing::billDraft(Testing::Receipt, Testing::MainWarehouse, 0, {{SteelItem, 5, 500}, {CementItem, 4, 120}}));
        ASSERT_EQ(stored(m_receipt), u"7|1|5.0,8|12|4.0"_s) << "the receipt's lines in the units of their items then";
        exec(u"UPDATE icitem SET funit = '千克', funitid = ? WHERE fitemid = ?"_s, {KilogramUnit, SteelItem});
    }

    Bills::BillModel loaded(int type, qint64 id)
    {
        Bills::BillModel model = entryModel(type);
        const Status read = model.load(m_db, Bills::BillContext{type, Bills::BillMode::Modify, id});
        EXPECT_TRUE(read.ok()) << qPrintable(read.error());
        return model;
    }
    // The lines as the window shows them: "code unit quantity" each.
    static QString shown(const Bills::BillModel &model)
    {
        const Bills::BillLayout &layout = model.layout();
        QStringList lines;
        for (int row = 0; row < model.rowCount(); ++row) {
            if (!model.isLine(row))
                continue;
            QStringList texts;
            for (const int role : {ItemCode, Unit, Qty})
                texts.append(Testing::cellText(model.cell(row, layout.roleColumn(role))));
            lines.append(texts.join(u' '));
        }
        return lines.join(u"; "_s);
    }
    // The lines of a stored bill as "item|unit record|quantity", in their order.
    QString stored(qint64 id)
    {
        return Dovrak::Testing::rowsText(
            m_db, u"SELECT fitemid, funitid, fqty FROM icstockbillentry WHERE finterid = ? ORDER BY forderid"_s, {id});
    }
    // Saves the model (negative stock kept) and returns the bill's id.
    qint64 saveModel(Bills::BillModel &model, Bills::BillContext &context)
    {
        const Result<Bills::SavedBill> saved = model.save(*m_engine, context, Testing::saveOptions(), Testing::keepTheBill);
        EXPECT_TRUE(saved.ok()) << qPrintable(saved.error());
        return context.billId;
    }
    // The item `code` typed into the item cell of `row` and found.
    void typeItem(Bills::BillModel &model, int row, const QString &code)
    {
        const auto found = Bills::checkItemNumber(m_db, Bills::CodeKind::ClassRecord, 3, code, QVariant());
        ASSERT_TRUE(found.ok() && found->has_value()) << qPrintable(code);
        model.takeItem(row, **found);
    }

    qint64 m_receipt = 0;
};

// What makes a line that is not stored yet out of the stored receipt, and the bill it is saved in.
struct NewLineCase
{
    const char *name;
    int type; // of the bill saved
    QString shown;
    QString stored;
};

void PrintTo(const NewLineCase &c, std::ostream *out)
{
    *out << c.name;
}

class NewLineUnits : public LineUnits, public ::testing::WithParamInterface<NewLineCase>
{ };

// Each line not stored yet shows the unit it is stored in, its item's unit of today (千克 for
// 螺纹钢, the quantity 5 as it was), and the bill saved and opened again shows what was shown; a
// line stored before that keeps its item keeps its 吨.
TEST_P(NewLineUnits, ShowTheUnitTheyAreStoredIn)
{
    const NewLineCase &c = GetParam();
    Bills::BillModel model = entryModel(c.type);
    Bills::BillContext context{c.type};
    const std::string name = c.name;
    if (name == "copied_bill") {
        model = loaded(Testing::Receipt, m_receipt);
        ASSERT_EQ(shown(model), u"01.007 吨 5; 01.008 袋 4"_s);
        ASSERT_TRUE(model.startCopy(m_db, QDate(2024, 3, 6), u"张三"_s, Testing::saveOptions(), false, false).ok());
    } else if (name == "copied_row") {
        model = loaded(Testing::Receipt, m_receipt);
        context = Bills::BillContext{Testing::Receipt, Bills::BillMode::Modify, m_receipt};
        ASSERT_TRUE(model.copyRow(m_db, 0).ok());
    } else {
        model.setRowCount(10);
        const auto lines = Bills::readReceiptLines(m_db, {{m_receipt, 1}, {m_receipt, 2}});
        ASSERT_TRUE(lines.ok()) << qPrintable(lines.error());
        const Bills::PullOutcome pulled = Bills::pullReceiptLines(m_db, model, *lines);
        ASSERT_TRUE(pulled.ok()) << qPrintable(pulled.error);
        model.setHeaderRecord(model.layout().headerFieldIndex(u"fstockid2"_s), Bills::RecordRef{201, u"002"_s, u"工地仓库"_s});
        model.setDate(QDate(2024, 3, 6));
    }
    EXPECT_EQ(shown(model), c.shown);
    const qint64 id = saveModel(model, context);
    EXPECT_EQ(stored(id), c.stored);
    EXPECT_EQ(shown(loaded(c.type, id)), c.shown) << "opened again it shows what it showed";
}

INSTANTIATE_TEST_SUITE_P(
    Lines, NewLineUnits,
    ::testing::Values(NewLineCase{"copied_bill", Testing::Receipt, u"01.007 千克 5; 01.008 袋 4"_s, u"7|2|5.0,8|12|4.0"_s},
                      NewLineCase{"copied_row", Testing::Receipt, u"01.007 千克 5; 01.007 吨 5; 01.008 袋 4"_s,
                                  u"7|2|5.0,7|1|5.0,8|12|4.0"_s},
                      NewLineCase{"pulled_receipt", Testing::Transfer, u"01.007 千克 5; 01.008 袋 4"_s, u"7|2|5.0,8|12|4.0"_s}),
    [](const ::testing::TestParamInfo<NewLineCase> &info) { return std::string(info.param.name); });

// The receipt opened again shows its 吨 and a save of nothing stores every column as it was. Its
// item typed again, or typed over and back, is the item it is stored with: the line stays in 吨.
// Saved with another item it is that item's line, and 螺纹钢 typed in again is then new to it: 千克.
TEST_F(LineUnits, AStoredLineKeepsItsUnitWhileItKeepsItsItem)
{
    Bills::BillContext context{Testing::Receipt, Bills::BillMode::Modify, m_receipt};
    Bills::BillModel model = loaded(Testing::Receipt, m_receipt);
    EXPECT_EQ(shown(model), u"01.007 吨 5; 01.008 袋 4"_s);
    const QString before = snapshot(Stamps::Left);
    saveModel(model, context);
    EXPECT_EQ(snapshot(Stamps::Left), before);

    typeItem(model, 0, u"01.007"_s);
    EXPECT_EQ(shown(model), u"01.007 吨 5; 01.008 袋 4"_s) << "the item typed again";
    typeItem(model, 0, u"01.008"_s);
    EXPECT_EQ(shown(model), u"01.008 袋 5; 01.008 袋 4"_s);
    typeItem(model, 0, u"01.007"_s);
    EXPECT_EQ(shown(model), u"01.007 吨 5; 01.008 袋 4"_s) << "typed over and back";
    saveModel(model, context);
    EXPECT_EQ(stored(m_receipt), u"7|1|5.0,8|12|4.0"_s);

    typeItem(model, 0, u"01.008"_s);
    saveModel(model, context);
    EXPECT_EQ(stored(m_receipt), u"8|12|5.0,8|12|4.0"_s);
    typeItem(model, 0, u"01.007"_s);
    EXPECT_EQ(shown(model), u"01.007 千克 5; 01.008 袋 4"_s);
    saveModel(model, context);
    EXPECT_EQ(stored(m_receipt), u"7|2|5.0,8|12|4.0"_s);
    EXPECT_EQ(shown(loaded(Testing::Receipt, m_receipt)), shown(model));
}

} // namespace
