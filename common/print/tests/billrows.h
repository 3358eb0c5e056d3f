/*
 * Builds bill lines together with the totals expected of them. Both builders fill a BillRows with
 * the column names, one list of values per line in the same order, and the sums of quantity and
 * amount. receiptBill generates as many uniform lines as asked, while longNamesReceipt returns two
 * fixed lines with long texts.
 */
#pragma once

#include "common/print/recordfeed.h"

#include <QStringList>
#include <QVariantList>

// Lines of a goods receipt bill as its view delivers them: header columns repeated on every line.
namespace Dovrak::Print::Testing {

struct BillRows
{
    // A value belongs to the column at the same index, so a column added to a builder needs a
    // value at that place in every row.
    QStringList columns;
    QList<QVariantList> rows;
    double totalQuantity = 0;
    double totalAmount = 0;
};

// Line i has quantity 2i at 10.25: three lines give 2 + 4 + 6 = 12 and 20.5 + 41 + 61.5 = 123. The
// price is exact in binary, so such sums do not round. A count of zero or less leaves no rows and
// zero totals.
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

// A receipt of the demonstration account set from 南京宁钢物资贸易有限公司: a name longer than the
// header's box, a model and a unit longer than their designed columns.
inline BillRows longNamesReceipt()
{
    BillRows bill;
    bill.columns = {QStringLiteral("fbillno"),       QStringLiteral("fdate"),          QStringLiteral("fstockid1Name"),
                    QStringLiteral("fsupplyidName"), QStringLiteral("fProjectIdName"), QStringLiteral("fitemidNumber"),
                    QStringLiteral("fitemidName"),   QStringLiteral("fmodel"),         QStringLiteral("fUnit"),
                    QStringLiteral("fqty"),          QStringLiteral("fprice"),         QStringLiteral("famount"),
                    QStringLiteral("fmemory"),       QStringLiteral("foperatorName"),  QStringLiteral("fcheckerName"),
                    QStringLiteral("femperidName")};
    // The 5 values here, 8 per line and 3 in people make up the 16 columns, in that order.
    const QVariantList head{QStringLiteral("RK26100001"), QStringLiteral("2026-10-03"), QStringLiteral("总仓库"),
                            QStringLiteral("南京宁钢物资贸易有限公司"), QStringLiteral("滨江花园二期住宅楼")};
    const QVariantList people{QStringLiteral("管理员"), QStringLiteral("管理员"), QStringLiteral("张伟")};
    bill.rows.append(head
                     + QVariantList{QStringLiteral("01.001"), QStringLiteral("螺纹钢"), QStringLiteral("HRB400 Φ12"),
                                    QStringLiteral("吨"), 20.0, 3950.0, 79000.0, QStringLiteral("附质保书")}
                     + people);
    bill.rows.append(head
                     + QVariantList{QStringLiteral("01.006"), QStringLiteral("H型钢"), QStringLiteral("HW200×200×8×12"),
                                    QStringLiteral("立方米"), 20.0, 4300.0, 86000.0, QString()}
                     + people);
    // Written by hand, not summed: 20 + 20 and 79000 + 86000. Change them together with the rows.
    bill.totalQuantity = 40;
    bill.totalAmount = 165000;
    return bill;
}

} // namespace Dovrak::Print::Testing
