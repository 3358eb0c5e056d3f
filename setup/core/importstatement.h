#pragma once

#include "common/db/sqlitestatement.h"
#include "common/platform/result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace Dovrak::Setup {

// One statement that the import runs for every row, prepared once and bound place by place: no list
// of values and no look-up of its text on each run, which cost more than SQLite's own work for the
// short writes of a row. A null text bound where the statement sets a text column is bound as ''
// (common/db/emptytext.h), as every statement helper binds it; errors are worded as the driver's.
//
//   ImportStatement update(db);
//   if (const Status prepared = update.prepare(u"UPDATE tblItem SET fname = ? WHERE fitemid = ?"_s); !prepared)
//       return prepared;
//   const Result<int> changed = update.run(name, id);   // the rows it changed
class ImportStatement
{
public:
    explicit ImportStatement(const QSqlDatabase &db);

    Status prepare(const QString &sql);

    // Runs the statement with `values` bound in order from its first place (a QList<QVariant> binds
    // its values in turn) to its end: the rows it changed.
    template<typename... Values> Result<int> run(const Values &...values)
    {
        m_statement.reset();
        [[maybe_unused]] int place = 0;
        Status bound;
        ((bound = bound ? bindNext(place, values) : bound), ...);
        if (!bound)
            return bound.problem();
        return finish();
    }

private:
    Status bindNext(int &place, qint64 value) { return m_statement.bind(place++, value); }
    Status bindNext(int &place, double value) { return m_statement.bind(place++, value); }
    Status bindNext(int &place, const QString &value);
    Status bindNext(int &place, const QVariant &value);
    Status bindNext(int &place, const QList<QVariant> &values);
    Result<int> finish();

    QSqlDatabase m_db;
    Db::SqliteStatement m_statement;
    QList<bool> m_text; // by place: whether it sets a text column
};

} // namespace Dovrak::Setup
