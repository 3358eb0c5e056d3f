#pragma once

#include "common/platform/result.h"
#include "testsupport/accountsetfixture.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

class QWidget;

namespace Dovrak {
class Sheet;
}

namespace Dovrak::Testing {

// A test of an administration window: a copy of the demonstration account set (open in m_db), the
// administrator logged in to it as the login does it (session and published settings).
class AdminWindowTest : public AccountSetTest
{
protected:
    AdminWindowTest() : AccountSetTest(AccountSetSource::Demonstration) { }
    void SetUp() override;
    void TearDown() override;

    // Logs `user` in again (after the account set was changed behind the session's back).
    void logIn(const QString &user = QStringLiteral("管理员"));
};

// Types into a cell as the user does (the sheet's change event follows).
void typeInto(Sheet *sheet, int row, int column, const QVariant &value);
void clickButton(QWidget *window, const QString &name);
void triggerAction(QWidget *window, const QString &name);

} // namespace Dovrak::Testing
