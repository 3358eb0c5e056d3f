/*
 * Gives the administration window tests an account set with a logged-in user, direct SQL access
 * and helpers that work the controls by object name. exec and value open the program's connection
 * for one statement and close it again, so a window under test finds it closed.
 */
#include "main/windows/admin/tests/admintesting.h"

#include "main/core/login.h"
#include "main/core/programdb.h"

#include "common/db/query.h"
#include "common/testsupport/fixtureaccountset.h"
#include "common/ui/sheet.h"

#include <QAbstractButton>
#include <QAction>
#include <QTest>

namespace Dovrak::Testing {

void AdminWindowTest::SetUp()
{
    m_path = makeAccountSet();
    ASSERT_FALSE(m_path.isEmpty());
    logIn();
}

void AdminWindowTest::TearDown()
{
    closeDB();
}

void AdminWindowTest::logIn(const QString &user)
{
    // Logs in with an empty password, so the user named must have none.
    const Login::Outcome outcome = Login::checkLogin(m_path, user, QString(), Session());
    ASSERT_TRUE(outcome.ok()) << outcome.message.toStdString();
    Login::startSession(outcome.session);
}

void AdminWindowTest::exec(const QString &sql, const QVariantList &values)
{
    ASSERT_TRUE(openDB());
    const Status done = Db::execute(gDBConnection().database(), sql, values);
    // Closed before the assertion, because a failing ASSERT returns at once and would leave the
    // connection open.
    closeDB();
    ASSERT_TRUE(done.ok()) << qPrintable(done.error() + u'\n' + sql);
}

QVariant AdminWindowTest::value(const QString &sql, const QVariantList &values)
{
    // EXPECT rather than ASSERT, since ASSERT needs a function that returns void.
    EXPECT_TRUE(openDB());
    const Result<QVariant> v = Db::scalar(gDBConnection().database(), sql, values);
    closeDB();
    EXPECT_TRUE(v.ok()) << qPrintable(v.error());
    return v.ok() ? *v : QVariant();
}

void typeInto(Sheet *sheet, int row, int column, const QVariant &value)
{
    ASSERT_NE(sheet, nullptr);
    sheet->setCurrentCell(row, column);
    // The model must accept the value; a refused one fails the test here.
    ASSERT_TRUE(sheet->sheetModel()->setData(sheet->sheetModel()->index(row, column), value, Qt::EditRole));
}

void clickButton(QWidget *window, const QString &name)
{
    auto *button = window->findChild<QAbstractButton *>(name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

void triggerAction(QWidget *window, const QString &name)
{
    auto *action = window->findChild<QAction *>(name);
    ASSERT_NE(action, nullptr) << name.toStdString();
    action->trigger();
}

} // namespace Dovrak::Testing
