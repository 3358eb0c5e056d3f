// Times the basic-data export and import of the item class on a synthetic account set:
//   dovrak_bench_imexport [--lines N] [--items N] [--warehouses N] [--cache FOLDER] [--runs N]
//                         [--import-rows N] [--export-only]
// The set (by default 10,000 items with opening balances, 20 warehouses and 1,000,000 bill lines) is
// made once and kept in the cache folder. Measured, each several times:
//   - the export of the item class to an .xlsx file, beside its SELECT run bare on the SQLite C API
//     (every row stepped, every column read) plus writeSpreadsheet of the same rows alone;
//   - the import in overwrite mode, on a fresh copy, of that file read back and grown to 100,000 item
//     rows (--import-rows) by copies of its item rows under new codes: the set's items are updated in
//     place and the copies added as new items. Its statements, recorded on a run of their own, are
//     run again with their values bare on the SQLite C API on another fresh copy, in the batches the
//     import commits; the target is 15 s for 100,000 rows;
//   - the peak memory of the process.

#include "bench/benchsupport.h"
#include "bench/benchtiming.h"
#include "bench/sqlitetrace.h"
#include "common/db/connection.h"
#include "common/io/spreadsheetreader.h"
#include "common/io/spreadsheetwriter.h"
#include "setup/core/imexport.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

void reportImExport(const char *what, QList<double> milliseconds)
{
    std::sort(milliseconds.begin(), milliseconds.end());
    std::printf("%-52s min %9.1f ms  median %9.1f ms  max %9.1f ms\n", what, milliseconds.first(), Bench::median(milliseconds),
                milliseconds.last());
}

bool freshCopy(const QString &source, const QString &copy)
{
    for (const QString &suffix : {u""_s, u"-wal"_s, u"-shm"_s})
        QFile::remove(copy + suffix);
    return QFile::copy(source, copy);
}

struct ExportRun
{
    double exportMs = -1;
    double sheetMs = -1; // exportSheet alone, run again after the export
    QString select;      // the export's SELECT with its values
    QList<QVariantList> rows;
};

ExportRun timedExport(const QString &path, const QString &file)
{
    ExportRun run;
    {
        const Result<QSqlDatabase> db = Db::openAccountSet(path, u"imexportbench"_s);
        if (!db)
            return run;
        QStringList statements;
        sqlite3 *handle = Bench::sqliteHandle(*db);
        if (handle)
            Bench::startStatementTrace(handle, &statements);
        QElapsedTimer timer;
        timer.start();
        const Result<int> written = Setup::exportBasicInfo(*db, Setup::ItemClassId, file);
        const double elapsed = timer.nsecsElapsed() / 1e6;
        if (handle)
            Bench::stopStatementTrace(handle);
        if (!written) {
            std::fprintf(stderr, "%s\n", qPrintable(written.error()));
        } else {
            run.exportMs = elapsed;
            for (const QString &statement : statements) {
                if (statement.startsWith(u"SELECT a.fisdetail"_s))
                    run.select = statement;
            }
            timer.restart();
            const Result<QList<QVariantList>> rows = Setup::exportSheet(*db, Setup::ItemClassId);
            run.sheetMs = timer.nsecsElapsed() / 1e6;
            if (rows)
                run.rows = *rows;
        }
    }
    Db::closeConnection(u"imexportbench"_s);
    return run;
}

// The exported sheet grown to `rows` data rows: its own rows, then copies of its item rows (not its
// categories) whose codes end in "-1", "-2" and so on, each a new item in overwrite mode.
QList<QVariantList> grownSheet(const QList<QVariantList> &exported, int rows)
{
    QList<QVariantList> items;
    for (qsizetype row = 1; row < exported.size(); ++row) {
        if (exported.at(row).value(2).toString() != Setup::CategoryYes)
            items.append(exported.at(row));
    }
    QList<QVariantList> sheet = exported.mid(0, qMin<qsizetype>(exported.size(), rows + 1));
    for (int copy = 1; !items.isEmpty() && sheet.size() <= rows; ++copy) {
        for (qsizetype item = 0; item < items.size() && sheet.size() <= rows; ++item) {
            QVariantList row = items.at(item);
            row[1] = QString(row.at(1).toString() + u'-' + QString::number(copy));
            sheet.append(row);
        }
    }
    return sheet;
}

// The import of `sheet` in overwrite mode on the file at `path`; its statements go to `statements`
// when given (the time then counts the recording as well).
double timedImport(const QString &path, const QList<QVariantList> &sheet, QStringList *statements, int *correct)
{
    double elapsed = -1;
    {
        const Result<QSqlDatabase> db = Db::openAccountSet(path, u"imexportbench"_s);
        if (!db)
            return -1;
        const Result<QList<Setup::ImportField>> fields = Setup::loadImportFields(*db, Setup::ItemClassId);
        sqlite3 *handle = Bench::sqliteHandle(*db);
        if (!fields || !handle)
            return -1;
        const QList<int> mapping = Setup::mapColumns(Setup::sheetColumns(sheet), fields->size());
        if (statements) {
            statements->clear();
            Bench::startStatementTrace(handle, statements);
        }
        QElapsedTimer timer;
        timer.start();
        const Result<Setup::ImportOutcome> outcome = Setup::importSummary(*db, {Setup::ItemClassId, Setup::ImportMode::Overwrite},
                                                                          sheet, *fields, mapping);
        elapsed = timer.nsecsElapsed() / 1e6;
        if (statements) {
            Bench::stopStatementTrace(handle);
            // SQLite traces what a statement runs inside itself (the table of PRAGMA table_info) as a
            // comment: it runs again with its statement.
            statements->removeIf([](const QString &statement) { return statement.startsWith(u"--"_s); });
        }
        if (!outcome) {
            std::fprintf(stderr, "%s\n", qPrintable(outcome.error()));
            elapsed = -1;
        } else {
            *correct = outcome->counts.correct;
            if (outcome->counts.failed > 0)
                std::fprintf(stderr, "%d rows failed, the first: %s\n", outcome->counts.failed, qPrintable(outcome->log.first()));
        }
    }
    Db::closeConnection(u"imexportbench"_s);
    return elapsed;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const Bench::SyntheticOptions options(u"3"_s);
    const QCommandLineOption exportOnlyOption(u"export-only"_s, u"measure the export only"_s);
    const QCommandLineOption importRowsOption(u"import-rows"_s, u"data rows of the imported sheet"_s, u"n"_s, u"100000"_s);
    parser.addOptions(
        {options.lines, options.items, options.warehouses, options.cache, options.runs, exportOnlyOption, importRowsOption});
    parser.addHelpOption();
    parser.process(app);
    const int runs = options.runCount(parser);

    const Bench::SyntheticSize size = options.size(parser);
    const Result<QString> cached = Bench::cachedSyntheticAccountSet(parser.value(options.cache), size);
    if (!cached) {
        std::fprintf(stderr, "%s\n", qPrintable(cached.error()));
        return 1;
    }
    QTemporaryDir scratch;
    const QString work = QDir(scratch.path()).filePath(u"work.kx"_s);
    const QString file = QDir(scratch.path()).filePath(u"货品.xlsx"_s);

    // Export: the same set, read only.
    QList<double> exports;
    QList<double> bareExports;
    QList<double> sheets;
    QList<double> selects;
    QList<double> writers;
    qsizetype exportedRows = 0;
    for (int run = 0; run < runs; ++run) {
        if (!freshCopy(*cached, work))
            return 1;
        const ExportRun exported = timedExport(work, file);
        if (exported.exportMs < 0 || exported.select.isEmpty())
            return 1;
        // On a fresh copy of its own, as the export had: neither finds the pages of the other.
        if (!freshCopy(*cached, work))
            return 1;
        const double select = Bench::timedBareStatements(work, {exported.select}, true);
        QElapsedTimer timer;
        timer.start();
        const Status written = writeSpreadsheet(QDir(scratch.path()).filePath(u"bare.xlsx"_s), exported.rows);
        const double writer = timer.nsecsElapsed() / 1e6;
        if (select < 0 || !written)
            return 1;
        exports.append(exported.exportMs);
        bareExports.append(select + writer);
        sheets.append(exported.sheetMs);
        selects.append(select);
        writers.append(writer);
        exportedRows = exported.rows.size() - 1;
    }
    std::printf("%lld bill lines, %lld entries exported:\n", size.lines, qint64(exportedRows));
    reportImExport("  export of the item class:", exports);
    reportImExport("  bare SELECT + writeSpreadsheet alone:", bareExports);
    reportImExport("    of which the bare SELECT:", selects);
    reportImExport("    of which writeSpreadsheet:", writers);
    reportImExport("  the export's rows alone (exportSheet, again):", sheets);
    Bench::printReference(QStringLiteral("the export"),
                          QStringLiteral("the export's SELECT (recorded with its values) run bare on the SQLite C API on a "
                                         "fresh copy, every column read, plus writeSpreadsheet alone on the same rows"));
    Bench::printRatio(QStringLiteral("the export of the item class"), Bench::median(exports), Bench::median(bareExports), 1.5);
    if (parser.isSet(exportOnlyOption)) {
        Bench::printPeakMemory();
        return 0;
    }

    // Import of the exported file, overwrite mode.
    QElapsedTimer reading;
    reading.start();
    const Result<QList<QVariantList>> exportedSheet = readSpreadsheet(file, u"Sheet1"_s);
    if (!exportedSheet) {
        std::fprintf(stderr, "%s\n", qPrintable(exportedSheet.error()));
        return 1;
    }
    std::printf("  reading the file back: %.1f ms\n", reading.nsecsElapsed() / 1e6);
    const QList<QVariantList> sheet = grownSheet(*exportedSheet, parser.value(importRowsOption).toInt());
    QList<double> imports;
    QList<double> bareImports;
    QStringList statements;
    int correct = 0;
    // The statements are recorded on a run of their own: the recording (each statement written out
    // with its values) would count in the time.
    if (!freshCopy(*cached, work) || timedImport(work, sheet, &statements, &correct) < 0)
        return 1;
    for (int run = 0; run < runs; ++run) {
        if (!freshCopy(*cached, work))
            return 1;
        const double imported = timedImport(work, sheet, nullptr, &correct);
        if (imported < 0 || !freshCopy(*cached, work))
            return 1;
        const double bare = Bench::timedBareStatements(work, statements, true);
        if (bare < 0)
            return 1;
        imports.append(imported);
        bareImports.append(bare);
    }
    std::printf("%lld rows in the sheet, %d imported, %lld statements:\n", qint64(sheet.size() - 1), correct,
                qint64(statements.size()));
    reportImExport("  import in overwrite mode:", imports);
    reportImExport("  the same statements, bare SQLite:", bareImports);
    std::printf("import of %lld rows: fastest %.1f s (target <= 15 s for 100,000 rows)\n", qint64(sheet.size() - 1),
                *std::min_element(imports.cbegin(), imports.cend()) / 1000);
    Bench::printReference(QStringLiteral("the import"),
                          QStringLiteral("the statements the import ran, recorded with their values, run bare on the SQLite "
                                         "C API on another fresh copy, in the batches the import commits"));
    Bench::printRatio(QStringLiteral("the import in overwrite mode"), Bench::median(imports), Bench::median(bareImports), 1.5);
    Bench::printPeakMemory();
    return 0;
}
