#pragma once

#include "common/platform/result.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <gtest/gtest.h>

namespace Dovrak::Testing {

// Makes a new account set from the schema in this test's program folder: tables, views and the
// standard rows (options with the start period of `today`, the administrator, rights, classes,
// layouts), no business. Returns its path, or the reason it could not be made.
Result<QString> newAccountSet(const QString &fileName = QStringLiteral("测试账套.kx"),
                              const QDate &today = QDate(2024, 3, 15));

// A test on a new account set (newAccountSet), open in m_db for the whole test.
class AccountSetTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a statement that must succeed (fixture rows); fails the test with the statement otherwise.
    void exec(const QString &sql, const QVariantList &values = {});
    // The first column of the first row of a query that must succeed.
    QVariant value(const QString &sql, const QVariantList &values = {});

    inline static const QString ConnectionName = QStringLiteral("account-set-test");
    QString m_path;
    QSqlDatabase m_db;
};

} // namespace Dovrak::Testing
