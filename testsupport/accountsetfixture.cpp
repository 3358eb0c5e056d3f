/*
 * Builds account set files for tests and runs SQL on them. A new set is copied from a template
 * cached per start date, while the fixture opens its file once and keeps that connection for the
 * test. The free helpers instead open and close a connection for each statement, so a helper made
 * of several statements is not one transaction.
 */
#include "testsupport/accountsetfixture.h"

#include "common/db/connection.h"
#include "common/db/query.h"
#include "common/platform/passwordhash.h"
#include "schema/accountset.h"
#include "testsupport/testenvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

namespace Dovrak::Testing {

namespace {

// The account set made from the schema with the start period of `today`, made once in this process
// and kept until it ends: a test's new set is a copy of it. Running the schema, the standard rows and
// every view took longer than most tests on the set.
Result<QString> templateAccountSet(const QDate &today)
{
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/dovrak-test-templates-XXXXXX"));
    static QHash<QDate, QString> made;
    // Keyed by date: two tests with start date 2024-03-15 share the template 2024-03-15.kx, and
    // another date runs the schema again.
    if (const auto found = made.constFind(today); found != made.constEnd())
        return *found;
    if (!folder.isValid())
        return Result<QString>::failure(folder.errorString());
    const QString path = folder.filePath(today.toString(u"yyyy-MM-dd") + QStringLiteral(".kx"));
    const Status created = Schema::createAccountSet(path, today);
    if (!created)
        return created.problem();
    made.insert(today, path);
    return path;
}

} // namespace

Result<QString> newAccountSet(const QString &fileName, const QDate &today)
{
    const QString path = programFolder() + u'/' + fileName;
    // Checked before the template is asked for, so a name already taken costs no schema run.
    if (QFileInfo::exists(path))
        return Result<QString>::failure(QStringLiteral("%1: 文件已存在").arg(path));
    const Result<QString> made = templateAccountSet(today);
    if (!made)
        return made;
    QFile copy(*made);
    if (!copy.copy(path))
        return Result<QString>::failure(QStringLiteral("%1: %2").arg(path, copy.errorString()));
    return path;
}

QString makeAccountSet(const QString &fileName)
{
    const QString path = copyDemoAccountSet(fileName);
    EXPECT_FALSE(path.isEmpty()) << "the demonstration account set was not built";
    return path;
}

void AccountSetTest::SetUp()
{
    if (m_source == AccountSetSource::Demonstration) {
        m_path = makeAccountSet();
        ASSERT_FALSE(m_path.isEmpty());
    } else {
        // This takes the default file name, so a test that makes a second set in the same folder
        // must pass another name.
        const Result<QString> path = newAccountSet();
        ASSERT_TRUE(path.ok()) << qPrintable(path.error());
        m_path = *path;
    }
    const Result<QSqlDatabase> opened = Db::openAccountSet(m_path, ConnectionName);
    ASSERT_TRUE(opened.ok()) << qPrintable(opened.error());
    m_db = *opened;
    // A test's file lives only as long as the test: no need to wait for the disk on every commit.
    exec(QStringLiteral("PRAGMA synchronous = OFF"));
}

void AccountSetTest::TearDown()
{
    closeDatabase();
}

void AccountSetTest::closeDatabase()
{
    // The handle is dropped before the connection is closed, since Qt expects no QSqlDatabase copy
    // to be in use when a connection is removed. TearDown comes here again after a test that
    // closed the database itself.
    m_db = QSqlDatabase();
    Db::closeConnection(ConnectionName);
}

void AccountSetTest::exec(const QString &sql, const QVariantList &values) const
{
    const Status done = Db::execute(m_db, sql, values);
    // A fatal assertion leaves only this function; the calling test body runs on unless it checks
    // for the failure.
    ASSERT_TRUE(done.ok()) << qPrintable(done.error() + u'\n' + sql);
}

QVariant AccountSetTest::value(const QString &sql, const QVariantList &values) const
{
    const Result<QVariant> result = Db::scalar(m_db, sql, values);
    EXPECT_TRUE(result.ok()) << qPrintable(result.error() + u'\n' + sql);
    return result.ok() ? *result : QVariant();
}

namespace {

// One name serves every one-off call, so work passed to onFile must not itself call run or another
// helper that opens a file this way.
const QString OneOffConnection = QStringLiteral("Dovrak.test.oneoff");

// Runs `work` on its own connection to `path`, closed again afterwards.
template<typename Work> void onFile(const QString &path, Work work)
{
    {
        // The inner block ends the handle's life before the connection is closed below. When
        // opening fails, the work still runs on an invalid database, so its own statement is
        // reported too.
        const Result<QSqlDatabase> db = Db::openAccountSet(path, OneOffConnection);
        EXPECT_TRUE(db.ok()) << qPrintable(db.error());
        work(db.ok() ? *db : QSqlDatabase());
    }
    Db::closeConnection(OneOffConnection);
}

} // namespace

void run(const QString &path, const QString &sql, const QVariantList &values)
{
    onFile(path, [&](const QSqlDatabase &db) {
        const Status done = Db::execute(db, sql, values);
        EXPECT_TRUE(done.ok()) << qPrintable(sql + u": " + done.error());
    });
}

QString queryText(const QString &path, const QString &sql, const QVariantList &values)
{
    QString text;
    onFile(path, [&](const QSqlDatabase &db) {
        const Result<QVariant> value = Db::scalar(db, sql, values);
        EXPECT_TRUE(value.ok()) << qPrintable(sql + u": " + value.error());
        // A NULL value and a failed query both give an empty string; only the failed one also
        // fails the test.
        text = value.ok() ? value->toString() : QString();
    });
    return text;
}

QString rowsTextIn(const QString &path, const QString &sql, const QVariantList &values, const StoredTextJoin &join)
{
    QString text;
    onFile(path, [&](const QSqlDatabase &db) { text = rowsText(db, sql, values, join); });
    return text;
}

int addUser(const QString &path, const QString &name, const QString &password, const QStringList &rights)
{
    // An empty table gives id 1; a highest id of 4 gives 5.
    const int id = queryText(path, QStringLiteral("SELECT COALESCE(MAX(fuserid), 0) + 1 FROM tblUser")).toInt();
    run(path, QStringLiteral("INSERT INTO tblUser (fuserid, fUserName, fPassword, fusertype) VALUES (?, ?, ?, 0)"),
        {id, name, PasswordHash::hashPassword(password, 1000)});
    // Each right is looked up by its number. A code that tblSystemPrivillenge does not hold
    // selects no row, so nothing is granted and no error is raised.
    for (const QString &code : rights)
        run(path,
            QStringLiteral("INSERT INTO tblUserPrivillenge (fuserid, fPrivillengeid) "
                           "SELECT ?, fitemid FROM tblSystemPrivillenge WHERE fnumber = ?"),
            {id, code});
    return id;
}

void setSystemInfo(const QString &path, int typeId, const QString &value)
{
    // Deleting first leaves a single row for the type whether it had none, one or several before.
    run(path, QStringLiteral("DELETE FROM tblSystemInfo WHERE ftypeid = ?"), {typeId});
    run(path, QStringLiteral("INSERT INTO tblSystemInfo (ftypeid, fvalue) VALUES (?, ?)"), {typeId, value});
}

void clearStockLevels(const QString &path)
{
    // There is no WHERE, so levels a test needs must be set after this call.
    run(path, QStringLiteral("UPDATE icitem SET fMinQty = NULL, fMaxQty = NULL"));
}

} // namespace Dovrak::Testing
