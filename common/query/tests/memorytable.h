#pragma once

#include "common/query/condition.h"

#include "common/db/query.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace Dovrak::Query::Testing {

// A table of rows in an in-memory database to run conditions against: each row a name, a code (text
// compared without regard to case, as the account sets declare codes), a memo (plain text), a quantity
// and a date.
class MemoryTable : public ::testing::Test
{
protected:
    struct Row
    {
        Row(const char *name, QVariant code = {}, QVariant memo = {}, QVariant qty = {}, QVariant date = {})
            : name(name), code(std::move(code)), memo(std::move(memo)), qty(std::move(qty)), date(std::move(date))
        { }
        const char *name;
        QVariant code;
        QVariant memo;
        QVariant qty;
        QVariant date;
    };

    void SetUp() override
    {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("querytests"));
        m_db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(m_db.open());
        ASSERT_TRUE(Db::execute(m_db,
                                QStringLiteral("CREATE TABLE t (fname TEXT, fcode TEXT COLLATE NOCASE, fmemo TEXT, "
                                               "fqty REAL, fdate TEXT)")));
    }
    void TearDown() override
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("querytests"));
    }

    void add(std::initializer_list<Row> rows)
    {
        for (const Row &row : rows) {
            ASSERT_TRUE(Db::execute(m_db, QStringLiteral("INSERT INTO t VALUES (?, ?, ?, ?, ?)"),
                                    {QString::fromUtf8(row.name), row.code, row.memo, row.qty, row.date}));
        }
    }

    // The names of the rows the condition selects, in the order added.
    QStringList names(const Condition &condition)
    {
        Result<QSqlQuery> query = Db::select(
            m_db, QStringLiteral("SELECT fname FROM t") + condition.where() + QStringLiteral(" ORDER BY rowid"),
            condition.values());
        EXPECT_TRUE(query.ok()) << qPrintable(query.error()) << " in " << qPrintable(condition.sql());
        QStringList found;
        while (query && query->next())
            found.append(query->value(0).toString());
        return found;
    }

    QSqlDatabase m_db;
};

inline QStringList list(std::initializer_list<const char *> names)
{
    QStringList result;
    for (const char *name : names)
        result.append(QString::fromUtf8(name));
    return result;
}

} // namespace Dovrak::Query::Testing
