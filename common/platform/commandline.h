#pragma once

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>

// The command line of the tree's programs: each answers -h and --help with its usage and ends with
// status 0, before it has done anything (no file made, no window opened).
namespace Dovrak::CommandLine {

// Reads `app`'s command line with `parser`, which holds the program's own options and arguments, the
// help options added with `description` above the list of them. Asked for help, the usage goes to
// standard output and the process ends with status 0; an option it does not know, or one without its
// value, ends it with status 1 and the reason on standard error.
void read(QCommandLineParser &parser, const QCoreApplication &app, const QString &description = QString());

// Whether the command line asks for help (-h, --help, -? or --help-all), read before the
// application object exists: a program with windows reads its usage without a screen so.
bool asksForHelp(int argc, char **argv);

// For a program that another starts with arguments of its own and that reads no options: true, the
// `usage` written to standard output, when its one argument is -h or --help. Its main then returns 0.
bool answeredHelp(int argc, char **argv, const char *usage);

} // namespace Dovrak::CommandLine
