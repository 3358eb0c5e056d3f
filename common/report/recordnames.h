#pragma once

#include "common/platform/result.h"
#include "common/query/ranges.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <vector>

namespace Dovrak::Db {
class SqliteStatement;
}

namespace Dovrak::Report {

// Names of the records of one basic-data table (warehouses, projects, units, suppliers …) by id, each
// read once: a report names the same few records on many of its rows.
//
//   RecordNames stocks(db, u"tblStock"_s);
//   Result<QString> name = stocks.name(stockId); // empty for id 0 or an id with no record
class RecordNames
{
public:
    // `table` is a name the caller writes, never one a user typed.
    RecordNames(const QSqlDatabase &db, const QString &table);

    ~RecordNames();
    RecordNames(const RecordNames &) = delete;
    RecordNames &operator=(const RecordNames &) = delete;

    // The name of `id`; empty when there is none. Fails with the database's error.
    Result<QString> name(qint64 id);

private:
    QSqlDatabase m_db;
    QString m_table;
    // Read on the connection's SQLite handle, prepared at the first name read: a report asks for a few
    // names, and a statement of the Qt driver costs more to run than SQLite's look-up by id.
    std::unique_ptr<Db::SqliteStatement> m_query;
    QHash<qint64, QString> m_names;
};

// Names of the records of basic-data tables by id for a report computed again and again, such as the
// pages of the stock ledger: each table is read whole, in one statement, at its first use, and kept
// across connections until the holder lets go of it. An id the table did not hold then is read on its
// own, once.
//
//   RecordNameTables names; // kept from page to page
//   Result<QString> stock = names.name(db, u"tblStock"_s, stockId);
//   Result<QString> type = names.name(db, {u"tblMaxBillNo"_s, u"ftypeid"_s, u"fNewBillName"_s}, billType);
class RecordNameTables
{
public:
    // A table and its id and name columns: names the caller writes, never ones a user typed.
    struct Source
    {
        Source(const QString &table) : Source(table, QStringLiteral("fitemid"), QStringLiteral("fname")) { }
        Source(const QString &table, const QString &idColumn, const QString &nameColumn)
            : table(table), idColumn(idColumn), nameColumn(nameColumn), key(table + u'.' + idColumn + u'.' + nameColumn)
        { }
        QString table;
        QString idColumn;
        QString nameColumn;
        QString key; // what the names are kept under
    };

    // The name of `id` in `source`; empty for id 0 or an id with no record. Fails with the database's
    // error.
    Result<QString> name(const QSqlDatabase &db, const Source &source, qint64 id);

private:
    struct Names
    {
        QString key;
        QHash<qint64, QString> byId;
    };
    // A report names from a few tables: found by a look along them, most often by the key's address.
    std::vector<std::unique_ptr<Names>> m_tables;
};

// `text` as the account set compares codes and names (NOCASE): ASCII letters without their case,
// every other character as it is. A text without a capital is shared, not copied.
QString nocaseFolded(const QString &text);
// Below 0, 0 or above 0 as `a` comes before, with or after `b` compared so (as their nocaseFolded texts
// compare), without folding a copy.
int compareCodes(const QString &a, const QString &b);

// The ids of the records of basic-data table `table` (a name the caller writes) whose code lies in
// `range`, prefix-inclusive, the codes bound. Fails with the database's error.
Result<QSet<qint64>> recordIdsInRange(const QSqlDatabase &db, const QString &table, const Query::CodeRange &range);

} // namespace Dovrak::Report
