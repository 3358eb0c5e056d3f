#pragma once

#include "common/platform/result.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace Dovrak::Stock {

// A bill as the entry window hands it over for saving. Column names come from the bill-window
// definition and are checked against the bill tables before any statement is built.
struct BillLine
{
    int entryId = 0;       // the stored line id of a loaded line; 0 for a line typed in the window
    QVariantList values;   // one value per BillDraft::lineColumns, red columns already negated
};

struct BillDraft
{
    int billType = 0;
    QDate date;
    int rob = 0;                                     // 1 a red bill
    int operatorId = 0;                              // the logged-in user
    int year = 0;                                    // the session's current year and period
    int period = 0;
    QList<QPair<QString, QVariant>> headerFields;    // icstockbill columns of the header fields
    QStringList lineColumns;                         // stored icstockbillentry columns
    QList<BillLine> lines;
};

struct NumberingChoice
{
    bool reuseFreedSerials = false;  // gIsAddDelNumber
    QString typedBillNo;             // gIsUpdateBillNo: the number typed by the user, else empty
};

struct SavedBill
{
    int interId = 0;
    QString billNo;
    QString serial;
};

// Saves a new bill (insertBill): takes its id from the 'ICStockBill' counter and its number from the
// numbering rule, writes the header and the lines (fentryid = forderid = position from 1) and posts
// the lines to current stock. A typed number that another bill has is refused with "单据编号不能重复!".
// Runs inside the caller's transaction, which the caller commits after its negative-stock check.
Result<SavedBill> insertBill(const QSqlDatabase &db, const BillDraft &draft, const NumberingChoice &numbering);

// Saves changes to bill `interId` (updateBill): refuses a bill that is gone ("数据读取错误!"), checked
// ("该单据已经审核,不能修改,操作不成功") or cancelled ("该单据已经作废,不能修改,操作不成功！"), and a typed
// number that another bill has ("编号不能重复!"); takes the stored bill out of current stock, rewrites
// the date, the number, the operator and the header fields, replaces the lines (loaded lines keep
// their ids, new ones continue after the highest stored id) and posts the new lines. The year,
// period, type, red flag and serial stay. Inside the caller's transaction.
Status updateBill(const QSqlDatabase &db, int interId, const BillDraft &draft, const QString &billNo,
                  bool billNoTyped);

} // namespace Dovrak::Stock
