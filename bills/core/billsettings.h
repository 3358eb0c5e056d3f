#pragma once

#include <QString>

namespace Dovrak::Bills {

// What a bill save takes from the session: whether numbers are typed, whether freed serials are
// reused, whether negative stock is refused outright, and who saves in which period.
struct SaveOptions
{
    bool typedNumbers = false;         // gIsUpdateBillNo 1: the user types the bill number
    bool reuseFreedSerials = false;    // gIsAddDelNumber 1: a new bill takes the first freed serial
    bool negativeStockRefused = false; // gYXFKC 1: the negative-stock list offers no 继续
    qint64 operatorId = 0;             // gLoginUserId: fOperator of the bill
    int year = 0;                      // gCurrentYear, gCurrentPeriod: fyear, fperiod of a new bill
    int period = 0;
};

// The session values a bill component works with, read when its public class is created: the
// options from the settings store (application "Dovrak", integers as 16-bit values; a key the store
// lacks takes the session's value, or the default below), the user, the administrator flag and the
// account set from the in-process session, never from the settings store, which the user can edit.
//
//   const Bills::BillSettings settings = Bills::BillSettings::read();
//   engine.insertBill(draft, settings.saveOptions(), handler);
struct BillSettings
{
    QString msgTitle = QStringLiteral("Velno进销存");
    QString connectionString;
    QString loginUserId = QStringLiteral("0");
    QString loginUserName;
    bool isAdmin = false;
    int currentYear = 0;
    int currentPeriod = 0;
    int billLength = 6;
    int isUpdateBillNo = 0;
    QString seekItem = QStringLiteral("fNumber");
    bool isShowTip = true;
    QString appPath;
    int isAddDelNumber = 0;
    int intZeroNumber = 0;
    int yxfkc = 0;
    int intPriceNumber = 2;
    int fPrice1 = 0; // gFPrice1 1: an item entered into a receipt takes its purchase price

    static BillSettings read();

    SaveOptions saveOptions() const;
};

} // namespace Dovrak::Bills
