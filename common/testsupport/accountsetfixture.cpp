/*
 * Builds a new account set file from the schema and keeps one open for the length of a test. SetUp
 * makes the file, then opens it under one fixed connection name; exec and value run on that handle
 * until TearDown gives it up.
 */
#include "common/testsupport/accountsetfixture.h"

#include "common/db/connection.h"
#include "common/db/query.h"
#include "common/testsupport/testenvironment.h"
#include "schema/accountset.h"

namespace Dovrak::Testing {

Result<QString> newAccountSet(const QString &fileName, const QDate &today)
{
    const QString path = programFolder() + u'/' + fileName;
    const Status created = Schema::createAccountSet(path, today);
    if (!created)
        return Result<QString>::failure(created.error());
    return path;
}

void AccountSetTest::SetUp()
{
    const Result<QString> path = newAccountSet();
    ASSERT_TRUE(path.ok()) << qPrintable(path.error());
    m_path = *path;
    const Result<QSqlDatabase> opened = Db::openAccountSet(m_path, ConnectionName);
    ASSERT_TRUE(opened.ok()) << qPrintable(opened.error());
    m_db = *opened;
    // A test's file lives only as long as the test: no need to wait for the disk on every commit.
    exec(QStringLiteral("PRAGMA synchronous = OFF"));
}

void AccountSetTest::TearDown()
{
    // The handle goes first: Qt expects no QSqlDatabase copy to be left when its connection is
    // removed.
    m_db = QSqlDatabase();
    Db::closeConnection(ConnectionName);
}

void AccountSetTest::exec(const QString &sql, const QVariantList &values)
{
    const Status done = Db::execute(m_db, sql, values);
    // ASSERT_TRUE returns from exec alone, so the calling test runs on after a failure.
    ASSERT_TRUE(done.ok()) << qPrintable(done.error() + u'\n' + sql);
}

QVariant AccountSetTest::value(const QString &sql, const QVariantList &values)
{
    const Result<QVariant> result = Db::scalar(m_db, sql, values);
    EXPECT_TRUE(result.ok()) << qPrintable(result.error() + u'\n' + sql);
    return result.ok() ? *result : QVariant();
}

} // namespace Dovrak::Testing
