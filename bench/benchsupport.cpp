#include "bench/benchsupport.h"

#include "common/db/connection.h"
#include "common/stock/readingconnection.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace Dovrak::Bench {

SyntheticOptions::SyntheticOptions(const QString &runsDefault, const QString &runsHelp)
    : lines(QStringLiteral("lines"), QStringLiteral("bill lines of the set"), QStringLiteral("n"), QStringLiteral("1000000")),
      items(QStringLiteral("items"), QStringLiteral("items of the set"), QStringLiteral("n"), QStringLiteral("10000")),
      warehouses(QStringLiteral("warehouses"), QStringLiteral("warehouses of the set"), QStringLiteral("n"),
                 QStringLiteral("20")),
      runs(QStringLiteral("runs"), runsHelp, QStringLiteral("n"), runsDefault),
      cache(QStringLiteral("cache"), QStringLiteral("folder that keeps the synthetic set between runs"), QStringLiteral("folder"),
            QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)).filePath(QStringLiteral("dovrak-bench")))
{ }

SyntheticSize SyntheticOptions::size(const QCommandLineParser &parser) const
{
    SyntheticSize size;
    size.lines = parser.value(lines).toLongLong();
    size.items = parser.value(items).toInt();
    size.warehouses = parser.value(warehouses).toInt();
    return size;
}

int SyntheticOptions::runCount(const QCommandLineParser &parser) const
{
    return qMax(1, parser.value(runs).toInt());
}

Result<QString> readySyntheticSet(const QString &cacheFolder, const SyntheticSize &size)
{
    QElapsedTimer timer;
    timer.start();
    Result<QString> cached = cachedSyntheticAccountSet(cacheFolder, size);
    if (!cached)
        return cached;
    std::printf("synthetic account set %s: %d items, %d warehouses, %lld lines, ready in %.1f s\n", qPrintable(*cached),
                size.items, size.warehouses, size.lines, timer.nsecsElapsed() / 1e9);
    return cached;
}

Result<QString> copySyntheticSet(const QString &cached, const QString &folder, const QString &fileName)
{
    const QString path = QDir(folder).filePath(fileName);
    if (!QFile::copy(cached, path))
        return Result<QString>::failure(QStringLiteral("cannot copy the synthetic set"));
    return path;
}

Result<QString> freshSyntheticCopy(const QString &cacheFolder, const SyntheticSize &size, const QString &folder)
{
    const Result<QString> cached = readySyntheticSet(cacheFolder, size);
    if (!cached)
        return cached;
    return copySyntheticSet(*cached, folder);
}

bool onReadingConnection(const QString &path, const QString &connectionName,
                         const std::function<bool(const QSqlDatabase &)> &work)
{
    bool ok = false;
    {
        const Result<QSqlDatabase> db = Stock::openReadingConnection(path, connectionName);
        if (db)
            ok = work(*db);
        else
            std::fprintf(stderr, "%s\n", qPrintable(db.error()));
    }
    Db::closeConnection(connectionName);
    return ok;
}

int runOnFreshCopy(const QCommandLineParser &parser, const SyntheticOptions &options, const QString &connectionName,
                   const std::function<bool(const QSqlDatabase &)> &work)
{
    QTemporaryDir scratch;
    const Result<QString> path = freshSyntheticCopy(parser.value(options.cache), options.size(parser), scratch.path());
    if (!path) {
        std::fprintf(stderr, "%s\n", qPrintable(path.error()));
        return 1;
    }
    return onReadingConnection(*path, connectionName, work) ? 0 : 1;
}

qint64 bareSelect(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        std::fprintf(stderr, "bare SQL: %s\n", qPrintable(query.lastError().text()));
        return -1;
    }
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec()) {
        std::fprintf(stderr, "bare SQL: %s\n", qPrintable(query.lastError().text()));
        return -1;
    }
    qint64 rows = 0;
    const int columns = query.record().count();
    while (query.next()) {
        for (int c = 0; c < columns; ++c)
            (void)query.value(c);
        ++rows;
    }
    return rows;
}

} // namespace Dovrak::Bench
