/*
 * Collects the failures QAbstractItemModelTester logs by replacing Qt's process-wide message
 * handler while a checker lives. Other messages pass on to the handler found before. The list and
 * that handler are shared globals, so checkers must not overlap in time.
 */
#include "testsupport/modelchecker.h"

#include <QMutex>

namespace Dovrak::Testing {

namespace {

QMutex failuresLock;
QStringList collected;
QtMessageHandler chained = nullptr;

void collectFailures(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && QLatin1String(context.category) == QLatin1String("qt.modeltest")) {
        QMutexLocker locker(&failuresLock);
        collected.append(message);
        return;
    }
    if (chained)
        chained(type, context, message);
}

} // namespace

ModelChecker::ModelChecker(QAbstractItemModel *model)
{
    collected.clear();
    m_previous = qInstallMessageHandler(collectFailures);
    chained = m_previous;
    // Built after the handler is installed, because the tester checks the model at once.
    m_tester = std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::Warning);
}

ModelChecker::~ModelChecker()
{
    // The tester goes first, while its warnings are still collected.
    m_tester.reset();
    qInstallMessageHandler(m_previous);
}

QStringList ModelChecker::failures() const
{
    QMutexLocker locker(&failuresLock);
    return collected;
}

} // namespace Dovrak::Testing
