#include "testsupport/otherprocess.h"

namespace Dovrak::Testing {

namespace {

constexpr int OtherProcessWait = 20000; // milliseconds for a start, an answer or the end

} // namespace

OtherProcess::~OtherProcess()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(OtherProcessWait)) {
        m_process.kill();
        m_process.waitForFinished(OtherProcessWait);
    }
}

QString OtherProcess::start(const QString &program, const QStringList &arguments)
{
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
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(OtherProcessWait))
            return QString();
    }
    return QString::fromUtf8(m_process.readLine()).trimmed();
}

} // namespace Dovrak::Testing
