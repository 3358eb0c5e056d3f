/*
 * Answers requests for help either through QCommandLineParser, which ends the process itself, or
 * by comparing the raw arguments, which leaves the ending to the caller.
 */
#include "common/platform/commandline.h"

#include <cstdio>
#include <cstring>

namespace Dovrak::CommandLine {

void read(QCommandLineParser &parser, const QCoreApplication &app, const QString &description)
{
    if (!description.isEmpty())
        parser.setApplicationDescription(description);
    parser.addHelpOption();
    parser.process(app);
}

bool asksForHelp(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        for (const char *help : {"-h", "--help", "-?", "--help-all"}) {
            if (std::strcmp(argv[i], help) == 0)
                return true;
        }
    }
    return false;
}

bool answeredHelp(int argc, char **argv, const char *usage)
{
    // The count is tested first, so argv[1] is read only when it exists; -h beside a second
    // argument returns false.
    if (argc != 2 || (std::strcmp(argv[1], "-h") != 0 && std::strcmp(argv[1], "--help") != 0))
        return false;
    std::fputs(usage, stdout);
    return true;
}

} // namespace Dovrak::CommandLine
