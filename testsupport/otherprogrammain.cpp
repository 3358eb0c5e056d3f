/*
 * Runs the child side of a line-by-line conversation with a test: checks the arguments, opens the
 * account set and turns the result of the caller's function into the exit code. That function can
 * use answerEachCommand to serve commands until the input closes, then return so that the process
 * ends.
 */
#include "testsupport/otherprogrammain.h"

#include "common/db/connection.h"

#include <QCoreApplication>

#include <iostream>
#include <string>

namespace Dovrak::Testing {

void answerLine(const QString &line)
{
    std::cout << line.toStdString() << std::endl;
}

int runOtherProgram(int argc, char **argv, int argumentCount, const QString &usage, const QString &connectionName,
                    const std::function<int(QSqlDatabase &, const QStringList &)> &run)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != argumentCount + 1) {
        answerLine(QStringLiteral("usage: ") + usage);
        return 2;
    }
    int exitCode = 0;
    {
        // The inner block destroys this handle before closeConnection, because Qt wants no
        // QSqlDatabase copy in use when a connection is removed.
        Result<QSqlDatabase> db = Db::openAccountSet(arguments.at(1), connectionName);
        if (!db) {
            answerLine(QStringLiteral("failed ") + db.error());
            return 1;
        }
        exitCode = run(*db, arguments);
    }
    Db::closeConnection(connectionName);
    return exitCode;
}

void answerEachCommand(const std::function<QString(const QString &)> &answer)
{
    std::string line;
    while (std::getline(std::cin, line))
        answerLine(answer(QString::fromStdString(line)));
}

} // namespace Dovrak::Testing
