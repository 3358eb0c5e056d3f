/*
 * Checks how a bill design is loaded from the account set and edited in memory, without saving it.
 * Each test loads a design, sometimes after changing the stored definition with exec, then adds,
 * moves or blanks fields and reads the result. The numbering is the common thread: field numbers,
 * the number in a generated name and the counters for the next field agree at first and part once
 * a name is taken.
 */
#include "setup/core/billdesign.h"

#include "testsupport/accountsetfixture.h"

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
        // EXPECT lets the test go on after a failed load, so callers that index into the lists
        // first assert their sizes.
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
    // The counters hold the next number: 4 fields give 5, and 9 columns give 10.
    EXPECT_EQ(design.mainNo(), 5);
    EXPECT_EQ(design.mainLoaded(), 4);
    EXPECT_EQ(design.entryNo(), 10);
}

TEST_F(BillDesignLoad, AddedFieldsTakeTheNextNumbersAndTheirDefaults)
{
    Setup::BillDesign design = loaded(9, u"D"_s);
    EXPECT_EQ(design.addHeaderField(), 5);
    EXPECT_EQ(design.addHeaderField(), 6);
    // Taken only after both additions, since growing the list may move its elements.
    const Setup::HeaderItem &fifth = design.header().at(4);
    const Setup::HeaderItem &sixth = design.header().at(5);
    EXPECT_EQ(fifth.fieldName, u"fMainSelfAD5"_s);
    EXPECT_EQ(sixth.fieldName, u"fMainSelfAD6"_s);
    EXPECT_EQ(fifth.caption, u"自定义项目:"_s);
    // Each takes its number less one as tab index; both stand at (200, 800) until dragged away.
    EXPECT_EQ(fifth.tabIndex, u"4"_s);
    EXPECT_EQ(sixth.tabIndex, u"5"_s);
    EXPECT_EQ(fifth.kind, QString());
    for (const Setup::HeaderItem *added : {&fifth, &sixth}) {
        EXPECT_EQ(added->left, 200);
        EXPECT_EQ(added->top, 800);
        EXPECT_EQ(added->width, 1755);
    }

    EXPECT_EQ(design.addGridColumn(), 10);
    const Setup::ColumnItem &column = design.columns().last();
    EXPECT_EQ(column.fieldName, u"fEntrySelfBD10"_s);
    EXPECT_EQ(column.addedNumber, 10);
    EXPECT_EQ(column.dataType, u"3"_s);
    EXPECT_EQ(column.kind, u"0"_s);
    EXPECT_EQ(column.isInsert, u"1"_s);
    EXPECT_EQ(column.letter, QString());
}

TEST_F(BillDesignLoad, AnAddedNameSkipsNamesTheBillTablesOrDefinitionsAlreadyUse)
{
    // Type 4 shares the letter D with type 9: a column added for type 4 and a definition row of it.
    exec(u"ALTER TABLE icstockbill ADD COLUMN fMainSelfAD5 VARCHAR(200)"_s);
    exec(u"INSERT INTO tblBillInfo (ftypeid, findex, fcaption, fFieldName) VALUES (4, 3, '甲:', 'fMainSelfAD6')"_s);
    // Written in capitals, yet it still blocks fEntrySelfBD10: names are compared without regard
    // to case.
    exec(u"INSERT INTO tblBillInfoEntry (ftypeid, fCol, fcaption, fFieldName) VALUES (4, 6, '乙', 'FENTRYSELFBD10')"_s);
    Setup::BillDesign design = loaded(9, u"D"_s);
    EXPECT_EQ(design.addHeaderField(), 5) << "the field keeps its place as its number";
    // 5 is taken by the table column and 6 by the definition row of type 4, so the name gets 7
    // while the index stays 5.
    EXPECT_EQ(design.header().last().fieldName, u"fMainSelfAD7"_s);
    EXPECT_EQ(design.header().last().index, 5);
    design.addGridColumn();
    EXPECT_EQ(design.columns().last().fieldName, u"fEntrySelfBD11"_s);
    // 10 was skipped and 11 used, so the counter stands at 12.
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
    // With nothing loaded the header counter begins at 1 but the grid counter at 2, so the first
    // column's name carries 2.
    EXPECT_EQ(design.columns().first().fieldName, u"fEntrySelfBG2"_s);
}

TEST_F(BillDesignLoad, MovingAColumnExchangesItsPropertiesButNotTheWidths)
{
    Setup::BillDesign design = loaded(9, u"D"_s);
    EXPECT_FALSE(design.moveColumn(1, -1));
    EXPECT_FALSE(design.moveColumn(9, +1));
    // moveColumn counts from 1 and columns() from 0, so this exchanges at(8) with at(7). Moves
    // past either end return false.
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
    // Built here and not with loaded(), which would report the expected failure as an error of the
    // test.
    Setup::BillDesign design({9, u"仓库调拨单"_s, u"vDB"_s, u"D"_s});
    EXPECT_FALSE(Setup::loadDesign(m_db, design).ok());
    // The rows come in as 1, 2, 2: two are kept before the repeated number stops the load.
    EXPECT_EQ(design.header().size(), 2);
}

TEST_F(BillDesignLoad, ABlankCaptionIsFound)
{
    Setup::BillDesign design = loaded(9, u"D"_s);
    // 0 means that no caption is blank, which works because fields are counted from 1.
    EXPECT_EQ(design.firstFieldWithoutCaption(), 0);
    design.header()[2].caption = u"   "_s;
    design.header()[3].caption.clear();
    // Fields 3 and 4 are both blank, one with spaces only; the first is named.
    EXPECT_EQ(design.firstFieldWithoutCaption(), 3);
}

} // namespace
