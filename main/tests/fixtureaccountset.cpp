/*
 * Builds a small account-set file for tests and gives them helpers to change and read it.
 * makeAccountSet writes the schema and the starting rows; run and queryText then each open the
 * file by path, do one statement and close the connection again, so the fixture holds none open
 * between calls. addUser and setSystemInfo are put together from these two. Failures are recorded
 * as test failures without stopping the test.
 */
#include "fixtureaccountset.h"

#include "db/connection.h"
#include "db/query.h"
#include "platform/passwordhash.h"

#include "testenvironment.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace Dovrak::Testing {

namespace {

// One name serves every connection made here, so each must be closed before the next is opened.
const QString ConnectionName = QStringLiteral("Dovrak.test.fixture");

// The tables that the login and the main window read, as the account-set schema declares them.
const char *const Tables[] = {
    "CREATE TABLE tblUser (fuserid INTEGER NOT NULL PRIMARY KEY, fUserName TEXT COLLATE NOCASE NOT NULL UNIQUE,"
    " fPassword TEXT DEFAULT '', fusertype INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE tblSystemPrivillenge (fitemid INTEGER NOT NULL PRIMARY KEY, fnumber TEXT COLLATE NOCASE NOT NULL,"
    " fname TEXT, fisdetail INTEGER NOT NULL DEFAULT 1, fparentid INTEGER DEFAULT 0)",
    "CREATE TABLE tblUserPrivillenge (fuserid INTEGER NOT NULL, fPrivillengeid INTEGER NOT NULL)",
    "CREATE TABLE tblSystemInfo (ftypeid INTEGER NOT NULL PRIMARY KEY, fname TEXT, fvalue TEXT, fdescription TEXT)",
    "CREATE TABLE tblItemClass (fitemclassid INTEGER NOT NULL PRIMARY KEY, fItemName TEXT COLLATE NOCASE,"
    " fItemTable TEXT DEFAULT '', fItemType TEXT NOT NULL DEFAULT '0', fViewName TEXT DEFAULT '')",
    "CREATE TABLE icstockbill (finterid INTEGER NOT NULL PRIMARY KEY, fbillno TEXT, ftrantype INTEGER NOT NULL DEFAULT 0,"
    " fdate TEXT, fyear INTEGER DEFAULT 0, fperiod INTEGER DEFAULT 0, fcancellation INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE icitem (fitemid INTEGER NOT NULL PRIMARY KEY, fnumber TEXT COLLATE NOCASE, fname TEXT,"
    " fmodel TEXT DEFAULT '', funit TEXT DEFAULT '', fMinQty REAL DEFAULT 0, fMaxQty REAL DEFAULT 0)",
    "CREATE TABLE tblTimeStock (fitemid INTEGER NOT NULL, fstockid INTEGER, fqty REAL DEFAULT 0, famount REAL DEFAULT 0,"
    " funitid INTEGER, fbatchno TEXT)",
};

// User 1 has an empty password. The codes in tblSystemPrivillenge are what addUser looks up: A01
// leads to right 1. The column ignores letter case, so K20 finds the row k20 as well.
const char *const Rows[] = {
    "INSERT INTO tblUser VALUES (1, '管理员', '', 1)",
    "INSERT INTO tblSystemPrivillenge VALUES (1, 'A01', '入库单录入', 1, 0), (2, 'A20', '入库单查询', 1, 0),"
    " (3, 'W01', '系统参数', 1, 0), (4, 'Y20', '基础资料', 1, 0), (5, 'k20', '初始数据查询', 1, 0),"
    " (6, 'R02', '即时库存', 1, 0), (7, 'W02', '打印格式', 1, 0)",
    "INSERT INTO tblSystemInfo (ftypeid, fname, fvalue) VALUES (1, '账套启用年份', '2024'), (2, '账套启用期间', '1'),"
    " (3, '期间数', '12'), (4, '当前年份', '2024'), (5, '当前期间', '3'), (7, '单据编号可以修改', '0'),"
    " (8, '小数点位数', '2'), (15, '账套名称', '测试账套'), (18, '', '5.0'), (19, '是否自动填加断号', '0'),"
    " (21, '', 'A1'), (30, '单价小数位', '2'), (43, '物料名称', '货品')",
    "INSERT INTO tblItemClass (fitemclassid, fItemName, fItemTable, fItemType) VALUES (1, '客户', 'tblOrganization', '0'),"
    " (2, '供应商', 'tblSupply', '0'), (3, '货品', 'icitem', '0'), (4, '仓库', 'tblStock', '0'),"
    " (5, '部门', 'tblDepartment', '0'), (8, '工程', 'tblGC', '0'), (9, '职员', 'tblEmp', '0'),"
    " (20, '计量单位组', '', '1')",
};

QSqlDatabase open(const QString &path)
{
    Result<QSqlDatabase> db = Db::openAccountSet(path, ConnectionName);
    EXPECT_TRUE(db.ok()) << db.error().toStdString();
    return db.ok() ? *db : QSqlDatabase();
}

} // namespace

QString makeAccountSet(const QString &fileName)
{
    const QString path = programFolder() + u'/' + fileName;
    // A file left from an earlier run would already hold the tables, and the CREATE TABLE
    // statements would fail.
    QFile::remove(path);
    {
        // The inner block ends the life of db before removeDatabase, which needs every handle to
        // the connection gone.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), ConnectionName);
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        // One transaction around all statements, so that SQLite commits once and not after each
        // statement.
        Db::execute(db, QStringLiteral("BEGIN"));
        for (const char *sql : Tables)
            EXPECT_TRUE(Db::execute(db, QString::fromUtf8(sql)).ok()) << sql;
        for (const char *sql : Rows)
            EXPECT_TRUE(Db::execute(db, QString::fromUtf8(sql)).ok()) << sql;
        Db::execute(db, QStringLiteral("COMMIT"));
        db.close();
    }
    QSqlDatabase::removeDatabase(ConnectionName);
    return path;
}

void run(const QString &path, const QString &sql, const QVariantList &values)
{
    {
        const Status done = Db::execute(open(path), sql, values);
        EXPECT_TRUE(done.ok()) << sql.toStdString() << ": " << done.error().toStdString();
    }
    Db::closeConnection(ConnectionName);
}

QString queryText(const QString &path, const QString &sql, const QVariantList &values)
{
    // Lives outside the block, so the text survives while value is gone before the connection
    // closes. A NULL and a failed query both give an empty text; only the failure is recorded.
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
    // The highest id plus one: 2 after the starting user, 3 after the next; COALESCE gives 1 for
    // an empty table.
    const int id = queryText(path, QStringLiteral("SELECT COALESCE(MAX(fuserid), 0) + 1 FROM tblUser")).toInt();
    run(path, QStringLiteral("INSERT INTO tblUser (fuserid, fUserName, fPassword, fusertype) VALUES (?, ?, ?, 0)"),
        {id, name, PasswordHash::hashPassword(password, 1000)});
    // An unknown code selects no row, so no right is added and run reports nothing.
    for (const QString &code : rights)
        run(path,
            QStringLiteral("INSERT INTO tblUserPrivillenge (fuserid, fPrivillengeid) "
                           "SELECT ?, fitemid FROM tblSystemPrivillenge WHERE fnumber = ?"),
            {id, code});
    return id;
}

void setSystemInfo(const QString &path, int typeId, const QString &value)
{
    // Delete and insert work whether or not the type already has a row; fname and fdescription are
    // NULL afterwards.
    run(path, QStringLiteral("DELETE FROM tblSystemInfo WHERE ftypeid = ?"), {typeId});
    run(path, QStringLiteral("INSERT INTO tblSystemInfo (ftypeid, fvalue) VALUES (?, ?)"), {typeId, value});
}

} // namespace Dovrak::Testing
