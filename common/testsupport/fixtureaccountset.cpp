/*
 * Prepares account set files for tests by path, without a handle held open. Each statement opens
 * the file under one shared connection name, runs, and closes it again; addUser and setSystemInfo
 * are built from such single statements, with no transaction around them.
 */
#include "common/testsupport/fixtureaccountset.h"

#include "common/db/connection.h"
#include "common/db/query.h"
#include "common/platform/passwordhash.h"

#include "common/testsupport/testenvironment.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace Dovrak::Testing {

namespace {

const QString ConnectionName = QStringLiteral("Dovrak.test.fixture");

QSqlDatabase open(const QString &path)
{
    Result<QSqlDatabase> db = Db::openAccountSet(path, ConnectionName);
    EXPECT_TRUE(db.ok()) << db.error().toStdString();
    // A failed open marks the test as failed and hands back an invalid database, on which the
    // caller's statement is still tried.
    return db.ok() ? *db : QSqlDatabase();
}

} // namespace

QString makeAccountSet(const QString &fileName)
{
    const QString path = copyDemoAccountSet(fileName);
    EXPECT_FALSE(path.isEmpty()) << "the demonstration account set was not built";
    return path;
}

void clearStockLevels(const QString &path)
{
    run(path, QStringLiteral("UPDATE icitem SET fMinQty = NULL, fMaxQty = NULL"));
}

void run(const QString &path, const QString &sql, const QVariantList &values)
{
    {
        const Status done = Db::execute(open(path), sql, values);
        EXPECT_TRUE(done.ok()) << sql.toStdString() << ": " << done.error().toStdString();
    }
    // By now the block has let go of the handle, which must not outlive its connection.
    Db::closeConnection(ConnectionName);
}

QString queryText(const QString &path, const QString &sql, const QVariantList &values)
{
    QString text;
    {
        const Result<QVariant> value = Db::scalar(open(path), sql, values);
        EXPECT_TRUE(value.ok()) << sql.toStdString();
        text = value.ok() ? value->toString() : QString();
    }
    Db::closeConnection(ConnectionName);
    return text;
}

int addUser(const QString &path, const QString &name, const QString &password, const QStringList &rights)
{
    // One past the highest id: 7 gives 8, and an empty table gives 1.
    const int id = queryText(path, QStringLiteral("SELECT COALESCE(MAX(fuserid), 0) + 1 FROM tblUser")).toInt();
    run(path, QStringLiteral("INSERT INTO tblUser (fuserid, fUserName, fPassword, fusertype) VALUES (?, ?, ?, 0)"),
        {id, name, PasswordHash::hashPassword(password, 1000)});
    // A code that tblSystemPrivillenge does not hold selects no row, so that right is left out
    // without a failure.
    for (const QString &code : rights)
        run(path,
            QStringLiteral("INSERT INTO tblUserPrivillenge (fuserid, fPrivillengeid) "
                           "SELECT ?, fitemid FROM tblSystemPrivillenge WHERE fnumber = ?"),
            {id, code});
    return id;
}

void setSystemInfo(const QString &path, int typeId, const QString &value)
{
    // Deleting first leaves one row for the type whether or not it had a value before.
    run(path, QStringLiteral("DELETE FROM tblSystemInfo WHERE ftypeid = ?"), {typeId});
    run(path, QStringLiteral("INSERT INTO tblSystemInfo (ftypeid, fvalue) VALUES (?, ?)"), {typeId, value});
}

} // namespace Dovrak::Testing
