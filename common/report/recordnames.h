#pragma once

#include "common/platform/result.h"
#include "common/query/ranges.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QString>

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

    // The name of `id`; empty when there is none. Fails with the database's error.
    Result<QString> name(qint64 id);

private:
    QSqlQuery m_query;
    bool m_prepared = false;
    QHash<qint64, QString> m_names;
};

// `text` as the account set compares codes and names (NOCASE): ASCII letters without their case,
// every other character as it is. A text without a capital is shared, not copied.
QString nocaseFolded(const QString &text);

// The ids of the records of basic-data table `table` (a name the caller writes) whose code lies in
// `range`, prefix-inclusive, the codes bound. Fails with the database's error.
Result<QSet<qint64>> recordIdsInRange(const QSqlDatabase &db, const QString &table, const Query::CodeRange &range);

} // namespace Dovrak::Report
