#pragma once

#include "bills/core/billcomponent.h"
#include "bills/core/tests/billquerytesting.h"
#include "bills/windows/billlistgrid.h"
#include "bills/windows/frmmainbillfind.h"
#include "bills/windows/frmmainbillresult.h"
#include "common/platform/clock.h"
#include "common/session/session.h"
#include "testsupport/modal.h"
#include "testsupport/testenvironment.h"

#include <QAbstractButton>
#include <QTest>

#include <memory>

namespace Dovrak::Testing {

// The bill windows of the transfer component on the bills of BillQueryTest, opened by an
// administrator on 20 March 2024.
class BillWindowsTest : public BillQueryTest
{
protected:
    void SetUp() override
    {
        BillQueryTest::SetUp();
        Clock::setNow(QDateTime(QDate(2024, 3, 20), QTime(10, 0)));
        session().connectionString = m_path;
        session().userType = 1;
        session().loginUserId = QStringLiteral("1");
        component().initialise();
    }
    void TearDown() override
    {
        component().closeDB();
        BillQueryTest::TearDown();
    }

    static Bills::BillComponent &component(int type = Transfer) { return Bills::BillComponent::of(type); }

    // A query window with its list window filled by the list query with no criteria and the choice
    // lists as they open (全部 but 正常), the list shown without waiting for it.
    struct OpenList
    {
        std::unique_ptr<Bills::frmMainBillFind> find;
        std::unique_ptr<Bills::frmMainBillResult> list;
        Bills::BillListGrid *grid() const { return list->grid(); }
    };
    OpenList openList(Bills::ListMode mode = Bills::ListMode::Normal)
    {
        OpenList open;
        open.find = std::make_unique<Bills::frmMainBillFind>(Bills::QueryContext{Transfer, mode, {}});
        open.list = std::make_unique<Bills::frmMainBillResult>(*open.find);
        EXPECT_TRUE(open.find->find(*open.list, {}, open.find->buildMainSQL(), open.find->buildOrderSQL()));
        open.list->setWindowState(Qt::WindowNoState);
        open.list->resize(900, 600);
        open.list->show();
        return open;
    }

    // Makes `current` the current row and selects `rows` besides it.
    static void select(Bills::BillListGrid *grid, int current, const QList<int> &rows)
    {
        grid->setCurrentRow(current);
        for (int row : rows)
            grid->selectionModel()->select(grid->listModel()->index(row, 3),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // The texts of a grid column, row by row.
    static QStringList columnTexts(const Bills::BillListGrid *grid, int column)
    {
        QStringList texts;
        for (int row = 0; row < grid->listModel()->rowCount(); ++row)
            texts.append(grid->listModel()->text(row, column));
        return texts;
    }
    // The grid column that shows a view column.
    static int columnOf(const Bills::BillListGrid *grid, const QString &title)
    {
        for (int column = 0; column < grid->listModel()->columnCount(); ++column) {
            if (grid->listModel()->column(column).title == title)
                return column;
        }
        ADD_FAILURE() << "no column " << title.toStdString();
        return 0;
    }

    template<typename T> static T *control(QWidget *window, const QString &name)
    {
        T *found = window->findChild<T *>(name);
        if (!found)
            ADD_FAILURE() << "no control " << name.toStdString();
        return found;
    }
    static void click(QWidget *window, const QString &name)
    {
        if (auto *button = control<QAbstractButton>(window, name))
            QTest::mouseClick(button, Qt::LeftButton);
    }

    int fstatus(qint64 id) { return value(QStringLiteral("SELECT fstatus FROM icstockbill WHERE finterid = ?"), {id}).toInt(); }
    int fcancellation(qint64 id)
    {
        return value(QStringLiteral("SELECT fcancellation FROM icstockbill WHERE finterid = ?"), {id}).toInt();
    }
};

} // namespace Dovrak::Testing
