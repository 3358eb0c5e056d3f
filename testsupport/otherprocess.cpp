/*
 * Talks to a child process in lock step: one command line to its standard input, one answer line
 * back from its standard output. start() comes first; closing the input in finish() tells the
 * child to end, and the destructor falls back on kill(). Waits are bounded, so a silent child
 * gives an empty string or -1.
 */
#include "testsupport/otherprocess.h"

#include "common/platform/settingsstore.h"

namespace Dovrak::Testing {

namespace {

constexpr int OtherProcessWait = 20000; // milliseconds for a start, an answer or the end

} // namespace

OtherProcess::~OtherProcess()
{
    if (m_process.state() != QProcess::NotRunning && finish() == -1)
        kill();
}

QString OtherProcess::start(const QString &program, const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DOVRAK_SETTINGS_FOLDER"), SettingsStore::folder());
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(program, arguments);
    if (!m_process.waitForStarted(OtherProcessWait))
        return QString();
    return nextLine();
}

QString OtherProcess::tell(const QString &command)
{
    m_process.write(command.toUtf8() + '\n');
    return nextLine();
}

QString OtherProcess::nextLine()
{
    // Output may arrive in pieces, so waiting goes on until a full line is buffered; the 20
    // seconds start anew with each piece.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(OtherProcessWait))
            return QString();
    }
    return QString::fromUtf8(m_process.readLine()).trimmed();
}

int OtherProcess::finish()
{
    m_process.closeWriteChannel();
    if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(OtherProcessWait))
        return -1;
    // An exit code means something only after a normal exit, and a process that failed to start
    // still reports NormalExit, so both are checked.
    const bool ended = m_process.error() != QProcess::FailedToStart && m_process.exitStatus() == QProcess::NormalExit;
    return ended ? m_process.exitCode() : -1;
}

void OtherProcess::kill()
{
    m_process.kill();
    m_process.waitForFinished(OtherProcessWait);
}

} // namespace Dovrak::Testing
