// The list set-up: its store's speed, and a set-up to measure the lists with.
//   dovrak_bench_listsetup store [runs]
//       Loads and saves the set-up of a type with 300 described fields, 100 list columns and 100
//       conditions (tree, columns, conditions; then both saves) on a small synthetic account set,
//       each several times, beside the same statements (recorded once) run bare on the SQLite C API,
//       the two taking turns going first.
//   dovrak_bench_listsetup apply FILE...
//       Saves, through the set-up's own store, 30 columns for the transfer list (type 9: its columns,
//       then further fields of its view; quantity and amount summed, the first five merged) and a
//       width column for the item list (6003: 名称 4000 twips wide, 规格型号 3000) into each account
//       set given. Run dovrak_bench_billlist --cache and dovrak_bench_itemlist on a copy so treated
//       to measure the lists after a set-up, beside the same runs on the untouched sets.

#include "bench/benchsupport.h"
#include "bench/benchtiming.h"
#include "bench/sqlitetrace.h"
#include "bench/synthetic.h"
#include "common/db/connection.h"
#include "common/db/identifiers.h"
#include "common/db/query.h"
#include "common/platform/commandline.h"
#include "setup/core/listsetup.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

// The inserts, saves and reads of the store benchmark all use this one type id. They have to
// agree, because the load checks that it gets back exactly what was written under it.
constexpr int StoreType = 77;

// The list is taken by value, so sorting it leaves the caller's run order alone. It must hold at
// least one time.
void reportListSetupTimes(const char *what, QList<double> milliseconds)
{
    // Read before the sort, since afterwards the first element is the smallest. Times 5, 2, 9, 4
    // give first 5, then sort to 2, 4, 5, 9: min 2, median 5 (index 4 / 2 = 2, the upper of the
    // middle two), max 9.
    const double first = milliseconds.first();
    std::sort(milliseconds.begin(), milliseconds.end());
    std::printf("%-36s first %7.2f ms  min %7.2f ms  median %7.2f ms  max %7.2f ms\n", what, first, milliseconds.first(),
                milliseconds.at(milliseconds.size() / 2), milliseconds.last());
}

// Builds the set-up, records the statements of one load and one save, then times both against
// those statements replayed bare. Needs at least one run, because the report reads the first time
// of each list; main raises smaller numbers to 1.
int benchStore(int runs)
{
    Bench::SyntheticSize size;
    size.items = 100;
    size.lines = 1000;
    QTemporaryDir scratch;
    const QString path = QDir(scratch.path()).filePath(u"listsetup.kx"_s);
    if (const Status made = Bench::makeSyntheticAccountSet(path, size); !made) {
        std::fprintf(stderr, "%s\n", qPrintable(made.error()));
        return 1;
    }
    const Result<QSqlDatabase> opened = Db::openAccountSet(path, u"bench-listsetup"_s);
    if (!opened) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.error()));
        return 1;
    }
    const QSqlDatabase db = *opened;
    QList<Setup::ListColumnRow> columns;
    QList<Setup::ConditionRow> conditions;
    // Every third field also becomes a column and a condition: 0, 3, 6 up to 297, which makes
    // exactly 100 of each. The names are padded to three digits, so field 7 is fField007. An
    // insert that fails shows up later, when the load does not find 300 fields.
    for (int i = 0; i < 300; ++i) {
        const QString field = u"fField%1"_s.arg(i, 3, 10, QLatin1Char('0'));
        const QString caption = u"字段%1:"_s.arg(i, 3, 10, QLatin1Char('0'));
        Db::execute(db, u"INSERT INTO tblViewDesc (ftypeid, fFieldName, fFieldDesc, fFieldType) VALUES (?, ?, ?, 0)"_s,
                    {StoreType, field, caption});
        if (i % 3 == 0 && columns.size() < 100) {
            columns.append(Setup::newListColumnRow({field, caption}));
            conditions.append(Setup::newConditionRow({field, caption}));
        }
    }
    // Saved once before anything is recorded or timed, so that the first load already finds its
    // 100 columns and 100 conditions.
    if (!Setup::saveListColumnRows(db, StoreType, columns) || !Setup::saveConditionRows(db, StoreType, conditions)) {
        std::fprintf(stderr, "the first save failed\n");
        return 1;
    }
    // The statements of one load and of one save, recorded to be run bare.
    QStringList loadStatements;
    QStringList saveStatements;
    // Counts are checked so that a short read is not timed as a fast one. The class choices only
    // have to be readable, as their number is not fixed here.
    const auto load = [&] {
        const Result<QList<Setup::ViewField>> fields = Setup::readViewFields(db, StoreType);
        const Result<QList<Setup::ListColumnRow>> loadedColumns = Setup::readListColumnRows(db, StoreType);
        const Result<QList<std::pair<QString, int>>> classes = Setup::readClassChoices(db);
        const Result<QList<Setup::ConditionRow>> loadedConditions = Setup::readConditionRows(db, StoreType);
        if (!fields || fields->size() != 300 || !loadedColumns || loadedColumns->size() != 100 || !classes || !loadedConditions
            || loadedConditions->size() != 100) {
            std::fprintf(stderr, "the load did not read what was saved\n");
            return false;
        }
        // Later saves write back the rows as the store returned them, no longer the ones built
        // above.
        columns = *loadedColumns;
        conditions = *loadedConditions;
        return true;
    };
    // Both saves run even when the first fails, so that one message can carry the errors of both.
    const auto save = [&] {
        const Status savedColumns = Setup::saveListColumnRows(db, StoreType, columns);
        const Status savedConditions = Setup::saveConditionRows(db, StoreType, conditions);
        if (!savedColumns || !savedConditions)
            std::fprintf(stderr, "%s%s\n", qPrintable(savedColumns.error()), qPrintable(savedConditions.error()));
        return savedColumns.ok() && savedConditions.ok();
    };
    sqlite3 *handle = Bench::sqliteHandle(db);
    if (!handle)
        return 1;
    // The load is recorded before the save, each into its own list, and tracing ends before the
    // timed runs, so they neither bear its cost nor lengthen the lists. The two outcomes are
    // tested only after both traces have stopped.
    Bench::startStatementTrace(handle, &loadStatements);
    const bool loaded = load();
    Bench::stopStatementTrace(handle);
    Bench::startStatementTrace(handle, &saveStatements);
    const bool saved = save();
    Bench::stopStatementTrace(handle);
    if (!loaded || !saved)
        return 1;

    Bench::RunsBeside loads;
    Bench::RunsBeside saves;
    for (int run = 0; run < runs; ++run) {
        // Even runs start with the bare statements and odd runs with the store, so whatever the
        // first leaves warm in the caches helps each side in turn. With 20 runs each side goes
        // first ten times.
        const bool bareFirst = run % 2 == 0;
        // Adds one time to each side whichever goes first, so the two lists stay equally long. A
        // time below zero counts as failure and ends the benchmark.
        const auto pair = [&](Bench::RunsBeside &times, const std::function<bool()> &work, const QStringList &statements,
                              bool readColumns) {
            const auto bare = [&] { times.reference.append(Bench::timedBareStatements(path, statements, readColumns)); };
            if (bareFirst)
                bare();
            times.measured.append(Bench::timed(work));
            if (!bareFirst)
                bare();
            return times.measured.last() >= 0 && times.reference.last() >= 0;
        };
        // The load comes first in each run, so from the second run on its counts also check what
        // the store's save and the bare save before it left behind.
        if (!pair(loads, load, loadStatements, true) || !pair(saves, save, saveStatements, false))
            return 1;
    }
    std::printf("300 described fields, 100 columns, 100 conditions, %d runs\n", runs);
    reportListSetupTimes("load (tree, columns, classes, conditions)", loads.measured);
    reportListSetupTimes("  its statements bare", loads.reference);
    reportListSetupTimes("save (columns and conditions)", saves.measured);
    reportListSetupTimes("  its statements bare", saves.reference);
    Bench::printReference(QStringLiteral("the list set-up's store"),
                          QStringLiteral("the statements of one load (%1) and of one save (%2), recorded with their values "
                                         "and run bare on a connection of their own on the SQLite C API as the program sets "
                                         "one up, every column of a read read; the two take turns going first")
                              .arg(loadStatements.size())
                              .arg(saveStatements.size()));
    // Medians keep a single slow run, often the first, from tipping the ratio.
    Bench::printRatio(QStringLiteral("the load"), Bench::median(loads.measured), Bench::median(loads.reference));
    Bench::printRatio(QStringLiteral("the save"), Bench::median(saves.measured), Bench::median(saves.reference));
    Db::closeConnection(u"bench-listsetup"_s);
    Bench::printPeakMemory();
    return 0;
}

// The columns of a view, in their order.
QStringList listSetupViewColumns(const QSqlDatabase &db, const QString &view)
{
    QStringList names;
    Result<QSqlQuery> query = Db::select(db, u"SELECT name FROM pragma_table_info(?)"_s, {view});
    while (query && query->next())
        names.append(query->value(0).toString());
    return names;
}

// Changes the given file itself. The two lists are saved one after the other with no transaction
// here around both, and the item list is reached only when the transfer list did not fail.
Status applySetUp(const QString &path)
{
    const QString connection = u"bench-listsetup-apply"_s;
    const Result<QSqlDatabase> opened = Db::openAccountSet(path, connection);
    if (!opened)
        return opened.problem();
    const QSqlDatabase db = *opened;
    // A set without the view skips the first part, so this default value must count as success for
    // the item list to be reached.
    Status done;
    // The transfer list: its columns, then further fields of its view, 30 in all.
    if (Db::tableExists(db, u"vDB"_s)) {
        Setup::SetupRows<Setup::ListColumnRow> rows;
        const Result<QList<Setup::ListColumnRow>> loaded = Setup::readListColumnRows(db, 9);
        if (!loaded)
            return loaded.problem();
        rows.setRows(*loaded);
        for (const QString &field : listSetupViewColumns(db, u"vDB"_s)) {
            // Tests the rows held, not the fields offered, since an offered field need not add a
            // row. With 28 rows loaded, two more are added; with 30 or more, none.
            if (rows.rows().size() >= 30)
                break;
            rows.add(Setup::newListColumnRow({field, field}));
        }
        // Runs over the loaded rows as well as the added ones, so earlier summed and merged marks
        // are overwritten. Names are compared in lower case, and rows 0 to 4 are the merged ones.
        for (qsizetype i = 0; i < rows.rows().size(); ++i) {
            Setup::ListColumnRow &row = rows.rows()[i];
            const QString field = row.fieldName.toLower();
            row.summed = field == u"fqty" || field == u"famount";
            row.merged = i < 5;
        }
        done = Setup::saveListColumnRows(db, 9, rows.rows());
        if (done)
            std::printf("%s: %lld columns for the transfer list\n", qPrintable(path), qlonglong(rows.rows().size()));
    }
    // The item list: 名称 wider, and 规格型号 with a width of its own.
    if (done) {
        Setup::SetupRows<Setup::ListColumnRow> rows;
        const Result<QList<Setup::ListColumnRow>> loaded = Setup::readListColumnRows(db, 6003);
        if (!loaded)
            return loaded.problem();
        rows.setRows(*loaded);
        Setup::ListColumnRow model = Setup::newListColumnRow({u"fModel"_s, u"规格型号"_s});
        model.width = 3000;
        // When the row is not added, the width goes to the fModel row already present, found
        // without regard to case.
        if (rows.add(model) != Setup::AddField::Added) {
            for (Setup::ListColumnRow &row : rows.rows()) {
                if (row.fieldName.compare(u"fModel"_s, Qt::CaseInsensitive) == 0)
                    row.width = 3000;
            }
        }
        // Only widens an fName row that is already there; none is added.
        for (Setup::ListColumnRow &row : rows.rows()) {
            if (row.fieldName.compare(u"fName"_s, Qt::CaseInsensitive) == 0)
                row.width = 4000;
        }
        done = Setup::saveListColumnRows(db, 6003, rows.rows());
        if (done)
            std::printf("%s: %lld columns for the item list\n", qPrintable(path), qlonglong(rows.rows().size()));
    }
    // Frees the connection name, which the next file given to apply opens again.
    Db::closeConnection(connection);
    return done;
}

} // namespace

// Returns 0 on success, 1 when the work fails and 2 when the command is unknown or incomplete.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(u"command"_s,
                                 u"store [runs]: times the set-up's store; apply FILE...: saves a set-up to "
                                 "measure the lists with into each account set"_s,
                                 u"store [runs] | apply FILE..."_s);
    CommandLine::read(parser, app, u"The list set-up: its store's speed, and a set-up to measure the lists with."_s);
    const QStringList args = parser.positionalArguments();
    const QString command = args.value(0);
    if (command == u"store")
        return benchStore(std::max(1, args.value(1, u"20"_s).toInt()));
    if (command == u"apply" && args.size() > 1) {
        for (qsizetype i = 1; i < args.size(); ++i) {
            // Stops at the first file that fails; the files before it keep their new set-up.
            if (const Status applied = applySetUp(args.at(i)); !applied) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(args.at(i)), qPrintable(applied.error()));
                return 1;
            }
        }
        return 0;
    }
    std::fprintf(stderr, "usage: dovrak_bench_listsetup store [runs] | apply FILE...\n");
    return 2;
}
