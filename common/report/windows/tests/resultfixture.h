/*
 * Builds a small purchase table and the run that goes with it, and keeps result windows alive for
 * one test. SetUp points the shared context at the fixture's connection and account set, open()
 * builds windows on that context and stores them, and TearDown destroys them before the connection
 * closes. The table and run builders need no fixture, so plain tests can feed them straight to
 * printing or export.
 */
#pragma once

#include "common/report/windows/frmreportresult.h"
#include "common/report/windows/reportcontext.h"
#include "common/report/windows/resultgrid.h"

#include "testsupport/accountsetfixture.h"
#include "testsupport/modal.h"
#include "testsupport/testenvironment.h"

#include "common/db/connection.h"
#include "common/print/printtemplate.h"
#include "common/report/definition.h"
#include "common/report/table.h"
#include "common/session/session.h"

#include <QCoreApplication>

namespace Dovrak::Report::Testing {

using namespace Qt::Literals::StringLiterals;

// A detail column of a print template.
inline Print::Column detailColumn(const QString &field, const QString &title, double width)
{
    Print::Column column;
    column.field = field;
    column.title = title;
    column.width = width;
    return column;
}

// The supplier purchase summary as its query window leaves it: 8 columns, column 0 the drill-down code.
//   华北建材  001 水泥  P.O42.5  10 t at 4.5 = 45
//             002 砂子  中砂      3 at 20 = 60
//   华北建材(小计)               13       105
//   合计                         13       105
inline Table purchaseSummary()
{
    const QString number = u"#,###0.00"_s;
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    Table table({
        {{u"flevel"_s}, 600},
        {{u"供应商"_s}, 1800},
        {{u"货品代码"_s}, 1200},
        {{u"货品名称"_s}, 1800},
        {{u"规格型号"_s}, 1200},
        {{u"数量"_s}, 1000, number, right, false, PrintType::Number},
        {{u"单价"_s}, 1000, number, right, false, PrintType::Number},
        {{u"金额"_s}, 1000, number, right, false, PrintType::Number},
    });
    // The code goes into columns 0 and 2 alike, so it remains readable in column 2 when a test
    // hides column 0.
    const auto item = [&table](const QString &supplier, const QString &code, const QString &name, const QString &model,
                               double qty, double price, double amount) {
        const int r = table.appendRow(RowKind::Data, {code});
        table.setText(r, 0, code);
        table.setText(r, 1, supplier);
        table.setText(r, 2, code);
        table.setText(r, 3, name);
        table.setText(r, 4, model);
        table.setNumber(r, 5, qty);
        table.setNumber(r, 6, price);
        table.setNumber(r, 7, amount);
    };
    item(u"华北建材"_s, u"001"_s, u"水泥"_s, u"P.O42.5"_s, 10, 4.5, 45);
    // The supplier is left empty because this row continues the group above.
    item(QString(), u"002"_s, u"砂子"_s, u"中砂"_s, 3, 20, 60);
    // Column 6 is left unset here and in the total, which gives tests a number cell that is empty
    // rather than zero. The sums are typed in, not computed: 10 + 3 = 13 and 45 + 60 = 105, so
    // change them along with the items.
    int r = table.appendRow(RowKind::Subtotal);
    table.setText(r, 1, u"华北建材(小计)"_s);
    table.setNumber(r, 5, 13);
    table.setNumber(r, 7, 105);
    r = table.appendRow(RowKind::Total);
    table.setText(r, 1, u"合计"_s);
    table.setNumber(r, 5, 13);
    table.setNumber(r, 7, 105);
    return table;
}

inline Report::Run purchaseRun()
{
    Report::Run run;
    run.kind = 100;
    // The blank before 全部 is part of the text: appended to "H4" with a separating blank, it prints
    // with two.
    run.criteriaTexts = {u"2024-03-01"_s, u"2024-03-31"_s, u" 全部"_s, u"001--009"_s, QString(), QString()};
    run.from = QDate(2024, 3, 1);
    run.to = QDate(2024, 3, 31);
    run.tip = u"起始日期：2024-03-01 截止日期：2024-03-31\n货品代码: 全部  供应商代码:001--009"_s;
    return run;
}

// A test on its own account set, with the result windows' connection on it.
class ResultWindowTest : public Dovrak::Testing::AccountSetTest
{
protected:
    void SetUp() override
    {
        // Runs first, as m_path below comes from the base fixture.
        AccountSetTest::SetUp();
        m_context.connection = &m_connection;
        m_context.connectionString = m_path;
        m_context.loginUserName = u"管理员"_s;
        session().userType = 1; // the administrator, who holds every right
    }

    void TearDown() override
    {
        m_windows.clear();
        // No event loop runs at this point, so objects handed to deleteLater() would outlive the
        // connection unless their deletion is forced here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_connection.close();
        AccountSetTest::TearDown();
    }

    // A member's window filled and shown, as its query window shows it.
    frmReportResult *open(const QString &member, Table table = purchaseSummary(), Report::Run run = purchaseRun())
    {
        const Definition *d = definition(member);
        EXPECT_TRUE(d);
        auto window = std::make_unique<frmReportResult>(*d, m_context);
        window->fill(std::move(table), std::move(run));
        window->show();
        // The fixture keeps ownership; the returned pointer is valid until TearDown clears the
        // list.
        m_windows.push_back(std::move(window));
        return m_windows.back().get();
    }

    // Declared before the context that holds its address and the windows, so it is destroyed after
    // both.
    Db::Connection m_connection{u"report-window-test"_s};
    Context m_context;
    std::vector<std::unique_ptr<frmReportResult>> m_windows;
};

} // namespace Dovrak::Report::Testing
