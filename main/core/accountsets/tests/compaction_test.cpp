/*
 * Checks that compaction shrinks an account set without losing rows or loosening its permissions,
 * and that a failed run changes nothing. The fixture copies the demonstration set for each test,
 * and leaveFreePages gives it space to reclaim. Results are judged by file size, row counts, raw
 * bytes and the listing of the folder.
 */
#include "main/core/accountsets/compaction.h"
#include "main/core/accountsets/tests/testfiles.h"

#include "testsupport/testenvironment.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::AccountSets;
using namespace Qt::StringLiterals;

namespace {

using Testing::contentOf;

class CompactionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = Testing::copyDemoAccountSet(u"set.kx"_s);
        ASSERT_FALSE(path.isEmpty());
    }
    // Grows the account set by a table of bulky rows and deletes most of them again, which leaves
    // free pages for the compaction to reclaim.
    void leaveFreePages()
    {
        // The printf pads each number with zeros to 1000 digits, so 2000 rows take about 2 MB. The
        // new table numbers its rows from 1, so the DELETE keeps rows 1 to 10, the 10 the tests
        // count later. SQLite puts the emptied pages on its free list and, unless auto-vacuum is
        // on, leaves the file as large as it was.
        const QStringList statements = {
            u"CREATE TABLE bulk (v TEXT)"_s,
            u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
            "INSERT INTO bulk SELECT printf('%.1000d', i) FROM n"_s,
            u"DELETE FROM bulk WHERE rowid > 10"_s,
        };
        for (const QString &sql : statements)
            ASSERT_TRUE(Testing::executeIn(path, sql).ok()) << sql.toStdString();
    }
    QVariant value(const QString &sql) { return Testing::valueIn(path, sql); }

    QString path;
};

} // namespace

TEST_F(CompactionTest, CompactsInPlaceKeepingDataAndASafetyCopy)
{
    leaveFreePages();
    const qint64 size = QFileInfo(path).size();
    const int bills = value(u"SELECT count(*) FROM icstockbill"_s).toInt();
    // Narrowed to the owner beforehand, so that a compacted file created with the usual default
    // rights would be noticed below.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);

    const FileStatus compacted = compactAccountSet(path, true);
    ASSERT_TRUE(compacted.ok()) << compacted.error.toStdString();
    EXPECT_LT(QFileInfo(path).size(), size);
    EXPECT_EQ(value(u"SELECT count(*) FROM icstockbill"_s).toInt(), bills);
    EXPECT_EQ(value(u"SELECT count(*) FROM bulk"_s).toInt(), 10);
    EXPECT_EQ(value(u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
    // The safety copy is opened and queried as a set of its own: it must be a usable database with
    // the same rows, not merely a file of that name.
    EXPECT_EQ(Testing::valueIn(safetyCopyPath(path), u"SELECT count(*) FROM icstockbill"_s).toInt(), bills);
    EXPECT_EQ(Testing::valueIn(safetyCopyPath(path), u"SELECT count(*) FROM bulk"_s).toInt(), 10);
    EXPECT_FALSE(QFile::permissions(path) & (QFile::ReadOther | QFile::ReadGroup)) << "the file stays as private as it was";
    EXPECT_EQ(Testing::filesIn(Testing::programFolder()), (QStringList{u"set.kx"_s, u"set.kx.bak"_s}));

    EXPECT_TRUE(compactAccountSet(path, false).ok()) << "a second run works on the compacted file";
}

TEST_F(CompactionTest, PathWithoutAFileIsReportedAndCreatesNothing)
{
    // SQLite by default creates a database file that does not exist, so a compaction that simply
    // opened the path would leave a none.kx in the folder.
    const FileStatus compacted = compactAccountSet(Testing::programFolder() + u"/none.kx"_s, true);
    EXPECT_EQ(compacted.kind, FileStatus::Failed);
    EXPECT_EQ(compacted.message, u"数据库文件不存在或读取错误!"_s);
    EXPECT_EQ(Testing::filesIn(Testing::programFolder()), QStringList{u"set.kx"_s});
}

TEST_F(CompactionTest, FailureLeavesTheAccountSetAsItWas)
{
    leaveFreePages();
    const QByteArray original = contentOf(path);
    {
        // Room for neither a safety copy nor the compacted pages.
        Testing::FileSizeLimit full(16 * 1024);
        const FileStatus compacted = compactAccountSet(path, false);
        EXPECT_EQ(compacted.kind, FileStatus::Failed);
        EXPECT_FALSE(compacted.message.isEmpty());
        EXPECT_FALSE(compacted.error.isEmpty());
        // Tried with the safety copy as well, since that run has one more file to write and so one
        // more that could be left half done.
        EXPECT_FALSE(compactAccountSet(path, true).ok());
    }
    // The bytes are compared before value() opens the set again, so that a difference could not
    // come from the test's own access.
    EXPECT_EQ(contentOf(path), original);
    EXPECT_EQ(value(u"SELECT count(*) FROM bulk"_s).toInt(), 10);
    EXPECT_EQ(Testing::filesIn(Testing::programFolder()), QStringList{u"set.kx"_s});

    const QString notADatabase = Testing::programFolder() + u"/text.kx"_s;
    Testing::writeFile(notADatabase, QByteArray(8192, 'x'));
    EXPECT_FALSE(compactAccountSet(notADatabase, false).ok());
    EXPECT_EQ(contentOf(notADatabase), QByteArray(8192, 'x'));
    EXPECT_EQ(Testing::filesIn(Testing::programFolder()), (QStringList{u"set.kx"_s, u"text.kx"_s}));
}
