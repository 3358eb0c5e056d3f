// Times the basic-data export and import of the item class on a synthetic account set:
//   dovrak_bench_imexport [--lines N] [--items N] [--warehouses N] [--cache FOLDER] [--runs N]
//                         [--import-rows N] [--export-only]
// The set (by default 10,000 items with opening balances, 20 warehouses and 1,000,000 bill lines) is
// made once and kept in the cache folder. Measured, each several times:
//   - the export of the item class to an .xlsx file, beside its SELECT run bare on the SQLite C API
//     (every row stepped, every column read) plus writeSpreadsheet of the same rows alone;
//   - the import in overwrite mode, on a fresh copy, of that file read back and grown to 100,000 item
//     rows (--import-rows) by copies of its item rows under new codes: the set's items are updated in
//     place and the copies added as new items; the target is 15 s for 100,000 rows. Beside it, on
//     another fresh copy, the plain import of the same sheet and mapping on the SQLite C API
//     (plainimport.h), in the same batches; both are checked to leave the same data in the tables
//     they write;
//   - the peak memory of the process.
// Once all is timed and the peak memory printed, every cell of the exported file (read back) is set
// beside a plain reading of the item class (plainitemsheet.h), in the sheet's order, and every cell the
// last import left beside the sheet it imported, entry by entry (a field left blank as the class stores
// a blank): figures to a cent or to their field's decimals where finer, texts exactly, each difference
// printed. Ends with 1 where a cell differs or the two imports left different data.

#include "basicdata/core/typedvalue.h"
#include "bench/benchsupport.h"
#include "bench/benchtiming.h"
#include "bench/plainimport.h"
#include "bench/plainitemsheet.h"
#include "bench/sqlitetrace.h"
#include "common/db/connection.h"
#include "common/io/spreadsheetreader.h"
#include "common/io/spreadsheetwriter.h"
#include "common/report/table.h"
#include "common/stock/openingstock.h"
#include "common/stock/zerorule.h"
#include "setup/core/basicdataimport.h"
#include "setup/core/basicdatasheet.h"
#include "setup/core/imexportclass.h"
#include "setup/core/importfields.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

void reportImExport(const char *what, QList<double> milliseconds)
{
    std::sort(milliseconds.begin(), milliseconds.end());
    std::printf("%-52s min %9.1f ms  median %9.1f ms  max %9.1f ms\n", what, milliseconds.first(), Bench::median(milliseconds),
                milliseconds.last());
}

// A copy of the set at `copy`, on the disk before anything is timed: its pages written back while an
// import commits would make the import's syncs wait for them.
bool freshCopy(const QString &source, const QString &copy)
{
    if (const Status copiedSet = Bench::copyAccountSet(source, copy); !copiedSet) {
        std::fprintf(stderr, "%s\n", qPrintable(copiedSet.error()));
        return false;
    }
    QFile copied(copy);
    return copied.open(QIODevice::ReadWrite) && ::fsync(copied.handle()) == 0;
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

// A row of a sheet as cells, as the file holds them, at least `columns` wide.
Bench::ShownRow sheetRow(const QVariantList &row, size_t columns)
{
    Bench::ShownRow cells{Report::RowKind::Data};
    for (qsizetype c = 0; c < qMax(row.size(), qsizetype(columns)); ++c)
        cells.cells.push_back(Bench::variantCell(row.value(c)));
    return cells;
}

// What names an entry of the sheet: whether it is a category, its code (a category's name) and, for a
// category, its parent's name, which tell every entry of the item class from the others.
QString entryKey(const Bench::CellRow &cells)
{
    const auto text = [&](size_t c) {
        const Bench::Cell cell = c < cells.size() ? cells[c] : Bench::Cell();
        if (const auto *figure = std::get_if<double>(&cell))
            return QString::number(*figure, 'g', 17);
        const auto *written = std::get_if<QString>(&cell);
        return written ? *written : QString();
    };
    const bool category = !text(2).isEmpty();
    return text(2) + u'\x1f' + text(1) + (category ? u'\x1f' + text(3) : QString());
}

// Runs `check` on the set at `path` opened read-only on the SQLite C API; false where it cannot be opened.
bool onPlainConnection(const QString &path, const std::function<bool(sqlite3 *)> &check)
{
    sqlite3 *db = nullptr;
    const bool opened = Bench::openPlainConnection(path, SQLITE_OPEN_READONLY, &db) == SQLITE_OK;
    if (!opened)
        std::printf("the account set cannot be read plainly: %s\n", sqlite3_errmsg(db));
    const bool checked = opened && check(db);
    sqlite3_close(db);
    return checked;
}

// The end of the comparison of `what`'s cells with the plain reading on `db`: where the reading failed,
// that it failed with its error (no cell was found to differ); else whether a cell differs, said in a line.
bool comparedCells(const char *what, bool read, const Bench::RowComparison &comparison, qint64 checkedRows, qint64 expectedRows,
                   sqlite3 *db)
{
    if (!read) {
        std::printf("%s's cells could not be compared: the plain reading failed: %s\n", what, sqlite3_errmsg(db));
        return false;
    }
    if (comparison.finish(checkedRows, expectedRows))
        return true;
    std::printf("%s's cells differ from their plain reading's\n", what);
    return false;
}

// Whether every cell of the exported file `sheet` (read back) is the plain reading's of the set on
// `db`, row by row in the sheet's order, the headings first.
bool sameExportedCells(sqlite3 *db, const QList<QVariantList> &sheet)
{
    const Bench::Plain::ItemSheetReading reading(db);
    Bench::RowComparison comparison({.what = u"the exported file"_s, .keyColumns = 2}, reading.decimals());
    const size_t columns = reading.headings().size();
    const Bench::ShownRow headings{Report::RowKind::Data, reading.headings()};
    const Bench::ShownRow shownHeadings = sheetRow(sheet.value(0), columns);
    comparison.compare(1, sheet.isEmpty() ? nullptr : &shownHeadings, &headings);
    qsizetype row = 1;
    const bool read = reading.forEachRow([&](const Bench::CellRow &cells) {
        const Bench::ShownRow expected{Report::RowKind::Data, cells};
        const Bench::ShownRow shown = sheetRow(sheet.value(row), columns);
        comparison.compare(row + 1, row < sheet.size() ? &shown : nullptr, &expected);
        ++row;
    });
    for (qsizetype extra = read ? row : sheet.size(); extra < sheet.size(); ++extra) {
        const Bench::ShownRow shown = sheetRow(sheet.at(extra), columns);
        comparison.compare(extra + 1, &shown, nullptr);
    }
    return comparedCells("the exported file", read, comparison, sheet.size(), row, db);
}

// Whether the item class on `db` after an import in overwrite mode holds every entry of `sheet` with
// the sheet's cells and no other entry, each entry found by its key (its row of the sheet named in the
// differences printed).
bool sameImportedEntries(sqlite3 *db, const QList<QVariantList> &sheet)
{
    const Bench::Plain::ItemSheetReading reading(db);
    const size_t columns = reading.headings().size();
    QHash<QString, qsizetype> places;
    for (qsizetype r = 1; r < sheet.size(); ++r)
        places.insert(entryKey(sheetRow(sheet.at(r), columns).cells), r);
    Bench::RowComparison comparison({.what = u"the imported entries"_s, .keyColumns = 2}, reading.decimals());
    std::vector<bool> met(size_t(sheet.size()), false);
    qsizetype unknown = 0;
    qsizetype entries = 0;
    const bool read = reading.forEachRow([&](const Bench::CellRow &cells) {
        ++entries;
        const Bench::ShownRow left{Report::RowKind::Data, cells};
        const auto found = places.find(entryKey(cells));
        if (found == places.end()) {
            comparison.compare(sheet.size() + ++unknown, &left, nullptr);
            return;
        }
        met[size_t(*found)] = true;
        Bench::ShownRow expected = sheetRow(sheet.at(*found), columns);
        // An item's field left blank in the sheet is stored as the class stores a blank.
        const bool category = !std::holds_alternative<std::monostate>(expected.cells[2]);
        for (size_t c = 0; !category && c < columns; ++c) {
            if (std::holds_alternative<std::monostate>(expected.cells[c]))
                expected.cells[c] = reading.storedBlanks()[c];
        }
        comparison.compare(*found + 1, &left, &expected);
    });
    for (qsizetype r = 1; read && r < sheet.size(); ++r) {
        if (!met[size_t(r)]) {
            const Bench::ShownRow expected = sheetRow(sheet.at(r), columns);
            comparison.compare(r + 1, nullptr, &expected);
        }
    }
    return comparedCells("the imported entries", read, comparison, entries, sheet.size() - 1, db)
        && places.size() == sheet.size() - 1;
}

// What an import on a fresh copy did: its time, its rows written and the batches it committed, and
// the tables it wrote, digested.
struct ImportRun
{
    double ms = -1;
    int written = 0;
    int batches = 0;
    std::vector<Bench::Plain::TableDigest> tables;
};

// Runs `import` on the account set at `path`, given the item class's import fields and the mapping of
// `sheet`, timed; then digests the tables it wrote. The time is -1 on a failure (printed).
ImportRun onImportConnection(
    const QString &path, const QList<QVariantList> &sheet,
    const std::function<bool(const QSqlDatabase &, const QList<Setup::ImportField> &, const QList<int> &, ImportRun *)> &import)
{
    ImportRun run;
    {
        const Result<QSqlDatabase> db = Db::openAccountSet(path, u"imexportbench"_s);
        if (!db)
            return run;
        const Result<QList<Setup::ImportField>> fields = Setup::loadImportFields(*db, Setup::ItemClassId);
        sqlite3 *handle = Bench::sqliteHandle(*db);
        if (!fields || !handle)
            return run;
        const QList<int> mapping = Setup::mapColumns(Setup::sheetColumns(sheet), fields->size());
        QElapsedTimer timer;
        timer.start();
        const bool imported = import(*db, *fields, mapping, &run);
        run.ms = imported ? timer.nsecsElapsed() / 1e6 : -1;
        if (imported)
            run.tables = Bench::Plain::writtenTables(handle);
    }
    Db::closeConnection(u"imexportbench"_s);
    return run;
}

// The import of `sheet` in overwrite mode on the file at `path`.
ImportRun timedImport(const QString &path, const QList<QVariantList> &sheet)
{
    return onImportConnection(
        path, sheet,
        [&](const QSqlDatabase &db, const QList<Setup::ImportField> &fields, const QList<int> &mapping, ImportRun *run) {
            // The batches of the plain import, whatever the machine's load: a batch bounded by its time
            // would end sooner where the machine is busy, and set fewer rows beside the plain import's.
            Setup::ImportBatching batching;
            batching.milliseconds = 0;
            batching.committed = [run](const Setup::ImportCounts &, int) {
                ++run->batches;
                return true;
            };
            const Result<Setup::ImportOutcome> outcome = Setup::importSummary(
                db, {Setup::ItemClassId, Setup::ImportMode::Overwrite}, sheet, fields, mapping, {}, batching);
            if (!outcome) {
                std::fprintf(stderr, "%s\n", qPrintable(outcome.error()));
                return false;
            }
            run->written = outcome->counts.correct;
            if (outcome->counts.failed > 0)
                std::fprintf(stderr, "%d rows failed, the first: %s\n", outcome->counts.failed, qPrintable(outcome->log.first()));
            return outcome->stoppedAtRow == 0;
        });
}

// The import's field list as the plain import takes it.
QList<Bench::Plain::ImportField> plainFields(const QList<Setup::ImportField> &fields)
{
    using Plain = Bench::Plain::ImportField;
    QList<Plain> plain;
    for (const Setup::ImportField &field : fields) {
        const Plain::Role role = field.role == Setup::ImportField::Role::Value ? Plain::Role::Value
            : field.role == Setup::ImportField::Role::CategoryFlag             ? Plain::Role::CategoryFlag
                                                                               : Plain::Role::Other;
        Plain::Kind kind = Plain::Kind::Text;
        if (field.valueKind == 0)
            kind = Plain::Kind::TreeEntry;
        else if (field.valueKind == 1)
            kind = Plain::Kind::ListEntry;
        else if (field.fieldType == BasicData::NumberField || field.fieldType == BasicData::CurrencyField)
            kind = Plain::Kind::Number;
        else if (field.fieldType == BasicData::DateField)
            kind = Plain::Kind::Date;
        plain.append({role, field.fieldName, field.caption, kind, field.valueClassId});
    }
    return plain;
}

// The plain import of the same sheet on the file at `path`, reading what the import reads before its
// rows (the zero rule, the carry-forward) in its time as well.
ImportRun timedPlainImport(const QString &path, const QList<QVariantList> &sheet)
{
    return onImportConnection(
        path, sheet,
        [&](const QSqlDatabase &db, const QList<Setup::ImportField> &fields, const QList<int> &mapping, ImportRun *run) {
            const Result<Stock::ZeroRule> rule = Stock::ZeroRule::read(db);
            const Result<Stock::OpeningStock> opening = Stock::OpeningStock::read(db);
            if (!rule || !opening || opening->hasCarryForward()) {
                std::fprintf(stderr, "the plain import needs the zero rule and an account set without a carry-forward\n");
                return false;
            }
            const QList<Bench::Plain::ImportField> plain = plainFields(fields);
            Bench::Plain::ImportTally tally;
            const bool done = Bench::Plain::importItems(
                Bench::sqliteHandle(db), {sheet, plain, mapping, rule->heldQuantityDecimals(), Setup::DefaultImportBatchRows},
                &tally);
            run->written = tally.written;
            run->batches = tally.batches;
            if (tally.failed > 0)
                std::fprintf(stderr, "plain import: %d rows failed\n", tally.failed);
            return done;
        });
}

// Whether the import and the plain import left the same data, each table's rows and digest printed
// where they differ.
bool sameWrites(const ImportRun &import, const ImportRun &plain)
{
    bool same = import.written == plain.written && import.tables.size() == plain.tables.size() && !import.tables.empty();
    for (size_t t = 0; t < qMin(import.tables.size(), plain.tables.size()); ++t) {
        const Bench::Plain::TableDigest &a = import.tables[t];
        const Bench::Plain::TableDigest &b = plain.tables[t];
        if (a == b)
            continue;
        same = false;
        std::printf("  %s differs: import %lld rows, digest %016llx; plain %lld rows, digest %016llx\n", a.table.c_str(), a.rows,
                    static_cast<unsigned long long>(a.digest), b.rows, static_cast<unsigned long long>(b.digest));
    }
    if (!same)
        std::printf("  the import and the plain import wrote different data (rows written: %d and %d)\n", import.written,
                    plain.written);
    return same;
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
    // The plain import's copy: the import's last stays in `work` to be compared once all is timed.
    const QString plainWork = QDir(scratch.path()).filePath(u"plain.kx"_s);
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

    // The file read back, its cells compared once all is timed.
    QElapsedTimer reading;
    reading.start();
    const Result<QList<QVariantList>> exportedSheet = readSpreadsheet(file, u"Sheet1"_s);
    if (!exportedSheet) {
        std::fprintf(stderr, "%s\n", qPrintable(exportedSheet.error()));
        return 1;
    }
    std::printf("  reading the file back: %.1f ms\n", reading.nsecsElapsed() / 1e6);
    if (parser.isSet(exportOnlyOption)) {
        Bench::printPeakMemory();
        return onPlainConnection(*cached, [&](sqlite3 *db) { return sameExportedCells(db, *exportedSheet); }) ? 0 : 1;
    }

    // Import of the exported file, overwrite mode.
    const QList<QVariantList> sheet = grownSheet(*exportedSheet, parser.value(importRowsOption).toInt());
    QList<double> imports;
    QList<double> plainImports;
    ImportRun imported;
    ImportRun plain;
    bool sameData = true;
    for (int run = 0; run < runs; ++run) {
        // Each on a fresh copy of its own: neither finds the pages or the rows of the other.
        if (!freshCopy(*cached, work))
            return 1;
        imported = timedImport(work, sheet);
        if (imported.ms < 0 || !freshCopy(*cached, plainWork))
            return 1;
        plain = timedPlainImport(plainWork, sheet);
        if (plain.ms < 0)
            return 1;
        sameData = sameWrites(imported, plain) && sameData;
        imports.append(imported.ms);
        plainImports.append(plain.ms);
    }
    std::printf("%lld rows in the sheet, %d imported in %d batches; the plain import %d in %d batches, %s:\n",
                qint64(sheet.size() - 1), imported.written, imported.batches, plain.written, plain.batches,
                sameData ? "the same data" : "NOT the same data");
    for (const Bench::Plain::TableDigest &table : imported.tables)
        std::printf("  %-14s %8lld rows, digest %016llx\n", table.table.c_str(), table.rows,
                    static_cast<unsigned long long>(table.digest));
    reportImExport("  import in overwrite mode:", imports);
    reportImExport("  the plain import on the SQLite C API:", plainImports);
    std::printf("import of %lld rows: fastest %.1f s (target <= 15 s for 100,000 rows)\n", qint64(sheet.size() - 1),
                *std::min_element(imports.cbegin(), imports.cend()) / 1000);
    Bench::printReference(
        QStringLiteral("the import"),
        QStringLiteral("a plain import of the same sheet and mapping on the SQLite C API on another fresh "
                       "copy, owing nothing to the program's code: each statement prepared once, values bound, "
                       "the items of a batch's codes and their opening figures read once a batch, categories "
                       "and named entries once a batch, the counter read and written once a batch, what an "
                       "opening change moves added to current stock and the rows left empty removed at the "
                       "batch's end, the same batches with a savepoint a row (its journal in memory); checked to "
                       "leave the same data"));
    Bench::printRatio(QStringLiteral("the import in overwrite mode"), Bench::median(imports), Bench::median(plainImports), 1.5);
    Bench::printPeakMemory();
    // The cells, once all is timed: the import's last copy is still in `work`.
    const bool exportSame = onPlainConnection(*cached, [&](sqlite3 *db) { return sameExportedCells(db, *exportedSheet); });
    const bool importSame = onPlainConnection(work, [&](sqlite3 *db) { return sameImportedEntries(db, sheet); });
    if (!sameData)
        std::printf("the import and the plain import left different data\n");
    return sameData && exportSame && importSame ? 0 : 1;
}
