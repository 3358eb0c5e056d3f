/*
 * Stores the user's reports in tblSelfReport and lists, loads, adds, replaces and deletes them by
 * noid. Both ways of saving pass checkReportInput before a transaction opens and then write
 * through insertReportRow, so they trim and fill a row alike. A database failure is handed to the
 * caller as its problem.
 */
#include "selfreport/core/reportdefinitions.h"

#include "common/db/query.h"
#include "common/db/transaction.h"

#include <QSqlQuery>

namespace Dovrak::SelfReport {

namespace {

Status insertReportRow(const QSqlDatabase &db, int noid, const QString &name, const QString &sql, const QByteArray &module)
{
    // The kind is a literal, so four bound values fill five columns and their order must follow
    // the column list. The template is bound as it came, untrimmed.
    return Db::execute(db,
                       QStringLiteral("INSERT INTO tblSelfReport (noid, freportname, freporttype, fsql, fModuleName) "
                                      "VALUES (?, ?, '1', ?, ?)"),
                       {noid, name.trimmed(), sql.trimmed(), module});
}

} // namespace

Result<QList<ReportListRow>> getReportList(const QSqlDatabase &db)
{
    Result<QSqlQuery> q = Db::select(db, QStringLiteral("SELECT noid, freportname FROM tblSelfReport ORDER BY noid"));
    if (!q)
        return q.problem();
    QList<ReportListRow> rows;
    while (q->next())
        rows.append({q->value(0).toInt(), q->value(1).toString()});
    return rows;
}

Result<std::optional<ReportDefinition>> loadReportDefinition(const QSqlDatabase &db, int noid)
{
    Result<QSqlQuery> q = Db::select(
        db, QStringLiteral("SELECT noid, freportname, fsql, fModuleName FROM tblSelfReport WHERE noid = ?"), {noid});
    if (!q)
        return q.problem();
    // An unknown noid is a success holding an empty optional, so a caller must test the Result and
    // then the optional.
    if (!q->next())
        return std::optional<ReportDefinition>();
    return std::optional<ReportDefinition>(
        ReportDefinition{q->value(0).toInt(), q->value(1).toString(), q->value(2).toString(), q->value(3).toByteArray()});
}

Status checkReportInput(const QString &name, const QString &sql)
{
    // The name is tested first, so when both are blank the answer is NoName.
    if (name.trimmed().isEmpty())
        return Status::refused(ReportProblem::NoName, MsgEnterReportName);
    if (sql.trimmed().isEmpty())
        return Status::refused(ReportProblem::NoSql, MsgEnterSql);
    return {};
}

Result<int> addReport(const QSqlDatabase &db, const QString &name, const QString &sql, const QByteArray &module)
{
    if (const Status checked = checkReportInput(name, sql); !checked)
        return checked.problem();
    return Db::inTransaction(db, [&]() -> Result<int> {
        // An empty table gives 0, so the first report gets 1; with 1, 2 and 5 stored the next gets
        // 6.
        const Result<QVariant> last = Db::scalar(db, QStringLiteral("SELECT coalesce(max(noid), 0) FROM tblSelfReport"));
        if (!last)
            return last.problem();
        const int noid = last->toInt() + 1;
        if (const Status written = insertReportRow(db, noid, name, sql, module); !written)
            return written.problem();
        return noid;
    });
}

Status replaceReport(const QSqlDatabase &db, int noid, const QString &name, const QString &sql, const QByteArray &module)
{
    if (const Status checked = checkReportInput(name, sql); !checked)
        return checked;
    return Db::inTransaction(db, [&]() -> Status {
        // The old row must go before the same noid is inserted again. Nothing is carried over from
        // it: a column the insert does not name gets its default.
        if (const Status removed = Db::execute(db, QStringLiteral("DELETE FROM tblSelfReport WHERE noid = ?"), {noid}); !removed)
            return removed;
        return insertReportRow(db, noid, name, sql, module);
    });
}

Status deleteReport(const QSqlDatabase &db, int noid)
{
    // The other reports keep their numbers, but deleting the highest one lets addReport give that
    // number out again.
    return Db::execute(db, QStringLiteral("DELETE FROM tblSelfReport WHERE noid = ?"), {noid});
}

} // namespace Dovrak::SelfReport
