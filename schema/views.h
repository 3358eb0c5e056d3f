#pragma once

#include "common/platform/result.h"

#include <QSqlDatabase>

namespace Dovrak::Schema {

// Re-creates every view of an account set: the bill views of all bill types, the class views of all
// tree classes and the report views. Inside the caller's transaction.
Status rebuildAllViews(const QSqlDatabase &db);

// Drops and re-creates the report views (vGoodsInOutDetail, vGBillSum1, vGNotice, vGNoticeBatchno).
Status rebuildReportViews(const QSqlDatabase &db);

// Re-creates the views that name the unit of a bill line: the bill views the set has (one its layout
// cannot build stays as it was) and the report views. Inside the caller's transaction.
Status rebuildLineUnitViews(const QSqlDatabase &db);

// Rewrites tblViewDesc for every bill type and every tree class from their definitions.
Status rebuildAllViewDescriptions(const QSqlDatabase &db);

} // namespace Dovrak::Schema
