#pragma once

#include "common/platform/interfaces/ireport.h"

#include <QObject>

namespace Dovrak::Reports {

// clsReport, the public class of DovrakReport. Creating it refreshes the library's settings from the
// session (loadSettings). Each method with a caller token compares it exactly, letter case included,
// and returns at once on any other; the five summaries share one token. Each method then opens its
// window through the opener its report installed (reportopeners.h). Every method returns false.
class clsReport : public QObject, public IReport
{
    Q_OBJECT
    Q_INTERFACES(Dovrak::IReport)

public:
    clsReport();

    bool inOutDaily(QStringView strSerialNo) override;
    bool inOutDateReport(QStringView strSerialNo) override;
    bool inOutSum() override;
    bool goodsInOutSum() override;
    bool goodsBillInOutSum(QStringView strSerialNo) override;
    bool goodsNotice(QStringView strSerialNo) override;
    bool goodsNotice2() override;
    bool goodsInOutDetail(QStringView strSerialNo) override;
    bool inOutSumDate(const QString &strPath, QStringView strSerialNo) override;
    bool goodsDetailByItem(QStringView strSerialNo) override;
    bool report1(QStringView strSerialNo) override;
    bool report3(QStringView strSerialNo) override;
    bool report5(QStringView strSerialNo) override;
    bool report7(QStringView strSerialNo) override;
    bool report9(QStringView strSerialNo) override;
};

} // namespace Dovrak::Reports
