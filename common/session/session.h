#pragma once

#include "common/session/rightscheck.h"

#include <QString>

namespace Dovrak {

// The session of the running program: who is logged in to which account set, with what rights and
// options. One per process, filled by the login; every deliverable in the process reads it here.
// Identity and rights are never taken from the settings store, which the user can edit.
struct Session
{
    // Account set
    QString accountSetFile;   // gAccountSetFile: path of the open account set
    QString accountSetName;   // gAccountSetName: tblSystemInfo row 15
    QString connectionString; // gDBConnectionString: the account-set path

    // User
    QString loginUserId;   // gLoginUserId: fuserid as text
    QString loginUserName; // gLoginUserName: fusername as stored
    int userType = 0;      // gUserType: 1 administrator, 0 normal user
    QString rights;        // granted right codes joined by commas, a comma at both ends

    // Decimals and options (tblSystemInfo)
    int intZeroNumber = 2;
    int intPriceNumber = 0;
    int gIsUpdateBillNo = 0;
    int gIsInit = 0;
    int gIsAddDelNumber = 0;
    int gFPrice1 = 0;
    int gFPrice4 = 0;
    int gYXFKC = 0;
    int gIsUpdateInPrice = 0;
    int gIsCloseStock = 0;
    QString gItemAllName = QStringLiteral("货品");
    QString gSeekItem = QStringLiteral("fNumber");
    double fTax1 = 17;
    QString gColor1;
    QString gColor2;
    QString dataVersion = QStringLiteral("0");
    QString accountSetKind;

    // Periods: the start period (rows 1, 2) and the current period (rows 4, 5)
    int startYear = 0;
    int startPeriod = 0;
    int gCurrentYear = 0;
    int gCurrentPeriod = 0;

    bool isAdmin() const { return userType == 1; }

    // The rights check without a message: administrators pass; others need ",code," in their list,
    // compared without regard to letter case.
    bool hasRight(const QString &code) const;
};

Session &session();

// The rights list text of a set of codes: ",A01,B01,".
QString rightsListOf(const QStringList &codes);

} // namespace Dovrak
