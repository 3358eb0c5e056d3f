/*
 * Shows the report windows' message boxes under the title handed in at construction, turns each
 * kind of failure into the right box or none, and gives every context a connection name of its
 * own.
 */
#include "selfreport/windows/selfreportcontext.h"

#include "common/db/connectionscope.h"

#include <QAtomicInt>

namespace Dovrak::SelfReport {

namespace {
// Shared by all contexts of the process. The old value plus one makes the name, so the first is
// "DovrakSelfReport-1"; only uniqueness matters, hence the relaxed order.
QAtomicInt g_selfReportConnections;
}

SelfReportContext::SelfReportContext(QString connectionString, QString messageTitle, QString appFolder)
    : m_connectionString(std::move(connectionString)), m_messageTitle(std::move(messageTitle)), m_appFolder(std::move(appFolder)),
      m_connection(QStringLiteral("DovrakSelfReport-%1").arg(g_selfReportConnections.fetchAndAddRelaxed(1) + 1))
{ }

SelfReportContext::~SelfReportContext() = default;

MessageAnswer SelfReportContext::message(const QString &text, MessageIcon icon, MessageButtons buttons,
                                         const QString &details) const
{
    return messageService().show(Message{m_messageTitle, text, icon, buttons, details});
}

void SelfReportContext::showProblem(const Problem &problem, MessageIcon refusalIcon, MessageIcon errorIcon) const
{
    switch (problem.kind) {
    case Failure::Cancelled:
        return;
    case Failure::Refused:
        message(problem.text, refusalIcon);
        return;
    case Failure::Error:
        // This one code gets a fixed text and the Error icon whatever `errorIcon` says.
        if (problem.code == int(Db::ConnectionProblem::CannotOpen))
            message(MsgCannotOpenAccountSet, MessageIcon::Error, MessageButtons::Ok, problem.details);
        else
            message(problem.text, errorIcon, MessageButtons::Ok, problem.details);
        return;
    }
}

} // namespace Dovrak::SelfReport
