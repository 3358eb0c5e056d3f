#pragma once

#include "timestock/core/mdlmain.h"
#include "timestock/core/tests/stockfixture.h"
#include "timestock/core/timestockstate.h"
#include "timestock/windows/stockgrid.h"
#include "timestock/windows/timestockwindows.h"

#include "testsupport/modal.h"

#include "common/report/windows/resultgrid.h"
#include "common/session/session.h"
#include "common/ui/listgrid.h"
#include "testsupport/testenvironment.h"

#include <QCoreApplication>
#include <QTest>

namespace Dovrak::TimeStock::Testing {

using Dovrak::Testing::control;
using Dovrak::Testing::whenOpen;

// A small current stock, with an administrator logged in and the component's state taken from the
// session as clsTimeStock's start-up takes it. Categories 建材(01) > 水泥类(01.01), and 孤儿(99), whose
// parent is no category; warehouses 主仓库 and 工地仓; items
//   1001 01.01.001 水泥   主仓库 12 t (4800), 工地仓 3 t (1260)
//   1002 01.002    砂子   主仓库 40 方 (2400)
//   1003 02.001    O'Neil 管件  工地仓 7 (70)
class WindowTest : public StockTest
{
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        Session &s = session();
        s.connectionString = m_path;
        s.loginUserId = QStringLiteral("1");
        s.loginUserName = QStringLiteral("管理员");
        s.userType = 1;
        s.intZeroNumber = 2;
        s.intPriceNumber = 2;
        resetModuleState();
        loadSettings();
        setIniPath();

        addCategory(901, QStringLiteral("01"), QStringLiteral("建材"));
        addCategory(902, QStringLiteral("01.01"), QStringLiteral("水泥类"), 901, 2);
        addCategory(903, QStringLiteral("99"), QStringLiteral("孤儿"), 4242, 2);
        addWarehouse(101, QStringLiteral("01"), QStringLiteral("主仓库"));
        addWarehouse(102, QStringLiteral("02"), QStringLiteral("工地仓"));
        addItem(1001, QStringLiteral("01.01.001"), QStringLiteral("水泥"), QStringLiteral("P.O42.5"), QStringLiteral("吨"), 5, 80,
                902);
        addItem(1002, QStringLiteral("01.002"), QStringLiteral("砂子"), QStringLiteral("中砂"), QStringLiteral("方"), 0, 0, 901);
        addItem(1003, QStringLiteral("02.001"), QStringLiteral("O'Neil 管件"), QStringLiteral("DN20"), QStringLiteral("个"));
        addStock(1001, 101, 12, 4800);
        addStock(1001, 102, 3, 1260);
        addStock(1002, 101, 40, 2400);
        addStock(1003, 102, 7, 70);
    }

    void TearDown() override
    {
        unloadResultWindow();
        unloadFindDialog();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        mdlMain::closeDB();
        resetModuleState();
        StockTest::TearDown();
    }

    // The item codes of a grid's rows, the total row's caption included.
    static QStringList codes(const StockGridView *grid, int codeColumn = BItemNumber)
    {
        QStringList list;
        const StockGridModel *model = grid->stockModel();
        for (int row = 0; row < model->rowCount(); ++row)
            list.append(model->isTotalRow(row) ? model->text(row, 1) : model->text(row, codeColumn));
        return list;
    }

    // The same for the result window's grid.
    static QStringList codes(const Report::ResultGridView *grid, int codeColumn = BItemNumber)
    {
        QStringList list;
        const Report::TableSource &rows = grid->source();
        for (int row = 0; row < rows.rowCount(); ++row)
            list.append(rows.displayText(row, rows.rowKind(row) == Report::RowKind::Total ? 1 : codeColumn));
        return list;
    }

    // The text a result grid shows in a cell.
    static QString shownText(const Report::ResultModel *model, int row, int column)
    {
        return model->data(model->index(row, column)).toString();
    }

    // Chooses the record with the code in the open basic-data picker (Enter on its row).
    static void pickCode(QWidget *picker, const QString &code)
    {
        auto *grid = control<ListGrid>(picker, QStringLiteral("vsf1"));
        if (!grid)
            return;
        // The column titled 代码 holds the record's code, shown or hidden.
        int codeColumn = -1;
        for (int column = 0; column < grid->listModel()->columnCount(); ++column) {
            if (grid->listModel()->column(column).title == QStringLiteral("代码"))
                codeColumn = column;
        }
        for (int row = 0; row < grid->listModel()->rowCount(); ++row) {
            if (grid->listModel()->value(row, codeColumn).toString() == code) {
                grid->setCurrentRow(row);
                QTest::keyClick(grid, Qt::Key_Return);
                return;
            }
        }
        ADD_FAILURE() << "no record " << code.toStdString();
    }

    static MessageRecorder &messages() { return Dovrak::Testing::messages(); }
};

} // namespace Dovrak::TimeStock::Testing
