#pragma once

#include "common/print/recordfeed.h"

#include <QStringList>
#include <QVariantList>

// Lines of a goods receipt bill as its view delivers them: header columns repeated on every line.
namespace Dovrak::Print::Testing {

struct BillRows
{
    QStringList columns;
    QList<QVariantList> rows;
    double totalQuantity = 0;
    double totalAmount = 0;
};

inline BillRows receiptBill(int lines)
{
    BillRows bill;
    bill.columns = {QStringLiteral("FBILLNO"),       QStringLiteral("fdate"),         QStringLiteral("fstockid1name"),
                    QStringLiteral("fsupplyidname"), QStringLiteral("fitemidnumber"), QStringLiteral("fitemidname"),
                    QStringLiteral("fmodel"),        QStringLiteral("funit"),         QStringLiteral("fqty"),
                    QStringLiteral("fprice"),        QStringLiteral("famount"),       QStringLiteral("foperatorname")};
    for (int i = 1; i <= lines; ++i) {
        const double qty = i * 2;
        const double price = 10.25;
        bill.totalQuantity += qty;
        bill.totalAmount += qty * price;
        bill.rows.append({QStringLiteral("CGRK-0001"), QStringLiteral("2026-12-13"), QStringLiteral("一号仓库"),
                          QStringLiteral("华信建材"), QStringLiteral("WL%1").arg(i, 4, 10, QLatin1Char('0')),
                          QStringLiteral("钢管%1").arg(i), QStringLiteral("Φ48"), QStringLiteral("根"), qty, price, qty * price,
                          QStringLiteral("张三")});
    }
    return bill;
}

} // namespace Dovrak::Print::Testing
