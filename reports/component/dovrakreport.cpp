// The component DovrakReport: the factory that creates its public classes by class identity.

#include "common/platform/callertokens.h"
#include "common/platform/componentregistry.h"
#include "common/platform/interfaces/componentfactory.h"
#include "common/platform/interfaces/ireport.h"
#include "reports/component/classids.h"

#include <QObject>

namespace Dovrak {

// clsReport: its windows are not part of this installation yet; the methods say so.
class clsReport : public QObject, public IReport
{
    Q_OBJECT
    Q_INTERFACES(Dovrak::IReport)

public:
    bool goodsBillInOutSum(QStringView strSerialNo) override
    {
        return notInstalledCall(strSerialNo, CallerToken::Report_goodsBillInOutSum);
    }
    bool goodsNotice(QStringView strSerialNo) override { return notInstalledCall(strSerialNo, CallerToken::Report_goodsNotice); }
    bool goodsInOutDetail(QStringView strSerialNo) override
    {
        return notInstalledCall(strSerialNo, CallerToken::Report_goodsInOutDetail);
    }
    bool inOutDaily(QStringView strSerialNo) override { return notInstalledCall(strSerialNo, CallerToken::Report_inOutDaily); }
    bool inOutDateReport(QStringView strSerialNo) override
    {
        return notInstalledCall(strSerialNo, CallerToken::Report_inOutDateReport);
    }
    bool inOutSumDate(const QString &, QStringView strSerialNo) override
    {
        return notInstalledCall(strSerialNo, CallerToken::Report_inOutSumDate);
    }
    bool goodsDetailByItem(QStringView strSerialNo) override
    {
        return notInstalledCall(strSerialNo, CallerToken::Report_goodsDetailByItem);
    }
    bool report1(QStringView strSerialNo) override { return notInstalledCall(strSerialNo, CallerToken::Report_summaries); }
    bool report3(QStringView strSerialNo) override { return notInstalledCall(strSerialNo, CallerToken::Report_summaries); }
    bool report5(QStringView strSerialNo) override { return notInstalledCall(strSerialNo, CallerToken::Report_summaries); }
    bool report7(QStringView strSerialNo) override { return notInstalledCall(strSerialNo, CallerToken::Report_summaries); }
    bool report9(QStringView strSerialNo) override { return notInstalledCall(strSerialNo, CallerToken::Report_summaries); }
};

class DovrakReportFactory : public QObject, public IComponentFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID DovrakComponentFactory_iid FILE "DovrakReport.json")
    Q_INTERFACES(Dovrak::IComponentFactory)

public:
    QObject *create(const QString &identity) override
    {
        if (identity == ClassIds::DovrakReport::clsReport)
            return new clsReport;
        return nullptr;
    }
};

} // namespace Dovrak

#include "dovrakreport.moc"
