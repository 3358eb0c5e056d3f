#pragma once

#include "bills/core/billcontext.h"
#include "bills/windows/frmmainbill.h"
#include "testsupport/accountsetfixture.h"
#include "testsupport/modal.h"
#include "testsupport/qstringprinting.h"

#include <memory>

class QAction;

namespace Dovrak {
class Sheet;
}

namespace Dovrak::Bills::Testing {

using Dovrak::Testing::AccountSetTest;

// Warehouses, items and stock of the tests: 主仓库 001 (200) and 工地仓库 002 (201), 螺纹钢 01.007
// (7, 10 吨 worth 100 in the main warehouse), 水泥 01.008 (8, 20 袋 worth 80 there), the clerk 张工 E01 (300).
constexpr int MainWarehouse = 200;
constexpr int SiteWarehouse = 201;
constexpr int Steel = 7;
constexpr int Cement = 8;

using Dovrak::Testing::whenOpen;

// A test on a new account set with the transfer component's session: the administrator in March
// 2024, today 2024-03-15.
class EntryWindowTest : public AccountSetTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Publishes the session's values as the login does and creates the component's class again.
    void publishSession();

    // Opens the entry window on `context` (not modally), shown and active.
    frmMainBill *open(BillContext &context);
    frmMainBill *openNew(int billType = 9);
    // Closes the window (answering the change prompt with `answer` when it comes).
    void close();

    template<typename T> T *control(const QString &name) const
    {
        T *found = m_window->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << "no control " << name.toStdString();
        return found;
    }
    QAction *action(const QString &name) const;
    Sheet *grid() const;
    QString cellText(int row, int column) const;
    QString total(int column) const;

    // Types into the grid as a person does: moves to the cell, types, and leaves it with Tab.
    void typeCell(int row, int column, const QString &text, bool leave = true);
    void moveTo(int row, int column);
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void typeKeys(const QString &text);
    // A header look-up field: focuses td(index), types the code and leaves it with Tab.
    void typeCombo(int index, const QString &code);
    // A transfer of `qty` steel at `price` from the main warehouse to the site, ready to save.
    void fillTransfer(double qty = 2, double price = 12);

    // A stored transfer made through the engine (blue, unchecked unless said), each line at a typed
    // price of 10, returning its id.
    qint64 storedTransfer(const QList<std::pair<int, double>> &lines, bool red = false, bool checked = false);

    QStringList messageTexts() const;

    std::unique_ptr<BillContext> m_context;
    std::unique_ptr<frmMainBill> m_window;
};

} // namespace Dovrak::Bills::Testing
