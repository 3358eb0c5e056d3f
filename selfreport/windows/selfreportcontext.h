#pragma once

#include "common/db/connection.h"
#include "common/platform/messages.h"
#include "common/platform/result.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

// What every window of the user-defined reports works with, handed from window to window: the account
// set the caller passed, the title of the library's message boxes, the program folder, and the one
// connection the library opens for an operation and closes again.
namespace Dovrak::SelfReport {

inline const QString MsgCannotOpenAccountSet = QStringLiteral("数据库不存在或服务器拒绝访问!");
inline const QString MsgConfirmDelete = QStringLiteral("确定要删除吗?");
inline const QString MsgDeleted = QStringLiteral("删除成功!");

class SelfReportContext
{
public:
    SelfReportContext(QString connectionString, QString messageTitle, QString appFolder);
    ~SelfReportContext();
    SelfReportContext(const SelfReportContext &) = delete;
    SelfReportContext &operator=(const SelfReportContext &) = delete;

    const QString &connectionString() const { return m_connectionString; }
    const QString &messageTitle() const { return m_messageTitle; }
    const QString &appFolder() const { return m_appFolder; }

    // A message box with the library's title.
    MessageAnswer message(const QString &text, MessageIcon icon = MessageIcon::Information,
                          MessageButtons buttons = MessageButtons::Ok, const QString &details = QString()) const;
    // Shows why an operation failed: an account set that cannot be opened with its own message and the
    // critical icon, a refusal with `refusalIcon`, an error with its text and `errorIcon`, a cancel not
    // at all. Returns whether it succeeded.
    template<typename Self>
    bool showIfFailed(const Failable<Self> &outcome, MessageIcon refusalIcon = MessageIcon::Warning,
                      MessageIcon errorIcon = MessageIcon::Warning) const
    {
        if (!outcome.ok())
            showProblem(outcome.problem(), refusalIcon, errorIcon);
        return outcome.ok();
    }
    void showProblem(const Problem &problem, MessageIcon refusalIcon, MessageIcon errorIcon) const;

    // Runs `work(db)` with the library's connection opened for the call and closed afterwards.
    template<typename Work> auto withDatabase(Work &&work) -> std::invoke_result_t<Work, const QSqlDatabase &>;

private:
    QString m_connectionString;
    QString m_messageTitle;
    QString m_appFolder;
    Db::Connection m_connection;
};

} // namespace Dovrak::SelfReport

#include "common/db/connectionscope.h"

template<typename Work>
auto Dovrak::SelfReport::SelfReportContext::withDatabase(Work &&work) -> std::invoke_result_t<Work, const QSqlDatabase &>
{
    return Db::withConnection(m_connection, m_connectionString, std::forward<Work>(work));
}
