#pragma once

#include "bills/core/billstore.h"

#include <QDate>

namespace Dovrak::Testing {

// Bill types and warehouses of the test bills.
constexpr int Receipt = 1;
constexpr int Issue = 3;
constexpr int Stocktake = 5;
constexpr int Transfer = 9;
constexpr int MainWarehouse = 200;
constexpr int SiteWarehouse = 201;

// One line of a test bill: item, quantity and amount (price = amount / quantity).
struct TestLine
{
    int item = 0;
    double qty = 0;
    double amount = 0;
};

// A bill draft of `billType` with its warehouses (the receiving or only one, and the sending one of
// a transfer) and plain lines, as an entry window would hand it over.
inline Stock::BillDraft billDraft(int billType, int stock1, int stock2, const QList<TestLine> &lines,
                                  const QDate &date = QDate(2024, 3, 5))
{
    Stock::BillDraft draft;
    draft.billType = billType;
    draft.date = date;
    draft.operatorId = 1;
    draft.year = date.year();
    draft.period = date.month();
    draft.headerFields = {{QStringLiteral("fstockid1"), stock1}, {QStringLiteral("fstockid2"), stock2}};
    draft.lineColumns = {QStringLiteral("fitemid"), QStringLiteral("fqty"), QStringLiteral("fprice"), QStringLiteral("famount")};
    for (const TestLine &line : lines)
        draft.lines.append({0, {line.item, line.qty, line.qty == 0 ? 0.0 : line.amount / line.qty, line.amount}});
    return draft;
}

} // namespace Dovrak::Testing
