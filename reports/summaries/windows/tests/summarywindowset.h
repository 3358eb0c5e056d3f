#pragma once

#include "reports/core/windows/summaryfind.h"
#include "reports/summaries/tests/summaryfixture.h"

#include "common/db/connection.h"
#include "common/platform/clock.h"
#include "common/report/windows/reportcontext.h"
#include "testsupport/modal.h"
#include "testsupport/testenvironment.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QPointer>

namespace Dovrak::Summaries::Testing {

// The summaries' account set with their query windows around it: today is 2024-03-20, the report
// context is on the set, the message recorder starts empty. The query windows a test keeps, and
// their result windows, are closed after it and the clock put back.
class SummaryWindowSet : public SummaryAccountSet
{
protected:
    explicit SummaryWindowSet(const QString &connectionName) : m_connection(connectionName) { }

    void SetUp() override
    {
        SummaryAccountSet::SetUp();
        Clock::setNow(QDateTime(QDate(2024, 3, 20), QTime(9, 0)));
        m_context.connection = &m_connection;
        m_context.connectionString = m_path;
        m_context.loginUserName = QStringLiteral("管理员");
        Dovrak::Testing::messages().clear();
    }

    void TearDown() override
    {
        for (QPointer<Reports::SummaryFind> find : m_finds) {
            if (find && find->resultWindow())
                find->resultWindow()->done(0);
            delete find;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_connection.close();
        Clock::reset();
        SummaryAccountSet::TearDown();
    }

    // Shows `find` and closes it after the test.
    template<typename W> W *keep(W *find)
    {
        m_finds.append(find);
        find->show();
        return find;
    }

    Db::Connection m_connection;
    Report::Context m_context;
    QList<QPointer<Reports::SummaryFind>> m_finds;
};

} // namespace Dovrak::Summaries::Testing
