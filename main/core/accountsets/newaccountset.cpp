#include "main/core/accountsets/newaccountset.h"

#include "main/core/accountsets/accountsetconnection.h"

#include "common/db/identifiers.h"
#include "common/db/query.h"
#include "common/db/systeminfo.h"
#include "common/db/transaction.h"
#include "common/platform/apppath.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QStringList>

namespace Dovrak::AccountSets {

QString templatePath()
{
    return programInstallPath() + u'/' + TemplateFileName;
}

QString proposedNewFileName(const QDate &today)
{
    return today.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".kx");
}

// What a new account set loses, in this order. Besides records, stock, bills, balances and users,
// the freed bill numbers go too (the numbering starts again at 1) and the grants of the removed users;
// then the rows of ClearedSystemInfo.
static const QStringList ClearStatements = {
    QStringLiteral("DELETE FROM icstockbill"),
    QStringLiteral("DELETE FROM icstockbillentry"),
    QStringLiteral("DELETE FROM tblItem"),
    QStringLiteral("DELETE FROM tblSupply"),
    QStringLiteral("DELETE FROM tblOrganization"),
    QStringLiteral("DELETE FROM icitem"),
    QStringLiteral("DELETE FROM tblStock"),
    QStringLiteral("DELETE FROM tblDepartment"),
    QStringLiteral("DELETE FROM tblEmp"),
    QStringLiteral("DELETE FROM tblTimeStock"),
    QStringLiteral("DELETE FROM tblUser WHERE fuserid <> 1"),
    QStringLiteral("UPDATE tblUser SET fPassword = ''"),
    QStringLiteral("DELETE FROM tblUserPrivillenge WHERE fuserid <> 1"),
    QStringLiteral("UPDATE tblMaxBillNo SET fbillno = 0"),
    QStringLiteral("DELETE FROM tblBillNoAdd"),
    QStringLiteral("DELETE FROM tblStockbal"),
    QStringLiteral("DELETE FROM tblGC"),
};

// The rows of tblSystemInfo a new account set loses: the start information, the account-set name,
// the carry-forward base period and the re-dating mark.
static const QList<Db::SystemInfo::Row> ClearedSystemInfo = {
    Db::SystemInfo::StartYear,        Db::SystemInfo::StartPeriod,        Db::SystemInfo::PeriodCount,
    Db::SystemInfo::CurrentYear,      Db::SystemInfo::CurrentPeriod,      Db::SystemInfo::AccountSetName,
    Db::SystemInfo::CarryForwardYear, Db::SystemInfo::CarryForwardPeriod, Db::SystemInfo::Demonstration,
};

// The tables of the tree classes (the fixed ones and those users defined), which hold the records.
static Result<QStringList> classTables(const QSqlDatabase &db)
{
    auto query = Db::select(db,
                            QStringLiteral("SELECT DISTINCT fItemTable FROM tblItemClass "
                                           "WHERE fItemType = '0' AND fItemTable <> ''"));
    if (!query)
        return Result<QStringList>::failure(query.error());
    QStringList tables;
    while (query.value().next()) {
        const QString table = query.value().value(0).toString().trimmed();
        auto quoted = Db::checkedIdentifier(table);
        if (!quoted)
            return Result<QStringList>::failure(quoted.error());
        if (Db::tableExists(db, table))
            tables.append(quoted.value());
    }
    return tables;
}

static Status clearTables(const QSqlDatabase &db)
{
    for (const QString &statement : ClearStatements) {
        if (const Status done = Db::execute(db, statement); !done)
            return done;
    }
    if (const Status done = Db::SystemInfo::remove(db, ClearedSystemInfo); !done)
        return done;
    auto tables = classTables(db);
    if (!tables)
        return Status::failure(tables.error());
    for (const QString &table : tables.value()) {
        if (const Status done = Db::execute(db, QStringLiteral("DELETE FROM ") + table); !done)
            return done;
    }
    return {};
}

Status clearNewAccountSet(const QString &path)
{
    return withAccountSet(path, [](const QSqlDatabase &db) { return Db::inTransaction(db, [&] { return clearTables(db); }); });
}

static NewAccountSetResult failed(NewAccountSetResult::Kind kind, const QString &message, const QString &details = QString())
{
    return {kind, message, details};
}

NewAccountSetResult createNewAccountSet(const QString &templateFile, const QString &target)
{
    if (!QFileInfo(templateFile).isFile())
        return failed(NewAccountSetResult::TemplateMissing, MsgTemplateMissing);
    if (QFileInfo::exists(target))
        return failed(NewAccountSetResult::TargetExists, MsgTargetExists);

    // The copy is emptied while it is still a work file, and then rewritten whole, so that nothing of
    // the demonstration data stays behind in its free pages. Its journal is kept in memory: a work
    // file that does not reach the end is thrown away anyway.
    bool clearFailed = false;
    CopyOptions options;
    options.placement = WholeFile::NoReplace;
    options.workingSet = true;
    options.prepare = [&clearFailed](const QSqlDatabase &db) {
        Status done = Db::execute(db, QStringLiteral("PRAGMA journal_mode = MEMORY"));
        if (done)
            done = Db::inTransaction(db, [&] { return clearTables(db); });
        clearFailed = !done;
        if (done)
            done = Db::execute(db, QStringLiteral("VACUUM"));
        return done;
    };
    const FileStatus made = copyAccountSet(templateFile, target, options);
    if (made.ok())
        return {};
    if (QFileInfo::exists(target))
        return failed(NewAccountSetResult::TargetExists, MsgTargetExists, made.error);
    if (clearFailed)
        return failed(NewAccountSetResult::ClearFailed, made.message, made.error);
    return failed(NewAccountSetResult::CopyFailed, made.message, made.error);
}

} // namespace Dovrak::AccountSets
