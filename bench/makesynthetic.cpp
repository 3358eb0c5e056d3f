// Makes a synthetic account set for measurements:
//   dovrak_make_synthetic [--] <path> [items] [warehouses] [lines] [seed]
// (a file at <path> is replaced only when it is a synthetic set itself, and only once the new set is
// whole; a figure out of the generator's bounds is refused, naming it), or readies one in a
// benchmarks' cache folder, under the name by which they find it there (kept when it is there already):
//   dovrak_make_synthetic --cache FOLDER [--lines N] [--items N] [--warehouses N]

#include "bench/benchsupport.h"
#include "bench/synthetic.h"
#include "common/platform/commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <sqlite3.h>

#include <cstdio>
#include <optional>

namespace {

using namespace Dovrak;

const char Usage[] = "usage: dovrak_make_synthetic [--] <path> [items] [warehouses] [lines] [seed]\n"
                     "       dovrak_make_synthetic --cache FOLDER [--lines N] [--items N] [--warehouses N]\n";

int refuse(const QString &why)
{
    std::fprintf(stderr, "%s\n", qPrintable(why));
    return 2;
}

// One row's text of a statement on `db`; none where it fails.
std::optional<QString> storedName(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    std::optional<QString> name;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
        name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    return name;
}

// Whether the database that `name` opens with `flags` names its first warehouse and its first item as the
// generator names them.
bool namesAsGenerated(const QByteArray &name, int flags)
{
    sqlite3 *db = nullptr;
    bool generated = false;
    if (sqlite3_open_v2(name.constData(), &db, flags, nullptr) == SQLITE_OK) {
        generated = storedName(db, "SELECT fname FROM tblStock WHERE fitemid = 100") == QStringLiteral("仓库001")
            && storedName(db, "SELECT fname FROM icitem WHERE fitemid = 1000") == QStringLiteral("材料1000");
    }
    sqlite3_close(db);
    return generated;
}

// What SQLite keeps beside a database that holds what its file lacks: a log not yet written back into
// it, or the journal of a write broken off, whose pages the file must be rolled back to.
const char *const LogSuffixes[] = {"-wal", "-journal"};

// Whether the file at `path` is an account set this generator made: its first warehouse and its first
// item as the generator names them. Anything else (a user's account set, any other file) is not. The
// set is read as SQLite reads it, with the log or journal beside it: a run broken off while it wrote the
// earlier set's log back leaves part of that log in the file and all of it beside it. Nothing at `path`
// or beside it is changed, since it may be no synthetic set: the file alone is read as one that does not
// change (no lock, no journal); with a log or journal beside it, the file and those are copied into a
// scratch folder and read there, where SQLite writes the log's index or rolls the journal back. (Read in
// place, a reading connection would still write the log's index beside the file, and cannot roll a
// journal back at all.) A copy that cannot be made fails with the reason.
Result<bool> isSyntheticSet(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.read(16) != QByteArray("SQLite format 3", 16))
        return false;
    file.close();
    QStringList logs;
    for (const char *suffix : LogSuffixes) {
        if (QFileInfo(path + QLatin1String(suffix)).size() > 0)
            logs.append(QLatin1String(suffix));
    }
    if (logs.isEmpty()) {
        const QByteArray uri = "file:" + QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/") + "?immutable=1";
        return namesAsGenerated(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    }
    const auto unread = [&path](const QString &why) {
        return Result<bool>::failure(QStringLiteral("%1: cannot be read with what lies beside it: %2").arg(path, why));
    };
    const QTemporaryDir scratch;
    if (!scratch.isValid())
        return unread(scratch.errorString());
    const QString copy = scratch.filePath(QStringLiteral("set.kx"));
    for (const QString &suffix : QStringList{QString()} + logs) {
        QFile original(path + suffix);
        if (!original.copy(copy + suffix))
            return unread(original.errorString());
    }
    return namesAsGenerated(QFile::encodeName(copy), SQLITE_OPEN_READWRITE);
}

int readyInCache(const QCommandLineParser &parser, const Bench::SyntheticOptions &options)
{
    const Result<QString> set = Bench::readySyntheticSet(parser.value(options.cache), options.size(parser));
    if (!set) {
        std::fprintf(stderr, "%s\n", qPrintable(set.error()));
        return 1;
    }
    return 0;
}

// The figure of the size at `place` among the arguments, `otherwise` where it is not given; a text
// that is no whole number within `bound` is refused in words that name the argument.
Result<qint64> sizeArgument(const QStringList &args, qsizetype place, const Bench::SyntheticBound &bound, qint64 otherwise)
{
    if (place >= args.size())
        return otherwise;
    return bound.read(args.at(place));
}

int makeAt(const QStringList &args)
{
    const QString path = args.at(0);
    if (path.startsWith(u'-'))
        return refuse(QStringLiteral("%1: a set's path may not begin with '-' (write ./%1)").arg(path));
    if (args.size() > 5)
        return refuse(QString::fromLatin1(Usage).trimmed());
    Bench::SyntheticSize size;
    const Result<qint64> figures[] = {
        sizeArgument(args, 1, Bench::ItemsBound, size.items), sizeArgument(args, 2, Bench::WarehousesBound, size.warehouses),
        sizeArgument(args, 3, Bench::LinesBound, size.lines), sizeArgument(args, 4, Bench::SeedBound, size.seed)};
    for (const Result<qint64> &figure : figures) {
        if (!figure)
            return refuse(figure.error());
    }
    size.items = int(*figures[0]);
    size.warehouses = int(*figures[1]);
    size.lines = *figures[2];
    size.seed = quint32(*figures[3]);
    const QFileInfo existing(path);
    if (existing.exists() || existing.isSymLink()) {
        const Result<bool> synthetic = existing.isFile() && !existing.isSymLink() ? isSyntheticSet(path) : false;
        if (!synthetic) {
            std::fprintf(stderr, "%s\n", qPrintable(synthetic.error()));
            return 1;
        }
        if (!*synthetic)
            return refuse(QStringLiteral("%1 exists and is no synthetic account set: it is left as it is").arg(path));
    }
    // A synthetic set there is replaced only once the new one is whole (makeSyntheticAccountSet).
    const Status made = Bench::makeSyntheticAccountSet(path, size);
    if (!made) {
        std::fprintf(stderr, "%s\n", qPrintable(made.error()));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const Bench::SyntheticOptions options;
    parser.addOptions({options.lines, options.items, options.warehouses, options.cache});
    parser.addPositionalArgument(QStringLiteral("path"),
                                 QStringLiteral("the set made there (a file there is replaced only when it is a synthetic set; "
                                                "a path beginning with '-' is refused)"));
    const Bench::SyntheticSize defaults;
    const auto sizeArgumentHelp = [&parser](const Bench::SyntheticBound &bound, const QString &what, qint64 byDefault) {
        const QString name = QLatin1String(bound.name);
        parser.addPositionalArgument(
            name, QStringLiteral("%1 (%2; from %3 to %4)").arg(what).arg(byDefault).arg(bound.least).arg(bound.most),
            u'[' + name + u']');
    };
    sizeArgumentHelp(Bench::ItemsBound, QStringLiteral("items"), defaults.items);
    sizeArgumentHelp(Bench::WarehousesBound, QStringLiteral("warehouses"), defaults.warehouses);
    sizeArgumentHelp(Bench::LinesBound, QStringLiteral("bill lines"), defaults.lines);
    sizeArgumentHelp(Bench::SeedBound, QStringLiteral("seed of the random figures"), defaults.seed);
    CommandLine::read(parser, app,
                      QStringLiteral("Makes a synthetic account set for measurements at <path>, or, with --cache, readies "
                                     "one in a benchmarks' cache folder under the name by which they find it there."));
    const QStringList args = parser.positionalArguments();
    const bool cacheOptions = parser.isSet(options.cache) || parser.isSet(options.lines) || parser.isSet(options.items)
        || parser.isSet(options.warehouses);
    if (args.isEmpty() == !cacheOptions)
        return refuse(QString::fromLatin1(Usage).trimmed());
    return cacheOptions ? readyInCache(parser, options) : makeAt(args);
}
