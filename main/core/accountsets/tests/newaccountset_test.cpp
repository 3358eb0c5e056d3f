/*
 * Checks that createNewAccountSet yields a set with the template's definitions and none of its
 * business data, and that a refused or failed attempt leaves the folder as it was. The tests first
 * alter a copy of the demonstration set, so that each thing to be cleared is really there, then
 * create the target and query both files. Failures are provoked by unusable templates, an occupied
 * target, a file size limit and a folder that cannot exist.
 */
#include "main/core/accountsets/newaccountset.h"
#include "main/core/accountsets/tests/testfiles.h"

#include "testsupport/testenvironment.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::AccountSets;
using namespace Qt::StringLiterals;

namespace {

class NewAccountSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        templateFile = Testing::copyDemoAccountSet(u"template.kx"_s);
        ASSERT_FALSE(templateFile.isEmpty());
        folder = Testing::programFolder();
        // The Chinese name also takes a path outside ASCII through SQLite and the file system
        // calls.
        target = folder + u"/新账套.kx"_s;
    }
    // The ASSERT macros need a function that returns void, and a failure leaves only this helper:
    // the calling test is marked as failed but goes on with its next line.
    void executeIn(const QString &path, const QString &sql)
    {
        const Status done = Testing::executeIn(path, sql);
        ASSERT_TRUE(done.ok()) << done.error().toStdString();
    }
    static QVariant valueIn(const QString &path, const QString &sql) { return Testing::valueIn(path, sql); }

    QString templateFile;
    QString folder;
    QString target;
};

} // namespace

TEST(NewAccountSetName, ProposedNameIsTheDateWithLeadingZeros)
{
    // Month and day are padded to two digits: 5 March gives 0305, not 35, which keeps the names in
    // date order when sorted.
    EXPECT_EQ(proposedNewFileName(QDate(2024, 3, 5)), u"20240305.kx"_s);
    EXPECT_EQ(proposedNewFileName(QDate(2031, 12, 24)), u"20311224.kx"_s);
}

TEST_F(NewAccountSetTest, NewSetKeepsDefinitionsAndLosesBusinessData)
{
    // User 5 and the right granted to it must both vanish; user 1 is given a password on purpose,
    // to show that the new set does not take it over.
    executeIn(templateFile, u"INSERT INTO tblUser (fuserid, fUserName, fPassword, fusertype) VALUES (5, '演示员', 'x', 0)"_s);
    executeIn(templateFile, u"INSERT INTO tblUserPrivillenge (fuserid, fPrivillengeid) VALUES (5, 101)"_s);
    executeIn(templateFile, u"UPDATE tblUser SET fPassword = 'pbkdf2-sha256$1$AA==$AA==' WHERE fuserid = 1"_s);
    executeIn(templateFile,
              u"INSERT INTO tblBillNoAdd (finterid, ftypeid, fbillnumber, fOrder) VALUES ('0007', 1, 'RK0007', 1)"_s);
    // Set to 42 so that the 0 expected later proves a reset and cannot be a value the template
    // already had.
    executeIn(templateFile, u"UPDATE tblMaxBillNo SET fbillno = 42"_s);

    const NewAccountSetResult result = createNewAccountSet(templateFile, target);
    ASSERT_TRUE(result.ok()) << result.details.toStdString();

    const QStringList emptied = {
        u"icstockbill"_s,  u"icstockbillentry"_s,  u"tblItem"_s, u"tblSupply"_s,    u"tblOrganization"_s, u"icitem"_s,
        u"tblStock"_s,     u"tblDepartment"_s,     u"tblEmp"_s,  u"tblTimeStock"_s, u"tblStockbal"_s,     u"tblGC"_s,
        u"tblBillNoAdd"_s, u"tblUserPrivillenge"_s};
    for (const QString &table : emptied)
        EXPECT_EQ(valueIn(target, u"SELECT count(*) FROM "_s + table).toInt(), 0) << table.toStdString();
    // One string checks users and passwords together: "1:" means that user 1 alone is left, with
    // an empty password. A surviving user 5 would add "5:x".
    EXPECT_EQ(valueIn(target, u"SELECT group_concat(fuserid || ':' || fPassword) FROM tblUser"_s).toString(), u"1:"_s);
    EXPECT_EQ(valueIn(target, u"SELECT max(fbillno) FROM tblMaxBillNo"_s).toInt(), 0);
    // Rows 1 to 5 and 15 are those startStock writes when the set is started, so a new set must
    // not bring them along, nor row 100. Rows 18 and 21 must stay.
    EXPECT_EQ(valueIn(target, u"SELECT group_concat(ftypeid) FROM tblSystemInfo WHERE ftypeid IN (1,2,3,4,5,15,100,18,21)"_s)
                  .toString(),
              u"18,21"_s);
    const QStringList kept = {u"tblSystemPrivillenge"_s, u"tblItemClass"_s, u"tblTableInfo"_s,
                              u"tblMaxBillNo"_s,         u"tblSubType"_s,   u"tblMeasureUnit"_s};
    // Counts are compared with the template instead of fixed numbers, so the demonstration set can
    // gain definitions without breaking the test. For tblMaxBillNo this means that its rows stay
    // while their numbers go back to 0.
    for (const QString &table : kept)
        EXPECT_EQ(valueIn(target, u"SELECT count(*) FROM "_s + table), valueIn(templateFile, u"SELECT count(*) FROM "_s + table))
            << table.toStdString();
    EXPECT_GT(valueIn(templateFile, u"SELECT count(*) FROM icstockbill"_s).toInt(), 0) << "the template is left alone";
    EXPECT_EQ(Testing::filesIn(folder), (QStringList{u"template.kx"_s, u"新账套.kx"_s}));
    // The emptied rows are gone from the file itself, not only from its tables.
    const QString someItem = valueIn(templateFile, u"SELECT fname FROM icitem ORDER BY fitemid LIMIT 1"_s).toString();
    ASSERT_FALSE(someItem.isEmpty());
    // Deleted rows can linger in the free pages of an SQLite file, where count(*) does not show
    // them, so the raw bytes are searched. Finding the name in the template first proves that it
    // is stored as plain UTF-8; otherwise its absence from the target would mean nothing.
    EXPECT_TRUE(Testing::contentOf(templateFile).contains(someItem.toUtf8()));
    EXPECT_FALSE(Testing::contentOf(target).contains(someItem.toUtf8()));
}

TEST_F(NewAccountSetTest, TablesOfUserDefinedClassesAreEmptiedToo)
{
    executeIn(templateFile, u"CREATE TABLE tblSelfA1 (fitemid int, fnumber varchar(100), fname varchar(100))"_s);
    executeIn(templateFile, u"INSERT INTO tblSelfA1 VALUES (900, '01', '塔吊')"_s);
    // Enters the table as the item table of class 20. The class is a definition and must survive,
    // while the rows of its table are business data and must go.
    executeIn(templateFile,
              u"INSERT INTO tblItemClass (fitemclassid, fItemName, fItemTable, fItemType, fViewName) "
              "VALUES (20, '设备', 'tblSelfA1', '0', 'vtblSelfA1')"_s);
    ASSERT_TRUE(createNewAccountSet(templateFile, target).ok());
    EXPECT_EQ(valueIn(target, u"SELECT count(*) FROM tblSelfA1"_s).toInt(), 0);
    EXPECT_EQ(valueIn(target, u"SELECT count(*) FROM tblItemClass WHERE fitemclassid = 20"_s).toInt(), 1);
}

TEST_F(NewAccountSetTest, ExistingTargetIsNeverOverwritten)
{
    // Four bytes that are no database: the refusal has to rest on the file's existence alone,
    // whatever it contains.
    Testing::writeFile(target, "mine");
    const NewAccountSetResult result = createNewAccountSet(templateFile, target);
    EXPECT_EQ(result.kind, NewAccountSetResult::TargetExists);
    EXPECT_EQ(result.message, u"文件已经存在！新建账套不成功"_s);
    EXPECT_EQ(Testing::contentOf(target), QByteArray("mine"));
}

TEST_F(NewAccountSetTest, FailuresLeaveNoFileBehind)
{
    const QString notADatabase = folder + u"/broken.kx"_s;
    Testing::writeFile(notADatabase, QByteArray(4096, 'x'));
    const QString withoutProjects = Testing::copyDemoAccountSet(u"withoutProjects.kx"_s);
    // The file is still a readable database, so the copy succeeds and the failure comes later,
    // when the clearing reaches the table that is gone.
    executeIn(withoutProjects, u"DROP TABLE tblGC"_s);

    struct Case
    {
        const char *what;
        QString templateFile;
        NewAccountSetResult::Kind kind;
    };
    const QList<Case> cases = {
        {"missing template", folder + u"/nothing.kx"_s, NewAccountSetResult::TemplateMissing},
        {"template is no database", notADatabase, NewAccountSetResult::CopyFailed},
        {"template lacks a table", withoutProjects, NewAccountSetResult::ClearFailed},
    };
    // Listed after the spoilt templates are in place, so the same list must hold after every case.
    const QStringList before = Testing::filesIn(folder);
    for (const Case &c : cases) {
        // All cases share one target; a file left by one of them would make the next end in
        // TargetExists instead of the expected kind.
        const NewAccountSetResult result = createNewAccountSet(c.templateFile, target);
        EXPECT_EQ(result.kind, c.kind) << c.what;
        EXPECT_FALSE(result.message.isEmpty()) << c.what;
        EXPECT_EQ(Testing::filesIn(folder), before) << c.what;
    }
    EXPECT_EQ(createNewAccountSet(folder + u"/nothing.kx"_s, target).message,
              u"模板文件不存在,请重新安装系统或将系统自带的模板文件拷贝安装目录下面!"_s);
    // The clearing works on the copy, so the template whose clearing failed must still have its
    // bills.
    EXPECT_GT(valueIn(withoutProjects, u"SELECT count(*) FROM icstockbill"_s).toInt(), 0);
}

TEST_F(NewAccountSetTest, FullDiskOrMissingFolderLeavesNoFileBehind)
{
    const QStringList before = Testing::filesIn(folder);
    {
        // Half the template's size lets the copy begin and then fail partway, when a partly
        // written work file may exist and has to be removed.
        Testing::FileSizeLimit full(QFileInfo(templateFile).size() / 2);
        const NewAccountSetResult result = createNewAccountSet(templateFile, target);
        EXPECT_EQ(result.kind, NewAccountSetResult::CopyFailed);
        EXPECT_FALSE(result.details.isEmpty());
    }
    EXPECT_EQ(Testing::filesIn(folder), before);
    // A regular file is used as if it were a folder, so nothing can be created below it.
    const NewAccountSetResult noFolder = createNewAccountSet(templateFile, templateFile + u"/inside.kx"_s);
    EXPECT_EQ(noFolder.kind, NewAccountSetResult::CopyFailed);
    EXPECT_EQ(Testing::filesIn(folder), before);
}
