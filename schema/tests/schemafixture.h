#pragma once

#include "accountset.h"
#include "db/connection.h"
#include "platform/clock.h"
#include "testenvironment.h"

#include <QSqlDatabase>

#include <gtest/gtest.h>

namespace Dovrak::Testing {

// A test that works on a fresh account set made from the schema, open under its own connection.
class NewAccountSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_path = programFolder() + QStringLiteral("/测试账套.kx");
        const Status created = Schema::createAccountSet(m_path, QDate(2024, 3, 15));
        ASSERT_TRUE(created.ok()) << qPrintable(created.error());
        const Result<QSqlDatabase> opened = Db::openAccountSet(m_path, ConnectionName);
        ASSERT_TRUE(opened.ok()) << qPrintable(opened.error());
        m_db = *opened;
    }
    void TearDown() override
    {
        m_db = QSqlDatabase();
        Db::closeConnection(ConnectionName);
    }

    inline static const QString ConnectionName = QStringLiteral("schema-test");
    QString m_path;
    QSqlDatabase m_db;
};

} // namespace Dovrak::Testing
