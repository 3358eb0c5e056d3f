#include "schema/views.h"

#include "schema/billviews.h"
#include "schema/classviews.h"
#include "schema/sqlscript.h"

#include "common/db/query.h"

#include <functional>

namespace Dovrak::Schema {

Status rebuildReportViews(const QSqlDatabase &db)
{
    const Result<QString> script = readScript(QStringLiteral(":/schema/report-views.sql"));
    if (!script)
        return Status::failure(script.error());
    return runSqlScript(db, *script);
}

namespace {

// Runs `forBillType` for every bill type with a view and `forClass` for every tree class with one.
Status forEachViewOwner(const QSqlDatabase &db, const std::function<Status(int)> &forBillType,
                        const std::function<Status(int)> &forClass)
{
    for (const int billType : billViewTypes()) {
        const Status done = forBillType(billType);
        if (!done)
            return done;
    }
    const Result<QList<int>> classes = classViewClasses(db);
    if (!classes)
        return Status::failure(classes.error());
    for (const int classId : *classes) {
        const Status done = forClass(classId);
        if (!done)
            return done;
    }
    return {};
}

} // namespace

Status rebuildAllViews(const QSqlDatabase &db)
{
    const Status built = forEachViewOwner(
        db, [&db](int billType) { return rebuildBillView(db, billType); },
        [&db](int classId) { return rebuildClassView(db, classId); });
    return built ? rebuildReportViews(db) : built;
}

Status rebuildLineUnitViews(const QSqlDatabase &db)
{
    for (const int billType : billViewTypes()) {
        const Result<QVariant> exists = Db::scalar(
            db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'view' AND name = ? COLLATE NOCASE"),
            {billViewName(billType)});
        if (!exists)
            return exists.status();
        if (!exists->isValid())
            continue;
        if (const Status built = rebuildBillView(db, billType); !built)
            return built;
    }
    return rebuildReportViews(db);
}

Status rebuildAllViewDescriptions(const QSqlDatabase &db)
{
    return forEachViewOwner(
        db, [&db](int billType) { return rebuildBillViewDescription(db, billType); },
        [&db](int classId) { return rebuildClassViewDescription(db, classId); });
}

} // namespace Dovrak::Schema
