#pragma once

#include "common/platform/result.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// The user-defined reports of an account set (tblSelfReport): a name, an SQL statement that may hold
// key words (reportkeys.h), and the print template, stored whole as bytes.
namespace Dovrak::SelfReport {

struct ReportListRow
{
    int noid = 0;
    QString name;
};

struct ReportDefinition
{
    int noid = 0;
    QString name;
    QString sql;
    QByteArray module; // the print template, byte for byte
};

// The catalogue: every report in noid order.
Result<QList<ReportListRow>> getReportList(const QSqlDatabase &db);

// One report; nothing when it does not exist.
Result<std::optional<ReportDefinition>> loadReportDefinition(const QSqlDatabase &db, int noid);

enum class ReportProblem { NoName = 1, NoSql };

inline const QString MsgEnterReportName = QStringLiteral("请输入报表名称!");
inline const QString MsgEnterSql = QStringLiteral("请输入SQL语句!");

// The checks of a save: a name, then a statement (blanks count as empty).
Status checkReportInput(const QString &name, const QString &sql);

// Adds a report under the largest noid + 1 (taken inside the insert's transaction), name and SQL
// trimmed, kind "1"; returns its noid.
Result<int> addReport(const QSqlDatabase &db, const QString &name, const QString &sql, const QByteArray &module);

// Replaces report `noid`, keeping its number, in one transaction: a failure leaves it as it was.
Status replaceReport(const QSqlDatabase &db, int noid, const QString &name, const QString &sql, const QByteArray &module);

// Deletes one report; the keys stay.
Status deleteReport(const QSqlDatabase &db, int noid);

} // namespace Dovrak::SelfReport
