// Makes a synthetic account set for measurements:
//   dovrak_make_synthetic <path> [items] [warehouses] [lines] [seed]
// or readies one in a benchmarks' cache folder, under the name by which they find it there (kept
// when it is there already):
//   dovrak_make_synthetic --cache FOLDER [--lines N] [--items N] [--warehouses N]

#include "bench/benchsupport.h"
#include "bench/synthetic.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace {

int readyInCache(const QCoreApplication &app)
{
    QCommandLineParser parser;
    const Dovrak::Bench::SyntheticOptions options;
    parser.addOptions({options.lines, options.items, options.warehouses, options.cache});
    parser.process(app);
    const Dovrak::Result<QString> set = Dovrak::Bench::readySyntheticSet(parser.value(options.cache), options.size(parser));
    if (!set) {
        std::fprintf(stderr, "%s\n", qPrintable(set.error()));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr,
                     "usage: dovrak_make_synthetic <path> [items] [warehouses] [lines] [seed]\n"
                     "       dovrak_make_synthetic --cache FOLDER [--lines N] [--items N] [--warehouses N]\n");
        return 2;
    }
    if (args.at(1).startsWith(QStringLiteral("--")))
        return readyInCache(app);
    Dovrak::Bench::SyntheticSize size;
    size.items = args.value(2, QString::number(size.items)).toInt();
    size.warehouses = args.value(3, QString::number(size.warehouses)).toInt();
    size.lines = args.value(4, QString::number(size.lines)).toLongLong();
    size.seed = args.value(5, QStringLiteral("1")).toUInt();
    QFile::remove(args.at(1));
    const Dovrak::Status made = Dovrak::Bench::makeSyntheticAccountSet(args.at(1), size);
    if (!made) {
        std::fprintf(stderr, "%s\n", qPrintable(made.error()));
        return 1;
    }
    return 0;
}
