#pragma once

#include "common/platform/result.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace Dovrak::Db {

// Every value goes into SQL as a bound parameter: positional "?" placeholders take `values` in order.

// Runs a statement and returns the positioned-before-first query (forward only), or the driver's error.
Result<QSqlQuery> select(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});

// Runs a statement that returns no rows.
Status execute(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});

// The first column of the first row; an invalid QVariant when there is no row.
Result<QVariant> scalar(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});

// The number of rows the last execute changed is not needed often; this runs and returns it.
Result<int> executeCounted(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});

} // namespace Dovrak::Db
