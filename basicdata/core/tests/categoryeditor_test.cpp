// The category editor: new categories, renames and moves with the codes, paths and depths below them.

#include "basicdata/core/categoryeditor.h"
#include "basicdata/core/tests/basicdatatest.h"

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::BasicData;
using namespace Qt::StringLiterals;

namespace {

// The class whose records have their own rows in icitem, the table itemTableNumber reads.
constexpr int Items = 3;

// Runs insertCategory and updateCategory on real rows and reads single columns back by id, so that
// a test can state the code, path, depth and parent it expects after each step.
class CategoryEditor : public BasicData::Testing::BasicDataTest
{
protected:
    // A new category through the editor's rule; 0 when refused.
    int insert(int parentId, const QString &shortNumber, const QString &name)
    {
        // The parent's code is read afresh, so the full code follows the parent even after a
        // rename.
        const QString parentNumber = parentId ? text(u"SELECT fnumber FROM tblItem WHERE fitemid = ?"_s, parentId) : QString();
        const auto saved = insertCategory(
            db(), Items, {shortNumber, parentNumber.isEmpty() ? shortNumber : parentNumber + u'.' + shortNumber, name, parentId});
        EXPECT_TRUE(saved.ok()) << saved.error().toStdString();
        return saved.ok() ? saved.value() : 0;
    }

    // The full code is passed on as given rather than composed, which lets a test hand in one that
    // is already taken. An empty name keeps the stored one.
    Status update(int categoryId, int parentId, const QString &shortNumber, const QString &number,
                  const QString &name = QString())
    {
        const QString ownName = name.isEmpty() ? text(u"SELECT fname FROM tblItem WHERE fitemid = ?"_s, categoryId) : name;
        return updateCategory(db(), itemClass(Items), categoryId, {shortNumber, number, ownName, parentId});
    }

    QString text(const QString &sql, int id) const { return value(sql, {id}).toString(); }
    QString number(int id) const { return text(u"SELECT fnumber FROM tblItem WHERE fitemid = ?"_s, id); }
    QString path(int id) const { return text(u"SELECT fNBNumber FROM tblItem WHERE fitemid = ?"_s, id); }
    int depth(int id) const { return value(u"SELECT fdepth FROM tblItem WHERE fitemid = ?"_s, {id}).toInt(); }
    int parent(int id) const { return value(u"SELECT fparentid FROM tblItem WHERE fitemid = ?"_s, {id}).toInt(); }
    QString itemTableNumber(int id) const { return text(u"SELECT fnumber FROM icitem WHERE fitemid = ?"_s, id); }
    // One step of a stored path, which starts with a full stop: row 12 beneath top-level row 7 has
    // the path ".7.12.".
    static QString own(int id) { return QString::number(id) + u'.'; }
};

TEST_F(CategoryEditor, NewCategoriesTakeTheirCodePathAndDepthFromTheParent)
{
    const int counterBefore = value(u"SELECT fmaxnum FROM tblMaxNum WHERE ftablename = 'tblItem'"_s).toInt();
    const int top = insert(0, u"T5"_s, u"钢材类"_s);
    // The id comes from the counter in tblMaxNum, not from the greatest id in tblItem.
    EXPECT_EQ(top, counterBefore + 1);
    EXPECT_EQ(number(top), u"T5"_s);
    EXPECT_EQ(path(top), u'.' + own(top));
    EXPECT_EQ(depth(top), 1);

    const int below = insert(top, u"01"_s, u"螺纹钢"_s);
    EXPECT_EQ(number(below), u"T5.01"_s);
    EXPECT_EQ(path(below), u'.' + own(top) + own(below));
    EXPECT_EQ(depth(below), 2);
    EXPECT_EQ(parent(below), top);
    // A category lives in tblItem alone; a row in the class's own table belongs to records.
    EXPECT_EQ(value(u"SELECT count(*) FROM icitem WHERE fitemid = ?"_s, {below}).toInt(), 0);
}

TEST_F(CategoryEditor, RefusalsWriteNothing)
{
    const int top = insert(0, u"T6"_s, u"水泥类"_s);
    const int record = addRecord(Items, top, u"0001"_s, u"普通硅酸盐水泥"_s);
    const int gone = insert(0, u"T7"_s, u"待删分类"_s);
    exec(u"DELETE FROM tblItem WHERE fitemid = ?"_s, {gone});
    // Counted after the fixture rows are made and one is deleted, so that the count at the end
    // shows the refusals alone.
    const int rows = value(u"SELECT count(*) FROM tblItem"_s).toInt();

    // A name or short code of blanks counts as empty. A code is taken whether a category holds it,
    // as with T6, or a record does, and the last case names a parent that has been deleted.
    const struct
    {
        CategoryInput input;
        QString message;
    } cases[] = {
        {{u"01"_s, u"T6.01"_s, u"  "_s, top}, MsgCategoryNameEmpty},
        {{u" "_s, u"T6."_s, u"袋装"_s, top}, MsgCategoryShortEmpty},
        {{u"T6"_s, u"T6"_s, u"重复"_s, 0}, MsgCategoryCodeTaken},
        {{u"0001"_s, number(record), u"与记录同码"_s, top}, MsgCategoryCodeTaken},
        {{u"01"_s, u"T7.01"_s, u"父分类已删"_s, gone}, MsgNoSuchParent},
    };
    for (const auto &c : cases) {
        const auto saved = insertCategory(db(), Items, c.input);
        EXPECT_FALSE(saved.ok());
        EXPECT_EQ(saved.error(), c.message);
    }
    EXPECT_EQ(value(u"SELECT count(*) FROM tblItem"_s).toInt(), rows);
}

TEST_F(CategoryEditor, ParentListStartsWithNoneAndIndentsByDepth)
{
    const int top = insert(0, u"T8"_s, u"五金"_s);
    const int below = insert(top, u"01"_s, u"紧固件"_s);
    const int third = insert(below, u"01"_s, u"螺栓"_s);
    const QList<ParentChoice> choices = parentChoices(db(), Items).value();
    ASSERT_FALSE(choices.isEmpty());
    EXPECT_EQ(choices.first().caption, u"无"_s);
    EXPECT_EQ(choices.first().id, 0);
    // Looked up by id because the account set's own categories may stand between the three made
    // here.
    QHash<int, ParentChoice> byId;
    for (const ParentChoice &choice : choices)
        byId.insert(choice.id, choice);
    EXPECT_EQ(byId.value(top).caption, u"五金(T8)"_s);
    // Three blanks for each level below the first: depth 2 gets three, depth 3 gets six.
    EXPECT_EQ(byId.value(below).caption, u"   紧固件(T8.01)"_s);
    EXPECT_EQ(byId.value(third).caption, u"      螺栓(T8.01.01)"_s);
    EXPECT_EQ(byId.value(third).number, u"T8.01.01"_s);
}

// Category A (code A1) holds B (A1.001), which holds the record R (A1.001.0001); C (B2) stands apart.
class CategoryMove : public CategoryEditor
{
protected:
    void SetUp() override
    {
        CategoryEditor::SetUp();
        a = insert(0, u"A1"_s, u"甲类"_s);
        b = insert(a, u"001"_s, u"乙类"_s);
        r = addRecord(Items, b, u"0001"_s, u"钢筋"_s);
        c = insert(0, u"B2"_s, u"丙类"_s);
        // Gives the depth test a target at depth 2, with the code B2.01.
        deep = insert(c, u"01"_s, u"丙一"_s);
    }

    // Checks B and R against the state SetUp left, including R's code in icitem, so a move that
    // was undone in one table alone is noticed.
    void expectUnchanged()
    {
        EXPECT_EQ(number(b), u"A1.001"_s);
        EXPECT_EQ(path(b), u'.' + own(a) + own(b));
        EXPECT_EQ(number(r), u"A1.001.0001"_s);
        EXPECT_EQ(itemTableNumber(r), u"A1.001.0001"_s);
        EXPECT_EQ(path(r), u'.' + own(a) + own(b) + own(r));
        EXPECT_EQ(depth(r), 3);
    }

    int a = 0, b = 0, r = 0, c = 0, deep = 0;
};

// B goes from A1 to B2, and R beneath it must follow in tblItem and icitem: "A1.001.0001" becomes
// "B2.001.0001". Both parents are at depth 1, so R stays at depth 3, and its parent is still B.
TEST_F(CategoryMove, MovingACategoryRewritesItsSubtreeInBothTables)
{
    const auto moved = update(b, c, u"001"_s, u"B2.001"_s);
    ASSERT_TRUE(moved.ok()) << moved.error().toStdString();
    EXPECT_EQ(number(b), u"B2.001"_s);
    EXPECT_EQ(path(b), u'.' + own(c) + own(b));
    EXPECT_EQ(parent(b), c);
    EXPECT_EQ(number(r), u"B2.001.0001"_s);
    EXPECT_EQ(itemTableNumber(r), u"B2.001.0001"_s);
    EXPECT_EQ(path(r), u'.' + own(c) + own(b) + own(r));
    EXPECT_EQ(depth(r), 3);
    EXPECT_EQ(parent(r), b);
}

// Paths are made of ids, so a new code on A changes the codes below it but leaves their paths
// alone.
TEST_F(CategoryMove, RenamingInPlaceChangesCodesButNotPaths)
{
    const auto renamed = update(a, 0, u"A9"_s, u"A9"_s, u"甲类改名"_s);
    ASSERT_TRUE(renamed.ok()) << renamed.error().toStdString();
    EXPECT_EQ(number(a), u"A9"_s);
    EXPECT_EQ(text(u"SELECT fname FROM tblItem WHERE fitemid = ?"_s, a), u"甲类改名"_s);
    EXPECT_EQ(number(b), u"A9.001"_s);
    EXPECT_EQ(number(r), u"A9.001.0001"_s);
    EXPECT_EQ(path(r), u'.' + own(a) + own(b) + own(r));
}

TEST_F(CategoryMove, OnlyTheLeadingPartOfACodeIsReplaced)
{
    // A code below that holds the old code a second time keeps its second occurrence.
    const int echo = addRecord(Items, a, u"A1"_s, u"回声"_s);
    ASSERT_EQ(number(echo), u"A1.A1"_s);
    // Replacing each occurrence of the old code would turn "A1.A1" into "Z1.Z1".
    ASSERT_TRUE(update(a, 0, u"Z1"_s, u"Z1"_s).ok());
    EXPECT_EQ(number(echo), u"Z1.A1"_s);
}

TEST_F(CategoryMove, DepthsFollowTheMove)
{
    // From depth 1 to below a depth-2 category: two levels deeper, the whole subtree.
    ASSERT_TRUE(update(a, deep, u"A1"_s, u"B2.01.A1"_s).ok());
    // A goes from depth 1 to 3, and the same difference of two is added below it: B from 2 to 4, R
    // from 3 to 5.
    EXPECT_EQ(depth(a), 3);
    EXPECT_EQ(depth(b), 4);
    EXPECT_EQ(depth(r), 5);
    EXPECT_EQ(path(r), u'.' + own(c) + own(deep) + own(a) + own(b) + own(r));
    EXPECT_EQ(number(r), u"B2.01.A1.001.0001"_s);

    // And back to the top level ("无").
    ASSERT_TRUE(update(b, 0, u"001"_s, u"001"_s).ok());
    // B leaves A and goes from depth 4 to 1, so R drops by three as well, from 5 to 2, and both
    // lose the code prefix "B2.01.A1.".
    EXPECT_EQ(path(b), u'.' + own(b));
    EXPECT_EQ(depth(b), 1);
    EXPECT_EQ(depth(r), 2);
    EXPECT_EQ(path(r), u'.' + own(b) + own(r));
    EXPECT_EQ(number(r), u"001.0001"_s);
}

TEST_F(CategoryMove, RefusedMovesChangeNothing)
{
    const int gone = insert(0, u"G1"_s, u"已删"_s);
    exec(u"DELETE FROM tblItem WHERE fitemid = ?"_s, {gone});
    const struct
    {
        int parent;
        QString number;
        QString message;
    } cases[] = {
        {b, u"A1.001.001"_s, MsgCategoryInOwnSubtree}, // itself
        {b, u"A1.001.0001"_s, MsgCategoryCodeTaken},   // the record's code
        {gone, u"G1.001"_s, MsgNoSuchParent},          // parent deleted meanwhile
    };
    // Inside the loop c is the current case and hides the fixture's category of that name.
    for (const auto &c : cases) {
        const auto refused = update(b, c.parent, u"001"_s, c.number);
        EXPECT_FALSE(refused.ok());
        EXPECT_EQ(refused.error(), c.message);
        expectUnchanged();
    }
    // A category below the one moved is refused too.
    const int child = insert(b, u"09"_s, u"乙下"_s);
    // The new parent lies two levels beneath A, so the check has to cover the whole subtree and
    // not just direct children.
    EXPECT_EQ(update(a, child, u"A1"_s, u"A1.001.09.A1"_s).error(), MsgCategoryInOwnSubtree);
    expectUnchanged();
}

TEST_F(CategoryMove, ACodeBelowThatDoesNotStartWithTheOldCodeRollsEverythingBack)
{
    // R's code no longer begins with B's "A1.001", so there is no leading part to replace and the
    // move has to fail on a row below B.
    exec(u"UPDATE tblItem SET fnumber = 'X-0001' WHERE fitemid = ?"_s, {r});
    const auto refused = update(b, c, u"001"_s, u"B2.001"_s);
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), MsgSubtreeCodeMismatch);
    // B's own row is checked directly, because expectUnchanged would trip over the code changed
    // above.
    EXPECT_EQ(number(b), u"A1.001"_s);
    EXPECT_EQ(path(b), u'.' + own(a) + own(b));
    EXPECT_EQ(parent(b), a);
}

TEST_F(CategoryMove, ACodeBelowThatWouldClashWithAnotherRowRollsBack)
{
    // A stray row already holds the code the record would get.
    const int stray = addRecord(Items, c, u"001"_s, u"散件"_s);
    // "B2.009" itself is free for B; the clash appears one level down, where R would become
    // "B2.009.0001".
    exec(u"UPDATE tblItem SET fnumber = 'B2.009.0001' WHERE fitemid = ?"_s, {stray});
    const auto refused = update(b, c, u"009"_s, u"B2.009"_s);
    EXPECT_EQ(refused.error(), MsgCategoryCodeTaken);
    expectUnchanged();
}

} // namespace
