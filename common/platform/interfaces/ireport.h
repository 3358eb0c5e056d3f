#pragma once

#include "common/platform/interfaces/classidentity.h"

#include <QObject>
#include <QString>

namespace Dovrak {

// clsReport of DovrakReport: the standard reports, fifteen methods. Those with a caller token open
// nothing on a wrong one (report1 … report9 share one token). Every method always returns false.
class IReport
{
public:
    virtual ~IReport() = default;

    virtual bool inOutDaily(QStringView strSerialNo) = 0;
    virtual bool inOutDateReport(QStringView strSerialNo) = 0;
    virtual bool inOutSum() = 0;
    virtual bool goodsInOutSum() = 0;
    virtual bool goodsBillInOutSum(QStringView strSerialNo) = 0;
    virtual bool goodsNotice(QStringView strSerialNo) = 0;
    virtual bool goodsNotice2() = 0;
    virtual bool goodsInOutDetail(QStringView strSerialNo) = 0;
    virtual bool inOutSumDate(const QString &strPath, QStringView strSerialNo) = 0;
    virtual bool goodsDetailByItem(QStringView strSerialNo) = 0;
    virtual bool report1(QStringView strSerialNo) = 0;
    virtual bool report3(QStringView strSerialNo) = 0;
    virtual bool report5(QStringView strSerialNo) = 0;
    virtual bool report7(QStringView strSerialNo) = 0;
    virtual bool report9(QStringView strSerialNo) = 0;
};

namespace ClassIds::DovrakReport {
inline constexpr ClassIdentity<IReport> clsReport{u"DovrakReport.clsReport"};
} // namespace ClassIds::DovrakReport

} // namespace Dovrak

Q_DECLARE_INTERFACE(Dovrak::IReport, "dovrak.IReport/1")
