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
        // A view its layout can no longer build (a column the set has lost) stays as it was: the set
        // still opens, and the view is built anew when its layout is saved.
        Status done = Db::execute(db, QStringLiteral("SAVEPOINT line_unit_view"));
        if (done && !rebuildBillView(db, billType))
            done = Db::execute(db, QStringLiteral("ROLLBACK TO line_unit_view"));
        if (done)
            done = Db::execute(db, QStringLiteral("RELEASE line_unit_view"));
        if (!done)
            return done;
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
