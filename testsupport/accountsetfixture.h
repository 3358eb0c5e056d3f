#pragma once

#include "common/platform/result.h"
#include "testsupport/storedtext.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <gtest/gtest.h>

// Account sets for tests: each test works on its own file in its own program folder (see
// testenvironment.h), made from the schema or copied from the demonstration account set.
namespace Dovrak::Testing {

// Makes a new account set from the schema in this test's program folder: tables, views and the
// standard rows (options with the start period of `today`, the administrator, rights, classes,
// layouts), no business. Returns its path, or the reason it could not be made; refuses a file that
// exists. The set is a copy of one that Schema::createAccountSet made in this process for the same
// `today` at the first call: the schema and the standard rows run once per process, not once per test.
Result<QString> newAccountSet(const QString &fileName = QStringLiteral("测试账套.kx"), const QDate &today = QDate(2024, 3, 15));

// A copy of the demonstration account set in this test's program folder (items, warehouses, bills);
// the test fails when the template was not built.
QString makeAccountSet(const QString &fileName = QStringLiteral("测试账套.kx"));

// Where an AccountSetTest's file comes from.
enum class AccountSetSource {
    Schema,        // newAccountSet: the standard rows, no business
    Demonstration, // makeAccountSet: the demonstration business
};

// A test on its own account set, open in m_db for the whole test. Fixture rows are made through
// exec, or through the rules' own API on m_db.
class AccountSetTest : public ::testing::Test
{
protected:
    explicit AccountSetTest(AccountSetSource source = AccountSetSource::Schema) : m_source(source) { }

    void SetUp() override;
    void TearDown() override;

    // Runs a statement that must succeed (fixture rows); fails the test with the statement otherwise.
    void exec(const QString &sql, const QVariantList &values = {}) const;
    // The first column of the first row of a query that must succeed.
    QVariant value(const QString &sql, const QVariantList &values = {}) const;
    // Closes m_db for the rest of the test: for another program that must be alone on the file.
    void closeDatabase();

    inline static const QString ConnectionName = QStringLiteral("account-set-test");
    QString m_path;
    QSqlDatabase m_db;

private:
    AccountSetSource m_source;
};

// One-off changes to the account set at `path`, each on a connection of its own that is closed
// again (for tests whose code under test opens the file itself).

// Runs one statement (bound values); fails the test on an error.
void run(const QString &path, const QString &sql, const QVariantList &values = {});

// The first column of the first row, as text.
QString queryText(const QString &path, const QString &sql, const QVariantList &values = {});

// Every row of the query, as rowsText (storedtext.h) writes them.
QString rowsTextIn(const QString &path, const QString &sql, const QVariantList &values = {}, const StoredTextJoin &join = {});

// Adds a normal user with a password (stored as the login expects it) and grants it `rights`.
int addUser(const QString &path, const QString &name, const QString &password, const QStringList &rights);

// Sets a row of tblSystemInfo.
void setSystemInfo(const QString &path, int typeId, const QString &value);

// Takes the stock levels off every item, so that the stock-level warning list is empty.
void clearStockLevels(const QString &path);

} // namespace Dovrak::Testing
