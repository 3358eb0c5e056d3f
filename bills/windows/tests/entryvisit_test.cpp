// A line's item cell visited, or typed again with the line's own item, changes none of the line's
// figures in any kind: the bill is stored again as it was. Only another item prices the line again,
// and its amount then follows the new price.

#include "bills/core/billcomponent.h"
#include "bills/core/billkind.h"
#include "bills/windows/tests/entrywindowtesting.h"
#include "common/stock/tests/stockcheck.h"
#include "common/ui/sheet.h"
#include "schema/billviews.h"
#include "testsupport/sheettyping.h"
#include "testsupport/storedtext.h"
#include "testsupport/testenvironment.h"

#include <QAction>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::Bills;
using namespace Dovrak::Bills::Testing;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int VisitItemColumn = 1;
constexpr int VisitQtyColumn = 5;
constexpr int VisitAmountColumn = 7;

// A kind and the lines its own pricing gives (quantity/price/amount as stored): 2 steel entered
// without a price or an amount, and the line of 3 steel whose amount was emptied once its item is
// changed to cement.
struct VisitCase
{
    const char *name;
    int billType;
    QString pricedByKind;
    QString repriced;
};

void PrintTo(const VisitCase &c, std::ostream *out)
{
    *out << c.name;
}

const QList<VisitCase> &visitCases()
{
    // Receipts take the purchase price (gFPrice1 on): steel 12, cement 7.5; the other kinds the
    // book cost in the main warehouse: steel 5000 / 20 = 250, cement 100 / 3.
    static const QList<VisitCase> cases = {
        {"receipt", 1, u"2/12/24"_s, u"3/7.5/22.5"_s},
        {"issue", 3, u"2/250/500"_s, u"3/33.3333333333333/100"_s},
        {"stocktake", 5, u"2/250/500"_s, u"3/33.3333333333333/100"_s},
        {"transfer", 9, u"2/250/500"_s, u"3/33.3333333333333/100"_s},
    };
    return cases;
}

// A new bill of the kind on the main warehouse (into the site for a transfer), every other header
// field optional, with stock that is its opening: steel 20 worth 5000, cement 3 worth 100. Steel's
// book cost stays above 0 after each save, so that a line priced again by a visit would show.
class LineVisit : public EntryWindowTest, public ::testing::WithParamInterface<VisitCase>
{
protected:
    void openBill()
    {
        exec(u"DELETE FROM tblTimeStock"_s);
        exec(u"INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fstockid, fitemid, fqty, famount) "
             "VALUES (2024, 1, 0, 200, 7, 20, 5000), (2024, 1, 0, 200, 8, 3, 100)"_s);
        exec(u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES (7, 200, 20, 5000), (8, 200, 3, 100)"_s);
        exec(u"UPDATE icitem SET fInPrice = CASE fitemid WHEN 7 THEN 12 ELSE 7.5 END"_s);
        exec(u"UPDATE tblBillInfo SET fCanNull = 1 WHERE fFieldName NOT IN ('fstockid1', 'fstockid2')"_s);
        session().gFPrice1 = 1;
        publishSession();
        BillComponent::of(GetParam().billType).initialise();
        openNew(GetParam().billType);
        typeCombo(1, u"001"_s);
        if (GetParam().billType == 9)
            typeCombo(2, u"002"_s);
    }

    void clickCell(int row, int column)
    {
        Sheet *sheet = grid();
        QTest::mouseClick(sheet->viewport(), Qt::LeftButton, {},
                          sheet->visualRect(sheet->sheetModel()->index(row, column)).center());
        QCoreApplication::processEvents();
    }

    // Saves, and returns the messages of the save.
    QStringList save()
    {
        Dovrak::Testing::messages().clear();
        action(u"Save"_s)->trigger();
        return messageTexts();
    }

    // The stored lines in their order, quantity/price/amount each as the double it holds.
    QStringList storedLines()
    {
        QSqlQuery query(m_db);
        EXPECT_TRUE(query.exec(u"SELECT fqty, fprice, famount FROM icstockbillentry ORDER BY forderid"_s))
            << qPrintable(query.lastError().text());
        QStringList lines;
        while (query.next()) {
            QStringList figures;
            for (int i = 0; i < 3; ++i)
                figures.append(QString::number(query.value(i).toDouble(), 'g', 15));
            lines.append(figures.join(u'/'));
        }
        return lines;
    }
};

TEST_P(LineVisit, AVisitedItemCellChangesNoFigureAndAnotherItemPricesTheLineAgain)
{
    openBill();
    // 3 steel, the amount emptied (the price becomes 0); 5 steel at an amount of 1,000 (the price
    // 200); 2 steel at the kind's own price.
    typeCell(0, VisitItemColumn, u"01.007"_s);
    typeCell(0, VisitQtyColumn, u"3"_s);
    ASSERT_EQ(Dovrak::Testing::typeIntoCell(*grid(), 0, VisitAmountColumn, QString()).messages, QStringList());
    typeCell(1, VisitItemColumn, u"01.007"_s);
    typeCell(1, VisitQtyColumn, u"5"_s);
    typeCell(1, VisitAmountColumn, u"1,000"_s);
    typeCell(2, VisitItemColumn, u"01.007"_s);
    typeCell(2, VisitQtyColumn, u"2"_s);
    const QStringList entered = {u"3/0/0"_s, u"5/200/1000"_s, GetParam().pricedByKind};
    ASSERT_EQ(save(), QStringList{u"数据保存成功！"_s});
    EXPECT_EQ(storedLines(), entered);
    EXPECT_TRUE(Dovrak::Testing::stockIsARebuild(m_db));

    // Each item cell visited: clicked and left, the line's own code typed again, and the last one
    // still the current cell when the bill is saved (the save checks it).
    clickCell(0, VisitItemColumn);
    clickCell(0, VisitQtyColumn);
    EXPECT_EQ(Dovrak::Testing::typeIntoCell(*grid(), 1, VisitItemColumn, u"01.007"_s).messages, QStringList());
    clickCell(2, VisitItemColumn);
    ASSERT_EQ(grid()->currentRow(), 2);
    ASSERT_EQ(grid()->currentColumn(), VisitItemColumn);
    ASSERT_EQ(save(), QStringList{u"数据修改成功！"_s});
    EXPECT_EQ(storedLines(), entered);
    EXPECT_TRUE(Dovrak::Testing::stockIsARebuild(m_db));
    clickCell(0, VisitItemColumn);
    ASSERT_EQ(save(), QStringList{u"数据修改成功！"_s});
    EXPECT_EQ(storedLines(), entered) << "saved from the item cell of the first line";
    EXPECT_TRUE(Dovrak::Testing::stockIsARebuild(m_db));

    // Another item: the line is priced again as the kind prices a new item, and the amount follows.
    EXPECT_EQ(Dovrak::Testing::typeIntoCell(*grid(), 0, VisitItemColumn, u"01.008"_s).messages, QStringList());
    ASSERT_EQ(save(), QStringList{u"数据修改成功！"_s});
    EXPECT_EQ(storedLines(), (QStringList{GetParam().repriced, entered.at(1), entered.at(2)}));
    EXPECT_TRUE(Dovrak::Testing::stockIsARebuild(m_db));
}

INSTANTIATE_TEST_SUITE_P(Kinds, LineVisit, ::testing::ValuesIn(visitCases()),
                         [](const ::testing::TestParamInfo<VisitCase> &info) { return std::string(info.param.name); });

// A receipt whose lines have a date column, 到期日 (column 10), on the main warehouse.
class LineDateVisit : public EntryWindowTest
{
protected:
    static constexpr int DueColumn = 10;

    void SetUp() override
    {
        EntryWindowTest::SetUp();
        // The fixture's stock as its opening, so that current stock is a rebuild from the start.
        exec(u"INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fstockid, fitemid, fqty, famount) "
             "SELECT 2024, 1, 0, fstockid, fitemid, fqty, famount FROM tblTimeStock"_s);
        exec(u"ALTER TABLE icstockbillentry ADD COLUMN fdue TEXT"_s);
        exec(u"INSERT INTO tblBillInfoEntry (ftypeid, fCol, fcaption, fFieldName, fType, fIsInsert, fIsVisible, fWidth) "
             "VALUES (1, 10, '到期日', 'fdue', 6, 1, 1, 1200)"_s);
        ASSERT_TRUE(Schema::rebuildBillView(m_db, 1).ok());
        exec(u"UPDATE tblBillInfo SET fCanNull = 1 WHERE fFieldName NOT IN ('fstockid1', 'fstockid2')"_s);
        BillComponent::of(1).initialise();
        openNew(1);
        typeCombo(1, u"001"_s);
    }

    QStringList save()
    {
        Dovrak::Testing::messages().clear();
        action(u"Save"_s)->trigger();
        return messageTexts();
    }
    QString storedDue() { return Dovrak::Testing::rowsText(m_db, u"SELECT ifnull(fdue, 'NULL') FROM icstockbillentry"_s); }
    // The date cell opened with F2, the keys pressed in it, and left with Tab.
    void visitDue(const QList<Qt::Key> &keys = {})
    {
        moveTo(0, DueColumn);
        press(Qt::Key_F2);
        for (const Qt::Key key : keys)
            press(key);
        press(Qt::Key_Tab);
    }
};

// An empty date cell visited and left is saved as the set's empty date, not as today; a date typed
// into it is saved, and Backspace on it empties it again.
TEST_F(LineDateVisit, AnEmptyDateCellVisitedIsSavedEmptyAndADateCanBeEmptiedAgain)
{
    typeCell(0, VisitItemColumn, u"01.007"_s);
    typeCell(0, VisitQtyColumn, u"2"_s);
    typeCell(0, VisitQtyColumn + 1, u"12"_s);
    visitDue();
    EXPECT_EQ(cellText(0, DueColumn), QString());
    ASSERT_EQ(save(), QStringList{u"数据保存成功！"_s});
    EXPECT_EQ(storedDue(), u"1900-01-01"_s);
    EXPECT_TRUE(Dovrak::Testing::stockIsARebuild(m_db));

    typeCell(0, DueColumn, u"2024-4-1"_s);
    ASSERT_EQ(save(), QStringList{u"数据修改成功！"_s});
    EXPECT_EQ(storedDue(), u"2024-04-01"_s);
    visitDue();
    ASSERT_EQ(save(), QStringList{u"数据修改成功！"_s});
    EXPECT_EQ(storedDue(), u"2024-04-01"_s) << "a date visited stays";

    visitDue({Qt::Key_Backspace});
    EXPECT_EQ(cellText(0, DueColumn), QString());
    ASSERT_EQ(save(), QStringList{u"数据修改成功！"_s});
    EXPECT_EQ(storedDue(), u"1900-01-01"_s);
    EXPECT_TRUE(Dovrak::Testing::stockIsARebuild(m_db));
    EXPECT_EQ(Dovrak::Testing::rowsText(m_db, u"SELECT fqty, famount FROM icstockbillentry"_s), u"2.0|24.0"_s);
}

TEST(LineVisitKinds, EveryKindOfBillIsVisited)
{
    QList<int> visited;
    for (const VisitCase &c : visitCases())
        visited.append(c.billType);
    for (const BillKind &kind : billKinds())
        EXPECT_TRUE(visited.contains(kind.type)) << "bill type " << kind.type << " has no case";
}

} // namespace
