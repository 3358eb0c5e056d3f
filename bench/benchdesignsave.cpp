// Times the save of the bill-window designer on a synthetic account set:
//   dovrak_bench_designsave [--lines N] [--cache FOLDER] [--list-cache FOLDER]
// The set (by default 10,000 items, 20 warehouses and 1,000,000 bill lines) is made once and kept in
// the cache folder. Measured, on fresh copies, each several times:
//   - the designer's save of the transfer design with two header fields and two grid columns added
//     (the statements it runs are recorded once, on a save not timed);
//   - the same statements, as recorded with their values, run bare on the SQLite C API in one
//     BEGIN IMMEDIATE … COMMIT on another fresh copy.
// Both are measured again on a set of 10,000 lines: adding a column rewrites no rows, so the times
// should not grow with the lines. With --list-cache, a copy of the set whose transfers have three
// more reference header fields (工程, 部门, 职员, filled on every transfer) is kept there under the
// cache's file name, for dovrak_bench_billlist --cache FOLDER to time the list against it.

#include "bench/benchsupport.h"
#include "bench/benchtiming.h"
#include "bench/sqlitetrace.h"
#include "bench/synthetic.h"
#include "common/db/connection.h"
#include "common/db/query.h"
#include "setup/core/billdesign.h"
#include "setup/core/designsave.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int DesignSaveRuns = 5;

struct DesignSaveTimes
{
    QList<double> save;
    QList<double> bare;
};

void reportDesignSave(const char *what, QList<double> milliseconds)
{
    std::sort(milliseconds.begin(), milliseconds.end());
    std::printf("%-44s min %8.1f ms  median %8.1f ms  max %8.1f ms\n", what, milliseconds.first(), Bench::median(milliseconds),
                milliseconds.last());
}

// The transfer design with two header fields and two grid columns added: a 工程 look-up and a text
// field, a floating-point and a date column.
Setup::BillDesign widenedTransferDesign(const QSqlDatabase &db, bool *ok)
{
    Setup::BillDesign design({9, u"仓库调拨单"_s, u"vDB"_s, u"D"_s});
    *ok = Setup::loadDesign(db, design).ok();
    design.addHeaderField();
    design.header().last().kind = u"1"_s;
    design.header().last().classId = u"8"_s;
    design.addHeaderField();
    design.addGridColumn();
    design.columns().last().dataType = u"2"_s;
    design.addGridColumn();
    design.columns().last().dataType = u"6"_s;
    return design;
}

// A copy of `source` at `copy` (Bench::copyAccountSet); false, the reason printed, where it cannot be made.
bool copied(const QString &source, const QString &copy)
{
    const Status done = Bench::copyAccountSet(source, copy);
    if (!done)
        std::fprintf(stderr, "%s\n", qPrintable(done.error()));
    return done.ok();
}

// The designer's save on a copy of `source`; with `statements`, the statements it ran go there (the
// trace takes time of its own: a timed save runs without it).
double timedDesignSave(const QString &source, const QString &copy, QStringList *statements = nullptr)
{
    if (!copied(source, copy))
        return -1;
    double elapsed = -1;
    {
        const Result<QSqlDatabase> db = Db::openAccountSet(copy, u"designsave"_s);
        if (!db)
            return -1;
        bool loaded = false;
        const Setup::BillDesign design = widenedTransferDesign(*db, &loaded);
        sqlite3 *handle = Bench::sqliteHandle(*db);
        if (!loaded || !handle)
            return -1;
        if (statements) {
            statements->clear();
            Bench::startStatementTrace(handle, statements);
        }
        QElapsedTimer timer;
        timer.start();
        const Status saved = Setup::saveDesign(*db, design);
        elapsed = timer.nsecsElapsed() / 1e6;
        if (statements)
            Bench::stopStatementTrace(handle);
        if (!saved) {
            std::fprintf(stderr, "%s\n%s\n", qPrintable(saved.error()), qPrintable(saved.details()));
            elapsed = -1;
        }
    }
    Db::closeConnection(u"designsave"_s);
    return elapsed;
}

// The recorded statements on a copy of `source`, bare: one connection as the program sets it up,
// every statement prepared, stepped to its end and finalised.
double timedBareOnCopy(const QString &source, const QString &copy, const QStringList &statements)
{
    if (!copied(source, copy))
        return -1;
    return Bench::timedBareStatements(copy, statements, false);
}

bool measureDesignSave(const QString &source, const QString &scratch, qint64 lines)
{
    DesignSaveTimes times;
    QStringList statements;
    // The statements recorded once (not counted), then the save and its bare statements in turns,
    // each on a fresh copy, the bare ones first in every second run.
    if (timedDesignSave(source, QDir(scratch).filePath(u"save.kx"_s), &statements) < 0)
        return false;
    for (int run = 0; run < DesignSaveRuns; ++run) {
        const bool bareFirst = run % 2 != 0;
        double bare = bareFirst ? timedBareOnCopy(source, QDir(scratch).filePath(u"bare.kx"_s), statements) : 0;
        const double saved = timedDesignSave(source, QDir(scratch).filePath(u"save.kx"_s));
        if (!bareFirst)
            bare = timedBareOnCopy(source, QDir(scratch).filePath(u"bare.kx"_s), statements);
        if (saved < 0 || bare < 0)
            return false;
        times.save.append(saved);
        times.bare.append(bare);
    }
    std::printf("%lld bill lines, %lld statements in the save:\n", lines, qint64(statements.size()));
    reportDesignSave("  designer's save (2 header, 2 grid fields):", times.save);
    reportDesignSave("  the same statements, bare SQLite:", times.bare);
    Bench::printRatio(QStringLiteral("the designer's save, %1 bill lines").arg(lines), Bench::median(times.save),
                      Bench::median(times.bare));
    return true;
}

// A copy of `source` whose transfers have three more reference header fields, each filled.
bool keepWidenedListSet(const QString &source, const QString &target)
{
    QDir().mkpath(QFileInfo(target).absolutePath());
    if (!copied(source, target))
        return false;
    bool ok = false;
    {
        const Result<QSqlDatabase> db = Db::openAccountSet(target, u"designlist"_s);
        if (!db)
            return false;
        Setup::BillDesign design({9, u"仓库调拨单"_s, u"vDB"_s, u"D"_s});
        ok = Setup::loadDesign(*db, design).ok();
        const std::pair<int, QString> classes[] = {{8, u"tblGC"_s}, {5, u"tblDepartment"_s}, {9, u"tblEmp"_s}};
        for (const auto &[classId, table] : classes) {
            design.addHeaderField();
            design.header().last().kind = u"1"_s;
            design.header().last().classId = QString::number(classId);
        }
        const Status saved = ok ? Setup::saveDesign(*db, design) : Status::failure(u"load"_s);
        ok = saved.ok();
        if (!saved)
            std::fprintf(stderr, "%s\n", qPrintable(saved.error()));
        for (qsizetype i = 0; ok && i < 3; ++i) {
            const Setup::HeaderItem &field = design.header().at(design.header().size() - 3 + i);
            const QString table = classes[i].second;
            // Records for the look-ups to find, then every transfer names one of them.
            ok = Db::execute(
                     *db,
                     u"INSERT OR IGNORE INTO %1 (fitemid, fnumber, fname) VALUES (900001, 'B1', '甲'), (900002, 'B2', '乙')"_s
                         .arg(table))
                     .ok()
                && Db::execute(
                       *db, u"UPDATE icstockbill SET \"%1\" = 900001 + finterid % 2 WHERE ftrantype = 9"_s.arg(field.fieldName))
                       .ok();
        }
    }
    Db::closeConnection(u"designlist"_s);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption linesOption(u"lines"_s, u"bill lines of the synthetic account set"_s, u"N"_s, u"1000000"_s);
    const QCommandLineOption cacheOption(
        u"cache"_s, u"folder of the synthetic account sets"_s, u"FOLDER"_s,
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)).filePath(u"dovrak-bench"_s));
    const QCommandLineOption listOption(u"list-cache"_s, u"folder to keep the set with three more transfer fields in"_s,
                                        u"FOLDER"_s);
    parser.addOptions({linesOption, cacheOption, listOption});
    parser.addHelpOption();
    parser.process(app);

    QTemporaryDir scratch;
    Bench::printReference(QStringLiteral("the designer's save"),
                          QStringLiteral("the statements the save ran, recorded with their values, run bare on the SQLite C "
                                         "API in one BEGIN IMMEDIATE … COMMIT on another fresh copy, as the program sets a "
                                         "connection up; the two take turns going first"));
    for (const qint64 lines : {parser.value(linesOption).toLongLong(), qint64(10000)}) {
        Bench::SyntheticSize size;
        size.lines = lines;
        const Result<QString> cached = Bench::cachedSyntheticAccountSet(parser.value(cacheOption), size);
        if (!cached) {
            std::fprintf(stderr, "%s\n", qPrintable(cached.error()));
            return 1;
        }
        if (!measureDesignSave(*cached, scratch.path(), lines))
            return 1;
        if (parser.isSet(listOption) && lines == parser.value(linesOption).toLongLong()) {
            const QString target = QDir(parser.value(listOption)).filePath(QFileInfo(*cached).fileName());
            if (!keepWidenedListSet(*cached, target))
                return 1;
            std::printf("kept %s\n", qPrintable(target));
        }
    }
    Bench::printPeakMemory();
    return 0;
}
