#include "views.h"

#include "billviews.h"
#include "classviews.h"
#include "sqlscript.h"

namespace Dovrak::Schema {

Status rebuildReportViews(const QSqlDatabase &db)
{
    const Result<QString> script = readScript(QStringLiteral(":/schema/report-views.sql"));
    if (!script)
        return Status::failure(script.error());
    return runSqlScript(db, *script);
}

Status rebuildAllViews(const QSqlDatabase &db)
{
    for (const int billType : billViewTypes()) {
        const Status built = rebuildBillView(db, billType);
        if (!built)
            return built;
    }
    const Result<QList<int>> classes = classViewClasses(db);
    if (!classes)
        return Status::failure(classes.error());
    for (const int classId : *classes) {
        const Status built = rebuildClassView(db, classId);
        if (!built)
            return built;
    }
    return rebuildReportViews(db);
}

Status rebuildAllViewDescriptions(const QSqlDatabase &db)
{
    for (const int billType : billViewTypes()) {
        const Status written = rebuildBillViewDescription(db, billType);
        if (!written)
            return written;
    }
    const Result<QList<int>> classes = classViewClasses(db);
    if (!classes)
        return Status::failure(classes.error());
    for (const int classId : *classes) {
        const Status written = rebuildClassViewDescription(db, classId);
        if (!written)
            return written;
    }
    return {};
}

} // namespace Dovrak::Schema
