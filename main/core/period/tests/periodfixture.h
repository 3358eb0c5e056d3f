#pragma once

#include "main/core/period/periodwork.h"

#include "testsupport/accountsetfixture.h"

#include <QList>
#include <QString>

namespace Dovrak::Testing {

// A bill line as stored: quantity, amount and tax amount (a red bill's are negative).
struct PeriodLine
{
    int item = 0;
    int unit = 1;
    QVariant qty = 0.0;
    double amount = 0;
    double tax = 0;
};

// A bill as stored, written straight into the bill tables: the period work reads only what is stored.
struct PeriodBill
{
    int type = 1;
    QString date{};
    int stock1 = 0;
    int stock2 = 0;
    QList<PeriodLine> lines{};
    int status = 1; // checked
    int cancelled = 0;
    int red = 0;
    QString billNo = {};
};

// An account set whose start and current period are set by the test (rows 1, 2, 4, 5; row 14 is 1).
class PeriodTest : public AccountSetTest
{
protected:
    void SetUp() override;

    void setPeriods(const Period::YearPeriod &start, const Period::YearPeriod &current);
    Period::YearPeriod current() const;
    // Adds the bill and returns its finterid.
    qint64 addBill(const PeriodBill &bill);
    // An opening-data row of tblStockbal (no year, period or kind).
    void addOpening(int item, const QVariant &stock, double qty, double amount);
    // tblStockbal rows of one kind and period as "stock/item/unit:qty/amount/tax" in a fixed order.
    QStringList balanceRows(int type, const Period::YearPeriod &period) const;
    // Every row of the tables the period work writes, and the period rows of tblSystemInfo, as text.
    QString snapshot() const;
    // A trigger that makes the statement fail inside the procedure's transaction.
    void raiseOn(const QString &when);

    qint64 m_nextBill = 1;
};

} // namespace Dovrak::Testing
