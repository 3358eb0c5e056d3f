// Times the class designer's writes on the item class of synthetic account sets:
//   dovrak_bench_classschema [runs] [folder]
// adding a field (definition row, column, counter, view, search and view-field rows) and a field
// set-up save (captions, view, view-field rows), each beside the same statements run bare on the
// SQLite C API in one transaction, on 1,000 and on 10,000 items, to show that neither depends on
// the number of items. Prints one line per measurement and the ratios of the medians.
//
//   dovrak_bench_classschema valued <account set>
// adds three fields valued from other classes to the item class of that account set (for
// dovrak_bench_itemlist on a widened item view).

#include "basicdata/core/classschema.h"
#include "bench/benchsupport.h"
#include "bench/benchtiming.h"
#include "bench/sqlitetrace.h"
#include "bench/synthetic.h"
#include "common/db/connection.h"
#include "common/db/query.h"
#include "common/db/transaction.h"
#include "common/platform/commandline.h"
#include "schema/classviews.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace {

// The bare statements below write this class out as a literal (fitemclassid = 3) and name its
// table icitem and its view vICItem, so another value here needs those strings changed too.
// Otherwise the designer's calls and the bare statements would work on different classes.
constexpr int BenchItemClass = 3;
// Works out to 9003, the ftypeid under which the bare statements keep the class's rows in
// tblFindInfoEntry2 and tblViewDesc.
constexpr int BenchListType = BenchItemClass + 6000;

// The list is taken by value, so sorting it leaves the caller's order alone. It must hold at least
// one time, because the smallest and largest are read from its two ends.
void benchReport(const QString &what, QList<double> milliseconds)
{
    std::sort(milliseconds.begin(), milliseconds.end());
    std::printf("%-52s runs %3lld  min %8.2f ms  median %8.2f ms  max %8.2f ms\n", qPrintable(what), qint64(milliseconds.size()),
                milliseconds.first(), Dovrak::Bench::median(milliseconds), milliseconds.last());
}

// Runs one statement with its values already written in. No row callback is given, so a SELECT is
// stepped through and its rows dropped. Returns false after printing SQLite's message and the
// statement; undoing an open transaction is left to the caller.
bool benchRun(sqlite3 *connection, const QString &sql)
{
    char *message = nullptr;
    if (sqlite3_exec(connection, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    // SQLite may leave the message null even on an error, hence the "?". A message it does set is
    // allocated by SQLite and has to be released with sqlite3_free, for which null is harmless.
    std::fprintf(stderr, "%s\n%s\n", message ? message : "?", qPrintable(sql));
    sqlite3_free(message);
    return false;
}

// Makes an SQL text literal by doubling each single quote: O'Neil becomes 'O''Neil'. The bare
// statements bind no values, so a caption with a quote in it would otherwise end its literal
// early. The copy is needed because replace changes the string it is called on.
QString benchQuoted(const QString &text)
{
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// The view statement the item class gets once `field` (a text field) is one of its definitions,
// worked out in a transaction that is then undone.
QString benchViewAfterAdding(const QSqlDatabase &db, const QString &field, int position)
{
    // The definition row and the column have to exist while classViewSelect runs, since the
    // statement wanted is the one for the widened class. SQLite undoes ALTER TABLE with a rollback
    // just as it does a row.
    Dovrak::Db::Transaction transaction(db);
    Dovrak::Db::execute(db,
                        QStringLiteral("INSERT INTO tblTableInfo (fisvisible, finterid, fitemclassid, fname, fFieldName, "
                                       "fFieldType) VALUES (1, ?, 3, ?, ?, 1)"),
                        {position, field, field});
    Dovrak::Db::execute(db, QStringLiteral("ALTER TABLE icitem ADD COLUMN \"%1\" VARCHAR(100)").arg(field));
    const Dovrak::Result<QString> select = Dovrak::Schema::classViewSelect(db, BenchItemClass);
    // Must come before the bare run, which adds the same column itself and would fail on a
    // duplicate name. The statement text is already held in `select`, so it outlives the rollback.
    transaction.rollback();
    // An empty text stands for failure. The caller then sends CREATE VIEW with nothing after AS,
    // which SQLite rejects, so the bare run fails and is rolled back.
    return select ? *select : QString();
}

// A text field added to the item class by the designer's rule.
double benchAddField(const QSqlDatabase &db, const QString &field)
{
    // The timed work reports whether the field was added; main stops the program when any of the
    // four times is negative. Caption and field name are the same text, as in the bare INSERT,
    // which uses %2 for both.
    return Dovrak::Bench::timed([&] {
        Dovrak::BasicData::NewFieldInput input;
        input.caption = field;
        input.fieldName = field;
        const Dovrak::Status added = Dovrak::BasicData::addField(db, BenchItemClass, input);
        if (!added)
            std::fprintf(stderr, "%s\n", qPrintable(added.error()));
        return added.ok();
    });
}

// The same statements run bare: definition row, column, counter, entry number, view, search and
// view-field rows, in one transaction.
double benchAddFieldBare(const QSqlDatabase &db, const QString &field)
{
    // The position and the view text are worked out before the clock starts, so the bare time
    // holds only the statements themselves.
    const int position =
        Dovrak::Db::scalar(db, QStringLiteral("SELECT max(finterid) + 1 FROM tblTableInfo WHERE fitemclassid = 3"))->toInt();
    const QString view = benchViewAfterAdding(db, field, position);
    // This is the handle beneath `db`, not a second connection, so the bare statements work on the
    // same connection as the designer's rule.
    sqlite3 *connection = Dovrak::Bench::sqliteHandle(db);
    return Dovrak::Bench::timed([&] {
        const QString name = benchQuoted(field);
        // The order matters: the column is added before the view that may name it, and the old
        // view is dropped before its name is used again. SQLite does not resolve a view's columns
        // when it is created, so the one-row SELECT is what compiles it. The result of SELECT
        // max(fEntryId) is dropped; the statement is there for its cost, and the search row gets a
        // fixed entry number of 1000.
        const QString statements[] = {
            QStringLiteral("BEGIN IMMEDIATE"),
            QStringLiteral("INSERT INTO tblTableInfo (fisvisible, finterid, fitemclassid, fname, fFieldName, fNumberDec, "
                           "FMaxNumber, FMinNumber, fDefaultValue, fisNull, fValueItemID, fItemType, fFieldType) "
                           "VALUES (1, %1, 3, %2, %2, NULL, NULL, NULL, NULL, 0, 0, '', 1)")
                .arg(position)
                .arg(name),
            QStringLiteral("ALTER TABLE icitem ADD COLUMN \"%1\" VARCHAR(100)").arg(field),
            QStringLiteral("UPDATE tblMaxBillNo SET fbillno = fbillno + 1 WHERE ftypeid = 1001"),
            QStringLiteral("SELECT max(fEntryId) FROM tblFindInfoEntry2 WHERE ftypeid = %1").arg(BenchListType),
            QStringLiteral("DROP VIEW IF EXISTS vICItem"),
            QStringLiteral("CREATE VIEW vICItem AS ") + view,
            QStringLiteral("SELECT * FROM vICItem LIMIT 1"),
            QStringLiteral("INSERT INTO tblFindInfoEntry2 (ftypeid, fFieldName, fTitleName, fNumType, fItemClassId, fIsDefault, "
                           "fEntryId, fNumberName) VALUES (%1, %2, %2, 2, 0, 1, 1000, 0)")
                .arg(BenchListType)
                .arg(name),
            QStringLiteral("INSERT INTO tblViewDesc (ftypeid, fFieldName, fFieldDesc, fFieldType) VALUES (%1, %2, %2, 0)")
                .arg(BenchListType)
                .arg(name),
            QStringLiteral("COMMIT"),
        };
        // Stops at the first failing statement and rolls back, so that no transaction stays open
        // on the connection shared with `db`.
        for (const QString &sql : statements) {
            if (!benchRun(connection, sql)) {
                benchRun(connection, QStringLiteral("ROLLBACK"));
                return false;
            }
        }
        return true;
    });
}

// Saves the rows exactly as they were read, so captions and visibility keep their values and only
// the cost of writing is measured. The reading is done before the clock starts.
double benchSetupSave(const QSqlDatabase &db)
{
    const QList<Dovrak::BasicData::FieldSetupRow> rows = Dovrak::BasicData::readFieldSetup(db, BenchItemClass).value();
    return Dovrak::Bench::timed([&] { return Dovrak::BasicData::saveFieldSetup(db, BenchItemClass, rows).ok(); });
}

// Writes back the set-up the class already has. Rows, view text and descriptions are all read
// before the clock starts; the descriptions have to be, because the timed part deletes them from
// tblViewDesc before putting them back.
double benchSetupSaveBare(const QSqlDatabase &db)
{
    const QList<Dovrak::BasicData::FieldSetupRow> rows = Dovrak::BasicData::readFieldSetup(db, BenchItemClass).value();
    const QString view = Dovrak::Schema::classViewSelect(db, BenchItemClass).value();
    QStringList descriptions;
    Dovrak::Result<QSqlQuery> read = Dovrak::Db::select(
        db, QStringLiteral("SELECT fFieldName, fFieldDesc, fFieldType FROM tblViewDesc WHERE ftypeid = ?"), {BenchListType});
    // Turns each stored description into a finished INSERT. Name and description go in through one
    // two-argument arg call, so a percent sign in the first is not taken for the place of the
    // second.
    while (read && read->next())
        descriptions.append(QStringLiteral("INSERT INTO tblViewDesc (ftypeid, fFieldName, fFieldDesc, fFieldType) "
                                           "VALUES (%1, %2, %3, %4)")
                                .arg(BenchListType)
                                .arg(benchQuoted(read->value(0).toString()), benchQuoted(read->value(1).toString()))
                                .arg(read->value(2).toInt()));
    sqlite3 *connection = Dovrak::Bench::sqliteHandle(db);
    return Dovrak::Bench::timed([&] {
        QStringList statements{QStringLiteral("BEGIN IMMEDIATE")};
        // Starts at the row firstSavedSetupRow gives for the class; rows before it get no UPDATE.
        for (qsizetype i = Dovrak::BasicData::firstSavedSetupRow(BenchItemClass); i < rows.size(); ++i)
            statements.append(
                QStringLiteral("UPDATE tblTableInfo SET fisvisible = %1, fname = %2 WHERE finterid = %3 AND fitemclassid = 3")
                    .arg(rows.at(i).visible ? 1 : 0)
                    .arg(benchQuoted(rows.at(i).caption))
                    .arg(rows.at(i).position));
        statements << QStringLiteral("DROP VIEW IF EXISTS vICItem") << QStringLiteral("CREATE VIEW vICItem AS ") + view
                   << QStringLiteral("SELECT * FROM vICItem LIMIT 1")
                   << QStringLiteral("DELETE FROM tblViewDesc WHERE ftypeid = %1").arg(BenchListType);
        // The inserts must follow the DELETE, which would otherwise remove them as well, and
        // COMMIT must come last.
        statements << descriptions << QStringLiteral("COMMIT");
        for (const QString &sql : statements) {
            if (!benchRun(connection, sql)) {
                benchRun(connection, QStringLiteral("ROLLBACK"));
                return false;
            }
        }
        return true;
    });
}

// Returns the program's exit code. It stops at the first field that cannot be added; no
// transaction is opened here around the three calls, so this function does not take back fields
// added before the failure.
int benchAddValuedFields(const QString &path)
{
    const Dovrak::Result<QSqlDatabase> opened = Dovrak::Db::openAccountSet(path, QStringLiteral("bench-valued"));
    if (!opened) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.error()));
        return 1;
    }
    const struct
    {
        const char16_t *caption;
        const char16_t *name;
        int valueClass;
    } fields[] = {{u"主供应商", u"FBenchSupplier", 2}, {u"主仓库", u"FBenchStock", 4}, {u"负责人", u"FBenchKeeper", 9}};
    for (const auto &field : fields) {
        Dovrak::BasicData::NewFieldInput input;
        input.caption = QString::fromUtf16(field.caption);
        input.fieldName = QString::fromUtf16(field.name);
        // The class whose entries supply the field's values. benchAddField leaves this at its
        // default, which is how its fields differ from these.
        input.valueClassId = field.valueClass;
        input.valueClassKind = QStringLiteral("0");
        const Dovrak::Status added = Dovrak::BasicData::addField(*opened, BenchItemClass, input);
        if (!added) {
            std::fprintf(stderr, "%s\n", qPrintable(added.error()));
            return 1;
        }
    }
    std::printf("three valued fields added to the item class of %s\n", qPrintable(path));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("runs"), QStringLiteral("timed runs of each measurement (11)"),
                                 QStringLiteral("[runs]"));
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("folder that keeps the account sets between runs"),
                                 QStringLiteral("[folder]"));
    Dovrak::CommandLine::read(parser, app,
                              QStringLiteral("Times the class designer's new field and field set-up save on 1,000 and 10,000 "
                                             "items, beside the same statements run bare.\n"
                                             "dovrak_bench_classschema valued <account set>: adds three fields valued from "
                                             "other classes to the item class of that set."));
    const QStringList args = parser.positionalArguments();
    // Checked before the first argument is read as a number, since toInt would turn this word into
    // 0. With no second argument the path passed on is an empty text.
    if (args.value(0) == u"valued")
        return benchAddValuedFields(args.value(1));
    const int runs = args.value(0, QStringLiteral("11")).toInt();
    // Removed with its contents when main returns, so without a folder argument the account sets
    // are made afresh at every start.
    QTemporaryDir scratch;
    const QString folder = args.size() > 1 ? args.at(1) : scratch.path();

    for (int items : {1000, 10000}) {
        Dovrak::Bench::SyntheticSize size;
        size.items = items;
        // Held at the same figure for both sets, so that they differ in the number of items alone.
        size.lines = 1000;
        const Dovrak::Result<QString> kept = Dovrak::Bench::keptSetPath(folder, QStringLiteral("classschema-%1.kx").arg(items));
        if (!kept) {
            std::fprintf(stderr, "%s\n", qPrintable(kept.error()));
            return 1;
        }
        const QString path = *kept;
        // A set found in the folder is used as it stands, including the fields earlier starts
        // added to it; nothing here removes them.
        if (!QFile::exists(path)) {
            std::printf("making %d items in %s\n", items, qPrintable(path));
            if (const Dovrak::Status made = Dovrak::Bench::makeSyntheticAccountSet(path, size); !made) {
                std::fprintf(stderr, "%s\n", qPrintable(made.error()));
                return 1;
            }
        }
        // Each size gets its own connection name, because Qt registers connections by name.
        const Dovrak::Result<QSqlDatabase> opened = Dovrak::Db::openAccountSet(path,
                                                                               QStringLiteral("bench-classschema-%1").arg(items));
        if (!opened) {
            std::fprintf(stderr, "%s\n", qPrintable(opened.error()));
            return 1;
        }
        const QSqlDatabase db = *opened;
        // The last five digits of the clock in milliseconds, for example 12345, giving
        // FBenchR12345x1 and FBenchB12345x1 in run 0. Columns from earlier starts stay in a kept
        // set, and a column name cannot be added twice.
        const QString tag = QString::number(QDateTime::currentMSecsSinceEpoch() % 100000);
        QList<double> rule;
        QList<double> bare;
        QList<double> setup;
        QList<double> setupBare;
        // In turns, so that a busy moment of the machine weighs on both alike; the first pair unmeasured.
        for (int run = -1; run < runs; ++run) {
            // The rule and its bare statements take turns going first.
            const bool bareFirst = run % 2 != 0;
            // In C++ -1 % 2 is -1, so the test against 0 counts run -1 as odd and the bare side
            // goes first there. With the default 11 runs the rule goes first in the six even ones
            // and the bare side in the five odd ones. B and R keep the two columns of a run apart.
            double addedBare = bareFirst ? benchAddFieldBare(db, QStringLiteral("FBenchB%1x%2").arg(tag).arg(run + 1)) : 0;
            const double added = benchAddField(db, QStringLiteral("FBenchR%1x%2").arg(tag).arg(run + 1));
            if (!bareFirst)
                addedBare = benchAddFieldBare(db, QStringLiteral("FBenchB%1x%2").arg(tag).arg(run + 1));
            // The saves follow both additions, so the two sides work on a class of the same width,
            // which grows from run to run.
            double savedBare = bareFirst ? benchSetupSaveBare(db) : 0;
            const double saved = benchSetupSave(db);
            if (!bareFirst)
                savedBare = benchSetupSaveBare(db);
            // Stands before the skip of run -1, so a failure in the unmeasured pair ends the
            // program too.
            if (added < 0 || addedBare < 0 || saved < 0 || savedBare < 0)
                return 1;
            if (run < 0)
                continue;
            rule.append(added);
            bare.append(addedBare);
            setup.append(saved);
            setupBare.append(savedBare);
        }
        benchReport(QStringLiteral("%1 items: new field on the item class").arg(items), rule);
        benchReport(QStringLiteral("%1 items: the same statements bare").arg(items), bare);
        benchReport(QStringLiteral("%1 items: field set-up save").arg(items), setup);
        benchReport(QStringLiteral("%1 items: the same statements bare").arg(items), setupBare);
        Dovrak::Bench::printRatio(QStringLiteral("%1 items: new field").arg(items), Dovrak::Bench::median(rule),
                                  Dovrak::Bench::median(bare), 1.5);
        Dovrak::Bench::printRatio(QStringLiteral("%1 items: field set-up save").arg(items), Dovrak::Bench::median(setup),
                                  Dovrak::Bench::median(setupBare), 1.5);
    }
    Dovrak::Bench::printReference(QStringLiteral("the class designer's writes"),
                                  QStringLiteral("the same statements written out with their values and run bare on the SQLite "
                                                 "C API in one transaction on the same connection; the two take turns"));
    Dovrak::Bench::printPeakMemory();
    // The ratios do not affect the exit code: it is 0 once both sizes have been measured.
    return 0;
}
