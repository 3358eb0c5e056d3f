/*
 * Creates the four empty tables on the connection a test passes in, so that template storage can
 * be exercised without a real account set.
 */
#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>

// The template tables as the account set declares them, made in a test database.
namespace Dovrak::Print::Testing {

// The statements run in order and stop at the first failure, which leaves the earlier tables in
// place. A second call on the same database returns false, since the tables already exist.
inline bool createTemplateTables(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("CREATE TABLE tblBillPrint (ftypeid integer, fFileName text, fViewName text, "
                                 "fcontent blob)"))
        && q.exec(QStringLiteral("CREATE TABLE tblReportPrint (finterid integer, fFileName text, "
                                 "fReportName text, fcontent blob)"))
        && q.exec(QStringLiteral("CREATE TABLE tblSelfReport (noid integer, freportname text, freporttype text, "
                                 "fsql text, fModuleName blob)"))
        && q.exec(QStringLiteral("CREATE TABLE tblViewDesc (fTypeid integer, fFieldName text, fFieldDesc text)"));
}

} // namespace Dovrak::Print::Testing
