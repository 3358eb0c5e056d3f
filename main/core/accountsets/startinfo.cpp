/*
 * Turns a start date and a name into the start rows of an account set and writes them to its file
 * in one transaction, over the connection withAccountSet supplies.
 */
#include "main/core/accountsets/startinfo.h"

#include "main/core/accountsets/accountsetconnection.h"

#include "common/db/systeminfo.h"
#include "common/db/transaction.h"

#include <QList>

namespace Dovrak::AccountSets {

namespace SystemInfo = Db::SystemInfo;

namespace {

struct StartRow
{
    SystemInfo::Row row;
    QString value;
};

} // namespace

static QList<StartRow> startRows(const QDate &startMonth, const QString &name)
{
    // The day of the date plays no part: 17 March 2024 gives the year "2024" and the period "3",
    // without a leading zero, and the same two values serve as start and as current period.
    const QString year = QString::number(startMonth.year());
    const QString period = QString::number(startMonth.month());
    return {
        {SystemInfo::StartYear, year},   {SystemInfo::StartPeriod, period},   {SystemInfo::PeriodCount, QStringLiteral("12")},
        {SystemInfo::CurrentYear, year}, {SystemInfo::CurrentPeriod, period}, {SystemInfo::AccountSetName, name.trimmed()},
    };
}

static Status writeRows(const QSqlDatabase &db, const QList<StartRow> &rows)
{
    return Db::inTransaction(db, [&] {
        for (const StartRow &row : rows) {
            // The first row that fails ends the loop, and its status is handed to inTransaction.
            if (const Status written = SystemInfo::write(db, row.row, row.value); !written)
                return written;
        }
        return Status();
    });
}

Status startStock(const QString &accountSetPath, const QDate &startMonth, const QString &name)
{
    const QList<StartRow> rows = startRows(startMonth, name);
    return withAccountSet(accountSetPath, [&rows](const QSqlDatabase &db) { return writeRows(db, rows); });
}

} // namespace Dovrak::AccountSets
