#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

namespace Dovrak::Testing {

// The side of another program that Testing::OtherProcess starts: what every such program's main does
// around its own commands.

// Writes one line of answer and flushes it, so that the test waiting for it reads it at once.
void answerLine(const QString &line);

// Runs another program: a QCoreApplication; `argumentCount` arguments after the program's name, the
// account set first (otherwise `usage` is said and the exit code is 2); the set opened on the
// connection `connectionName` (otherwise "failed <error>" and 1); then `run` with the connection and
// the arguments, whose return is the exit code. The connection is closed after.
int runOtherProgram(int argc, char **argv, int argumentCount, const QString &usage, const QString &connectionName,
                    const std::function<int(QSqlDatabase &, const QStringList &)> &run);

// Gives each line read from standard input to `answer` and writes what it answers, until the input
// ends.
void answerEachCommand(const std::function<QString(const QString &)> &answer);

} // namespace Dovrak::Testing
