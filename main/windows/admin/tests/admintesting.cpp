#include "main/windows/admin/tests/admintesting.h"

#include "main/core/login.h"
#include "main/core/programdb.h"

#include "common/db/query.h"
#include "common/ui/sheet.h"

#include <QAbstractButton>
#include <QAction>
#include <QTest>

namespace Dovrak::Testing {

void AdminWindowTest::SetUp()
{
    AccountSetTest::SetUp();
    logIn();
}

void AdminWindowTest::TearDown()
{
    closeDB();
    AccountSetTest::TearDown();
}

void AdminWindowTest::logIn(const QString &user)
{
    const Result<Session> outcome = Login::checkLogin(m_path, user, QString(), Session());
    ASSERT_TRUE(outcome.ok()) << outcome.error().toStdString();
    Login::startSession(*outcome);
}

void typeInto(Sheet *sheet, int row, int column, const QVariant &value)
{
    ASSERT_NE(sheet, nullptr);
    sheet->setCurrentCell(row, column);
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
