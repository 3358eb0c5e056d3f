// Build step: writes the demonstration account set 演示账套.kx into the given folder.
//   dovrak_makedemo <output folder> <business script> <template folder>

#include "common/platform/clock.h"
#include "schema/tools/demoaccountset.h"

#include "common/platform/commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>

// Exits with 0 when the set is written, 1 when the build fails and 2 when the number of arguments
// is wrong; messages go to stderr.
int main(int argc, char **argv)
{
    // Must exist before the database is opened, since Qt relies on it to find its SQL driver
    // plugins.
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("folder the set is written into"));
    parser.addPositionalArgument(QStringLiteral("script"), QStringLiteral("SQL script of the demonstration business"));
    parser.addPositionalArgument(QStringLiteral("templates"), QStringLiteral("folder of the print templates"));
    Dovrak::CommandLine::read(parser, app, QStringLiteral("Writes the demonstration account set 演示账套.kx into a folder."));
    const QStringList args = parser.positionalArguments();
    // The parser uses the declared arguments only for its help text and does not enforce their
    // number.
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: dovrak_makedemo <output folder> <business script> <template folder>\n");
        return 2;
    }
    const QString path = QDir(args.at(0)).filePath(QStringLiteral("演示账套.kx"));
    // The current date decides the months of the business, so the same inputs give different dates
    // in another month.
    const Dovrak::Status built = Dovrak::Schema::buildDemoAccountSet(path, args.at(1), args.at(2), Dovrak::Clock::today());
    if (!built) {
        std::fprintf(stderr, "%s\n", qPrintable(built.error()));
        return 1;
    }
    return 0;
}
