#pragma once

#include "common/platform/result.h"

#include <QHash>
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

} // namespace Dovrak::Report
