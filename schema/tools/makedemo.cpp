// Build step: writes the demonstration account set 演示账套.kx into the given folder.
//   dovrak_makedemo <output folder> <business script> <template folder>

#include "common/platform/clock.h"
#include "schema/tools/demoaccountset.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: dovrak_makedemo <output folder> <business script> <template folder>\n");
        return 2;
    }
    const QString path = QDir(args.at(1)).filePath(QStringLiteral("演示账套.kx"));
    const Dovrak::Status built = Dovrak::Schema::buildDemoAccountSet(path, args.at(2), args.at(3), Dovrak::Clock::today());
    if (!built) {
        std::fprintf(stderr, "%s\n", qPrintable(built.error()));
        return 1;
    }
    return 0;
}
