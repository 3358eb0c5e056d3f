#pragma once

#include "common/platform/interfaces/classidentity.h"

#include <QObject>
#include <QString>

namespace Dovrak {

// clsQOMBSetup of DovrakSetup: customisation of bill windows, list columns and query conditions, and
// the spreadsheet import and export of basic data.
class IQOMBSetup
{
public:
    virtual ~IQOMBSetup() = default;

    virtual bool selfBill(int intTypeId, const QString &strBillName, const QString &strViewName, const QString &strPre,
                          QStringView strSerialNo) = 0;
    virtual bool selfResult(QStringView strSerialNo) = 0;
    virtual bool selfResult1(QStringView strSerialNo) = 0;
    virtual bool imExportData(QStringView strSerialNo) = 0;
};

namespace ClassIds::DovrakSetup {
inline constexpr ClassIdentity<IQOMBSetup> clsQOMBSetup{u"DovrakSetup.clsQOMBSetup"};
} // namespace ClassIds::DovrakSetup

} // namespace Dovrak

Q_DECLARE_INTERFACE(Dovrak::IQOMBSetup, "dovrak.IQOMBSetup/1")
