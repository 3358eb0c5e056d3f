#pragma once

#include "common/platform/result.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// Print templates kept in the account set: bill templates in tblBillPrint (one row per bill type),
// report templates in tblReportPrint (one row per report kind) and the templates of user-defined
// reports in tblSelfReport. The bytes go into the row as they are; nothing passes through a file.
namespace Dovrak::Print {

struct StoredBillTemplate
{
    QString fileName;
    QString viewName;
    QByteArray content;
};

struct StoredReportTemplate
{
    QString fileName;
    QString reportName;
    QByteArray content;
};

// The row of a bill type (the last one, should there be several); nothing when there is none.
Result<std::optional<StoredBillTemplate>> loadBillPrint(const QSqlDatabase &db, int typeId);

// Replaces the rows of a bill type by one row, in one transaction: the view name is carried over
// from the row replaced, the file name too unless one is given. Bytes that are not a template are
// refused and nothing is stored; so is everything when any statement fails.
Status saveBillPrint(const QSqlDatabase &db, int typeId, const QByteArray &content,
                     const std::optional<QString> &fileName = std::nullopt);

// The issue summaries by project, by department and by both (200, 201, 202) share the template of 200.
int reportTemplateKind(int kind);

Result<std::optional<StoredReportTemplate>> loadReportPrint(const QSqlDatabase &db, int kind);

// Replaces the rows of a report kind (mapped by reportTemplateKind) by one row, carrying the file
// name and report name over; as saveBillPrint otherwise.
Status saveReportPrint(const QSqlDatabase &db, int kind, const QByteArray &content);

// The template bytes of a user-defined report; nothing when the report does not exist.
Result<std::optional<QByteArray>> loadSelfReportTemplate(const QSqlDatabase &db, int reportId);

} // namespace Dovrak::Print
