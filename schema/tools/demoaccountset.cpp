/*
 * Builds a demonstration account set from the schema, a business script and a folder of print
 * templates. The work is done in a side file next to the target: it is created, opened under its
 * own connection, filled inside one transaction, compacted and closed, and only then renamed to
 * the final path. The steps pass a Status along and stop at the first failure, so a failed fill
 * leaves an earlier file at the target as it was.
 */
#include "schema/tools/demoaccountset.h"

#include "common/db/connection.h"
#include "common/db/query.h"
#include "common/db/transaction.h"
#include "common/stock/stockposting.h"
#include "common/stock/stockrebuild.h"
#include "schema/accountset.h"
#include "schema/billviews.h"
#include "schema/loadedcounters.h"
#include "schema/sqlscript.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

namespace Dovrak::Schema {

namespace {

const QString Connection = QStringLiteral("dovrak-demo-builder");
constexpr int StockLedgerBillType = 1000;

// Report titles by report kind, for the rows of tblReportPrint.
const QHash<int, QString> ReportNames = {
    {60, QStringLiteral("即时库存")},
    {61, QStringLiteral("即时库存(按批次)")},
    {62, QStringLiteral("收发单据汇总表")},
    {63, QStringLiteral("收发存明细表")},
    {64, QStringLiteral("存量比较表")},
    {65, QStringLiteral("存量比较表(按批次)")},
    {66, QStringLiteral("收发存日报表")},
    {67, QStringLiteral("收发存日报表(按仓库汇总)")},
    {68, QStringLiteral("收发存汇总表")},
    {70, QStringLiteral("收发存时间段报表")},
    {71, QStringLiteral("收发存时间段报表(按仓库汇总)")},
    {74, QStringLiteral("库存台账")},
    {100, QStringLiteral("供应商采购汇总表")},
    {102, QStringLiteral("入库汇总表(按工程)")},
    {106, QStringLiteral("客户产品销售汇总表")},
    {108, QStringLiteral("产品销售汇总表")},
    {110, QStringLiteral("入库汇总表(按货品)")},
    {111, QStringLiteral("产品销售汇总表(不含客户)")},
    {200, QStringLiteral("领料汇总表")},
};

// The business script dated in the last three months up to `today` (the same month repeated early
// in the year), so that the demonstration looks current.
QString datedScript(QString script, const QDate &today)
{
    const int month = today.month();
    // In May this gives 3, 4, 5; in February 1, 1, 2; in January 1, 1, 1. Stopping at 1 keeps the
    // dates inside the single year that {YEAR} stands for.
    const int months[] = {qMax(1, month - 2), qMax(1, month - 1), month};
    for (int i = 0; i < 3; ++i) {
        // {M1} becomes a plain number and {MM1} a two-digit one, so March gives 3 and 03. The
        // braces are part of the search text, which keeps the two marks apart.
        script.replace(QStringLiteral("{M%1}").arg(i + 1), QString::number(months[i]));
        script.replace(QStringLiteral("{MM%1}").arg(i + 1), QStringLiteral("%1").arg(months[i], 2, 10, QChar(u'0')));
    }
    script.replace(QStringLiteral("{YEAR}"), QString::number(today.year()));
    script.replace(QStringLiteral("{YY}"), QStringLiteral("%1").arg(today.year() % 100, 2, 10, QChar(u'0')));
    return script;
}

// Stores one template file. The match must come from the pattern in insertTemplates: capture 1 is
// the kind of template and capture 2 its number, which becomes the row's key value.
Status insertTemplate(const QSqlDatabase &db, const QFileInfo &file, const QRegularExpressionMatch &name)
{
    QFile content(file.absoluteFilePath());
    if (!content.open(QIODevice::ReadOnly))
        return Status::failure(file.absoluteFilePath() + QStringLiteral(": ") + content.errorString());
    const QByteArray bytes = content.readAll();
    const int code = name.captured(2).toInt();
    // The stock ledger (1000) is a row of the bill template list, whichever name its file ships under.
    if (name.captured(1) == QStringLiteral("bill") || code == StockLedgerBillType)
        return Db::execute(
            db,
            QStringLiteral("INSERT OR REPLACE INTO tblBillPrint (ftypeid, fFileName, fViewName, fcontent) VALUES (?, ?, ?, ?)"),
            {code, file.fileName(), billViewName(code), bytes});
    // A kind that ReportNames does not list is still stored; value() then supplies a default
    // QString as its title.
    return Db::execute(
        db,
        QStringLiteral("INSERT OR REPLACE INTO tblReportPrint (finterid, fFileName, fReportName, fcontent) VALUES (?, ?, ?, ?)"),
        {code, file.fileName(), ReportNames.value(code), bytes});
}

Status insertTemplates(const QSqlDatabase &db, const QString &folder)
{
    // The whole file name must fit: bill-7.grf gives bill and 7, while a .grf file named otherwise
    // is passed over without an error.
    static const QRegularExpression pattern(QStringLiteral("^(bill|report)-(\\d+)\\.grf$"));
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.grf")}, QDir::Files, QDir::Name);
    for (const QFileInfo &file : files) {
        const QRegularExpressionMatch name = pattern.match(file.fileName());
        if (!name.hasMatch())
            continue;
        const Status inserted = insertTemplate(db, file, name);
        if (!inserted)
            return inserted;
    }
    return {};
}

// The script is read before the transaction begins, so an unreadable file fails without touching
// the database.
Status fillBusiness(const QSqlDatabase &db, const QString &businessScript, const QString &templateFolder, const QDate &today)
{
    QFile file(businessScript);
    if (!file.open(QIODevice::ReadOnly))
        return Status::failure(businessScript + QStringLiteral(": ") + file.errorString());
    const QString script = datedScript(QString::fromUtf8(file.readAll()), today);
    // The order matters: stock is computed from the bills the script inserts, zero rows can be
    // removed only once stock exists, and the counters are raised after the data is in. A step
    // runs only if the previous one succeeded, so the Status returned is that of the first
    // failure.
    return Db::inTransaction(db, [&] {
        Status done = runSqlScript(db, script);
        if (done)
            done = Stock::rebuildTimeStock(db);
        if (done)
            done = Stock::removeZeroStockRows(db);
        if (done)
            done = raiseCountersToData(db);
        if (done)
            done = insertTemplates(db, templateFolder);
        return done;
    });
}

} // namespace

Status buildDemoAccountSet(const QString &path, const QString &businessScript, const QString &templateFolder, const QDate &today)
{
    const QString building = path + QStringLiteral(".building");
    // Clears what an interrupted run may have left, so the build starts without a file.
    QFile::remove(building);
    Status done = createAccountSet(building, today);
    if (!done)
        return done;
    {
        // The enclosing block ends this handle's life before closeConnection, because Qt expects
        // no QSqlDatabase copy to remain when its connection is removed.
        const Result<QSqlDatabase> db = Db::openAccountSet(building, Connection);
        if (!db)
            return Status::failure(db.error());
        done = fillBusiness(*db, businessScript, templateFolder, today);
        // SQLite refuses VACUUM inside a transaction, so it has to wait until fillBusiness has
        // returned.
        if (done)
            done = Db::execute(*db, QStringLiteral("VACUUM"));
        // The shipped template is one self-contained file in rollback-journal mode, which can be read
        // where the program is installed read-only; the program switches its copies to a log.
        if (done)
            done = Db::execute(*db, QStringLiteral("PRAGMA journal_mode = DELETE"));
    }
    Db::closeConnection(Connection);
    if (done) {
        // QFile::rename does not overwrite an existing file, so the old set has to go first; this
        // is reached only after a complete build.
        QFile::remove(path);
        if (!QFile::rename(building, path))
            done = Status::failure(QStringLiteral("%1: 无法改名为 %2").arg(building, path));
    }
    if (!done)
        QFile::remove(building);
    return done;
}

} // namespace Dovrak::Schema
