#include "main/core/accountsets/startinfo.h"

#include "main/core/accountsets/accountsetconnection.h"

#include "common/db/query.h"
#include "common/db/transaction.h"

#include <QList>

namespace Dovrak::AccountSets {

namespace {

struct SystemInfoRow
{
    int typeId;
    QString name;
    QString value;
};

} // namespace

static QList<SystemInfoRow> startRows(const QDate &startMonth, const QString &name)
{
    const QString year = QString::number(startMonth.year());
    const QString period = QString::number(startMonth.month());
    return {
        {1, QStringLiteral("账套启用年份"), year},
        {2, QStringLiteral("账套启用期间"), period},
        {3, QStringLiteral("期间数"), QStringLiteral("12")},
        {4, QStringLiteral("当前年份"), year},
        {5, QStringLiteral("当前期间"), period},
        {15, QStringLiteral("账套名称"), name.trimmed()},
    };
}

static Status writeRows(const QSqlDatabase &db, const QList<SystemInfoRow> &rows)
{
    return Db::inTransaction(db, [&] {
        for (const SystemInfoRow &row : rows) {
            const Status written = Db::execute(
                db, QStringLiteral("INSERT OR REPLACE INTO tblSystemInfo (ftypeid, fname, fvalue, fdescription) VALUES (?, ?, ?, ?)"),
                {row.typeId, row.name, row.value, row.name});
            if (!written)
                return written;
        }
        return Status();
    });
}

Status startStock(const QString &accountSetPath, const QDate &startMonth, const QString &name)
{
    const QList<SystemInfoRow> rows = startRows(startMonth, name);
    return withAccountSet(accountSetPath, [&rows](const QSqlDatabase &db) { return writeRows(db, rows); });
}

} // namespace Dovrak::AccountSets
