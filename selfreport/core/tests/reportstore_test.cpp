// The stores of user-defined reports and report keys: numbering, trimming, the checks, and edits that
// never lose a row.

#include "selfreport/core/reportdefinitions.h"
#include "selfreport/core/reportkeys.h"
#include "testsupport/accountsetfixture.h"

#include <gtest/gtest.h>

namespace selfreport_store_test {

using namespace Dovrak;
using namespace Dovrak::SelfReport;
using namespace Qt::StringLiterals;

// Exercises the stores of reports and report keys against a real account set database. Tests call
// the store functions on m_db and then read the tables back with plain SQL through value(), so a
// check does not rest on the code that wrote the row. Where a test needs numbers, duplicate names
// or class ids of its own choosing, it puts the rows in with exec() first. Failed edits are
// provoked by a trigger planted after the row to be edited exists, because the trigger acts on
// inserts and the edit must get past the store's own checks to reach it.
class SelfReportStore : public Testing::AccountSetTest
{
protected:
    int reportCount() const { return value(u"SELECT count(*) FROM tblSelfReport"_s).toInt(); }
    int keyCount() const { return value(u"SELECT count(*) FROM tblReportKey"_s).toInt(); }
    // A trigger that refuses to store a row named `name`, so that the second half of an edit fails.
    void refuseInsertOf(const QString &table, const QString &column, const QString &name)
    {
        // ABORT undoes only the statement that fired it, so whatever an edit did before its insert
        // stays unless the edit itself rolls back. The trigger does not fire on UPDATE, so these
        // tests rely on edits that insert the new row. The arguments go into the SQL as they are
        // and must hold no quote; a second call for the same table would clash on the trigger's
        // name.
        exec(u"CREATE TRIGGER refuse_%1 BEFORE INSERT ON %1 WHEN new.%2 = '%3' BEGIN SELECT RAISE(ABORT, 'refused'); END"_s.arg(
            table, column, name));
    }
};

TEST_F(SelfReportStore, NewReportsTakeTheLargestNumberPlusOneAndAreStoredTrimmed)
{
    const Result<int> first = addReport(m_db, u"  收货汇总 "_s, u"\n select 1 as a,\n  2 as b  \n"_s, QByteArray("tmpl"));
    ASSERT_TRUE(first.ok()) << first.error().toStdString();
    // In an empty table the numbering starts at 1.
    EXPECT_EQ(*first, 1);
    const std::optional<ReportDefinition> stored = loadReportDefinition(m_db, 1).value();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->name, u"收货汇总"_s);
    EXPECT_EQ(stored->sql, u"select 1 as a,\n  2 as b"_s); // blanks and breaks inside are kept
    EXPECT_EQ(stored->module, QByteArray("tmpl"));
    EXPECT_EQ(value(u"SELECT freporttype FROM tblSelfReport WHERE noid = 1"_s).toString(), u"1"_s);

    // Leaves a gap at 3 and 4: with 1, 2 and 5 stored the next number is 5 + 1 = 6, where counting
    // rows would give 4 and filling gaps 3.
    exec(u"INSERT INTO tblSelfReport (noid, freportname, fsql) VALUES (2, 'b', 'select 2'), (5, 'c', 'select 5')"_s);
    EXPECT_EQ(addReport(m_db, u"d"_s, u"select 6"_s, {}).value(), 6);
}

TEST_F(SelfReportStore, ANameAndAStatementAreNeededAndBlanksCountAsEmpty)
{
    // The first case leaves both fields blank and expects NoName, which fixes the order of the
    // checks: the name before the statement.
    const struct
    {
        QString name;
        QString sql;
        ReportProblem problem;
        QString message;
    } cases[] = {
        {u"   "_s, u""_s, ReportProblem::NoName, u"请输入报表名称!"_s},
        {u""_s, u"select 1"_s, ReportProblem::NoName, u"请输入报表名称!"_s},
        {u"报表"_s, u" \n\t "_s, ReportProblem::NoSql, u"请输入SQL语句!"_s},
    };
    // Gives replaceReport an existing row, so that its refusal comes from the blank field and not
    // from a missing number.
    exec(u"INSERT INTO tblSelfReport (noid, freportname, fsql) VALUES (3, 'old', 'select 3')"_s);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        const Result<int> added = addReport(m_db, c.name, c.sql, {});
        EXPECT_TRUE(added.is(c.problem));
        EXPECT_EQ(added.error(), c.message);
        const Status replaced = replaceReport(m_db, 3, c.name, c.sql, {});
        EXPECT_TRUE(replaced.is(c.problem));
    }
    EXPECT_EQ(reportCount(), 1);
    EXPECT_EQ(value(u"SELECT fsql FROM tblSelfReport WHERE noid = 3"_s).toString(), u"select 3"_s);
}

TEST_F(SelfReportStore, AnEditKeepsTheNumberAndAFailedEditLosesNothing)
{
    exec(u"INSERT INTO tblSelfReport (noid, freportname, fsql, fModuleName) VALUES (4, 'old', 'select 4', X'01')"_s);
    // The length is given so that the module is compared as exactly one byte.
    ASSERT_TRUE(replaceReport(m_db, 4, u" new "_s, u" select 40 "_s, QByteArray("\x02", 1)).ok());
    const ReportDefinition edited = *loadReportDefinition(m_db, 4).value();
    EXPECT_EQ(edited.name, u"new"_s);
    EXPECT_EQ(edited.sql, u"select 40"_s);
    EXPECT_EQ(edited.module, QByteArray("\x02", 1));
    EXPECT_EQ(reportCount(), 1);

    refuseInsertOf(u"tblSelfReport"_s, u"freportname"_s, u"boom"_s);
    EXPECT_FALSE(replaceReport(m_db, 4, u"boom"_s, u"select 1"_s, {}).ok());
    // The name left is the one from the successful edit above, so the refused edit changed
    // nothing.
    EXPECT_EQ(value(u"SELECT freportname FROM tblSelfReport WHERE noid = 4"_s).toString(), u"new"_s);
}

TEST_F(SelfReportStore, TheCatalogueListsByNumberAndDeletingAReportKeepsTheKeys)
{
    // The rows go in as 7 then 2 and share a name, so only sorting by number gives the order
    // expected, and a name need not be unique.
    exec(u"INSERT INTO tblSelfReport (noid, freportname, fsql) VALUES (7, '同名', 'x'), (2, '同名', 'y')"_s);
    exec(u"INSERT INTO tblReportKey (noid, fkey, fkeyName) VALUES (1, '{a}', 'A')"_s);
    const QList<ReportListRow> rows = getReportList(m_db).value();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).noid, 2);
    EXPECT_EQ(rows.at(1).noid, 7);
    EXPECT_EQ(rows.at(1).name, u"同名"_s);
    ASSERT_TRUE(deleteReport(m_db, 2).ok());
    EXPECT_EQ(reportCount(), 1);
    EXPECT_EQ(keyCount(), 1);
    // A number that is not there is a successful load holding an empty optional, not an error;
    // value() opens the result and has_value() looks inside it.
    EXPECT_FALSE(loadReportDefinition(m_db, 2).value().has_value());
}

TEST_F(SelfReportStore, KeysAreNumberedTrimmedAndStoredByTheirSource)
{
    // The values after the two texts are source, type, class and part. Source 0 keeps the chosen
    // type 6, while class 3 and part 1 are stored as 0.
    const Result<int> typed = insertKey(m_db, {u" {起始日期} "_s, u" 起始日期 "_s, 0, 6, 3, 1});
    ASSERT_TRUE(typed.ok()) << typed.error().toStdString();
    EXPECT_EQ(*typed, 1);
    // A picked key stores text as its type whatever was chosen; a typed one class 0 and part 0.
    EXPECT_EQ(insertKey(m_db, {u"{货品}"_s, u"货品"_s, 1, 1, 3, 2}).value(), 2);
    // Type 6 is asked for here and 1 for the key before, yet both are read back as 3.
    EXPECT_EQ(insertKey(m_db, {u"{用途}"_s, u"用途"_s, 2, 6, 11, 1}).value(), 3);

    const QList<ReportKey> keys = getReportKeys(m_db).value();
    ASSERT_EQ(keys.size(), 3);
    const struct
    {
        QString key, name;
        int source, type, classId, part;
        QString sourceText, classText, typeText;
    } expected[] = {
        {u"{起始日期}"_s, u"起始日期"_s, 0, 6, 0, 0, u"手工录入"_s, u""_s, u"日期型"_s},
        {u"{货品}"_s, u"货品"_s, 1, 3, 3, 2, u"核算项目"_s, u"货品名称"_s, u"字符型"_s},
        {u"{用途}"_s, u"用途"_s, 2, 3, 11, 1, u"基础资料"_s, u"材料用途代码"_s, u"字符型"_s},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const ReportKey &k = keys.at(i);
        EXPECT_EQ(k.noid, i + 1);
        EXPECT_EQ(k.key, expected[i].key);
        EXPECT_EQ(k.keyName, expected[i].name);
        EXPECT_EQ(k.source, expected[i].source);
        EXPECT_EQ(k.fieldType, expected[i].type);
        EXPECT_EQ(k.classId, expected[i].classId);
        EXPECT_EQ(k.numberName, expected[i].part);
        EXPECT_EQ(sourceCaption(k.source), expected[i].sourceText);
        // The cell joins the class's name and the part's: class 3 with part 2 gives 货品 + 名称, class
        // 11 with part 1 gives 材料用途 + 代码. A typed key's cell is empty.
        EXPECT_EQ(classCell(k), expected[i].classText);
        EXPECT_EQ(fieldTypeCaption(k.fieldType), expected[i].typeText);
    }
    // The word for a type is not its caption: type 3 is 字符串 here and 字符型 in the table above.
    EXPECT_EQ(fieldTypeWord(3), u"字符串"_s);
}

TEST_F(SelfReportStore, KeyChecksRefuseAndStoreNothing)
{
    // The row that the third case collides with; its word has blanks around it there, so trimming
    // must come before the comparison.
    ASSERT_TRUE(insertKey(m_db, {u"{货品}"_s, u"货品"_s, 0, 3, 0, 0}).ok());
    // The last two cases differ only in source: class 0 is refused as NoClass for source 1 and as
    // NoList for source 2.
    const struct
    {
        KeyInput input;
        KeyProblem problem;
        QString message;
    } cases[] = {
        {{u"  "_s, u"x"_s, 0, 3, 0, 0}, KeyProblem::NoKey, u"请输入关键字!"_s},
        {{u"{a}"_s, u" "_s, 0, 3, 0, 0}, KeyProblem::NoKeyName, u"请输入关键字名称!"_s},
        {{u" {货品}  "_s, u"x"_s, 0, 3, 0, 0}, KeyProblem::KeyExists, u"关键字已经存在!"_s},
        {{u"{a}"_s, u"x"_s, 1, 3, 0, 1}, KeyProblem::NoClass, u"请选择核算项目!"_s},
        {{u"{a}"_s, u"x"_s, 2, 3, 0, 1}, KeyProblem::NoList, u"请选择基础资料!"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        const Result<int> added = insertKey(m_db, c.input);
        EXPECT_TRUE(added.is(c.problem));
        EXPECT_EQ(added.error(), c.message);
    }
    EXPECT_EQ(keyCount(), 1);
}

TEST_F(SelfReportStore, KeyWordsAreUniqueWithoutRegardToCaseAndAnEditMayKeepItsOwnWord)
{
    ASSERT_TRUE(insertKey(m_db, {u"{Item}"_s, u"货品"_s, 0, 3, 0, 0}).ok());
    ASSERT_TRUE(insertKey(m_db, {u"{date}"_s, u"日期"_s, 0, 6, 0, 0}).ok());
    EXPECT_TRUE(insertKey(m_db, {u"{ITEM}"_s, u"x"_s, 0, 3, 0, 0}).is(KeyProblem::KeyExists));

    // The row being edited must be left out of the search for duplicates, or a key could not be
    // renamed without changing its word.
    EXPECT_TRUE(updateKey(m_db, 1, {u"{Item}"_s, u"货品2"_s, 0, 1, 0, 0}).ok());
    EXPECT_EQ(value(u"SELECT fkeyName FROM tblReportKey WHERE noid = 1"_s).toString(), u"货品2"_s);
    // Collides with key 2, {date}, not with the key's own word.
    EXPECT_TRUE(updateKey(m_db, 1, {u"{DATE}"_s, u"x"_s, 0, 1, 0, 0}).is(KeyProblem::KeyExists));
    EXPECT_EQ(value(u"SELECT fkey FROM tblReportKey WHERE noid = 1"_s).toString(), u"{Item}"_s);
}

TEST_F(SelfReportStore, AFailedKeyEditKeepsTheKeyAndDeletingLeavesReportsAlone)
{
    ASSERT_TRUE(insertKey(m_db, {u"{a}"_s, u"A"_s, 0, 3, 0, 0}).ok());
    exec(u"INSERT INTO tblSelfReport (noid, freportname, fsql) VALUES (1, 'r', 'select {a}')"_s);
    // The trigger looks at the name and the edit keeps the word {a}, so the duplicate check passes
    // and the failure comes from the insert.
    refuseInsertOf(u"tblReportKey"_s, u"fkeyName"_s, u"boom"_s);
    EXPECT_FALSE(updateKey(m_db, 1, {u"{a}"_s, u"boom"_s, 0, 3, 0, 0}).ok());
    EXPECT_EQ(value(u"SELECT fkeyName FROM tblReportKey WHERE noid = 1"_s).toString(), u"A"_s);

    ASSERT_TRUE(deleteKey(m_db, 1).ok());
    EXPECT_EQ(keyCount(), 0);
    // The statement still holds {a} after its key is gone; deleting a key does not rewrite the
    // reports that use it.
    EXPECT_EQ(value(u"SELECT fsql FROM tblSelfReport WHERE noid = 1"_s).toString(), u"select {a}"_s);
}

TEST_F(SelfReportStore, AKeyWhoseClassIsGoneShowsOnlyThePart)
{
    // Class 999 is in neither class list, so only the part is left to show: 1 gives 代码 and 2 gives
    // 名称. The second row also has a source and a type without a caption.
    exec(u"INSERT INTO tblReportKey (noid, fkey, fkeyName, ftypeid, fFieldType, fitemclassid, fNumberName) "
         "VALUES (1, '{x}', 'X', 1, 3, 999, 1), (2, '{y}', 'Y', 7, 9, 999, 2)"_s);
    const QList<ReportKey> keys = getReportKeys(m_db).value();
    ASSERT_EQ(keys.size(), 2);
    EXPECT_EQ(classCell(keys.at(0)), u"代码"_s);
    // An unknown source has no caption and its class cell is filled as a picked key's.
    EXPECT_EQ(sourceCaption(keys.at(1).source), QString());
    EXPECT_EQ(classCell(keys.at(1)), u"名称"_s);
    EXPECT_EQ(fieldTypeCaption(keys.at(1).fieldType), QString());
}

TEST_F(SelfReportStore, TheClassListsSplitTreeClassesFromSimpleLists)
{
    // Id and name are joined, as in 3货品, so that one comparison covers ids, names and order. Class
    // 11, used with source 2 above, must appear only among the simple lists.
    const KeyClassLists lists = keyClassLists(m_db).value();
    QStringList classes, simple;
    for (const KeyClass &c : lists.classes)
        classes.append(QString::number(c.id) + c.name);
    for (const KeyClass &c : lists.lists)
        simple.append(QString::number(c.id) + c.name);
    EXPECT_EQ(classes, (QStringList{u"1客户"_s, u"2供应商"_s, u"3货品"_s, u"4仓库"_s, u"5部门"_s, u"8工程"_s, u"9职员"_s}));
    EXPECT_EQ(simple, QStringList{u"11材料用途"_s});
}

} // namespace selfreport_store_test
