#include "setup/core/billdesign.h"

#include "testsupport/accountsetfixture.h"

#include <QRectF>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

class BillDesignLoad : public Testing::AccountSetTest
{
protected:
    Setup::BillDesign loaded(int typeId, const QString &prefix)
    {
        Setup::BillDesign design({typeId, u"单据"_s, u"v"_s, prefix});
        const Status status = Setup::loadDesign(m_db, design);
        EXPECT_TRUE(status.ok()) << qPrintable(status.error());
        return design;
    }
};

TEST_F(BillDesignLoad, TheTransferLoadsItsFieldsColumnsAndCounters)
{
    const Setup::BillDesign design = loaded(9, u"D"_s);
    ASSERT_EQ(design.header().size(), 4);
    EXPECT_EQ(design.header().at(3).caption, u"摘要:"_s);
    EXPECT_EQ(design.header().at(3).left, 240);
    EXPECT_EQ(design.header().at(3).top, 1140);
    EXPECT_EQ(design.header().at(3).width, 6600);
    EXPECT_EQ(design.header().at(0).canNull, u"0"_s);
    EXPECT_EQ(design.header().at(0).classId, u"4"_s);
    ASSERT_EQ(design.columns().size(), 9);
    EXPECT_EQ(design.columns().at(6).formula, u"E#*F#"_s);
    EXPECT_EQ(design.columns().at(6).width, 1400);
    EXPECT_EQ(design.columns().at(8).letter, u"I"_s);
    EXPECT_EQ(design.mainNo(), 5);
    EXPECT_EQ(design.mainLoaded(), 4);
    EXPECT_EQ(design.entryNo(), 10);
}

TEST_F(BillDesignLoad, AddedFieldsTakeTheNextNumbersAndTheirDefaults)
{
    Setup::BillDesign design = loaded(9, u"D"_s);
    EXPECT_EQ(design.addHeaderField(), 5);
    EXPECT_EQ(design.addHeaderField(), 6);
    const Setup::HeaderItem &fifth = design.header().at(4);
    const Setup::HeaderItem &sixth = design.header().at(5);
    EXPECT_EQ(fifth.fieldName, u"fMainSelfAD5"_s);
    EXPECT_EQ(sixth.fieldName, u"fMainSelfAD6"_s);
    EXPECT_EQ(fifth.caption, u"自定义项目:"_s);
    EXPECT_EQ(fifth.tabIndex, u"5"_s) << "after 摘要's 4";
    EXPECT_EQ(sixth.tabIndex, u"6"_s);
    EXPECT_EQ(fifth.kind, QString());
    EXPECT_EQ(fifth.width, 1755);

    EXPECT_EQ(design.addGridColumn(), 10);
    const Setup::ColumnItem &column = design.columns().last();
    EXPECT_EQ(column.fieldName, u"fEntrySelfBD10"_s);
    EXPECT_EQ(column.addedNumber, 10);
    EXPECT_EQ(column.dataType, u"3"_s);
    EXPECT_EQ(column.kind, u"0"_s);
    EXPECT_EQ(column.isInsert, u"1"_s);
    EXPECT_EQ(column.letter, QString());
}

// Each field's place in the head with its label: fleft to fleft + fwidth + 1200, ftop to ftop + 495.
QRectF headSpaceOf(const Setup::HeaderItem &field)
{
    return QRectF(field.left, field.top, field.width + 1200, 495);
}

TEST_F(BillDesignLoad, AddedFieldsGoToFreeSpaceWithinTheHeadAndLastInTheTabOrder)
{
    // The receipt fills two rows to 12240 (工程 and 摘要 at 8040, 3000 wide); the transfer's second
    // row is free right of 摘要, but 经办人 above reaches into it. Worked by hand: the first field
    // opens a row below the lowest box (1140 + 495), the second follows the first (240 + 1755 +
    // 1200). An empty type takes the first place.
    const struct
    {
        int type;
        QString prefix;
        QPointF first;
        QPointF second;
        QString firstTab;
    } cases[] = {
        {1, u"A"_s, {240, 1635}, {3195, 1635}, u"7"_s},
        {9, u"D"_s, {240, 1635}, {3195, 1635}, u"5"_s},
        {0, u"w"_s, {3840, 720}, {6795, 720}, u"2"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        Setup::BillDesign design = loaded(c.type, c.prefix);
        const QList<Setup::HeaderItem> before = design.header();
        EXPECT_EQ(design.headWidth(), c.type == 0 ? 12000 : 12240);
        design.addHeaderField();
        design.addHeaderField();
        const Setup::HeaderItem &first = design.header().at(before.size());
        const Setup::HeaderItem &second = design.header().at(before.size() + 1);
        EXPECT_EQ(QPointF(first.left, first.top), c.first);
        EXPECT_EQ(QPointF(second.left, second.top), c.second);
        EXPECT_EQ(first.tabIndex, c.firstTab);
        EXPECT_EQ(second.tabIndex.toInt(), c.firstTab.toInt() + 1);
        for (const Setup::HeaderItem &added : {first, second}) {
            EXPECT_LE(added.left + added.width + 1200, design.headWidth()) << "within the head";
            for (const Setup::HeaderItem &field : design.header()) {
                if (field.index != added.index)
                    EXPECT_FALSE(headSpaceOf(field).intersects(headSpaceOf(added))) << qPrintable(field.caption);
            }
        }
    }
}

TEST_F(BillDesignLoad, AnAddedNameSkipsNamesTheBillTablesOrDefinitionsAlreadyUse)
{
    // Type 4 shares the letter D with type 9: a column added for type 4 and a definition row of it.
    exec(u"ALTER TABLE icstockbill ADD COLUMN fMainSelfAD5 VARCHAR(200)"_s);
    exec(u"INSERT INTO tblBillInfo (ftypeid, findex, fcaption, fFieldName) VALUES (4, 3, '甲:', 'fMainSelfAD6')"_s);
    exec(u"INSERT INTO tblBillInfoEntry (ftypeid, fCol, fcaption, fFieldName) VALUES (4, 6, '乙', 'FENTRYSELFBD10')"_s);
    Setup::BillDesign design = loaded(9, u"D"_s);
    EXPECT_EQ(design.addHeaderField(), 5) << "the field keeps its place as its number";
    EXPECT_EQ(design.header().last().fieldName, u"fMainSelfAD7"_s);
    EXPECT_EQ(design.header().last().index, 5);
    design.addGridColumn();
    EXPECT_EQ(design.columns().last().fieldName, u"fEntrySelfBD11"_s);
    EXPECT_EQ(design.entryNo(), 12);
}

TEST_F(BillDesignLoad, AnEmptyTypeStartsAtOneAndTwo)
{
    exec(u"DELETE FROM tblBillInfo WHERE ftypeid = 7"_s);
    exec(u"DELETE FROM tblBillInfoEntry WHERE ftypeid = 7"_s);
    Setup::BillDesign design = loaded(7, u"G"_s);
    EXPECT_EQ(design.mainLoaded(), 0);
    design.addHeaderField();
    EXPECT_EQ(design.header().first().fieldName, u"fMainSelfAG1"_s);
    EXPECT_EQ(design.header().first().tabIndex, u"0"_s);
    design.addGridColumn();
    EXPECT_EQ(design.columns().first().fieldName, u"fEntrySelfBG2"_s);
}

TEST_F(BillDesignLoad, MovingAColumnExchangesItsPropertiesButNotTheWidths)
{
    Setup::BillDesign design = loaded(9, u"D"_s);
    EXPECT_FALSE(design.moveColumn(1, -1));
    EXPECT_FALSE(design.moveColumn(9, +1));
    ASSERT_TRUE(design.moveColumn(9, -1));
    EXPECT_EQ(design.columns().at(7).caption, u"备注"_s);
    EXPECT_EQ(design.columns().at(8).caption, u"批号"_s);
    EXPECT_EQ(design.columns().at(7).width, 1400) << "position 8 keeps its width";
    EXPECT_EQ(design.columns().at(8).width, 2400);
    EXPECT_EQ(design.columns().at(7).letter, u"I"_s) << "the letter travels with its column";
}

TEST_F(BillDesignLoad, TwoFieldsWithOneNumberFailTheLoadAndKeepWhatLoadedBefore)
{
    exec(u"INSERT INTO tblBillInfo (ftypeid, findex, fcaption, fFieldName) VALUES (9, 2, '重复:', 'fexplanation')"_s);
    Setup::BillDesign design({9, u"仓库调拨单"_s, u"vDB"_s, u"D"_s});
    EXPECT_FALSE(Setup::loadDesign(m_db, design).ok());
    EXPECT_EQ(design.header().size(), 2);
}

TEST_F(BillDesignLoad, ABlankCaptionIsFound)
{
    Setup::BillDesign design = loaded(9, u"D"_s);
    EXPECT_EQ(design.firstFieldWithoutCaption(), 0);
    design.header()[2].caption = u"   "_s;
    design.header()[3].caption.clear();
    EXPECT_EQ(design.firstFieldWithoutCaption(), 3);
}

} // namespace
