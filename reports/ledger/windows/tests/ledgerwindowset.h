#pragma once

#include "common/db/connection.h"
#include "common/platform/clock.h"
#include "common/platform/componentregistry.h"
#include "common/report/windows/reportcontext.h"
#include "testsupport/accountsetfixture.h"
#include "testsupport/modal.h"

#include <QApplication>
#include <QDateTime>

namespace Dovrak::Ledger::Testing {

// The account set the ledger windows are driven on: the stand-in components (the picker 跳转 and the
// code boxes open), a fixed today, the report context on the set and no items but the test's own.
// Every dialog a test leaves open is deleted after it, and the clock and the component folders are
// put back.
class LedgerWindowSet : public Dovrak::Testing::AccountSetTest
{
protected:
    LedgerWindowSet(const QString &connectionName, const QDateTime &now) : m_connection(connectionName), m_now(now) { }

    void SetUp() override
    {
        AccountSetTest::SetUp();
        const QString bin = QCoreApplication::applicationDirPath();
        ComponentRegistry::instance().setSearchFolders(
            {bin + QStringLiteral("/components"), bin + QStringLiteral("/test-components")});
        Clock::setNow(m_now);
        m_context.connection = &m_connection;
        m_context.connectionString = m_path;
        m_context.loginUserName = QStringLiteral("管理员");
        exec(QStringLiteral("DELETE FROM icitem"));
    }

    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->inherits("QDialog"))
                w->deleteLater();
        }
        Dovrak::Testing::flushDeletes();
        m_connection.close();
        Clock::reset();
        ComponentRegistry::instance().setSearchFolders({QCoreApplication::applicationDirPath() + QStringLiteral("/components")});
        AccountSetTest::TearDown();
    }

    // An item with code `code`, named 名<code>, model M, unit 个.
    void item(int id, const QString &code)
    {
        exec(QStringLiteral("INSERT INTO icitem (fitemid, fnumber, fname, fmodel, funit) VALUES (?, ?, ?, 'M', '个')"),
             {id, code, QString(QStringLiteral("名") + code)});
    }

    // A bill numbered B<id> of bill type `type` on `date`, from warehouse `stock1` (to `stock2`, for a transfer).
    void bill(qint64 id, int type, const QString &date, int stock1, int stock2 = 0)
    {
        exec(QStringLiteral(
                 "INSERT INTO icstockbill (finterid, fbillno, ftrantype, fdate, fstockid1, fstockid2) VALUES (?, ?, ?, ?, "
                 "?, ?)"),
             {id, QStringLiteral("B%1").arg(id), type, date, stock1, stock2});
    }

    // Line `entry` of bill `billId`: `qty` of item `itemId` for `amount`.
    void line(qint64 billId, int entry, int itemId, double qty, double amount)
    {
        exec(QStringLiteral("INSERT INTO icstockbillentry (finterid, fentryid, forderid, fitemid, fqty, famount) VALUES (?, ?, "
                            "?, ?, ?, ?)"),
             {billId, entry, entry, itemId, qty, amount});
    }

    Db::Connection m_connection;
    Report::Context m_context;

private:
    QDateTime m_now;
};

} // namespace Dovrak::Ledger::Testing
