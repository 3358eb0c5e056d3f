// Times the save of a stored bill opened again with some of its lines changed, on a synthetic account
// set shaped like a business after some years:
//   dovrak_bench_reopenedsave [--lines N] [--items N] [--warehouses N] [--cache FOLDER] [--bills N]
//                             [--synchronous off|normal|full] [--case 1|2|3]
// The set (by default 10,000 items, 20 warehouses, 1,000,000 bill lines) is made once and kept in the
// cache folder; every run works on a fresh copy, its items kept in units of the set's list. Three
// cases, each of --bills bills: one line changed of 20, five of 20, and one of 200 (--case: that one
// alone, so that a profiler's count of a run is the count of one case). First the bills of
// every kind and colour are stored (receipts, issues, stocktakes, transfers; red receipts, issues and
// transfers), and the copy is copied again for the reference. Then each bill is opened in a bill model
// as the entry window opens it, the case's lines' quantities raised by one (on every third bill its
// first changed line also takes another item; on one bill in four its first changed line keeps its
// quantity and its amount grows by a 256th, a change below half a held unit; on one in four the list of
// stored lines the draft names leaves out a line) and the draft saved through the bill engine
// (updateBill), beside the plainest write of those changes on the SQLite C API (plainchange.h)
// on the other copy, the two in turn, each going first in every other round. Each save is timed in the
// processor time of the saving thread (the figure compared: the wait for the disk at the commit is
// both sides' alike) and in wall time; each case is printed on a line of its own with its ratio. The
// statements of the first save of each side in each case are printed. Once all is timed, both copies
// are set beside each other column by column (every bill, every line, every current-stock row) and
// each one's stock beside a plain rebuild from the bills (stockcells.h); ends with 1 where anything
// differs.

#include "bench/benchsupport.h"
#include "bench/benchtiming.h"
#include "bench/plainchange.h"
#include "bench/sqlitetrace.h"
#include "bench/stockcells.h"
#include "bills/core/billengine.h"
#include "bills/core/billmodel.h"
#include "bills/core/codelookup.h"
#include "bills/core/entrylayout.h"
#include "common/db/connection.h"
#include "common/db/query.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <optional>

using namespace Dovrak;

namespace {

constexpr int FirstItemId = 1000;
constexpr int FirstWarehouseId = 100;
// The most lines a bill of the cases has.
constexpr int LinesPerBill = 200;
constexpr qint64 OperatorId = 1;
const QString Connection = QStringLiteral("bench");

// A case: bills of `lines` lines, `changed` of them changed.
struct SaveCase
{
    const char *name;
    int lines;
    int changed;
};
constexpr SaveCase Cases[] = {{"one line of 20", 20, 1}, {"five lines of 20", 20, 5}, {"one line of 200", 200, 1}};

// A stored bill and the change made to it.
struct Round
{
    int saveCase = 0;
    int type = 0;
    bool red = false;
    qint64 bill = 0;
    Bills::BillDraft draft;  // the draft the bill model makes of the bill changed
    Bench::BillChange plain; // the same change for the reference
};

// `lines` lines of different items, whole quantities at a price of 10.
Bills::BillDraft storedDraft(int type, bool red, int lines, const Bench::SyntheticSize &size, QRandomGenerator &random)
{
    Bills::BillDraft draft;
    draft.billType = type;
    draft.date = QDate(2024, 12, 30);
    draft.rob = red ? 1 : 0;
    const int stock1 = FirstWarehouseId + int(random.bounded(size.warehouses));
    int stock2 = 0;
    if (type == 9) {
        do
            stock2 = FirstWarehouseId + int(random.bounded(size.warehouses));
        while (stock2 == stock1 && size.warehouses > 1);
    }
    draft.headerFields = {{QStringLiteral("fstockid1"), stock1}, {QStringLiteral("fstockid2"), stock2}};
    draft.lineColumns = {QStringLiteral("fitemid"), QStringLiteral("fqty"), QStringLiteral("fprice"), QStringLiteral("famount"),
                         QStringLiteral("fPriceKept")};
    QSet<int> items;
    while (items.size() < std::min(lines, size.items))
        items.insert(FirstItemId + int(random.bounded(size.items)));
    const double sign = red ? -1 : 1;
    for (const int item : std::as_const(items)) {
        const double qty = sign * double(1 + random.bounded(20));
        draft.lines.append({0, {item, qty, 10.0, qty * 10, 1}});
    }
    return draft;
}

// The column of `role` in the model's layout; fails when there is none.
int roleColumn(const Bills::BillModel &model, int role)
{
    const int column = model.layout().roleColumn(role);
    if (column <= 0)
        std::fprintf(stderr, "the layout of type %d has no column of role %d\n", model.layout().billType(), role);
    return column;
}

// How a round's change differs from the usual one, that the save must take as it comes.
enum class ChangeShape {
    Usual,
    // The first changed line's amount grows by a 256th and its quantity stays: a change below half a
    // held unit (and half a cent), which moves stock by exactly that.
    BelowHalfAUnit,
    // The list of the bill's stored lines that the draft names leaves out a line that is not changed:
    // the save cannot take the list for the bill's lines and reads them.
    StoredLineLeftOut,
};

// The amount a change below half a held unit adds.
constexpr double BelowHalfACent = 1.0 / 256;

// Opens `round`'s bill in a bill model as the entry window does, raises the quantity of each of `lines`
// by one shown unit (the amount following at the line's price) and puts on each line of `otherItems`
// (by line) that item, as `shape` asks; the draft the model makes and the changes as the reference
// writes them.
bool changeInModel(const QSqlDatabase &db, Round &round, const QList<int> &lines, const QMap<int, Bills::CodeRecord> &otherItems,
                   ChangeShape shape)
{
    const Result<Bills::BillLayout> layout = Bills::readEntryLayout(db, round.type);
    if (!layout) {
        std::fprintf(stderr, "layout: %s\n", qPrintable(layout.error()));
        return false;
    }
    Bills::BillModel model(*layout);
    if (const Status loaded = model.load(db, Bills::BillContext{round.type, Bills::BillMode::Modify, round.bill}); !loaded) {
        std::fprintf(stderr, "load: %s\n", qPrintable(loaded.error()));
        return false;
    }
    const int qty = roleColumn(model, Bills::Role::Qty);
    const int price = roleColumn(model, Bills::Role::Price);
    const int amount = roleColumn(model, Bills::Role::Amount);
    if (qty <= 0 || price <= 0 || amount <= 0)
        return false;
    for (const int line : lines) {
        if (shape == ChangeShape::BelowHalfAUnit && line == lines.first())
            continue;
        const double shownQty = model.cell(line, qty).number().value_or(0) + 1;
        model.setCell(line, qty, Bills::BillCell::number(shownQty));
        model.setCell(line, amount, Bills::BillCell::number(shownQty * model.cell(line, price).number().value_or(0)));
        if (otherItems.contains(line))
            model.setItem(line, otherItems.value(line));
    }
    Result<Bills::BillDraft> draft = model.makeDraft();
    if (!draft) {
        std::fprintf(stderr, "draft: %s\n", qPrintable(draft.error()));
        return false;
    }
    if (shape == ChangeShape::BelowHalfAUnit) {
        Bills::BillLine &line = draft->lines[lines.first()];
        QVariant &amount = line.values[draft->lineColumns.indexOf(QStringLiteral("famount"))];
        amount = amount.toDouble() + BelowHalfACent;
        line.asStored = false;
    }
    if (shape == ChangeShape::StoredLineLeftOut && draft->storedLines) {
        int kept = int(draft->lines.size()) - 1;
        while (kept >= 0 && lines.contains(kept))
            --kept;
        const int leftOut = kept >= 0 ? draft->lines.at(kept).entryId : 0;
        draft->storedLines->removeIf([leftOut](const Bills::StoredLine &stored) { return stored.entryId == leftOut; });
    }
    round.draft = *draft;
    round.plain = {round.bill, {}};
    for (const int line : lines) {
        const QVariantList &values = draft->lines.at(line).values;
        const auto valueOf = [&](const char *column) {
            return values.at(draft->lineColumns.indexOf(QString::fromLatin1(column)));
        };
        round.plain.lines.append({draft->lines.at(line).entryId, valueOf("fitemid").toLongLong(), valueOf("fqty").toDouble(),
                                  valueOf("famount").toDouble()});
    }
    return true;
}

// Stores the bills on `path` through the engine, one of each kind and colour in turn.
std::optional<QList<Round>> storeBills(const QString &path, int count, const Bench::SyntheticSize &size)
{
    std::optional<QList<Round>> rounds = QList<Round>();
    {
        const Result<QSqlDatabase> db = Db::openAccountSet(path, Connection);
        if (!db) {
            std::fprintf(stderr, "%s\n", qPrintable(db.error()));
            return std::nullopt;
        }
        // Every item kept in a unit of its own among those of the set, so that a line that takes
        // another item takes another unit.
        if (const Status units = Db::execute(*db, QStringLiteral("UPDATE icitem SET funitid = 1 + fitemid % 14")); !units) {
            std::fprintf(stderr, "units: %s\n", qPrintable(units.error()));
            return std::nullopt;
        }
        Bills::BillEngine engine(*db);
        Bills::SaveOptions options;
        options.operatorId = OperatorId;
        options.year = 2024;
        options.period = 12;
        const auto keep = [](const Bills::NegativeStockWarning &) { return true; };
        QRandomGenerator random(11);
        const std::pair<int, bool> kinds[] = {{1, false}, {3, false}, {5, false}, {9, false}, {1, true}, {3, true}, {9, true}};
        for (int i = 0; i < count * int(std::size(Cases)) && rounds; ++i) {
            Round round;
            round.saveCase = i / count;
            std::tie(round.type, round.red) = kinds[i % std::size(kinds)];
            const Result<Bills::SavedBill> saved = engine.insertBill(
                storedDraft(round.type, round.red, Cases[round.saveCase].lines, size, random), options, keep);
            if (!saved) {
                std::fprintf(stderr, "store: %s\n", qPrintable(saved.error()));
                rounds.reset();
                break;
            }
            round.bill = saved->interId;
            rounds->append(round);
        }
    }
    Db::closeConnection(Connection);
    return rounds;
}

// The changes of the rounds, made in a bill model on `path`.
bool makeChanges(const QString &path, QList<Round> &rounds, const Bench::SyntheticSize &size)
{
    bool made = false;
    {
        const Result<QSqlDatabase> db = Db::openAccountSet(path, Connection);
        made = db.ok();
        QRandomGenerator random(12);
        for (qsizetype i = 0; i < rounds.size() && made; ++i) {
            Round &round = rounds[i];
            const SaveCase &saveCase = Cases[round.saveCase];
            QList<int> lines;
            while (lines.size() < saveCase.changed) {
                const int line = int(random.bounded(saveCase.lines));
                if (!lines.contains(line))
                    lines.append(line);
            }
            QMap<int, Bills::CodeRecord> otherItems;
            // One round in four changes a line by less than half a held unit, one in four names its
            // stored lines leaving one out; every third puts another item on a line.
            const ChangeShape shape = i % 4 == 1 && i % 3 != 0 ? ChangeShape::BelowHalfAUnit
                : i % 4 == 2                                   ? ChangeShape::StoredLineLeftOut
                                                               : ChangeShape::Usual;
            if (i % 3 == 0) {
                // An item the bill does not hold.
                const Result<QVariant> code = Db::scalar(
                    *db,
                    QStringLiteral("SELECT fnumber FROM icitem WHERE fitemid = ? AND fitemid NOT IN "
                                   "(SELECT fitemid FROM icstockbillentry WHERE finterid = ?)"),
                    {FirstItemId + int(random.bounded(size.items)), round.bill});
                if (code && code->isValid()) {
                    const Result<std::optional<Bills::CodeRecord>> record = Bills::checkItemNumber(
                        *db, Bills::CodeKind::ClassRecord, 3, code->toString());
                    if (record && record->has_value())
                        otherItems.insert(lines.first(), **record);
                }
            }
            made = changeInModel(*db, round, lines, otherItems, shape);
        }
    }
    Db::closeConnection(Connection);
    return made;
}

double threadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct Times
{
    QList<double> wall;
    QList<double> cpu;
};

// Runs one save and notes its wall and thread CPU milliseconds in `times`; false when it failed.
bool timedSave(const std::function<bool()> &save, Times *times)
{
    QElapsedTimer timer;
    const double cpuBefore = threadCpuMilliseconds();
    timer.start();
    const bool saved = save();
    const double wall = double(timer.nsecsElapsed()) / 1e6;
    const double cpu = threadCpuMilliseconds() - cpuBefore;
    if (times) {
        times->wall.append(wall);
        times->cpu.append(cpu);
    }
    return saved;
}

// The statements run on `handle` while `work` runs, counted by their text.
QMap<QString, int> tracedStatements(sqlite3 *handle, const std::function<void()> &work)
{
    QStringList statements;
    Bench::startStatementTrace(handle, &statements);
    work();
    Bench::stopStatementTrace(handle);
    QMap<QString, int> counts;
    for (const QString &statement : std::as_const(statements))
        ++counts[statement.simplified().left(140)];
    return counts;
}

void printStatements(const char *side, const QMap<QString, int> &counts)
{
    int total = 0;
    for (const int count : counts)
        total += count;
    std::printf("statements of one %s save: %d\n", side, total);
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        std::printf("  %4d  %s\n", it.value(), qPrintable(it.key()));
}

void report(const QString &what, QList<double> milliseconds)
{
    std::sort(milliseconds.begin(), milliseconds.end());
    if (milliseconds.isEmpty())
        return;
    std::printf("%-44s runs %4lld  min %8.3f ms  median %8.3f ms  p90 %8.3f ms  max %8.3f ms\n", qPrintable(what),
                qint64(milliseconds.size()), milliseconds.first(), Bench::median(milliseconds),
                milliseconds.at(milliseconds.size() * 9 / 10), milliseconds.last());
}

// Every row of `sql` on both files, value by value (kind and value): the first differences printed.
bool sameRows(sqlite3 *a, sqlite3 *b, const char *sql, const char *what)
{
    sqlite3_stmt *rowsA = nullptr;
    sqlite3_stmt *rowsB = nullptr;
    if (sqlite3_prepare_v2(a, sql, -1, &rowsA, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(b, sql, -1, &rowsB, nullptr) != SQLITE_OK) {
        std::printf("%s: %s\n", what, sqlite3_errmsg(rowsA ? b : a));
        sqlite3_finalize(rowsA);
        sqlite3_finalize(rowsB);
        return false;
    }
    int differences = 0;
    qint64 rows = 0;
    for (;;) {
        const int stepA = sqlite3_step(rowsA);
        const int stepB = sqlite3_step(rowsB);
        if (stepA != stepB) {
            std::printf("%s: the engine's side has %s rows than the reference's\n", what, stepA == SQLITE_ROW ? "more" : "fewer");
            ++differences;
            break;
        }
        if (stepA != SQLITE_ROW)
            break;
        ++rows;
        for (int c = 0; c < sqlite3_column_count(rowsA); ++c) {
            const int kind = sqlite3_column_type(rowsA, c);
            bool cell = kind == sqlite3_column_type(rowsB, c);
            if (cell && kind == SQLITE_FLOAT)
                cell = sqlite3_column_double(rowsA, c) == sqlite3_column_double(rowsB, c);
            else if (cell && kind != SQLITE_NULL)
                cell = qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(rowsA, c)),
                               reinterpret_cast<const char *>(sqlite3_column_text(rowsB, c)))
                    == 0;
            if (!cell && ++differences <= 10)
                std::printf("%s, row %lld, %s: engine %s, reference %s\n", what, rows, sqlite3_column_name(rowsA, c),
                            sqlite3_column_text(rowsA, c), sqlite3_column_text(rowsB, c));
        }
    }
    sqlite3_finalize(rowsA);
    sqlite3_finalize(rowsB);
    if (differences == 0)
        std::printf("%s: %lld rows, every value the same on both sides\n", what, rows);
    return differences == 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const Bench::SyntheticOptions options;
    const QCommandLineOption billsOption(QStringLiteral("bills"), QStringLiteral("bills opened again and saved by each side"),
                                         QStringLiteral("n"), QStringLiteral("280"));
    const QCommandLineOption synchronousOption(QStringLiteral("synchronous"),
                                               QStringLiteral("PRAGMA synchronous of both connections (default: as opened)"),
                                               QStringLiteral("level"));
    const QCommandLineOption caseOption(QStringLiteral("case"),
                                        QStringLiteral("only case n: 1 one line of 20, 2 five lines of 20, 3 one line of 200"),
                                        QStringLiteral("n"));
    Bench::readCommandLine(
        parser, app,
        {options.lines, options.items, options.warehouses, billsOption, options.cache, synchronousOption, caseOption});
    const Bench::SyntheticSize size = options.size(parser);
    const int billCount = std::max(8, parser.value(billsOption).toInt());
    const int warmUp = std::min(7, billCount / 4);
    const QString synchronous = parser.value(synchronousOption).trimmed().toLower();
    if (!synchronous.isEmpty() && synchronous != u"off" && synchronous != u"normal" && synchronous != u"full") {
        std::fprintf(stderr, "--synchronous takes off, normal or full\n");
        return 2;
    }
    const int onlyCase = parser.isSet(caseOption) ? parser.value(caseOption).toInt() : 0;
    if (parser.isSet(caseOption) && (onlyCase < 1 || onlyCase > int(std::size(Cases)))) {
        std::fprintf(stderr, "--case takes 1, 2 or 3\n");
        return 2;
    }
    if (size.items < LinesPerBill + 1) {
        std::fprintf(stderr, "--items must be above %d\n", LinesPerBill);
        return 2;
    }

    QTemporaryDir scratch;
    const Result<QString> copied = Bench::freshSyntheticCopy(parser.value(options.cache), size, scratch.path());
    if (!copied) {
        std::fprintf(stderr, "%s\n", qPrintable(copied.error()));
        return 1;
    }
    const QString path = *copied;
    std::optional<QList<Round>> rounds = storeBills(path, billCount, size);
    if (rounds && onlyCase > 0)
        rounds->removeIf([onlyCase](const Round &round) { return round.saveCase != onlyCase - 1; });
    if (!rounds || !makeChanges(path, *rounds, size))
        return 1;
    const QString referencePath = QDir(scratch.path()).filePath(QStringLiteral("reference.kx"));
    if (!QFile::copy(path, referencePath)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(path));
        return 1;
    }

    QList<Times> engineTimes(std::size(Cases));
    QList<Times> referenceTimes(std::size(Cases));
    {
        const Result<QSqlDatabase> db = Db::openAccountSet(path, Connection);
        if (!db) {
            std::fprintf(stderr, "%s\n", qPrintable(db.error()));
            return 1;
        }
        if (!synchronous.isEmpty())
            Db::execute(*db, QStringLiteral("PRAGMA synchronous = %1").arg(synchronous));
        const Result<QVariant> lineRows = Db::scalar(*db, QStringLiteral("SELECT count(*) FROM icstockbillentry"));
        const Result<QVariant> stockRows = Db::scalar(*db, QStringLiteral("SELECT count(*) FROM tblTimeStock"));
        std::printf("bill lines %lld, current-stock rows %lld, %d bills of each case opened again and saved by each side\n",
                    lineRows ? lineRows->toLongLong() : -1LL, stockRows ? stockRows->toLongLong() : -1LL, billCount);
        Bills::BillEngine engine(*db);
        Bills::SaveOptions saveOptions;
        saveOptions.operatorId = OperatorId;
        saveOptions.year = 2024;
        saveOptions.period = 12;
        const auto keep = [](const Bills::NegativeStockWarning &) { return true; };
        Bench::PlainChange reference;
        QString error;
        if (!reference.open(referencePath, synchronous, &error)) {
            std::fprintf(stderr, "reference: %s\n", qPrintable(error));
            return 1;
        }
        for (qsizetype i = 0; i < rounds->size(); ++i) {
            const Round &round = rounds->at(i);
            const qsizetype ofCase = i % billCount;
            const bool counted = ofCase >= warmUp;
            const auto engineSave = [&] {
                return timedSave(
                    [&] {
                        const Result<Bills::SavedBill> saved = engine.updateBill(round.bill, round.draft, saveOptions, keep);
                        if (!saved)
                            std::fprintf(stderr, "engine save of bill %lld: %s\n", round.bill, qPrintable(saved.error()));
                        return saved.ok();
                    },
                    counted ? &engineTimes[round.saveCase] : nullptr);
            };
            const auto referenceSave = [&] {
                return timedSave(
                    [&] {
                        const bool saved = reference.save(round.plain, OperatorId, &error);
                        if (!saved)
                            std::fprintf(stderr, "reference save of bill %lld: %s\n", round.bill, qPrintable(error));
                        return saved;
                    },
                    counted ? &referenceTimes[round.saveCase] : nullptr);
            };
            bool saved = false;
            if (ofCase == 0) {
                // The statements of one save of each side, traced (and not timed).
                std::printf("%s:\n", Cases[round.saveCase].name);
                printStatements("engine",
                                tracedStatements(Bench::sqliteHandle(engine.database()), [&] { saved = engineSave(); }));
                printStatements("reference", tracedStatements(reference.handle(), [&] { saved = referenceSave() && saved; }));
            } else {
                saved = i % 2 == 0 ? engineSave() && referenceSave() : referenceSave() && engineSave();
            }
            if (!saved)
                return 1;
        }
    }
    Db::closeConnection(Connection);

    for (qsizetype c = 0; c < qsizetype(std::size(Cases)); ++c) {
        const QString name = QString::fromLatin1(Cases[c].name);
        report(name + QStringLiteral(": engine, thread CPU"), engineTimes.at(c).cpu);
        report(name + QStringLiteral(": reference, thread CPU"), referenceTimes.at(c).cpu);
        report(name + QStringLiteral(": engine, wall time"), engineTimes.at(c).wall);
        report(name + QStringLiteral(": reference, wall time"), referenceTimes.at(c).wall);
    }
    std::printf("reference: the changed lines written on the SQLite C API (plainchange.h: the decimals read once when the "
                "set is opened; per save the bill's state and stamp and the changed lines read, the stamp raised, the lines "
                "written, the stock of what the lines move changed by the difference, the rows left empty deleted through the "
                "partial index, negative stock read where the change lowers it, commit), each side saving first in every "
                "other round\n");
    for (qsizetype c = 0; c < qsizetype(std::size(Cases)); ++c) {
        if (engineTimes.at(c).cpu.isEmpty())
            continue;
        const double engineCpu = Bench::median(engineTimes.at(c).cpu);
        const double referenceCpu = Bench::median(referenceTimes.at(c).cpu);
        std::printf("%-17s median per save, thread CPU: engine %.3f ms, reference %.3f ms, ratio %.2f (target <= 1.5); "
                    "wall time: engine %.3f ms, reference %.3f ms\n",
                    Cases[c].name, engineCpu, referenceCpu, Bench::ratio(engineCpu, referenceCpu),
                    Bench::median(engineTimes.at(c).wall), Bench::median(referenceTimes.at(c).wall));
    }

    // Both sides left the same bills, lines and stock, and each one's stock is a rebuild from its bills.
    sqlite3 *engineFile = nullptr;
    sqlite3 *referenceFile = nullptr;
    bool same = Bench::openPlainConnection(path, SQLITE_OPEN_READONLY, &engineFile) == SQLITE_OK
        && Bench::openPlainConnection(referencePath, SQLITE_OPEN_READONLY, &referenceFile) == SQLITE_OK;
    same = same && sameRows(engineFile, referenceFile, "SELECT * FROM icstockbill ORDER BY finterid", "bills");
    same = same
        && sameRows(engineFile, referenceFile, "SELECT * FROM icstockbillentry ORDER BY finterid, fentryid", "bill lines");
    same = same
        && sameRows(engineFile, referenceFile,
                    "SELECT fitemid, fstockid, fqty, famount FROM tblTimeStock ORDER BY fitemid, fstockid", "current stock");
    same = same && Bench::currentStockSameCells(engineFile, QStringLiteral("the stock the engine's saves left"));
    same = same && Bench::currentStockSameCells(referenceFile, QStringLiteral("the stock the reference's saves left"));
    sqlite3_close(engineFile);
    sqlite3_close(referenceFile);
    if (!same) {
        std::printf("the two sides differ\n");
        return 1;
    }
    return 0;
}
