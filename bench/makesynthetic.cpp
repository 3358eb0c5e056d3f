// Makes a synthetic account set for measurements:
//   dovrak_make_synthetic <path> [items] [warehouses] [lines] [seed]

#include "bench/synthetic.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: dovrak_make_synthetic <path> [items] [warehouses] [lines] [seed]\n");
        return 2;
    }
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
