// Names of basic-data records by id, each read once: a name, none for id 0 or an id without a record,
// a NULL name as an empty one, and the database's error for a table that cannot be read.

#include "common/report/recordnames.h"
#include "testsupport/accountsetfixture.h"

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

// Each test on an account set of its own.
using RecordNamesTest = Testing::AccountSetTest;

TEST_F(RecordNamesTest, NamesByIdEachReadOnce)
{
    exec(u"INSERT INTO tblStock (fitemid, fnumber, fname) VALUES (200, '01', '总仓库'), (201, '02', NULL)"_s);
    Report::RecordNames names(m_db, u"tblStock"_s);
    const struct
    {
        qint64 id;
        QString name;
    } cases[] = {{200, u"总仓库"_s}, {201, QString()}, {0, QString()}, {999, QString()}, {200, u"总仓库"_s}};
    for (const auto &[id, expected] : cases) {
        const Result<QString> name = names.name(id);
        ASSERT_TRUE(name.ok()) << id << qPrintable(name.error());
        EXPECT_EQ(*name, expected) << id;
    }
    // What was read stays as read: a report names its rows alike from the first to the last.
    exec(u"UPDATE tblStock SET fname = '新名' WHERE fitemid = 200"_s);
    EXPECT_EQ(*names.name(200), u"总仓库"_s);
    Report::RecordNames fresh(m_db, u"tblStock"_s);
    EXPECT_EQ(*fresh.name(200), u"新名"_s);
}

TEST_F(RecordNamesTest, ATableThatCannotBeReadFailsWithTheDatabasesError)
{
    Report::RecordNames names(m_db, u"tblNoSuchTable"_s);
    EXPECT_EQ(*names.name(0), QString()); // id 0 names nothing without a read
    const Result<QString> name = names.name(5);
    ASSERT_FALSE(name.ok());
    EXPECT_TRUE(name.error().contains(u"tblNoSuchTable"_s)) << qPrintable(name.error());
}

} // namespace
